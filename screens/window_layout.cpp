// The message window's layout records: the built-in layout, the side menu and the clears. A
// layout section of the screen description fills the same records.
#include "screens/window_layout.h"

#include <cstring>
#include <vector>

#include "input/window_buttons.h"
#include "render/effects.h"
#include "shell/game_state.h"

uint8_t g_SideMenuMembers[SIDE_MENU_MEMBERS];

namespace {

// Records 0 to 15 belong to the window; 16 on are positions, side menu and parts.
constexpr int WINDOW_RECORDS = 16;
constexpr int SIDE_MENU_RECORDS = 20;

struct DefaultButton {
    int record;
    int32_t x, y, w, h, sourceX, sourceY, hoverX, hoverY;
};

// The built-in window's buttons (800 x 600 coordinates, all enabled).
constexpr DefaultButton DEFAULT_BUTTONS[] = {
    {WB_SAVE, 492, 574, 72, 20, 160, 172, 161, 194},
    {WB_LOAD, 569, 574, 72, 20, 237, 172, 238, 194},
    {WB_QSAVE, 735, 479, 64, 20, 0, 172, 68, 172},
    {WB_QLOAD, 735, 503, 64, 20, 0, 196, 68, 196},
    {WB_OPTION, 646, 574, 72, 20, 314, 172, 315, 194},
    {WB_ERASE, 768, 454, 24, 20, 232, 220, 232, 272},
    {WB_EXIT, 723, 574, 72, 20, 391, 172, 392, 194},
    {WB_VOICE, 743, 454, 24, 20, 206, 220, 206, 272},
    {WB_AUTO, 735, 527, 64, 20, 0, 220, 68, 220},
    {WB_SKIP, 735, 551, 64, 20, 0, 244, 68, 244},
    {WB_CHART, 415, 574, 72, 20, 3, 244, 469, 194},
};

// The custom window's picture and mask, each a screen of 800 x 600 pixels and a guard word.
constexpr size_t CUSTOM_WINDOW_BYTES = 800 * 600 * 3 + 3;
std::vector<uint8_t> s_WindowImage;
std::vector<uint8_t> s_WindowMask;

void ClearWindowRecords() {
    std::memset(g_WindowButtons, 0, sizeof(WindowButton) * WINDOW_RECORDS);
}

} // namespace

bool EnsureCustomWindowPictures() {
    StateLockGuard lock(g_StateLock);
    if (g_WindowImage == nullptr) {
        s_WindowImage.assign(CUSTOM_WINDOW_BYTES, 0);
        s_WindowMask.assign(CUSTOM_WINDOW_BYTES, 0);
        g_WindowImage = s_WindowImage.data();
        g_WindowMask = s_WindowMask.data();
    }
    return true;
}

// Stand-in: layout sections will be read from the screen description here.
bool LoadWindowLayout(int32_t) {
    StateLockGuard lock(g_StateLock);
    ClearWindowLayout();
    EnsureCustomWindowPictures();
    return true;
}

void SetDefaultWindowLayout() {
    StateLockGuard lock(g_StateLock);
    ClearWindowRecords();
    for (const DefaultButton& b : DEFAULT_BUTTONS) {
        g_WindowButtons[b.record] =
            WindowButton{b.x, b.y, b.w, b.h, b.sourceX, b.sourceY, b.hoverX, b.hoverY, 1, 0, 0, 0};
    }
}

bool ClearWindowLayout() {
    StateLockGuard lock(g_StateLock);
    ClearWindowRecords();
    std::memset(g_SideMenuMembers, 0, sizeof g_SideMenuMembers);
    return true;
}

bool UpdateSideMenu(int32_t x, int32_t y) {
    WindowButton& area = g_WindowButtons[WB_SIDE_MENU];
    if (LoadField(area.enabled) == 0) {
        return false;
    }
    const bool shown = ButtonHolds(area, x, y) || g_WindowButtons[WB_SIDE_LOCK].extra2 != 0;
    for (int r = 0; r < SIDE_MENU_RECORDS; ++r) {
        if (g_SideMenuMembers[r] == 1) {
            StoreField(g_WindowButtons[r].enabled, shown ? 1 : 0);
        }
    }
    StoreField(area.extra1, shown ? 1 : 0);
    return true;
}
