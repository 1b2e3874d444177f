/*
 * Moves a full-screen picture change forward one step per call, keeping the progress in effect
 * records between calls. The slide draws the old and the new picture straight into the given
 * frame. The two rule fades compare a moving level with the rule byte of each pixel: the
 * background fade ends by copying g_OverlayImage over g_BackgroundBuffer, the overlay fade writes
 * its pixels only to g_OverlayMask. Both clear their kind and set g_ResumeScript when done,
 * whereas the slide only sets its direction to 0. Pictures and masks are packed at 3 bytes a
 * pixel.
 */
#include "render/transitions.h"

#include <algorithm>
#include <cstring>

#include "render/blend.h"
#include "render/effects.h"
#include "render/layers.h"
#include "shell/game_state.h"

namespace {

constexpr int32_t SLIDE_LEFT = 1;  // enters from the right
constexpr int32_t SLIDE_RIGHT = 2; // enters from the left
constexpr int32_t SLIDE_DOWN = 3;  // enters from the top
constexpr int32_t SLIDE_UP = 4;    // enters from the bottom

// Each conceal bit is its reveal bit shifted up by eight, so kind & 0x0E tells a reveal from a
// conceal. RULE_FINISH is set by the overlay step itself, to end the fade on its next call.
constexpr int32_t RULE_HARD = 0x02;
constexpr int32_t RULE_SOFT = 0x04;
constexpr int32_t RULE_GRADIENT = 0x08;
constexpr int32_t RULE_CONCEAL_HARD = 0x200;
constexpr int32_t RULE_CONCEAL_SOFT = 0x400;
constexpr int32_t RULE_CONCEAL_GRADIENT = 0x800;
constexpr int32_t RULE_FINISH = 0x1000000;
// Level change of a gradient step, whatever speed the record holds: going from 255 to -255 takes
// 34 steps.
constexpr int32_t GRADIENT_STEP = 15;

int32_t Width() {
    return g_ScreenWidth;
}
int32_t Height() {
    return g_ScreenHeight;
}
size_t RowBytes() {
    return static_cast<size_t>(Width()) * 3;
}

// Copies `pixels` pixels of one row (a blend at 255, as every transition copy is).
void CopyPart(uint8_t* frame, int32_t row, int32_t x, const uint8_t* picture, int32_t sourceRow,
              int32_t sourceX, int32_t pixels) {
    // A part that crosses an edge is dropped whole, not clipped, so callers must pass exact
    // widths. Zero or negative widths draw nothing.
    if (pixels <= 0 || row < 0 || row >= Height() || sourceRow < 0 || sourceRow >= Height() ||
        x < 0 || sourceX < 0 || x + pixels > Width() || sourceX + pixels > Width()) {
        return;
    }
    BlendAlpha(frame + static_cast<size_t>(row) * RowBytes() + static_cast<size_t>(x) * 3,
               picture + static_cast<size_t>(sourceRow) * RowBytes() +
                   static_cast<size_t>(sourceX) * 3,
               pixels * 3, 255);
}

void CopyWholePicture(uint8_t* frame, const uint8_t* picture) {
    for (int32_t row = 0; row < Height(); ++row) {
        CopyPart(frame, row, 0, picture, row, 0, Width());
    }
}

// The lower bound of a soft fade: s x trunc(-255 / s) (and its mirror for the conceal).
int32_t SoftEnd(int32_t step) {
    // Integer division truncates towards zero: step 16 gives 16 * -15 = -240. A pixel of rule 0
    // then gets 15 additions, 240 in all, as the level falls from 0, and the end supplies the
    // rest. The step must not be 0, so callers deal with s <= 0 first.
    return step * (-255 / step);
}

// Applies `f(mask bytes, rule byte)` to every pixel whose rule byte qualifies.
template <typename Qualifies, typename Apply>
void ForEachRulePixel(Qualifies qualifies, Apply apply) {
    const size_t pixels = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    for (size_t i = 0; i < pixels; ++i) {
        // The rule picture is grey, so the first of the three bytes stands for the pixel.
        const int32_t rule = g_RuleMask[i * 3];
        if (qualifies(rule)) {
            apply(g_OverlayMask + i * 3, rule);
        }
    }
}

void SetMask(uint8_t* mask, int32_t value) {
    // The clamp lets repeated soft steps saturate: 250 + 16 is stored as 255 instead of wrapping
    // to 10. All three bytes stay equal, which is why the soft steps need to read only mask[0].
    const auto v = static_cast<uint8_t>(std::clamp(value, 0, 255));
    mask[0] = mask[1] = mask[2] = v;
}

// Ends the background fade: the whole new picture is copied first, so pixels that no step reached
// are right as well, and only then is the script released.
void EndRuleFade() {
    std::memcpy(g_BackgroundBuffer, g_OverlayImage, ScreenBytes());
    StoreField(g_EffectSlots[FX_RULE_FADE].kind, 0);
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
}

// Switches the fade picture record on or off at a given level. Its id is left as it is unless
// clearMasked asks for 0.
void SetScreenFade(bool on, int32_t level, bool clearMasked) {
    EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    if (clearMasked) {
        fade.id = 0;
    }
    StoreField(fade.level, level);
    StoreField(fade.kind, on ? 1 : 0);
}

// Drops every flag of the overlay record, RULE_FINISH included, and lets the script go on.
void FinishOverlay(EffectSlot& params) {
    StoreField(params.kind, 0);
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
}

} // namespace

// Advances the offsets of the slide record, then draws both pictures side by side at their new
// places. The offsets must be set up before the first call, since they are only changed by the
// speed here. Missing buffers leave the record untouched. The result is true in every case and
// does not tell whether the slide has ended.
bool StepSlideTransition(uint8_t* frame) {
    EffectSlot& slide = g_EffectSlots[FX_INCOMING_BACKGROUND];
    const int32_t w = Width();
    const int32_t h = Height();
    const int32_t s = slide.speed;
    const uint8_t* incoming = g_OverlayImage;
    const uint8_t* outgoing = g_BackgroundBuffer;
    if (!frame || !incoming || !outgoing) {
        return true;
    }
    // A speed that cannot move the picture would never end the slide: finish it now.
    const bool stalled = s <= 0;
    // A finished slide has level 0, which falls to the default case: further calls leave the frame
    // as it is.
    switch (slide.level) {
    case SLIDE_LEFT:
        // p0 is where the incoming picture starts in the frame, p2 the first outgoing column still
        // shown, p4 the incoming width. With w = 800, from p0 = 800 and p2 = p4 = 0, a speed of 50
        // gives 750, 50 and 50: 750 old columns, then 50 new ones.
        slide.p0 -= s;
        slide.p2 += s;
        slide.p4 += s;
        // Tested before drawing, so an overshoot is never drawn: p4 = 790 with speed 20 becomes
        // 810 and is set to 800 here.
        if (stalled || slide.p4 >= w) {
            slide.p0 = 0, slide.p2 = w, slide.p4 = w;
            StoreField(slide.level, 0);
            CopyWholePicture(frame, incoming);
            break;
        }
        for (int32_t row = 0; row < h; ++row) {
            CopyPart(frame, row, 0, outgoing, row, slide.p2, w - slide.p4);
            CopyPart(frame, row, slide.p0, incoming, row, 0, slide.p4);
        }
        break;
    case SLIDE_RIGHT:
        // p0 is both the outgoing picture's left edge and the incoming width; p2 is the first
        // incoming column shown. At w = 800 and p0 = 50, p2 must be 750, so that the incoming
        // picture's right end comes in first.
        slide.p0 += s;
        slide.p2 -= s;
        slide.p4 += s;
        if (stalled || slide.p0 >= w) {
            slide.p0 = w, slide.p2 = 0, slide.p4 = w;
            StoreField(slide.level, 0);
            CopyWholePicture(frame, incoming);
            break;
        }
        for (int32_t row = 0; row < h; ++row) {
            CopyPart(frame, row, slide.p0, outgoing, row, 0, w - slide.p0);
            CopyPart(frame, row, 0, incoming, row, slide.p2, slide.p0);
        }
        break;
    case SLIDE_DOWN:
        // Only p1, the number of incoming rows shown, steers the drawing; p3 is just kept in step.
        slide.p1 += s;
        slide.p3 += s;
        if (stalled || slide.p1 > h - 1) {
            slide.p1 = h;
            StoreField(slide.level, 0);
            CopyWholePicture(frame, incoming);
            break;
        }
        for (int32_t row = 0; row < h - slide.p1; ++row) {
            CopyPart(frame, row, 0, outgoing, row + slide.p1, 0, w);
        }
        for (int32_t row = 0; row < slide.p1; ++row) {
            // The first p1 incoming rows take the highest row numbers of the frame, right after
            // the h - p1 outgoing rows.
            CopyPart(frame, h - slide.p1 + row, 0, incoming, row, 0, w);
        }
        break;
    case SLIDE_UP:
        // p1 is the first incoming row shown and p3 the frame row where the outgoing picture
        // starts. They must add up to h, or the two parts would overlap or leave a gap.
        slide.p1 -= s;
        slide.p3 += s;
        if (stalled || slide.p1 <= 0) {
            slide.p1 = 0, slide.p3 = h;
            StoreField(slide.level, 0);
            CopyWholePicture(frame, incoming);
            break;
        }
        if (slide.p3 < h) {
            for (int32_t row = slide.p3; row < h; ++row) {
                CopyPart(frame, row, 0, outgoing, row - slide.p3, 0, w);
            }
        }
        for (int32_t row = 0; row < h - slide.p1; ++row) {
            CopyPart(frame, row, 0, incoming, slide.p1 + row, 0, w);
        }
        break;
    default:
        break;
    }
    return true;
}

// Lowers the level first and then handles the pixels whose rule is at or above it, so bright rule
// areas change first. The hard kind copies pixels straight into the background; the soft and
// gradient kinds change only the mask, and the background keeps the old picture until EndRuleFade.
bool StepRuleFade() {
    EffectSlot& fade = g_EffectSlots[FX_RULE_FADE];
    if (!g_RuleMask || !g_OverlayMask || !g_OverlayImage || !g_BackgroundBuffer) {
        return true;
    }
    const int32_t s = fade.speed;
    const int32_t kind = fade.kind & 0x0E; // 0x12 and 0x14 step like 2 and 4
    // Checked before the speed, because a gradient does not use it and may run with speed 0.
    if (kind == RULE_GRADIENT) {
        fade.level -= GRADIENT_STEP;
    } else if (s <= 0) {
        // A step that cannot lower the threshold would never end (and the soft end divides
        // by it): the new picture is shown at once.
        EndRuleFade();
        return true;
    } else {
        fade.level -= s;
    }
    const int32_t t = fade.level;
    const auto qualifies = [t](int32_t rule) { return rule >= t; };
    const size_t pixels = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    switch (kind) {
    case RULE_HARD:
        // The level may jump over 0: from 10 with speed 16 it becomes -6, and rules 0 to 9 get
        // their new pixels from the full copy.
        if (t < 0) {
            EndRuleFade();
            break;
        }
        for (size_t i = 0; i < pixels; ++i) {
            if (qualifies(g_RuleMask[i * 3])) {
                std::memcpy(g_BackgroundBuffer + i * 3, g_OverlayImage + i * 3, 3);
            }
        }
        break;
    case RULE_SOFT:
        if (t <= SoftEnd(s)) {
            EndRuleFade();
            break;
        }
        // Each step adds s to a pixel already reached, so all pixels take equally long but start
        // at different times.
        ForEachRulePixel(qualifies, [s](uint8_t* mask, int32_t) { SetMask(mask, mask[0] + s); });
        break;
    case RULE_GRADIENT:
        if (t <= -255) {
            EndRuleFade();
            break;
        }
        // The mask is computed afresh from the level: rule 200 gives 50 at t = 150 and reaches 255
        // at t = -55.
        ForEachRulePixel(qualifies, [t](uint8_t* mask, int32_t rule) { SetMask(mask, rule - t); });
        break;
    default:
        // A kind the fade does not know: end it rather than leave the script waiting.
        EndRuleFade();
        break;
    }
    return true;
}

// Steps a reveal, which raises the mask, or a conceal, which lowers it. The soft kinds finish on
// the step that reaches their end; the hard and gradient kinds first set RULE_FINISH, so the
// script resumes one call later.
bool StepRuleFadeOverlay() {
    EffectSlot& params = g_EffectParams[FX_PARAM_RULE_OVERLAY];
    if (!g_RuleMask || !g_OverlayMask) {
        return true;
    }
    const int32_t flags = params.kind;
    if (flags & RULE_FINISH) {
        FinishOverlay(params);
        return true;
    }
    // Keeps the three reveal and three conceal bits; other bits do not affect the choice of step.
    int32_t kind = flags & 0xE0E;
    const int32_t s = params.speed;
    const bool gradient = kind == RULE_GRADIENT || kind == RULE_CONCEAL_GRADIENT;
    if (!gradient && s <= 0) {
        // Same rule as the background fade: a step that cannot move ends the fade at once,
        // covered for a reveal and uncovered for a conceal.
        const bool reveal = (kind & 0x0E) != 0;
        SetScreenFade(reveal, reveal ? 255 : 0, !reveal);
        FinishOverlay(params);
        return true;
    }
    const size_t maskBytes = ScreenBytes();
    switch (kind) {
    case RULE_HARD: {
        params.level -= s;
        const int32_t t = params.level;
        if (t < 0) {
            // Fills in the rules that the last jump of the level passed over.
            std::memset(g_OverlayMask, 255, maskBytes);
            StoreField(params.kind, RULE_FINISH);
            SetScreenFade(true, 255, false);
            break;
        }
        ForEachRulePixel([t](int32_t rule) { return rule >= t; },
                         [](uint8_t* mask, int32_t) { SetMask(mask, 255); });
        break;
    }
    case RULE_SOFT: {
        params.level -= s;
        const int32_t t = params.level;
        if (t <= SoftEnd(s)) {
            SetScreenFade(true, 255, false);
            FinishOverlay(params);
            break;
        }
        ForEachRulePixel([t](int32_t rule) { return rule >= t; },
                         [s](uint8_t* mask, int32_t) { SetMask(mask, mask[0] + s); });
        break;
    }
    case RULE_GRADIENT: {
        params.level -= GRADIENT_STEP;
        const int32_t t = params.level;
        if (t <= -255) {
            g_EffectSlots[FX_FADE_PICTURE].id = 0;
            StoreField(params.kind, RULE_FINISH);
            SetScreenFade(true, 255, false);
            break;
        }
        ForEachRulePixel([t](int32_t rule) { return rule >= t; },
                         [t](uint8_t* mask, int32_t rule) { SetMask(mask, rule - t); });
        break;
    }
    case RULE_CONCEAL_HARD: {
        params.level += s;
        const int32_t t = params.level;
        if (t >= 255) {
            SetScreenFade(false, 0, false);
            StoreField(params.kind, RULE_FINISH);
            break;
        }
        // The level rises here, so dark rule areas are cleared first. Pixels still set when t
        // reaches 255 go with the screen fade being switched off.
        ForEachRulePixel([t](int32_t rule) { return rule <= t; },
                         [](uint8_t* mask, int32_t) { SetMask(mask, 0); });
        break;
    }
    case RULE_CONCEAL_SOFT: {
        params.level += s;
        const int32_t t = params.level;
        // Mirror of SoftEnd: s = 16 ends at 240 + 255 = 495. From level 0, a pixel of rule 255
        // starts at t = 256 and has lost 15 * 16 = 240 by t = 480; the next step, 496, ends the
        // fade.
        if (t >= s * (255 / s) + 255) {
            SetScreenFade(false, 0, true);
            FinishOverlay(params);
            break;
        }
        ForEachRulePixel([t](int32_t rule) { return rule < t; },
                         [s](uint8_t* mask, int32_t) { SetMask(mask, mask[0] - s); });
        break;
    }
    case RULE_CONCEAL_GRADIENT: {
        params.level += GRADIENT_STEP;
        const int32_t t = params.level;
        if (t >= 255) {
            SetScreenFade(false, 0, true);
            StoreField(params.kind, RULE_FINISH);
            break;
        }
        // Same formula as the reveal with t rising: rule 200 gives 200 at t = 0 and 50 at t = 150.
        ForEachRulePixel([t](int32_t rule) { return rule >= t; },
                         [t](uint8_t* mask, int32_t rule) { SetMask(mask, rule - t); });
        break;
    }
    default:
        // Flags that name no known step: drop them so the script goes on.
        FinishOverlay(params);
        break;
    }
    return true;
}
