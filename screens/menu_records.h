#pragma once
// The clickable entries and drawn parts of the screens built from the screen description.
#include <cstdint>

// 1 while the menu objects are drawn.
extern uint8_t g_MenuObjectsVisible;

// Empties the MenuItem, MenuObject, RollAnimation and MenuLink tables.
void ClearMenuTables();
// Empties the MenuObject table only.
void ClearMenuObjects();
// True when each of the first `count` menu objects has finished its animation.
bool MenuObjectAnimationsDone(int32_t count);
// The 12 words of MenuObject `index` (0..47), or null.
const int32_t* MenuObjectWords(int32_t index);
