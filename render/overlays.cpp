#include "render/overlays.h"

#include <algorithm>

#include "render/chara_layers.h"
#include "render/choice_layers.h"
#include "render/effect_engine.h"
#include "render/effect_kinds.h"
#include "render/effect_timing.h"
#include "render/effects.h"
#include "screens/menu_records.h"
#include "shell/game_state.h"
#include "sound/sound.h"

namespace {

// A body change fades the new body in over levels 0..255 and the old one out over 129..383;
// it ends past 384.
constexpr int32_t BODY_CHANGE_END = 384;
constexpr int32_t OLD_BODY_FADE_START = 128;
constexpr int32_t OLD_BODY_LEVEL_TOP = 383;
constexpr int32_t LEVEL_FULL = 255;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// The body change of "ShowCharactorChange": true when one is pending.
bool StepBodyChange() {
    EffectSlot& body = Slot(FX_CHARA_CHANGE_BODY);
    if ((body.kind & EFFECT_FADE_IN) == 0) {
        return false;
    }
    const int32_t layer = Slot(FX_CHARA_CHANGE_FACE).id;
    const int32_t l = EffectLevelUp(body.speed);
    // A change that names no layer ends (and is dropped) at once.
    if (l > BODY_CHANGE_END || layer < 0 || layer >= CHARA_LAYER_COUNT) {
        CommitCharaChange();
        return true;
    }
    StateLockGuard lock(g_StateLock);
    body.level = std::min(l, LEVEL_FULL);
    if (l > OLD_BODY_FADE_START) {
        Slot(FX_CHARA_BODY_0 + layer).level = OLD_BODY_LEVEL_TOP - l;
    }
    return true;
}

// The face change of "ShowCharactorParts".
void StepFaceChange() {
    EffectSlot& face = Slot(FX_CHARA_CHANGE_FACE);
    if ((face.kind & EFFECT_FADE_IN) == 0) {
        return;
    }
    const int32_t l = EffectLevelUp(face.speed);
    const int64_t layer = static_cast<int64_t>(face.id) - FX_CHARA_FACE_0;
    if (l > LEVEL_FULL || layer < 0 || layer >= CHARA_LAYER_COUNT) {
        FinishCharaFaceChange();
        return;
    }
    StateLockGuard lock(g_StateLock);
    face.level = l;
}

// The countdown of a timed choice: the tick sound once per remaining count while it runs,
// and the time-out once the count has run out (retried while no choice is on screen).
void StepChoiceCountdown() {
    MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
    const int32_t mode = g_GameMode;
    if ((mode == MODE_CHOICE_2 || mode == MODE_CHOICE_3 || mode == MODE_CHOICE_2B ||
         mode == MODE_CHOICE_3B) &&
        bar.kind == 0x01 && g_AnnouncedCountdown != bar.count) {
        ReplayExtraSe();
        g_AnnouncedCountdown = bar.count;
    }
    if (bar.kind == 0x10 && TimeOutChoice()) {
        StateLockGuard lock(g_StateLock);
        bar.kind = 0x02;
    }
}

} // namespace

bool UpdateOverlays() {
    // The slideshow and the window and text fades come first; they are not built here yet.
    StepChoiceCountdown();
    // The chart fades are not built here yet.
    if (!StepBodyChange()) {
        StepFaceChange();
    }
    // The custom-menu fade comes last.
    return true;
}
