#include "platform/instance.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_InstanceLock;
std::string g_InstanceFolder;
int g_InstanceFd = -1;

// Longest class name spelled out in full in the file name; longer ones keep a prefix and a
// hash of the whole name so the name stays within the file-name limit.
constexpr size_t INSTANCE_NAME_BYTES = 96;

std::string LockFileName(const std::string& className) {
    static const char HEX[] = "0123456789abcdef";
    std::string name = "hanami-";
    const size_t shown = std::min(className.size(), INSTANCE_NAME_BYTES);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(className[i]);
        name += HEX[c >> 4];
        name += HEX[c & 15];
    }
    if (className.size() > INSTANCE_NAME_BYTES) {
        uint64_t hash = 1469598103934665603ull; // FNV-1a
        for (char c : className) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        name += '-';
        for (int shift = 60; shift >= 0; shift -= 4) {
            name += HEX[(hash >> shift) & 15];
        }
    }
    return name + ".lock";
}

// Opens and locks the file; 1 locked, 0 held by another, -1 the file cannot be used.
int TryLock(const std::string& path, int* fdOut) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? 0 : -1;
    }
    *fdOut = fd;
    return 1;
}

} // namespace

bool InstanceAcquire(const std::string& className) {
    std::lock_guard<std::mutex> guard(g_InstanceLock);
    if (g_InstanceFd >= 0) {
        return true;
    }
    std::vector<std::string> folders;
    if (!g_InstanceFolder.empty()) {
        folders.push_back(g_InstanceFolder);
    } else {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] == '/') {
            folders.push_back(runtime);
        }
        folders.push_back("/tmp");
    }
    const std::string file = LockFileName(className);
    for (const std::string& folder : folders) {
        const int result = TryLock(folder + "/" + file, &g_InstanceFd);
        if (result == 1) {
            return true;
        }
        if (result == 0) {
            return false;
        }
    }
    // No folder can hold the lock: the test cannot be made, and refusing to start would
    // claim that another copy runs. Run unguarded.
    return true;
}

void InstanceRelease() {
    std::lock_guard<std::mutex> guard(g_InstanceLock);
    if (g_InstanceFd >= 0) {
        flock(g_InstanceFd, LOCK_UN);
        close(g_InstanceFd);
        g_InstanceFd = -1;
    }
}

void InstanceSetLockFolder(const std::string& folder) {
    std::lock_guard<std::mutex> guard(g_InstanceLock);
    g_InstanceFolder = folder;
}
