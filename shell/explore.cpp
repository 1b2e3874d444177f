#include "shell/explore.h"

#include <string>

#include "platform/codec.h"
#include "platform/shell.h"
#include "platform/volumes.h"
#include "platform/window.h"
#include "render/present3d.h"
#include "screens/confirm_box.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/strings.h"

int32_t g_ButtonLabelIndex = 0;

namespace {

// The folder as a relative path below the volume root, or false when it would leave the
// volume (a ".." component) or could be read as an option (a leading '-').
bool FolderBelowRoot(const char* folder, std::string* relative) {
    std::string utf8 = Cp932ToUtf8(folder ? folder : "");
    std::string path;
    std::string component;
    auto flush = [&]() {
        if (component == "..") {
            return false;
        }
        if (!component.empty() && component != ".") {
            path += component;
            path += '/';
        }
        component.clear();
        return true;
    };
    for (char c : utf8) {
        if (c == '\\' || c == '/') {
            if (!flush()) {
                return false;
            }
        } else {
            component += c;
        }
    }
    if (!flush()) {
        return false;
    }
    if (!path.empty() && path[0] == '-') {
        return false;
    }
    *relative = path;
    return true;
}

} // namespace

bool OpenExplore(const char* folder) {
    std::string relative;
    bool valid = FolderBelowRoot(folder, &relative);
    for (const VolumeInfo& volume : ListVolumes()) {
        if (volume.label != BONUS_VOLUME_LABEL) {
            continue;
        }
        if (!valid) {
            return false;
        }
        LeaveFullScreenForShell();
        std::string path = volume.mountPoint;
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path += relative;
        return ShellOpenPath(path);
    }
    // No disc: ask whether to try again, and remember the folder for the retry.
    if (g_GameMode != MODE_CONFIRM) {
        OpenConfirmBox(CONFIRM_BONUS_FOLDER, 0);
        RememberBonusFolder(folder);
    }
    return false;
}

void LeaveFullScreenForShell() {
    if (!g_FullScreen) {
        return;
    }
    LeaveFullScreen(MINIMISE_WINDOW);
}

bool SetTitleMenuItem(const char* /*text*/, int32_t value) {
    // The text would label a window-menu item; the game window has no menu.
    g_ButtonLabelIndex = value;
    return true;
}
