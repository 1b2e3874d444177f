#pragma once
// The character layers of "SetCharaMode": three layers of a full-screen body and a face
// sheet each, plus a prepared set (layer 3) that the script fills off screen and commits
// into a layer. Body records 40-42 and face records 43-45 say what each layer shows; the
// faces run by a face timing of waits between animations. Also the slides of the picture
// slots (records 3-5 moved by parameter records 25-27 while g_ActiveEffect is 200).
#include <cstddef>
#include <cstdint>

constexpr int CHARA_LAYER_COUNT = 3;
constexpr int CHARA_PREPARED_LAYER = 3;
// Every layer buffer holds an 800 x 600 picture plus the spare bytes, whatever the screen.
constexpr size_t CHARA_LAYER_BYTES = 1440008;
constexpr size_t CHARA_PICTURE_BYTES = 1440000;
constexpr int CHARA_TIMING_VALUES = 64;
constexpr int32_t CHARA_TIMING_MAX = 255;

// Face timing per layer: the wait index 0..63, the frames waited, the ticks of the face
// frame, the face frame, and the state (0 waiting, 1 animating). Saved with a game.
struct CharaFaceTiming {
    int32_t index[CHARA_LAYER_COUNT];
    int32_t wait[CHARA_LAYER_COUNT];
    int32_t tick[CHARA_LAYER_COUNT];
    int32_t frame[CHARA_LAYER_COUNT];
    int32_t state[CHARA_LAYER_COUNT];
};
extern CharaFaceTiming g_CharaFaceTiming;
// The waits in frames between face animations, 64 per layer (0..255 each; 192 bytes saved
// with a game).
extern uint8_t g_CharaLayerTiming[CHARA_LAYER_COUNT][CHARA_TIMING_VALUES];
// The layout section each layer's timing was last read from.
extern int32_t g_CharaTimingSection[CHARA_LAYER_COUNT];

// Makes the sixteen layer buffers (kept when they exist) and switches the mode on.
bool CreateCharaLayers();
// Frees the buffers and switches the mode off; nothing when the mode was never on.
bool DestroyCharaLayers();
bool IsCharaModeOn();
// Decodes body and face (0: none) into layer 0..2 or the prepared set 3 at the screen size
// and notes the pictures in the records; a layer's face timing starts at a random index.
// False while the mode is off or for another layer.
bool LoadCharaLayer(int32_t body, int32_t face, int32_t layer);
// Notes the layout section of a layer's face timing. False while the mode is off or for
// another layer.
bool LoadCharaTiming(int32_t section, int32_t layer);
// Writes a layer's row of waits: the first 64 values, each held to 0..255 (missing ones 0).
// False for another layer.
bool SetCharaTimingRow(int32_t layer, const int32_t* values, int32_t count);
// Draws layers 0, 1, 2 (body, then face) and the pending change, and steps the face timing.
// False while the mode is off (the picture slots are drawn instead). The caller holds the
// state lock.
bool DrawCharaLayers();
// Copies the prepared set into layer 0..2. True (also while the mode is off, doing nothing).
bool CommitPreparedChara(int32_t layer);
// Ends the pending face change of record 47: its rectangle goes into the face record it
// names, which shows when the change asked for it (0x10), and that layer's face timing starts
// again; a change naming no face record just ends. The script resumes. True.
bool FinishCharaFaceChange();
// A new random wait index for a layer; the rest of its face timing starts again. True.
bool ResetCharaPhase(int32_t layer);
// When record 40's kind asks for it (0x10), gives record 43 a random kind 0..59 and sets
// record 40's kind to 1. True when the mode is on.
bool PickCharaBlinkDelay();
// One frame of the picture-slot slides; ends effect 200 when no slide runs. True.
bool UpdateCharaSlides();

// Size of a character layer buffer the pointer starts (0 for any other pointer): the
// picture loaders bound their writes by it.
size_t CharaLayerBufferBytes(const uint8_t* buffer);
// The buffers of a layer 0..3 (null while the mode is off or for another layer).
uint8_t* CharaBodyImage(int32_t layer);
uint8_t* CharaBodyMask(int32_t layer);
uint8_t* CharaFaceImage(int32_t layer);
uint8_t* CharaFaceMask(int32_t layer);
