#include "render/effect_engine.h"

#include "platform/clock.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effect_timing.h"
#include "render/effects.h"
#include "render/layers.h"
#include "shell/game_state.h"

namespace {

constexpr int32_t LEVEL_FULL = 255;
constexpr int CHARA_LAYERS = 3;
// Record 6 shown by the window-fade text (not revealed cell by cell).
constexpr int32_t TEXT_FADE_SHOWN = 0x200;
// Modes of the window and text fades of record 31.
constexpr int32_t TEXT_FADE_REVEAL_REMOVE = 0x20;
constexpr int32_t TEXT_FADE_REVEAL = 0x40;
constexpr int32_t TEXT_FADE_WINDOW_OUT = 0x80;
constexpr int32_t TEXT_FADE_TEXT_OUT = 0x100;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

bool ActiveIsRecord() {
    return g_ActiveEffect > 0 && g_ActiveEffect < EFFECT_SLOT_COUNT;
}

} // namespace

void CommitCharaChange() {
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_CHANGE_BODY);
    EffectSlot& face = Slot(FX_CHARA_CHANGE_FACE);
    const int32_t layer = face.id;
    if (layer >= 0 && layer < CHARA_LAYERS) {
        EffectSlot& bodyLayer = Slot(FX_CHARA_BODY_0 + layer);
        EffectSlot& faceLayer = Slot(FX_CHARA_FACE_0 + layer);
        CommitPreparedChara(layer);
        bodyLayer.level = LEVEL_FULL;
        bodyLayer.kind = 1;
        if (face.kind & 0x10) {
            faceLayer.kind = 1;
        }
        body.kind = 0;
        face.kind = 0;
        bodyLayer.p0 = body.p0, bodyLayer.p1 = body.p1, bodyLayer.p2 = body.p2;
        bodyLayer.p3 = body.p3, bodyLayer.p4 = body.p4, bodyLayer.p5 = body.p5;
        faceLayer.p0 = face.p0, faceLayer.p1 = face.p1, faceLayer.p2 = face.p2;
        faceLayer.p3 = face.p3, faceLayer.p4 = face.p4, faceLayer.p5 = face.p5;
        CommitPreparedChara(layer);
    } else {
        // A layer the change cannot name: the change is dropped rather than written
        // outside the character records.
        body.kind = 0;
        face.kind = 0;
    }
    g_ResumeScript = 1;
}

namespace {

// The rule fade of record 27: true when it was running (and is now handled).
bool CompleteRuleFade() {
    EffectSlot& rule = Slot(FX_RULE_FADE);
    if (rule.kind == 0) {
        return false;
    }
    if ((rule.kind & EFFECT_STRIPE_WIPE) == 0) {
        StateLockGuard lock(g_StateLock);
        CopyOverlayIntoBackground();
        rule.kind = 0;
        CommonEffectEnd();
    }
    return true;
}

// The steps that both completions take before they look at the active record's kind:
// true when one of them answered (the completion then returns true).
bool CompleteBeforeKind(bool skip) {
    if (Slot(FX_CHARA_ALL_FADE).kind & EFFECT_FADE_IN) {
        StateLockGuard lock(g_StateLock);
        FinishLayersFadeIn();
        return true;
    }
    // Skipping leaves a pending face change to run on to its own end.
    if (skip && (Slot(FX_CHARA_CHANGE_FACE).kind & EFFECT_FADE_IN)) {
        return true;
    }
    if (CompleteRuleFade()) {
        return true;
    }
    return g_ActiveEffect == ACTIVE_EFFECT_FREE_SPRITE ||
           g_ActiveEffect == ACTIVE_EFFECT_CHARA_SLIDES || !ActiveIsRecord();
}

// The end states that the click and the skip completion share, for the kinds whose ends
// agree (the first of these bits wins in the completions' order). False when the kind is
// none of them.
bool CompleteSharedKind(EffectSlot& slot, int32_t record, int32_t kind) {
    if (kind & EFFECT_FADE_IN) {
        slot.level = LEVEL_FULL;
        slot.kind = 1;
        CommonEffectEnd();
        return true;
    }
    if (kind & EFFECT_FADE_OUT) {
        // The window clean-up of the frame step's record 5 is not done here.
        slot.level = 0;
        slot.kind = 0;
        CommonEffectEnd();
        return true;
    }
    // The cross-fade (0x8) comes next in order, and the two completions end it differently.
    if (kind & EFFECT_CROSSFADE) {
        return false;
    }
    if (kind & EFFECT_STRIPE_WIPE) {
        FinishStripeWipe(slot);
        return true;
    }
    // The text kinds (0x20, 0x40) come next, and the two completions treat them differently.
    if (kind & (EFFECT_CLICK_HOLD | EFFECT_TEXT_REVEAL)) {
        return false;
    }
    if (kind & EFFECT_LAYERS_FADE_OUT) {
        CommonEffectEnd();
        FinishLayersFadeOut(record);
        return true;
    }
    if (kind & EFFECT_PICTURE_CROSSFADE) {
        FinishPictureCrossfade(slot);
        CommonEffectEnd();
        return true;
    }
    return false;
}

// The click (skip false) or skip completion of the active effect, after their first steps.
bool CompleteActiveEffect(bool skip) {
    if (CompleteBeforeKind(skip)) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    const int32_t record = g_ActiveEffect;
    EffectSlot& slot = Slot(record);
    const int32_t kind = slot.kind;
    if (CompleteSharedKind(slot, record, kind)) {
        return true;
    }
    if (kind & EFFECT_CROSSFADE) {
        // The click copies the new picture; skipping swaps the buffers instead.
        if (skip) {
            SwapBackgroundAndOverlay();
        } else {
            CopyOverlayIntoBackground();
        }
        slot.level = 0;
        slot.kind = 0;
        slot.p5 = static_cast<int32_t>(TimeGetTime());
        CommonEffectEnd();
    } else if (kind & (EFFECT_CLICK_HOLD | EFFECT_TEXT_REVEAL)) {
        if (skip) {
            // Skipping does not shorten the text reveal.
        } else if (kind & EFFECT_CLICK_HOLD) {
            slot.p1 = CLICK_HOLD_DONE;
        } else {
            // Every cell at once, past any wait marks still ahead.
            slot.p2 = 1;
            slot.speed = slot.p5;
            slot.kind = 1;
            CommonEffectEnd();
        }
    } else if (!skip && (kind & EFFECT_WAIT_ANIMATION)) {
        const int32_t k = slot.speed;
        if (k >= 0 && k < EFFECT_SLOT_COUNT) {
            GetPartsAnimationLastFrame(k - 3, Slot(k));
        }
    } else if (skip && (kind & EFFECT_TIMED_WAIT)) {
        // A timed wait runs its time.
    } else if (skip &&
               (kind & (EFFECT_BLACKOUT_LOAD | EFFECT_BLACKOUT_LOAD_END | EFFECT_FADE_IN_END))) {
        // The next step sees a very large elapsed time and ends with its end actions.
        g_EffectStartTime = 0;
    }
    return true;
}

} // namespace

int32_t UpdateEffect() {
    if (g_ActiveEffect == ACTIVE_EFFECT_NONE) {
        return 0;
    }
    if (g_ActiveEffect == ACTIVE_EFFECT_CHARA_SLIDES) {
        StateLockGuard lock(g_StateLock);
        UpdateCharaSlides();
        return 1;
    }
    if (g_ActiveEffect == ACTIVE_EFFECT_EXTERNAL_WAIT) {
        return 1;
    }
    if (g_ActiveEffect == FX_BACKGROUND && (Slot(FX_MESSAGE_WINDOW).kind & EFFECT_FADE_OUT)) {
        return StepMessageWindowFadeOut();
    }
    if (g_ActiveEffect == FX_RULE_FADE) {
        StateLockGuard lock(g_StateLock);
        StepRuleFade();
        return 1;
    }
    if (g_EffectParams[FX_PARAM_RULE_OVERLAY].kind != 0) {
        StateLockGuard lock(g_StateLock);
        StepRuleFadeOverlay();
        return 1;
    }
    if ((Slot(FX_CHARA_ALL_FADE).kind & EFFECT_FADE_IN) && StepLayersFadeIn()) {
        return 2;
    }
    return RunEffectKind(g_ActiveEffect);
}

bool CompleteEffectOnClick() {
    if (Slot(FX_CHARA_CHANGE_BODY).kind & EFFECT_FADE_IN) {
        CommitCharaChange();
        return true;
    }
    if (g_ActiveEffect == ACTIVE_EFFECT_NONE) {
        return false;
    }
    return CompleteActiveEffect(false);
}

bool CompleteEffectOnSkip() {
    if (g_ActiveEffect == ACTIVE_EFFECT_NONE ||
        (g_GameMode >= MODE_RCHART_OPENING && g_GameMode <= MODE_RCHART_CLOSING)) {
        return false;
    }
    return CompleteActiveEffect(true);
}

bool CompleteTextReveal() {
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    EffectSlot& fades = Slot(FX_WINDOW_TEXT_FADE);
    if (text.kind & EFFECT_TEXT_REVEAL) {
        StateLockGuard lock(g_StateLock);
        if (ActiveIsRecord()) {
            EffectSlot& named = Slot(g_ActiveEffect);
            named.p2 = 1;
            named.speed = named.p5;
            named.kind = 1;
        }
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    } else if (text.kind & TEXT_FADE_SHOWN) {
        StateLockGuard lock(g_StateLock);
        text.speed = text.p5;
        text.kind = 1;
        fades.kind = 1;
        g_ResumeScript = 1;
    }
    StateLockGuard lock(g_StateLock);
    if (fades.kind & (TEXT_FADE_REVEAL_REMOVE | TEXT_FADE_REVEAL)) {
        text.level = 0;
        text.kind = 0;
        fades.kind = 1;
        g_ResumeScript = 1;
    } else if (fades.kind & TEXT_FADE_WINDOW_OUT) {
        g_ActiveEffect = 0;
        text.speed = 0;
        text.kind = 0;
        fades.kind = 1;
        g_ResumeScript = 1;
    } else if (fades.kind & TEXT_FADE_TEXT_OUT) {
        text.speed = 0;
        text.kind = 0;
        fades.kind = 1;
        g_ResumeScript = 1;
    }
    return true;
}

bool FadeRecord(EffectSlot& slot) {
    const int32_t kind = LoadField(slot.kind);
    if (kind & (EFFECT_FADE_IN | EFFECT_FADE_OUT)) {
        StepPlainFade(slot, slot.speed, (kind & EFFECT_FADE_IN) != 0);
    }
    return true;
}

bool UpdateFreeSpriteFade() {
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    if (LoadField(sprite.kind) & (EFFECT_FADE_IN | EFFECT_FADE_OUT)) {
        FadeRecord(sprite);
    }
    return true;
}
