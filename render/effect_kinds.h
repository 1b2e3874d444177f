#pragma once
// The kind bits of the active effect record: what each does every frame and at its end.
#include <cstdint>

#include "render/effects.h"

// Kind bits, in the order the engine tests them (the first set bit wins).
constexpr int32_t EFFECT_FADE_IN = 0x2;
constexpr int32_t EFFECT_FADE_OUT = 0x4;
constexpr int32_t EFFECT_CROSSFADE = 0x8;
constexpr int32_t EFFECT_STRIPE_WIPE = 0x10;
constexpr int32_t EFFECT_CLICK_HOLD = 0x20; // stepped elsewhere; a click pushes its p1 to the end
constexpr int32_t EFFECT_TEXT_REVEAL = 0x40;
constexpr int32_t EFFECT_PICTURE_CROSSFADE = 0x80;
constexpr int32_t EFFECT_FADE_JUMP = 0x100;
constexpr int32_t EFFECT_LAYERS_FADE_OUT = 0x200;
constexpr int32_t EFFECT_FADE_RETURN = 0x400;
constexpr int32_t EFFECT_SCENE_SKIP = 0x800 | 0x1000;
constexpr int32_t EFFECT_NAME_PLATE = 0x2000;
constexpr int32_t EFFECT_TITLE_JUMP = 0x4000;
constexpr int32_t EFFECT_WAIT_ANIMATION = 0x10000;
constexpr int32_t EFFECT_SLIDE_END = 0x20000;
constexpr int32_t EFFECT_CHOICE_PANEL = 0x40000;
constexpr int32_t EFFECT_WAIT_AMBIENT = 0x80000;
constexpr int32_t EFFECT_BLACKOUT_LOAD = 0x100000;
constexpr int32_t EFFECT_BLACKOUT_LOAD_END = 0x200000;
constexpr int32_t EFFECT_FADE_IN_END = 0x400000;
constexpr int32_t EFFECT_FADE_SWAP_CLICK = 0x800000;
constexpr int32_t EFFECT_SHAKE = 0x0F000000;
constexpr int32_t EFFECT_TIMED_WAIT = 0x10000000;
constexpr int32_t EFFECT_FADE_OUT_BY_ID = 0x20000000;
constexpr int32_t EFFECT_LOAD = 0x40000000;
constexpr int32_t EFFECT_TITLE_FADE = static_cast<int32_t>(0x80000000u);

// A finished parts animation in records 3 and 4, and the replay it gets after a load.
constexpr int32_t PARTS_ANIMATION_FINISHED = 0x60000;
constexpr int32_t PARTS_ANIMATION_REPLAY = 0x2000;
// Kind bit of records 3 and 4 that a load removes.
constexpr int32_t PICTURE_LOAD_PENDING = 0x8000;
// The click completion of EFFECT_CLICK_HOLD pushes its p1 this far.
constexpr int32_t CLICK_HOLD_DONE = 0x0FFFFFF0;

// g_ActiveEffect = 0 and g_ResumeScript = 1: how most effects end.
void CommonEffectEnd();
// One step of a plain timed fade at a speed: in, the level rises to 255 and ends with kind 1;
// out, 255 - level falls to 0 and ends with kind 0. At the end the effect ends commonly.
// True when it ended this step. Level and kind are written without the lock.
bool StepPlainFade(EffectSlot& slot, int32_t speed, bool fadeIn);
// 255 - up, held inside the int32 range.
int32_t DownLevel(int32_t up);

// The message-window fade-out that runs before the kind (g_ActiveEffect 1 with record 5's
// kind bit 0x4). Returns UpdateEffect's result.
int32_t StepMessageWindowFadeOut();
// The fade-in of all character layers (record 48). True when it ended this call.
bool StepLayersFadeIn();
// The kind dispatch of the active record: UpdateEffect's result.
int32_t RunEffectKind(int32_t record);

// End states shared by the frame step and the completions (the caller holds the lock).
void CopyOverlayIntoBackground();
void SwapBackgroundAndOverlay();
void FinishLayersFadeIn();
// The end of the stripe wipe of a record, by g_WipeDirection.
void FinishStripeWipe(EffectSlot& slot);
// The end of a character-picture cross-fade: the overlay becomes picture A or B.
void FinishPictureCrossfade(EffectSlot& slot);
// The end of a layer fade-out, for the record that ran it.
void FinishLayersFadeOut(int32_t record);

// One frame of the choice panel (record 22); the caller holds the lock.
void StepChoicePanel();
