#include "render/overlays.h"

#include <algorithm>
#include <cstring>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/background_commands.h"
#include "render/chara_layers.h"
#include "render/choice_layers.h"
#include "render/effect_engine.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effect_timing.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/random_candidates.h"
#include "screens/chart.h"
#include "screens/menu_records.h"
#include "shell/game_state.h"
#include "sound/sound.h"

void (*g_SlideshowTraceHook)(int32_t picture, int32_t index) = nullptr;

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

// ---- The slideshow (record 30) ----

// The arming the running loader's picture belongs to.
uint32_t s_LoaderArms = 0;

// Starts loading picture `index` of the slideshow; the next frame takes it into g_PictureA.
void StartPicture(EffectSlot& show, int32_t index, uint32_t now) {
    s_LoaderArms = g_SlideshowArms;
    if (g_SlideshowTraceHook != nullptr) {
        g_SlideshowTraceHook(show.id + index, index);
    }
    StartSlideshowLoader(show.id + index);
    show.p5 = static_cast<int32_t>(now);
}

bool ChangeDue(const EffectSlot& show, uint32_t now) {
    return ElapsedSince(now, static_cast<uint32_t>(show.p5)) > static_cast<uint32_t>(show.p4);
}

void BakeIntoBackground() {
    if (g_BackgroundBuffer != nullptr && g_PictureA != nullptr) {
        std::memcpy(g_BackgroundBuffer, g_PictureA, ScreenBytes());
    }
}

// The cross-fade modes: at a change the shown picture is baked into the background and the
// next one loads and fades in from level 0; otherwise the level rises with the time.
void StepCrossFade(EffectSlot& show, uint32_t now, bool random) {
    const int32_t n = show.p0;
    if (n <= 0) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    if (!ChangeDue(show, now)) {
        const int32_t l = TimedLevel(ElapsedSince(now, static_cast<uint32_t>(show.p5)), show.speed);
        StoreField(show.level, std::min(LEVEL_FULL, l));
        return;
    }
    BakeIntoBackground();
    if (!random) {
        StartPicture(show, show.p2, now);
        show.p2 = (show.p2 + 1) % n;
    } else {
        const int32_t r = RandomPick(n);
        if (r != show.p2) {
            show.p2 = r;
        } else {
            show.p2 = (r + 1) % n;
        }
        StartPicture(show, show.p2, now);
    }
    StoreField(show.level, 0);
}

// The next picture of a rule mode, or -1 when the bonus table has none to give.
int32_t NextRulePicture(EffectSlot& show, int32_t kind) {
    const int32_t n = show.p0;
    const auto unlocked = [&show](int32_t e) {
        return BonusSet(show.p1, static_cast<int64_t>(show.p3) + e);
    };
    if ((kind & SLIDESHOW_RULE) != 0) {
        const int32_t index = show.p2;
        show.p2 = (show.p2 + 1) % n;
        return index;
    }
    if ((kind & SLIDESHOW_BONUS_SEQUENCE) != 0) {
        const int32_t e = FindCandidateFrom(show.p2, n, unlocked);
        if (e >= 0) {
            show.p2 = (e + 1) % n;
        }
        return e;
    }
    int32_t r = FindCandidateFrom(RandomPick(n), n, unlocked);
    if (r == show.p2) {
        r = FindCandidateFrom(r + 1, n, unlocked);
    }
    if (r >= 0) {
        show.p2 = r;
    }
    return r;
}

// The rule modes: once a change is due the sweep runs a step a frame, through the mask or
// straight into the background, and at its end the next picture loads.
void StepRuleSweep(EffectSlot& show, uint32_t now, int32_t kind) {
    if (show.p0 <= 0 || !ChangeDue(show, now) || g_RuleMask == nullptr || g_PictureA == nullptr ||
        g_BackgroundBuffer == nullptr) {
        return;
    }
    // A step of 0 or less would never end the sweep (and the masked end divides by it): the
    // sweep ends at once.
    const int32_t step = show.speed;
    const bool masked = (kind & SLIDESHOW_MASKED) != 0;
    StateLockGuard lock(g_StateLock);
    const int32_t level = step > 0 ? show.level - step : -1;
    StoreField(show.level, level);
    const bool ended = step <= 0 || (masked ? level <= -step * (LEVEL_FULL / step) : level <= -1);
    const size_t pixels = ScreenBytes() / 3;
    if (ended) {
        BakeIntoBackground();
        if (masked && g_PictureAMask != nullptr) {
            std::memset(g_PictureAMask, 0, ScreenBytes());
        }
        const int32_t next = NextRulePicture(show, kind);
        if (next >= 0) {
            StartPicture(show, next, now);
        }
        StoreField(show.level, LEVEL_FULL);
        return;
    }
    for (size_t i = 0; i < pixels; ++i) {
        if (g_RuleMask[i * 3] < level) {
            continue;
        }
        if (masked) {
            if (g_PictureAMask != nullptr) {
                const uint8_t m =
                    static_cast<uint8_t>(std::min(LEVEL_FULL, g_PictureAMask[i * 3] + step));
                std::memset(g_PictureAMask + i * 3, m, 3);
            }
        } else {
            std::memcpy(g_BackgroundBuffer + i * 3, g_PictureA + i * 3, 3);
        }
    }
}

// False when the slideshow is paused with a mode set (it then changes nothing).
bool StepSlideshow() {
    EffectSlot& show = Slot(FX_SLIDESHOW);
    // The picture loaded since the last frame, unless the slideshow went or was armed anew.
    if (SlideshowLoaderPending()) {
        if (s_LoaderArms == g_SlideshowArms && LoadField(show.kind) != 0) {
            TakeSlideshowPicture(g_PictureA);
        } else {
            JoinSlideshowLoader();
        }
    }
    const int32_t kind = LoadField(show.kind);
    const uint32_t now = TimeGetTime();
    for (const int32_t mode : {SLIDESHOW_SEQUENTIAL, SLIDESHOW_RULE, SLIDESHOW_RANDOM}) {
        if ((kind & mode) == 0) {
            continue;
        }
        if (g_SlideshowRunning == 0) {
            return false;
        }
        if (mode == SLIDESHOW_RULE) {
            StepRuleSweep(show, now, SLIDESHOW_RULE | (kind & SLIDESHOW_MASKED));
        } else {
            StepCrossFade(show, now, mode == SLIDESHOW_RANDOM);
        }
    }
    const int32_t bonus = (kind & SLIDESHOW_BONUS_SEQUENCE) != 0 ? SLIDESHOW_BONUS_SEQUENCE
                          : (kind & SLIDESHOW_BONUS_RANDOM) != 0 ? SLIDESHOW_BONUS_RANDOM
                                                                 : 0;
    if (bonus != 0) {
        if (g_SlideshowRunning == 0) {
            return false;
        }
        StepRuleSweep(show, now, bonus | (kind & SLIDESHOW_MASKED));
    }
    return true;
}

// ---- The message window and text fades (record 31 with the text record 6) ----

constexpr int32_t TEXT_FADE_OUT = 0x10 | 0x40;
constexpr int32_t TEXT_REVEAL_REMOVE = 0x20;
constexpr int32_t TEXT_REVEAL_RUN_ON = 0x80;
constexpr int32_t TEXT_CELLS_FADE_OUT = 0x100;
constexpr int32_t TEXT_CELLS_FADE_IN = 0x200;

void ResumeAfterFade() {
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
}

// The text's fade is over: record 31 shown, the text gone, the script goes on.
void TextDone(EffectSlot& fade, EffectSlot& text) {
    StoreField(fade.kind, 1);
    StoreField(text.kind, 0);
    g_ResumeScript = 1;
}

int64_t CellsSince(const EffectSlot& text, uint32_t now) {
    const int64_t perCell = 10 * static_cast<int64_t>(text.p2);
    if (perCell <= 0) {
        return INT32_MAX; // no time a cell: every cell at once
    }
    return ElapsedSince(now, static_cast<uint32_t>(text.p4)) / perCell;
}

// The level a fade of the window or the text has reached; a speed of 0 or less could never
// move it, so the fade is past its end at once.
int32_t FadeLevel(int32_t speed) {
    constexpr int32_t PAST_THE_END = 1 << 20;
    return speed > 0 ? EffectLevelUp(speed) : PAST_THE_END;
}

// One step of a cell-by-cell fade: its step, or the whole cell when the step could never
// finish it.
int32_t CellStep(int32_t step) {
    return step > 0 ? step : LEVEL_FULL + 1;
}

void StepWindowTextFades() {
    EffectSlot& fade = Slot(FX_WINDOW_TEXT_FADE);
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    if (LoadField(fade.kind) == 0) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    const uint32_t now = TimeGetTime();
    if ((fade.kind & EFFECT_FADE_IN) != 0) {
        // The band's target level is a level; a fade without a speed ends at once.
        const int32_t target = std::clamp(fade.id, 0, LEVEL_FULL);
        const int32_t l = FadeLevel(fade.speed);
        if (l > target) {
            StoreField(fade.level, target);
            StoreField(fade.kind, 1);
            ResumeAfterFade();
        } else {
            StoreField(fade.level, l);
        }
    }
    if ((fade.kind & EFFECT_FADE_OUT) != 0) {
        const int32_t v = LEVEL_FULL - FadeLevel(fade.speed);
        if (v < 0) {
            StoreField(fade.level, 0);
            StoreField(fade.kind, 0);
            ResumeAfterFade();
        } else {
            StoreField(fade.level, v);
        }
    }
    const int32_t kind = fade.kind;
    if ((kind & TEXT_FADE_OUT) != 0) {
        const int32_t v = LEVEL_FULL - FadeLevel(fade.speed);
        if (v < 0) {
            StoreField(text.level, 0);
            TextDone(fade, text);
        } else {
            StoreField(text.level, v);
        }
    } else if ((kind & TEXT_REVEAL_REMOVE) != 0) {
        const int64_t c = CellsSince(text, now);
        if (text.p5 < c) {
            StoreField(text.level, 0);
            TextDone(fade, text);
        } else {
            text.speed = static_cast<int32_t>(c);
        }
    } else if ((kind & TEXT_REVEAL_RUN_ON) != 0) {
        const int64_t c = CellsSince(text, now);
        if (c <= static_cast<int64_t>(text.p5) + fade.speed) {
            text.speed = static_cast<int32_t>(c);
        } else {
            text.speed = 0;
            g_ActiveEffect = 0;
            TextDone(fade, text);
        }
    } else if ((kind & TEXT_CELLS_FADE_OUT) != 0) {
        text.p4 -= CellStep(fade.speed);
        if (text.p4 < 0) {
            text.speed = fade.speed > 0 ? text.speed + 1 : text.p5; // no step: every cell
            if (text.p5 > text.speed) {
                text.p4 = LEVEL_FULL;
            } else {
                text.speed = 0;
                TextDone(fade, text);
            }
        }
    } else if ((kind & TEXT_CELLS_FADE_IN) != 0) {
        text.p4 += CellStep(fade.speed);
        if (text.p4 >= LEVEL_FULL) {
            text.speed = fade.speed > 0 ? text.speed + 1 : text.p5; // no step: every cell
            if (text.p5 > text.speed) {
                text.p4 = 0;
            } else {
                StoreField(text.kind, 1);
                StoreField(fade.kind, 1);
                g_ResumeScript = 1;
            }
        }
    }
}

// ---- The chart's fades (record 10) ----

constexpr int32_t CHART_OPENING_EFFECT = 32;
constexpr int32_t FADE_BACK_FROM_CHART = 0x20;

// The chart's opening after a load; true when it ran (nothing after it runs this frame).
bool StepChartOpening() {
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    if (g_ActiveEffect != CHART_OPENING_EFFECT || LoadField(fade.kind) != EFFECT_FADE_OUT) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    const int32_t v = LEVEL_FULL - EffectLevelUp(fade.speed);
    if (v < 0) {
        StoreField(fade.level, 0);
        StoreField(fade.kind, 0);
        fade.id = 0;
        g_ActiveEffect = 0;
        g_GameMode = fade.p5 == 0 ? MODE_CHART : MODE_CHART_ALT;
        return true;
    }
    StoreField(fade.level, v);
    return true;
}

void StepChartFades() {
    if (g_GameMode != MODE_CHART_FADE) {
        return;
    }
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    StateLockGuard lock(g_StateLock);
    const int32_t kind = LoadField(fade.kind);
    if (kind == EFFECT_FADE_IN) {
        const int32_t l = EffectLevelUp(fade.speed);
        if (l > LEVEL_FULL) {
            StoreField(fade.level, LEVEL_FULL);
            StoreField(fade.kind, EFFECT_FADE_OUT);
            LoadChartScreen(Slot(FX_CHART_BUTTON).id);
            g_GameMode = MODE_CHART_FADE;
        } else {
            StoreField(fade.level, l);
        }
    } else if (kind == EFFECT_FADE_OUT) {
        const int32_t v = LEVEL_FULL - FadeLevel(fade.speed);
        if (v < 0) {
            StoreField(fade.level, 0);
            StoreField(fade.kind, 0);
            g_GameMode = MODE_CHART_VIEW;
        } else {
            StoreField(fade.level, v);
        }
    } else if (kind == FADE_BACK_FROM_CHART) {
        const int32_t l = EffectLevelUp(fade.speed);
        if (l > LEVEL_FULL) {
            StoreField(fade.level, 0);
            StoreField(fade.kind, 0);
            g_GameMode = g_DialogReturnMode;
            // The scene under the chart comes back at the screen's size.
            LoadBackgroundPicture(g_BackgroundBuffer, 0, Slot(FX_BACKGROUND).id);
            LoadSpritePicture(Slot(FX_PICTURE_A).id, g_PictureA, g_PictureAMask, g_LayerWidth,
                              g_LayerHeight);
            LoadSpritePicture(Slot(FX_PICTURE_B).id, g_PictureB, g_PictureBMask, g_LayerWidth,
                              g_LayerHeight);
        } else {
            StoreField(fade.level, l);
        }
    }
}

// ---- The custom-menu fade (parameter record 30) ----

void EndCustomMenuFade(EffectSlot& menuFade, EffectSlot& fade) {
    StoreField(menuFade.kind, 0);
    g_GameMode = MODE_CUSTOM_MENU;
    fade.speed = SPEED_CUSTOM_MENU_FADE;
    StoreField(fade.level, 0);
    StoreField(fade.kind, 0);
}

void StepCustomMenuFade() {
    EffectSlot& menuFade = g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE];
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    const int32_t kind = LoadField(menuFade.kind);
    if (kind != EFFECT_FADE_IN && kind != EFFECT_FADE_OUT) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    if (kind == EFFECT_FADE_IN) {
        const int32_t l = EffectLevelUp(fade.speed);
        if (l <= LEVEL_FULL) {
            StoreField(fade.level, l);
            return;
        }
        LoadCustomMenu(menuFade.id);
        StoreField(menuFade.kind, EFFECT_FADE_OUT);
        g_EffectStartTime = TimeGetTime();
        if (g_InstantEffects != 0 || IsCtrlHeld()) {
            EndCustomMenuFade(menuFade, fade);
            fade.id = 0;
        }
        return;
    }
    const int32_t v = LEVEL_FULL - EffectLevelUp(fade.speed);
    if (v < 0) {
        EndCustomMenuFade(menuFade, fade);
    } else {
        StoreField(fade.level, v);
    }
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
    // A paused slideshow holds only itself: the fades and changes below still end.
    StepSlideshow();
    StepWindowTextFades();
    StepChoiceCountdown();
    if (StepChartOpening()) {
        return true;
    }
    StepChartFades();
    if (!StepBodyChange()) {
        StepFaceChange();
    }
    StepCustomMenuFade();
    return true;
}
