#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/codec.h"

namespace {

std::mutex g_PathsLock;
std::string g_GameFolder;
bool g_GameFolderSet = false;      // set explicitly (or fixed by first use)
bool g_GameFolderExplicit = false; // set by PathsSetGameFolder

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) {
        return ".";
    }
    return buffer;
}

std::string GameFolder() {
    std::lock_guard<std::mutex> guard(g_PathsLock);
    if (!g_GameFolderSet) {
        g_GameFolder = CurrentFolder();
        g_GameFolderSet = true;
    }
    return g_GameFolder;
}

// The real location of the game folder, or "" when it does not exist.
std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr) {
        return std::string();
    }
    return buffer;
}

bool Inside(const std::string& real, const std::string& root) {
    if (real == root) {
        return true;
    }
    if (root == "/") {
        return !real.empty() && real[0] == '/';
    }
    return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
           real[root.size()] == '/';
}

// The first byte of a two-byte CP932 character. The byte after it is that character's second
// half, whatever its value: never a separator and never a letter to fold ("\x83\x5c" is one
// character, not "\x83" and a backslash).
bool IsCp932Lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// a (an entry of a folder) equals the name b without regard to ASCII case. When b is CP932
// text, both bytes of each of its two-byte characters must be equal as they are. (UTF-8 text
// has no bytes below 0x80 inside its characters, so it is folded byte by byte.)
bool AsciiEqualNoCase(std::string_view a, std::string_view b, bool cp932) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < b.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (cp932 && IsCp932Lead(y) && i + 1 < b.size()) {
            if (x != y || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
            continue;
        }
        if (FoldAscii(x) != FoldAscii(y)) {
            return false;
        }
    }
    return true;
}

// Splits a data name on '\' and '/' outside two-byte CP932 characters. False for a name that
// could leave the game folder or names nothing: absolute names, a drive prefix, empty, "." or
// ".." components.
bool SplitName(const char* name, std::vector<std::string>* parts) {
    if (name == nullptr || name[0] == 0 || name[0] == '\\' || name[0] == '/') {
        return false;
    }
    std::string_view text(name);
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        return false;
    }
    parts->clear();
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && IsCp932Lead(static_cast<unsigned char>(text[i]))) {
            // The second byte of the character (a backslash in many of them) stays in the part.
            i += i + 1 < text.size() ? 1 : 0;
            continue;
        }
        if (i == text.size() || text[i] == '\\' || text[i] == '/') {
            std::string part(text.substr(start, i - start));
            if (part.empty() || part == "." || part == "..") {
                return false;
            }
            parts->push_back(std::move(part));
            start = i + 1;
        }
    }
    return true;
}

bool HasHighBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The on-disk name of the entry of folder that component names: the name itself, then the
// same text in UTF-8, then the first entry (in byte order) equal to either without regard to
// ASCII case. "" when none matches.
std::string MatchEntry(const std::string& folder, const std::string& component) {
    if (EntryExists(folder + "/" + component)) {
        return component;
    }
    std::string utf8;
    const bool hasUtf8 = HasHighBytes(component) && Cp932ToUtf8Strict(component, &utf8);
    if (hasUtf8 && EntryExists(folder + "/" + utf8)) {
        return utf8;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return std::string();
    }
    std::string best;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        if (AsciiEqualNoCase(name, component, true) ||
            (hasUtf8 && AsciiEqualNoCase(name, utf8, false))) {
            if (best.empty() || name < std::string_view(best)) {
                best = std::string(name);
            }
        }
    }
    closedir(dir);
    return best;
}

// The entry at path, when it stays inside root once symbolic links are followed.
bool StaysInside(const std::string& path, const std::string& root) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISLNK(st.st_mode)) {
        return true;
    }
    const std::string real = RealPath(path);
    return !real.empty() && Inside(real, root);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Resolves parts[0 .. count) as folders below root; "" when one is missing or leaves root.
std::string ResolveFolders(const std::string& root, const std::vector<std::string>& parts,
                           size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        const std::string entry = MatchEntry(path, parts[i]);
        if (entry.empty()) {
            return std::string();
        }
        path += "/" + entry;
        if (!StaysInside(path, root) || !IsFolder(path)) {
            return std::string();
        }
    }
    return path;
}

std::string GameRoot() {
    return RealPath(GameFolder());
}

} // namespace

void PathsSetGameFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(g_PathsLock);
    g_GameFolder = folder;
    g_GameFolderSet = true;
    g_GameFolderExplicit = true;
}

const std::string& PathsGameFolder() {
    GameFolder();
    return g_GameFolder;
}

namespace {

// The pieces of a name: the real game folder, the folder that holds the last component
// (already resolved) and that last component as written. False when the name or one of its
// folders does not resolve.
struct SplitResolved {
    std::string root;
    std::string folder;
    std::string last;
};

bool ResolveParent(const char* name, SplitResolved* out) {
    std::vector<std::string> parts;
    if (!SplitName(name, &parts)) {
        return false;
    }
    out->root = GameRoot();
    if (out->root.empty()) {
        return false;
    }
    out->folder = ResolveFolders(out->root, parts, parts.size() - 1);
    out->last = parts.back();
    return !out->folder.empty();
}

} // namespace

std::string ResolveDataPath(const char* name) {
    SplitResolved split;
    if (!ResolveParent(name, &split)) {
        return std::string();
    }
    const std::string entry = MatchEntry(split.folder, split.last);
    if (entry.empty()) {
        return std::string();
    }
    const std::string path = split.folder + "/" + entry;
    struct stat st {};
    if (!StaysInside(path, split.root) || stat(path.c_str(), &st) != 0) {
        return std::string(); // outside, or a dangling link that names nothing
    }
    return path;
}

std::string ResolveDataPathForCreate(const char* name) {
    SplitResolved split;
    if (!ResolveParent(name, &split)) {
        return std::string();
    }
    const std::string entry = MatchEntry(split.folder, split.last);
    if (!entry.empty()) {
        const std::string path = split.folder + "/" + entry;
        // Writing through a link could create or change a file outside the game folder.
        return StaysInside(path, split.root) ? path : std::string();
    }
    // A new file: CP932 text becomes the UTF-8 name the rest of the system shows, and which
    // the lookup above finds again.
    std::string utf8;
    if (HasHighBytes(split.last) && Cp932ToUtf8Strict(split.last, &utf8)) {
        return split.folder + "/" + utf8;
    }
    return split.folder + "/" + split.last;
}

FILE* OpenDataFile(const char* name, const char* mode) {
    if (mode == nullptr || mode[0] == 0) {
        return nullptr;
    }
    const std::string path =
        mode[0] == 'r' ? ResolveDataPath(name) : ResolveDataPathForCreate(name);
    if (path.empty()) {
        return nullptr;
    }
    return fopen(path.c_str(), mode);
}

bool DataFileSize(const char* name, uint32_t* size) {
    const std::string path = ResolveDataPath(name);
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > UINT32_MAX) {
        return false;
    }
    if (size != nullptr) {
        *size = static_cast<uint32_t>(st.st_size);
    }
    return true;
}

bool IsDataDirectory(const char* name) {
    const std::string path = ResolveDataPath(name);
    return !path.empty() && IsFolder(path);
}

bool CreateDataDirectory(const char* name) {
    const std::string path = ResolveDataPathForCreate(name);
    if (path.empty()) {
        return false;
    }
    if (mkdir(path.c_str(), 0755) == 0) {
        return true;
    }
    return errno == EEXIST && IsFolder(path);
}

bool WriteDataFileAtomic(const char* name, const void* data, size_t size) {
    const std::string path = ResolveDataPathForCreate(name);
    if (path.empty() || (data == nullptr && size != 0)) {
        return false;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = fchmod(fd, 0644) == 0;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

std::string ProgramFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return CurrentFolder();
    }
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return CurrentFolder();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool ChangeCurrentFolder(const std::string& folder) {
    if (chdir(folder.c_str()) != 0) {
        return false;
    }
    // A game folder that was never set explicitly is the current folder: it follows.
    std::lock_guard<std::mutex> guard(g_PathsLock);
    if (!g_GameFolderExplicit) {
        g_GameFolder = CurrentFolder();
        g_GameFolderSet = true;
    }
    return true;
}
