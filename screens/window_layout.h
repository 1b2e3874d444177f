#pragma once
// The message window's layout: the built-in buttons, a layout section of the screen
// description, and the side menu that shows while the pointer is over it.
#include <cstdint>

// Side-menu membership, one byte a layout record: 1 makes the record a side-menu member,
// enabled only while the side menu shows.
constexpr int SIDE_MENU_MEMBERS = 32;
extern uint8_t g_SideMenuMembers[SIDE_MENU_MEMBERS];

// Makes the custom window's picture and mask on first use; false when it cannot.
bool EnsureCustomWindowPictures();
// Reads layout section `section`; false when the screen description cannot be opened.
bool LoadWindowLayout(int32_t section);
// The built-in layout of the window's buttons.
void SetDefaultWindowLayout();
// Clears layout records 0 to 15 and the membership table.
bool ClearWindowLayout();
// Shows or hides the side menu for the pointer at game point (x, y); false without one.
bool UpdateSideMenu(int32_t x, int32_t y);
