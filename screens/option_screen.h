#pragma once
// The option screen.
#include <cstdint>

bool FreeOptionExImage();
bool DrawOptionScreen();
bool ClickOptionScreen(int32_t x, int32_t y);
// Set when the script has given the option screen a layout: only then can the movie scene's
// menu open it.
extern uint8_t g_OptionRequested;
// The screen-description section of the option screen's layout.
extern int32_t g_OptionLayout;
bool IsOptionScreenRequested();
// Opens the option screen over the current scene.
bool OpenOptionScreen();
