/*
 * Hands a path or web address to the desktop by starting xdg-open. The two open functions check
 * their argument first and return false, starting nothing, when it does not pass. Otherwise Spawn
 * calls the spawner set by ShellSetSpawner if there is one, else it starts a real child process.
 * For a real process, true means that it was started, not that the desktop could open the target.
 * The lock guards the replaceable spawner, which may be set and used on different threads.
 */
#include "platform/shell.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::mutex g_ShellLock;
ShellSpawner g_ShellSpawner;

bool HasControlBytes(const std::string& text) {
    for (char c : text) {
        // Read as unsigned, so that bytes of 0x80 and up, as in UTF-8 names, do not turn negative
        // and count as control bytes.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            return true;
        }
    }
    return false;
}

// Compares whole components between slashes: /a/../b is refused, while /a..b/c passes.
bool HasParentComponent(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The prefix must be given in lower case, since the folding is done on text alone.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (i >= text.size()) {
            return false;
        }
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Starts the program without a shell and reaps it on a detached thread, so the game never
// waits for the desktop and leaves no zombie behind.
bool SpawnDetached(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool Spawn(const std::vector<std::string>& argv) {
    ShellSpawner spawner;
    {
        // Copied under the lock and called outside it, so a spawner may itself call
        // ShellSetSpawner without a deadlock.
        std::lock_guard<std::mutex> guard(g_ShellLock);
        spawner = g_ShellSpawner;
    }
    if (spawner) {
        return spawner(argv);
    }
    return SpawnDetached(argv);
}

} // namespace

bool ShellOpenPath(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/' || HasControlBytes(absolutePath) ||
        HasParentComponent(absolutePath)) {
        return false;
    }
    return Spawn({"xdg-open", absolutePath});
}

bool ShellOpenUrl(const std::string& url) {
    if (!(StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) ||
        HasControlBytes(url)) {
        return false;
    }
    return Spawn({"xdg-open", url});
}

void ShellSetSpawner(ShellSpawner spawner) {
    std::lock_guard<std::mutex> guard(g_ShellLock);
    g_ShellSpawner = std::move(spawner);
}
