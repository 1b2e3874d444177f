// hanami-play GAME_DIR --frames N [--inputs FILE] [--trace FILE] [--png FRAME:PATH ...]
//             [--wav PATH]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/play/player.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: hanami-play GAME_DIR --frames N [--inputs FILE] [--trace FILE] "
                         "[--seed S] [--png FRAME:PATH ...] [--wav PATH]\n");
}

// An empty file still succeeds: the insertion then sets the stream's fail bit, but s.str() is
// empty and the result is true.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Base 10 here, unlike the input list's numbers: "010" is 10 and "0x10" is refused. Comparing end
// with text catches an empty word.
bool ParseCount(const char* text, long max, long* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > max) {
        return false;
    }
    *value = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    PlayOptions options;
    options.recordSpawns = true; // a headless run never hands the desktop a file
    std::string tracePath;
    bool haveFrames = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long value = 0;
        // A bad number falls through the later branches to the usage text, since its leading dash
        // also bars the option from being the game folder.
        if (arg == "--frames" && hasValue && ParseCount(argv[i + 1], 100000000L, &value)) {
            options.frames = static_cast<int32_t>(value);
            haveFrames = true;
            ++i;
        } else if (arg == "--seed" && hasValue && ParseCount(argv[i + 1], 0xFFFFFFFFL, &value)) {
            options.seed = static_cast<uint32_t>(value);
            ++i;
        } else if (arg == "--inputs" && hasValue) {
            std::string text;
            std::string error;
            if (!ReadFile(argv[i + 1], &text)) {
                std::fprintf(stderr, "hanami-play: cannot read %s\n", argv[i + 1]);
                return 2;
            }
            // Each --inputs file adds to the same list, so the option may be repeated.
            if (!ParsePlayInputs(text, &options.inputs, &error)) {
                std::fprintf(stderr, "hanami-play: %s: %s\n", argv[i + 1], error.c_str());
                return 2;
            }
            ++i;
        } else if (arg == "--trace" && hasValue) {
            tracePath = argv[++i];
        } else if (arg == "--wav" && hasValue) {
            options.wavPath = argv[++i];
        } else if (arg == "--png" && hasValue) {
            const std::string framePath = argv[++i];
            // Only the first colon splits, so "30:a:b.png" means frame 30 and path "a:b.png".
            const size_t colon = framePath.find(':');
            if (colon == std::string::npos ||
                !ParseCount(framePath.substr(0, colon).c_str(), 100000000L, &value) ||
                colon + 1 == framePath.size()) {
                std::fprintf(stderr, "hanami-play: --png wants FRAME:PATH, not %s\n",
                             framePath.c_str());
                return 2;
            }
            // A frame the run never reaches is accepted here but gives no picture.
            options.pngs.push_back({static_cast<int32_t>(value), framePath.substr(colon + 1)});
        } else if (options.gameDir.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first bare word is taken; a second one, or an empty argument, ends in the
            // usage text.
            options.gameDir = arg;
        } else {
            Usage();
            return 2;
        }
    }
    // haveFrames is kept apart from the count so that --frames 0 is accepted; start-up and
    // shut-down then still run.
    if (options.gameDir.empty() || !haveFrames) {
        Usage();
        return 2;
    }
    std::string trace;
    PlayResult result;
    const int code = PlayGame(options, &trace, &result);
    // Boxes are recorded, not shown: say them on stderr too.
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        // Trace lines begin with their frame, -1 for start-up, so the output reads "frame 12 box
        // ...". A box text with line breaks shows only its first line.
        if (line.find(" box caption=") != std::string::npos) {
            std::fprintf(stderr, "hanami-play: frame %s\n", line.c_str());
        }
    }
    if (!tracePath.empty()) {
        std::ofstream out(tracePath, std::ios::binary);
        out << trace;
        // This also catches a failed open. Status 2 then replaces the code the run returned.
        if (!out) {
            std::fprintf(stderr, "hanami-play: cannot write %s\n", tracePath.c_str());
            return 2;
        }
    }
    return code;
}
