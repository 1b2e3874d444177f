#pragma once
// The speaker's name plate and the window colour (red, green, blue and the message window's
// opacity).
#include <cstdint>

// 1 once the name atlas has been loaded.
extern uint8_t g_NameAtlasLoaded;

bool FreeNamePlate();
// Loads the plate of name `nameId` (name system on).
bool LoadNamePlateName(int32_t nameId, bool skip);
// Draws the plate into the frame at the window opacity (render thread).
bool DrawNamePlate(uint8_t* frame, int32_t opacity);

// Puts a colour in force and into its applied copy (the settings file's colour). Each
// component is 0 to 255.
bool ApplyWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The script's colour request (red, green, blue, alpha): it becomes the colour in force only
// while none is (0, 0, 0, 0) or when it is the one in force; otherwise the player's colour
// stays and the request is only kept as the script's default.
bool SetWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha);
// The colour last put in force by the script or the settings file (the option screen opens
// with it), in that order.
void GetAppliedWindowColor(int32_t color[4]);
// The script's last request, in that order.
void GetScriptWindowColor(int32_t color[4]);
// The colour in force, each 0 to 255; the alpha is the message window's opacity.
int32_t GetWindowColorR();
int32_t GetWindowColorG();
int32_t GetWindowColorB();
int32_t GetWindowAlpha();
// The name system: on 0 switches it off; otherwise plates come from the name archive at
// width x height and x, y (0 keeps a default).
bool SetNameSystem(int32_t on, int32_t width, int32_t height, int32_t x, int32_t y);
