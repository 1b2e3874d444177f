// The path resolver over names as scripts give them: CP932 bytes, '\' and '/' separators,
// "..", any letter case. A game folder holds files and folders with such names (a CP932 name
// is stored as its UTF-8 text). Whatever resolves is an existing entry inside the folder, and
// a name that plainly names one of the entries resolves to it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;

// CP932 of "セーブ", "音声", "表示" and "ソフト" (the last two with a '\' byte as a trail).
const std::string SAVE_FOLDER = "\x83\x5a\x81\x5b\x83\x75";
const std::string VOICE_FILE = "\x89\xb9\x90\xba.odn";
const std::string SHOW_FOLDER = "\x95\x5c\x8e\xa6";
const std::string SOFT_FILE = "\x83\x5c\x83\x74\x83\x67.txt";

struct Entry {
    std::string name; // as a script names it
    bool folder;
};
const Entry ENTRIES[] = {{"System.ini", false},
                         {"Data00.odn", false},
                         {"Snd", true},
                         {"Snd\\data00.odn", false},
                         {"Snd\\DATA01.ODN", false},
                         {"save", true},
                         {"save\\Inner", true},
                         {"save\\Inner\\s01.sav", false},
                         {SAVE_FOLDER, true},
                         {SAVE_FOLDER + "\\" + VOICE_FILE, false},
                         {SHOW_FOLDER, true},
                         {SHOW_FOLDER + "\\" + SOFT_FILE, false}};

bool IsLeadByte(uint8_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The components of a CP932 name: split at '\' and '/' outside double-byte characters;
// with fold, ASCII letters in lower case.
std::vector<std::string> Components(std::string_view name, bool fold) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<uint8_t>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            parts.back() += name.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(fold && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return parts;
}

// The entry that a plain reading of the name gives, or null. plain is false for names with
// an empty, "." or ".." component or a lead byte at the end, left to the engine's own reading.
const Entry* ModelEntry(std::string_view name, bool* plain) {
    const std::vector<std::string> parts = Components(name, true);
    *plain = !name.empty() && !IsLeadByte(static_cast<uint8_t>(name.back()));
    for (const std::string& part : parts) {
        *plain = *plain && !part.empty() && part != "." && part != "..";
    }
    if (!*plain) {
        return nullptr;
    }
    for (const Entry& entry : ENTRIES) {
        if (Components(entry.name, true) == parts) {
            return &entry;
        }
    }
    return nullptr;
}

// Host path of an entry: each component in UTF-8.
std::string HostPath(const Entry& entry) {
    fs::path path = FuzzGameFolder().path();
    for (const std::string& part : Components(entry.name, false)) {
        path /= Cp932ToUtf8(part);
    }
    return path.string();
}

void PrepareFolder() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    for (const Entry& entry : ENTRIES) {
        if (entry.folder) {
            fs::create_directories(HostPath(entry));
        } else {
            FuzzWriteFile(fs::relative(HostPath(entry), FuzzGameFolder().path()).string(), "x");
        }
    }
    // Outside the game folder: never to be reached.
    FuzzWriteFile("../" + fs::path(FuzzGameFolder().path()).filename().string() + "-outside", "x");
}

// Read as written (a name to create may be longer than the system takes, so it is not
// looked up): no ".." leads out of the folder.
bool Inside(const std::string& path) {
    const fs::path root = fs::path(FuzzGameFolder().path()).lexically_normal();
    const fs::path target = fs::path(path).lexically_normal();
    const auto [end, unused] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return end == root.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    PrepareFolder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const char* text = input.c_str(); // ends at the first NUL, as a script string does
    const std::string_view name(text);
    const std::string found = ResolveDataPath(text);
    std::error_code ec;
    if (!found.empty()) {
        FuzzCheck(Inside(found), "a resolved name lies inside the game folder");
        FuzzCheck(fs::exists(found, ec), "a resolved name exists");
    }
    bool plain = false;
    if (const Entry* entry = ModelEntry(name, &plain)) {
        FuzzCheck(fs::equivalent(found, HostPath(*entry), ec), "a plain name finds its entry");
    } else if (plain) {
        FuzzCheck(found.empty(), "a plain name of no entry resolves to nothing");
    }
    const std::string created = ResolveDataPathForCreate(text);
    if (!created.empty()) {
        FuzzCheck(Inside(created), "a name to create lies inside the game folder");
    }
    uint32_t bytes = 0;
    if (DataFileSize(text, &bytes)) {
        FuzzCheck(!found.empty(), "a sized file resolves");
    }
    if (IsDataDirectory(text)) {
        FuzzCheck(!found.empty(), "a folder resolves");
    }
    return 0;
}
