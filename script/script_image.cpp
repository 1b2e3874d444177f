// The two script images and the primitives that move the shared read position. Every scan
// is bounded by the end of the current image.
#include <cstdio>
#include <cstring>
#include <functional>

#include "archive/formats.h"
#include "platform/paths.h"
#include "script/flow_commands.h"
#include "script/script.h"
#include "shell/errors.h"

ScriptImage g_SystemScriptImage;
ScriptImage g_ScenarioScriptImage;
const uint8_t* g_ScriptImageBase = nullptr;
const uint8_t* g_ScriptImageEnd = nullptr;
const uint8_t* g_ScriptPointer = nullptr;
const uint8_t* g_CallReturnPointer = nullptr;
uint8_t g_CurrentImage = SCRIPT_IMAGE_SYSTEM;

namespace {

constexpr uint32_t ERROR_SCRIPT_OPEN = 0x18579502u;
constexpr uint32_t ERROR_SCRIPT_OPEN_EMPTY = 0x08579502u;
constexpr size_t INDEX_ENTRY_SIZE = 16;
constexpr uint32_t INDEX_TERMINATOR = 0xFFFFFFFFu;

// Reads one script file whole and removes the position scramble. A name that is no regular
// file (missing, a folder) or a file that gives a read error is the archive-open failure.
bool ReadScriptFile(const char* name, ScriptImage* image) {
    image->bytes.clear();
    uint32_t size = 0;
    const bool found = DataFileSize(name, &size);
    const uint32_t code = found && size != 0 ? ERROR_SCRIPT_OPEN : ERROR_SCRIPT_OPEN_EMPTY;
    FILE* file = found ? OpenDataFile(name, "rb") : nullptr;
    if (file == nullptr) {
        ReportArchiveOpenError(code);
        return false;
    }
    image->bytes.resize(size);
    size_t got = size == 0 ? 0 : std::fread(image->bytes.data(), 1, size, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        image->bytes.clear();
        ReportArchiveOpenError(code);
        return false;
    }
    image->bytes.resize(got); // a file shorter than its listed size reads as far as it goes
    for (size_t i = 0; i < got; ++i) {
        image->bytes[i] ^= PositionScrambleByte(static_cast<uint32_t>(i));
    }
    return true;
}

// The offset digits of an index entry: '0'-'9' and 'a'-'f' only; other bytes give what the
// digit rule gives (so an upper-case digit reads wrong, as in the data's own reader).
uint32_t ReadEntryOffset(const uint8_t* entry) {
    uint32_t value = 0;
    for (int i = 8; i < 16; ++i) {
        int d = static_cast<int>(entry[i]) - '0';
        if (d >= 49) {
            d = static_cast<int>(entry[i]) - 'a' + 10;
        }
        value = value * 16u + static_cast<uint32_t>(d);
    }
    return value;
}

const ScriptImage& ImageById(int32_t image) {
    return image == SCRIPT_IMAGE_SYSTEM ? g_SystemScriptImage : g_ScenarioScriptImage;
}

// True when p points into the image or just past its end. The pointer order of std::less is
// total, also for pointers into other buffers.
bool ImageHolds(const ScriptImage& image, const uint8_t* p) {
    const std::less_equal<const uint8_t*> atOrBefore;
    return image.Begin() != nullptr && atOrBefore(image.Begin(), p) && atOrBefore(p, image.End());
}

// Steps past the n-th next byte c; at the image end when fewer than n remain.
bool SkipPast(uint8_t c, int32_t count) {
    if (count <= 0 || g_ScriptPointer == nullptr) {
        return true;
    }
    const uint8_t* p = g_ScriptPointer;
    for (int32_t i = 0; i < count; ++i) {
        const void* found = std::memchr(p, c, static_cast<size_t>(g_ScriptImageEnd - p));
        if (found == nullptr) {
            g_ScriptPointer = g_ScriptImageEnd;
            return false;
        }
        p = static_cast<const uint8_t*>(found) + 1;
    }
    g_ScriptPointer = p;
    return true;
}

} // namespace

bool FindScriptStart(int32_t image, int32_t script, const uint8_t** start) {
    const ScriptImage& source = ImageById(image);
    const uint8_t* base = source.Begin();
    const uint8_t* end = source.End();
    if (base == nullptr || script < 0) {
        return false;
    }
    // The script must be listed before the terminator, and the terminator must exist.
    size_t entries = static_cast<size_t>(end - base) / INDEX_ENTRY_SIZE;
    for (size_t n = 0; n < entries; ++n) {
        const uint8_t* entry = base + n * INDEX_ENTRY_SIZE;
        if (ReadEntryOffset(entry) == INDEX_TERMINATOR) {
            if (n <= static_cast<size_t>(script)) {
                return false;
            }
            const uint8_t* text = entry + INDEX_ENTRY_SIZE;
            uint32_t offset =
                ReadEntryOffset(base + static_cast<size_t>(script) * INDEX_ENTRY_SIZE);
            if (offset > static_cast<size_t>(end - text)) {
                return false;
            }
            *start = text + offset;
            return true;
        }
    }
    return false;
}

int32_t ScriptCountOf(const ScriptImage& image) {
    const uint8_t* base = image.Begin();
    if (base == nullptr) {
        return 0;
    }
    size_t entries = image.bytes.size() / INDEX_ENTRY_SIZE;
    for (size_t n = 0; n < entries; ++n) {
        if (ReadEntryOffset(base + n * INDEX_ENTRY_SIZE) == INDEX_TERMINATOR) {
            return static_cast<int32_t>(n);
        }
    }
    return 0;
}

bool LoadScriptImages() {
    bool system = ReadScriptFile("data02.odn", &g_SystemScriptImage);
    bool scenario = ReadScriptFile("data03.odn", &g_ScenarioScriptImage);
    g_CallReturnPointer = nullptr;
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    return system && scenario;
}

void LoadScriptImagesFromMemory(std::string_view system, std::string_view scenario) {
    g_SystemScriptImage.bytes.assign(system.begin(), system.end());
    g_ScenarioScriptImage.bytes.assign(scenario.begin(), scenario.end());
    g_CallReturnPointer = nullptr;
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
}

void FreeScriptImages() {
    g_SystemScriptImage.bytes = {};
    g_ScenarioScriptImage.bytes = {};
    g_ScriptImageBase = nullptr;
    g_ScriptImageEnd = nullptr;
    g_ScriptPointer = nullptr;
    g_CallReturnPointer = nullptr;
}

bool SelectScriptImage(int32_t image) {
    DropReadScriptRun();
    g_CurrentImage = image == SCRIPT_IMAGE_SYSTEM ? SCRIPT_IMAGE_SYSTEM : SCRIPT_IMAGE_SCENARIO;
    const ScriptImage& selected = ImageById(g_CurrentImage);
    g_ScriptImageBase = selected.Begin();
    g_ScriptImageEnd = selected.End();
    g_ScriptPointer = g_ScriptImageBase;
    return true;
}

uint8_t GetScriptImage() {
    return g_CurrentImage;
}

bool GoToScript(int32_t script) {
    const uint8_t* start = nullptr;
    if (!FindScriptStart(g_CurrentImage, script, &start)) {
        return false;
    }
    g_ScriptPointer = start;
    return true;
}

bool SkipCommands(int32_t count) {
    return SkipPast('%', count);
}

bool SkipPastCharacter(uint8_t c, int32_t count) {
    return SkipPast(c, count);
}

bool SetScriptPointer(const uint8_t* p) {
    if (p == nullptr || p < g_ScriptImageBase || p > g_ScriptImageEnd) {
        return false;
    }
    g_ScriptPointer = p;
    return true;
}

bool RestoreCallerPosition() {
    const uint8_t* caller = g_CallReturnPointer;
    if (caller == nullptr) {
        return false;
    }
    g_CallReturnPointer = nullptr;
    // The caller's position lies in one of the two images: that one becomes current with it.
    for (int32_t image : {SCRIPT_IMAGE_SYSTEM, SCRIPT_IMAGE_SCENARIO}) {
        if (ImageHolds(ImageById(image), caller)) {
            SelectScriptImage(image);
            return SetScriptPointer(caller);
        }
    }
    return false;
}
