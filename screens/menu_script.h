#pragma once
// The reader of the menus of the screen description.
#include <cstdint>

// The section of the current menu; a loaded game runs it again.
extern int32_t g_MenuSection;

// Runs section `section` of the screen description into the menu tables; `slot` names the
// animation slot its frame commands fill. False only when the file cannot be opened.
bool LoadMenuScript(int32_t section, int32_t slot);
