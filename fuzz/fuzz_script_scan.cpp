// The script parser and the scans over a script image given in memory (descrambled, as
// LoadScriptImages leaves it): every command parsed from the start to the end, then a run of
// GoToScript, SkipCommands, SkipPastCharacter, the call-point search and single parses chosen
// by the input; the read position never leaves the image and every parse moves forward.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "script/flow_commands.h"
#include "script/parser.h"
#include "script/script.h"

namespace {

// A null position passes, and so does g_ScriptImageEnd itself: a step past the last ';' of an
// image leaves the position exactly there.
void CheckPointer() {
    FuzzCheck(g_ScriptPointer == nullptr ||
                  (g_ScriptPointer >= g_ScriptImageBase && g_ScriptPointer <= g_ScriptImageEnd),
              "the read position stays inside the image");
}

void CheckCommand(const ScriptCommand& cmd) {
    // strnlen gives SCRIPT_NAME_SIZE when the array holds no NUL, so an unterminated name fails
    // the check without a read past the array. The strings below are tested the same way.
    FuzzCheck(strnlen(cmd.name, SCRIPT_NAME_SIZE) < SCRIPT_NAME_SIZE, "the name ends in its array");
    for (const char* s : cmd.strings) {
        FuzzCheck(strnlen(s, SCRIPT_STRING_SIZE) < SCRIPT_STRING_SIZE,
                  "a string ends in its array");
    }
}

// Every command of [begin, end): each parse stands on a ';' further on, or ends the range.
void ParseAll(const uint8_t* begin, const uint8_t* end) {
    const uint8_t* p = begin;
    ScriptCommand cmd;
    while (p < end) {
        const uint8_t* before = p;
        const bool parsed = ParseCommandAt(&p, end, &cmd);
        FuzzCheck(p >= before && p <= end, "a parse stays inside its range");
        if (!parsed) {
            // A parse that finds no further command has to leave p at end; stopping earlier would
            // hide bytes that were not parsed.
            FuzzCheck(p == end, "a failed parse ends the range");
            break;
        }
        FuzzCheck(*p == ';', "a parse stands on its ';'");
        CheckCommand(cmd);
        // Stepping over the ';' is what guarantees progress: a parse may succeed with p still
        // equal to before, and the loop still moves on by one byte.
        ++p;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const size_t split = in.ConsumeIntegralInRange<size_t>(0, size);
    const int ops = in.ConsumeIntegralInRange<int>(0, 24);
    struct Step {
        int kind;
        int32_t a;
        bool percent;
    };
    // The steps are drawn in full before the image bytes, because ConsumeRemainingBytesAsString
    // leaves nothing for later draws.
    std::vector<Step> steps;
    for (int i = 0; i < ops; ++i) {
        Step s;
        s.kind = in.ConsumeIntegralInRange<int>(0, 6);
        s.a = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                               : in.ConsumeIntegralInRange<int32_t>(-2, 40);
        s.percent = in.ConsumeBool();
        steps.push_back(s);
    }
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const std::string_view all(bytes);
    // split was drawn against the whole input size, before the choice bytes were taken off, so it
    // can exceed what is left. It is then cut to all.size() and the scenario image is empty.
    const std::string_view system = all.substr(0, std::min(split, all.size()));
    const std::string_view scenario = all.substr(system.size());
    LoadScriptImagesFromMemory(system, scenario);
    for (const ScriptImage* image : {&g_SystemScriptImage, &g_ScenarioScriptImage}) {
        if (image->Begin() != nullptr) {
            ParseAll(image->Begin(), image->End());
        }
        ScriptCountOf(*image);
    }

    ScriptCommand cmd;
    for (const Step& s : steps) {
        const int32_t a = s.a;
        switch (s.kind) {
        case 0:
            SelectScriptImage(a & 1);
            break;
        case 1:
            GoToScript(a);
            break;
        case 2:
            SkipCommands(a);
            break;
        case 3:
            SkipPastCharacter(s.percent ? '%' : static_cast<uint8_t>(a), a);
            break;
        case 4:
            FindCallPoint(a);
            break;
        case 5: {
            const uint8_t* start = nullptr;
            // One number carries both choices: the low bit picks the image, the rest is the
            // script. 5 gives image 1, script 2; -1 gives image 1, script -1.
            if (FindScriptStart(a & 1, a >> 1, &start)) {
                const ScriptImage& image =
                    (a & 1) == 0 ? g_SystemScriptImage : g_ScenarioScriptImage;
                FuzzCheck(start >= image.Begin() && start <= image.End(),
                          "a script starts inside its image");
            }
            break;
        }
        default:
            // The parse needs at least one byte ahead of it, so a null position or one at the
            // image's end is left alone.
            if (g_ScriptPointer != nullptr && g_ScriptPointer < g_ScriptImageEnd) {
                const uint8_t* p = g_ScriptPointer;
                if (ParseCommandAt(&p, g_ScriptImageEnd, &cmd)) {
                    CheckCommand(cmd);
                    // The parse works on the copy p, and only a successful one moves the engine's
                    // position, to the byte after the ';'.
                    SetScriptPointer(p + 1);
                }
            }
            break;
        }
        CheckPointer();
    }
    FreeScriptImages();
    return 0;
}
