// The message window's layout records: the built-in layout, a layout section of the screen
// description, the side menu and the clears.
#include "screens/window_layout.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "input/window_buttons.h"
#include "render/effects.h"
#include "render/layout.h"
#include "screens/screen_text.h"
#include "shell/game_state.h"
#include "text/message_commands.h"

// Fills the shared g_WindowButtons records, either from a fixed table or by running a section of
// the screen description through a command table whose handlers copy their arguments into records.
// A load clears the window's records and the side menu flags first, then makes the picture
// buffers, then runs the section, so each layout starts from empty buttons. Records marked in
// g_SideMenuMembers start disabled, and UpdateSideMenu switches them on and off together as the
// pointer moves. The loads and clears work under g_StateLock.
uint8_t g_SideMenuMembers[SIDE_MENU_MEMBERS];

namespace {

// Records 0 to 15 belong to the window; 16 on are positions, side menu and parts.
constexpr int WINDOW_RECORDS = 16;
// UpdateSideMenu looks at the flags of records 0 to 19 only; a member with a higher number would
// stay disabled.
constexpr int SIDE_MENU_RECORDS = 20;

// These values go into the records unchanged, without PutButton's subtraction: a source y of 172
// here equals 173 written in a section.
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
// g_WindowImage and g_WindowMask point into these two vectors, so resizing either one later would
// leave the shared pointers dangling.
std::vector<uint8_t> s_WindowImage;
std::vector<uint8_t> s_WindowMask;

// Records from 16 on are left alone, so they keep what an earlier section stored until a command
// overwrites them.
void ClearWindowRecords() {
    std::memset(g_WindowButtons, 0, sizeof(WindowButton) * WINDOW_RECORDS);
}

} // namespace

bool EnsureCustomWindowPictures() {
    StateLockGuard lock(g_StateLock);
    // The buffers are made once and then kept; later calls leave the pictures in them untouched.
    if (g_WindowImage == nullptr) {
        s_WindowImage.assign(CUSTOM_WINDOW_BYTES, 0);
        s_WindowMask.assign(CUSTOM_WINDOW_BYTES, 0);
        g_WindowImage = s_WindowImage.data();
        g_WindowMask = s_WindowMask.data();
        g_WindowPictureBytes = CUSTOM_WINDOW_BYTES;
    }
    return true;
}

namespace {

constexpr int32_t ICON_FRAME_COUNT = 4;

// (x, y, w, h, sx, sy, hx, hy) into a record; the first thirteen records keep their source
// y one less than written.
void PutButton(int record, const int32_t* a, int32_t enabled) {
    // The hover y is lowered as well: a written 194 is stored as 193, and an omitted value, read
    // as 0, becomes -1.
    const int32_t less = record <= WB_LOG ? 1 : 0;
    WindowButton& b = g_WindowButtons[record];
    b = WindowButton{a[0], a[1],        a[2],    a[3], a[4], a[5] - less,
                     a[6], a[7] - less, enabled, 0,    0,    0};
}

// (x, y, w, h, sx, sy) into a record, enabled.
void PutRect(int record, const int32_t* a) {
    g_WindowButtons[record] = WindowButton{a[0], a[1], a[2], a[3], a[4], a[5], 0, 0, 1, 0, 0, 0};
}

void SetWindowPos(ScreenCursor&, const int32_t* a) {
    PutButton(WB_WINDOW, a, 1);
}
void SetWindowSub(ScreenCursor&, const int32_t* a) {
    PutButton(WB_WINDOW_SUB, a, 1);
}
// The ninth argument enables the button. Arguments are zeroed before each command, so leaving it
// out disables the button.
template <int RECORD> void SetWindowMenu(ScreenCursor&, const int32_t* a) {
    PutButton(RECORD, a, a[8]);
    // g_SideMenuOn follows the QSAVE command alone; a section without that command leaves it as it
    // was.
    if (RECORD == WB_QSAVE) {
        StoreField(g_SideMenuOn, a[8]);
    }
}
void SetQSaveMessage(ScreenCursor&, const int32_t* a) {
    SetSlotRect(g_EffectSlots[FX_QUICK_LOAD], a[0], a[1], a[4], a[5], a[2], a[3]);
}
void SetWindowMenuIcon(ScreenCursor&, const int32_t* a) {
    // PutRect replaces the whole record, so it has to run before the animation fields are set.
    PutRect(WB_ICON, a);
    WindowButton& icon = g_WindowButtons[WB_ICON];
    icon.hoverX = a[6]; // ticks a frame
    icon.hoverY = 0;    // the tick counter
    icon.extra0 = 0;    // the frame shown
    icon.extra2 = ICON_FRAME_COUNT;
}
void SetFontPosition(ScreenCursor&, const int32_t* a) {
    // The written y counts up from the bottom of the screen: with a height of 600, an advance of
    // 30 and an argument of 100, y is 470. Both globals are read now, so a later change to them
    // does not move the position.
    const int32_t y = g_ScreenHeight - (g_CellAdvance + a[1]);
    g_TextRevealSlot.p0 = a[0];
    g_TextRevealSlot.p1 = y;
    g_FontPosition.x = a[0];
    g_FontPosition.y = y;
    g_FontPositionSet = 1;
    WindowButton& b = g_WindowButtons[WB_FONT_POSITION];
    b = WindowButton{};
    b.x = a[0];
    b.y = y;
    b.enabled = 1;
}
// Unlike SetFontPosition, the y is stored as written, without conversion from the bottom.
void SetNamePosition(ScreenCursor&, const int32_t* a) {
    g_EffectSlots[FX_NAME_PLATE].p0 = a[0];
    g_EffectSlots[FX_NAME_PLATE].p1 = a[1];
    WindowButton& b = g_WindowButtons[WB_NAME_POSITION];
    b = WindowButton{};
    b.x = a[0];
    b.y = a[1];
    b.enabled = 1;
}
void SetWindowParts(ScreenCursor&, const int32_t* a) {
    // The table holds parts 0 to 7: another number writes nothing.
    if (a[6] < 0 || a[6] >= WINDOW_PART_COUNT) {
        return;
    }
    PutRect(WB_WINDOW_PART_0 + a[6], a);
}
void CreateSideMenu(ScreenCursor&, const int32_t* a) {
    PutRect(WB_SIDE_MENU, a);
    g_WindowButtons[WB_SIDE_MENU].extra1 = 0;    // not shown yet
    g_WindowButtons[WB_SIDE_MENU].extra2 = a[6]; // the draw switch
}
void CreateSideParts(ScreenCursor&, const int32_t* a) {
    PutRect(WB_SIDE_PARTS, a);
}
void SetSideMenuLock(ScreenCursor&, const int32_t* a) {
    // The last field, extra2, starts at 0, so running this command also releases a lock that was
    // holding the menu open.
    g_WindowButtons[WB_SIDE_LOCK] =
        WindowButton{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 1, 0, 0, 0};
}
// The button stays disabled until UpdateSideMenu finds the menu shown.
template <int RECORD> void SideMenuMember(ScreenCursor&, const int32_t*) {
    g_SideMenuMembers[RECORD] = 1;
    g_WindowButtons[RECORD].enabled = 0;
}

// Names must match exactly, and even commands without arguments need their "()", because a name
// runs up to the next "(".
constexpr ScreenCommand LAYOUT_COMMANDS[] = {
    {"SetWindowPos", SetWindowPos},
    {"SetWindowSub", SetWindowSub},
    {"SetWindowMenu_SAVE", SetWindowMenu<WB_SAVE>},
    {"SetWindowMenu_LOAD", SetWindowMenu<WB_LOAD>},
    {"SetWindowMenu_QSAVE", SetWindowMenu<WB_QSAVE>},
    {"SetWindowMenu_QLOAD", SetWindowMenu<WB_QLOAD>},
    {"SetWindowMenu_OPTION", SetWindowMenu<WB_OPTION>},
    {"SetWindowMenu_ERASE", SetWindowMenu<WB_ERASE>},
    {"SetWindowMenu_EXIT", SetWindowMenu<WB_EXIT>},
    {"SetWindowMenu_VOICE", SetWindowMenu<WB_VOICE>},
    {"SetWindowMenu_AUTO", SetWindowMenu<WB_AUTO>},
    {"SetWindowMenu_SKIP", SetWindowMenu<WB_SKIP>},
    {"SetWindowMenu_LOG", SetWindowMenu<WB_LOG>},
    {"SetQSaveMessage", SetQSaveMessage},
    {"SetWindowMenu_ICON", SetWindowMenuIcon},
    {"SetFontPosition", SetFontPosition},
    {"SetNamePosition", SetNamePosition},
    {"SetWindowParts", SetWindowParts},
    {"CreateSideMenu", CreateSideMenu},
    {"CreateSideParts", CreateSideParts},
    {"SetSideMenu_Lock", SetSideMenuLock},
    {"SideMenu_SAVE", SideMenuMember<WB_SAVE>},
    {"SideMenu_LOAD", SideMenuMember<WB_LOAD>},
    {"SideMenu_QSAVE", SideMenuMember<WB_QSAVE>},
    {"SideMenu_QLOAD", SideMenuMember<WB_QLOAD>},
    {"SideMenu_OPTION", SideMenuMember<WB_OPTION>},
    {"SideMenu_ERASE", SideMenuMember<WB_ERASE>},
    {"SideMenu_EXIT", SideMenuMember<WB_EXIT>},
    {"SideMenu_VOICE", SideMenuMember<WB_VOICE>},
    {"SideMenu_AUTO", SideMenuMember<WB_AUTO>},
    {"SideMenu_SKIP", SideMenuMember<WB_SKIP>},
    {"SideMenu_LOG", SideMenuMember<WB_LOG>},
    {"SideMenu_LOCK", SideMenuMember<WB_SIDE_LOCK>},
};

} // namespace

// False means the screen file could not be opened, and the old layout is already cleared by then.
// A missing section returns true with the window's records empty. The calls below take g_StateLock
// again, so it must allow re-entry by the same thread.
bool LoadWindowLayout(int32_t section) {
    StateLockGuard lock(g_StateLock);
    ClearWindowLayout();
    EnsureCustomWindowPictures();
    return RunScreenSection(section, LAYOUT_COMMANDS, std::size(LAYOUT_COMMANDS), SCREEN_ARGS,
                            nullptr);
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
    // A nonzero extra2 in the lock record keeps the menu shown wherever the pointer is.
    const bool shown = ButtonHolds(area, x, y) || g_WindowButtons[WB_SIDE_LOCK].extra2 != 0;
    // The compositor reads the records plainly: they change under the lock.
    StateLockGuard lock(g_StateLock);
    for (int r = 0; r < SIDE_MENU_RECORDS; ++r) {
        if (g_SideMenuMembers[r] == 1) {
            // Showing the menu enables every member, even one whose SetWindowMenu command passed
            // 0.
            StoreField(g_WindowButtons[r].enabled, shown ? 1 : 0);
        }
    }
    StoreField(area.extra1, shown ? 1 : 0);
    return true;
}
