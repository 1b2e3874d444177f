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
// Writes the game into slot file "data\\save%.2d.odn" (slot 0 to 13); false when it fails.
bool SaveSlot(int32_t slot);
bool LoadFromPath(const char* path);
// Starts the quick load's fade when the quick save can be loaded; false otherwise.
bool StartQuickLoad();
// The flag pass of the scene skip: script/rebuild.h.
#include "script/rebuild.h"

// ---- Menus ----
// The menu tables (MenuObject 0 to 3: the choice plates, 4: the time bar): screens/menu_records.h.
#include "screens/menu_records.h"
// Builds the custom menu of a layout section.
bool LoadCustomMenu(int32_t section);
