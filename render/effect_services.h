#pragma once
// Services of other subsystems that the effect kinds call at their ends (character layers,
// transitions, parts animations, window layout, sound, saves, menus), and the few records of
// theirs that the kinds read. Until each subsystem lands, its entries here are stand-ins.
#include <cstdint>

#include "render/transitions.h"
#include "sound/sound.h"

// ---- Character layers: render/chara_layers.h ----
#include "render/chara_layers.h"

// ---- Full-screen transitions: render/transitions.h ----

// ---- Parts animations ----
struct EffectSlot;
// Moves the parts animation of a definition to its last frame in its draw record.
bool GetPartsAnimationLastFrame(int32_t definition, EffectSlot& drawRecord);

// ---- Message window ----
// Clears the window-layout records and their membership table.
bool ClearWindowLayout();
// Tints the window pictures with the colour in force.
bool FillWindowColor();

// ---- Sound: sound/sound.h ----
// The sound kinds the effect kinds ask for, by their use here.
constexpr SoundKind SOUND_SYSTEM_CHOICE = SOUND_SYSTEM_3;
constexpr SoundKind SOUND_VOICE_REPLAY = SOUND_VOICE_CACHED; // + the voice character
// Play cursor of an ambient channel, 0 without a buffer.
uint32_t GetAmbientChannelPosition(int32_t channel);
void ClearAmbientChannelMark(int32_t channel);

// ---- Saves and the rebuild ----
// The slot that the load fade loads (also the script a fade jump records).
extern int32_t g_PendingLoadSlot;
bool LoadSlot(int32_t slot);
bool LoadFromPath(const char* path);
// The flag pass of the scene skip: script/rebuild.h.
#include "script/rebuild.h"

// ---- Menus ----
// A drawn part of a screen: 12 int32 words. The choice panel uses records 0 to 3 as its
// plates and record 4 as the time bar (counter: tick counter, count: remaining count,
// kind: blink flags, value: level).
struct MenuObject {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t counter;
    int32_t count;
    int32_t kind;
    int32_t value;
    int32_t extra;
    int32_t last;
};
static_assert(sizeof(MenuObject) == 48, "a menu object is twelve int32 words");
constexpr int MENU_OBJECT_COUNT = 48;
constexpr int CHOICE_TIME_BAR = 4;
extern MenuObject g_MenuObjects[MENU_OBJECT_COUNT];
// Builds the custom menu of a layout section.
bool LoadCustomMenu(int32_t section);
