#pragma once
// The menu reader of "data06.odn": the script menus, the title and bonus parts, their roll,
// select and title animations, links, animation-slot frames, lines drawn into the background
// and pictures loaded into the interface buffers. Runs under g_StateLock.
#include <cstdint>

// The section of the current menu (its copy is the id of the menu-parts record); a loaded game
// runs it again.
extern int32_t g_MenuSection;
// Called with the section each time a menu section is read (the headless player's trace).
extern void (*g_MenuTraceHook)(int32_t section);

// Runs `section`; `slot` names the animation slot of "SetFrame" and "SetFile" and the
// parts-animation definition of "Anime_SetFrame". False only when the file cannot be opened.
bool LoadMenuScript(int32_t section, int32_t slot);
// One command inside an If block; false at "else" and "endif". The block's read position is
// the one LoadMenuScript is reading.
bool RunMenuBlockCommand(const char* name, const int32_t* args);

// A line of single pixels into g_BackgroundBuffer, both end points drawn; y counts the lowest
// 480 rows of the screen from their top. Points outside the picture are left out.
bool DrawLineSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t red, int32_t green,
                    int32_t blue);
// The same line, only every fifth point (and the end point of a line at least as wide as tall).
bool DrawDottedLineSprite(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t red,
                          int32_t green, int32_t blue);
// Copies the source rectangle of MenuObject `index` from the interface picture into the
// background at the object's place, clipped to both pictures. True.
bool RestoreObjectRect(int32_t index);
