/*
 * Finds where labelled volumes are mounted. ListVolumes reads the links in the label folder, turns
 * each link's target into a device path and looks that device up in the parsed mount table; a
 * label whose device is not mounted gives no entry. A link name stays encoded while it serves as a
 * file name and is decoded for the result. Nothing is cached between calls: the shared state is
 * the pair of source paths, guarded by a lock.
 */
#include "platform/volumes.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* UDEV_LABEL_FOLDER = "/dev/disk/by-label";

std::mutex g_VolumesLock;
std::string g_ByLabelFolder = UDEV_LABEL_FOLDER;
std::string g_MountInfoFile = "/proc/self/mountinfo";

// Gives -1 for a character that is no hex digit, which DecodeLabel uses to tell an escape from
// plain text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// udev writes bytes it does not keep in a link name as "\xNN".
std::string DecodeLabel(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // An escape takes four characters, so i + 3 must still lie inside the name. For \x20 the
        // value is 2 * 16 + 0 = 32, a space. An incomplete or malformed escape is copied as it
        // stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            HexValue(name[i + 2]) >= 0 && HexValue(name[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The mount table writes space, tab, newline and backslash as "\ooo".
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 because \377 is 255, the largest byte. \040 gives 0 * 64 + 4
        // * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Removes "." and ".." components without touching the file system.
std::string NormalisePath(const std::string& path) {
    // A ".." takes back the last kept component and does nothing at the root, so
    // /dev/disk/by-label/../../sr0 becomes /dev/sr0. The result starts with a slash even when the
    // input does not.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += "/" + part;
    }
    return out.empty() ? std::string("/") : out;
}

// One usable line of the mount table, with its escapes decoded. Both device numbers are 0 when
// their field cannot be parsed.
struct MountEntry {
    std::string mountPoint;
    std::string source;
    unsigned major = 0;
    unsigned minor = 0;
};

// Runs of spaces give no empty fields, so the field positions ReadMountTable counts on stay right.
std::vector<std::string> SplitSpaces(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) {
            end = line.size();
        }
        if (end > start) {
            fields.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return fields;
}

std::vector<MountEntry> ReadMountTable(const std::string& file) {
    std::vector<MountEntry> mounts;
    FILE* f = fopen(file.c_str(), "r");
    if (f == nullptr) {
        return mounts;
    }
    std::string line;
    int c = 0;
    // At the end of the file the loop still runs while line holds text, so a last line without a
    // newline is parsed too.
    while ((c = fgetc(f)) != EOF || !line.empty()) {
        if (c != EOF && c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // id, parent, major:minor, root, mount point, options, optional fields, "-",
        // file system type, source, super options.
        const std::vector<std::string> fields = SplitSpaces(line);
        line.clear();
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // The number of optional fields varies, so the source is counted from the dash. The dash
        // must stand at index 6 or later and have a type and a source behind it; this keeps
        // fields[4] and dash + 2 inside the vector. Lines that do not fit are skipped.
        if (fields.size() < 5 || dash == fields.end() || dash - fields.begin() < 6 ||
            fields.end() - dash < 3) {
            if (c == EOF) {
                break;
            }
            continue;
        }
        MountEntry entry;
        entry.mountPoint = DecodeMountField(fields[4]);
        entry.source = DecodeMountField(*(dash + 2));
        if (sscanf(fields[2].c_str(), "%u:%u", &entry.major, &entry.minor) != 2) {
            entry.major = entry.minor = 0;
        }
        mounts.push_back(std::move(entry));
        if (c == EOF) {
            break;
        }
    }
    fclose(f);
    return mounts;
}

// The first mount of device: by its name in the table or, when the device exists, by its
// device numbers (the table may name it through another link, a mapper name say).
const MountEntry* FindMount(const std::vector<MountEntry>& mounts, const std::string& device) {
    // A failed stat leaves isBlock false, and then the name alone decides.
    struct stat st {};
    const bool isBlock = stat(device.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
    for (const MountEntry& mount : mounts) {
        if (mount.source == device ||
            (isBlock && mount.major == major(st.st_rdev) && mount.minor == minor(st.st_rdev))) {
            return &mount;
        }
    }
    return nullptr;
}

} // namespace

std::vector<VolumeInfo> ListVolumes() {
    std::string byLabel;
    std::string mountInfo;
    {
        // The paths are copied so that the folder and file reads below run without the lock.
        std::lock_guard<std::mutex> guard(g_VolumesLock);
        byLabel = g_ByLabelFolder;
        mountInfo = g_MountInfoFile;
    }
    std::vector<VolumeInfo> volumes;
    std::vector<std::string> names;
    if (DIR* dir = opendir(byLabel.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    if (names.empty()) {
        return volumes;
    }
    // readdir promises no order; sorting makes the result the same from call to call.
    std::sort(names.begin(), names.end());
    const std::vector<MountEntry> mounts = ReadMountTable(mountInfo);
    for (const std::string& name : names) {
        const std::string link = byLabel + "/" + name;
        char buffer[PATH_MAX];
        // readlink writes no terminating zero, so the string is built from the length it returns.
        // An entry that is not a link gives -1 and is passed over.
        const ssize_t n = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
        if (n <= 0) {
            continue;
        }
        const std::string target(buffer, static_cast<size_t>(n));
        // udev writes the target relative to /dev/disk/by-label ("../../sr0"). It is read
        // relative to the folder it was found in, and also to udev's own folder, so a copy
        // of the links elsewhere still names the device.
        std::vector<std::string> devices;
        if (target[0] == '/') {
            devices.push_back(NormalisePath(target));
        } else {
            devices.push_back(NormalisePath(byLabel + "/" + target));
            const std::string standard =
                NormalisePath(std::string(UDEV_LABEL_FOLDER) + "/" + target);
            if (standard != devices[0]) {
                devices.push_back(standard);
            }
        }
        const MountEntry* found = nullptr;
        // The path relative to the folder in use is tried first, udev's own folder second; the
        // first one found mounted wins.
        for (const std::string& device : devices) {
            found = FindMount(mounts, device);
            if (found != nullptr) {
                break;
            }
        }
        if (found != nullptr) {
            volumes.push_back({DecodeLabel(name), found->mountPoint});
        }
    }
    return volumes;
}

void VolumesSetSources(const std::string& byLabelFolder, const std::string& mountInfoFile) {
    std::lock_guard<std::mutex> guard(g_VolumesLock);
    g_ByLabelFolder = byLabelFolder;
    g_MountInfoFile = mountInfoFile;
}
