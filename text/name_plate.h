#pragma once
// The speaker's name plate from the name archive ("SetNameSystem") and the window colour (red,
// green, blue and the message window's opacity) that tints the window pictures and the plate.
#include <cstddef>
#include <cstdint>

// 1 once the name atlas has been loaded.
extern uint8_t g_NameAtlasLoaded;
// 1 while name plates come from the name archive instead of the name atlas.
extern uint8_t g_NameSystemOn;

// The name system: on = 0 only switches it off. Otherwise the plate takes width, height, x
// and y (0 width, height or y: 256, 32, 435), bounded to the screen; its four buffers are
// made under the lock and the base plate (archive entry 0) is loaded.
bool SetNameSystem(int32_t on, int32_t width, int32_t height, int32_t x, int32_t y);
// Loads the plate of name `nameId` from the archive unless `skip`.
bool LoadNamePlateName(int32_t nameId, bool skip);
// Releases the name system's buffers and switches it off (shut-down).
bool FreeNamePlate();
// Draws the plate into the frame: the base at `opacity`, the name over it at the name-plate
// element's level (render thread, inside the frame's lock). Rows and columns outside the
// frame are clipped.
bool DrawNamePlate(uint8_t* frame, int32_t opacity);
// The size of a name-system buffer that `buffer` starts, 0 for any other pointer.
size_t NamePlateBufferBytes(const uint8_t* buffer);
// Fills the whole base plate with one colour, under the lock.
bool FillNamePlateColor(int32_t blue, int32_t green, int32_t red);

// Puts a colour in force and into its applied copy (the settings file's colour). Each
// component is held to 0 to 255.
bool ApplyWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The script's colour request (red, green, blue, alpha): it becomes the colour in force only
// while none is (0, 0, 0, 0) or when it is the one in force; otherwise the player's colour
// stays and the request is only kept as the script's default.
bool SetWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// Tints the colour sample, the window picture and the name plate's base with the colour in
// force; nothing while no colour is in force.
bool FillWindowColor();
// The script's last request, in that order.
void GetScriptWindowColor(int32_t color[4]);
// The colour last applied by the script or the settings file (the options screen's start).
void GetAppliedWindowColor(int32_t color[4]);
// The colour in force as kept, 0, 0, 0, 0 while none is (the settings file's four bytes).
void GetWindowColor(int32_t color[4]);
// The colour in force, each 0 to 255. The alpha is the message window's opacity: 255 while
// no colour is in force.
int32_t GetWindowColorR();
int32_t GetWindowColorG();
int32_t GetWindowColorB();
int32_t GetWindowAlpha();
