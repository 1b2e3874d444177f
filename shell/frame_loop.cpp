#include "shell/frame_loop.h"

#include "input/click.h"
#include "input/hover.h"
#include "input/keyboard.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "movie/texture_movie.h"
#include "movie/windowed_movie.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/animation.h"
#include "render/chara_layers.h"
#include "render/choice_layers.h"
#include "render/compose.h"
#include "render/effect_engine.h"
#include "render/effects.h"
#include "render/overlays.h"
#include "render/present3d.h"
#include "screens/menu_records.h"
#include "screens/rchart.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/ambient.h"
#include "sound/sound.h"

ScriptStepFn g_ScriptStep = &RunScriptCommand;
SkipStepFn g_SkipStep = &RunSkipCommand;

namespace {

// The frame's command budget, open while the frame steps the script.
struct FrameBudgetScope {
    FrameBudgetScope() { BeginFrameBudget(); }
    ~FrameBudgetScope() { EndFrameBudget(); }
    FrameBudgetScope(const FrameBudgetScope&) = delete;
    FrameBudgetScope& operator=(const FrameBudgetScope&) = delete;
};

bool InMessageMode() {
    return g_GameMode == MODE_MESSAGE || g_GameMode == MODE_REPLAY;
}

// The click the driver performs itself (Ctrl paging, a page advance, auto mode): the top-left
// game point, which in the wide full screen starts at the letterbox border.
void ClickAtGameOrigin() {
    int32_t x = g_WideScreen ? static_cast<int32_t>(g_WideBorder) : 0;
    HandleLeftClick(x, 0);
}

// Skip or Ctrl may pass the current message: always in a called scene, otherwise when it
// has been read or skipping is not limited to read text.
bool MaySkipCurrentMessage() {
    return g_GameMode == MODE_REPLAY || IsCurrentMessageRead() || g_SkipReadOnly != 1;
}

// The Ctrl fast skip runs once its interpreter exists (a test's substitute counts as one);
// until then Ctrl steps the normal interpreter, whose commands show their end state at once.
bool FastSkipAvailable() {
    return FastSkipBuilt() || g_SkipStep != &RunSkipCommand;
}

// A movie that ends on a timer: once its end time has passed, the remaining wait counts
// down a frame at a time and the script resumes when it runs out.
void CountDownMovieWait(uint32_t now) {
    if (now > g_MovieEndTime) {
        g_ClickWait -= 1;
        if (g_ClickWait <= 0) {
            g_MovieFlags = 0;
            g_ResumeScript = 1;
        }
    }
}

void TickMovieFlags(uint32_t now) {
    if (g_MovieFlags == 0) {
        return;
    }
    if (g_MovieFlags & MOVIE_TIMED) {
        CountDownMovieWait(now);
    } else if (g_MovieFlags & MOVIE_WAIT) {
        if (WindowButtonDown(1) || WindowKeyDown(KEY_RETURN)) {
            g_MovieFlags = 0;
            g_ResumeScript = 1;
            g_ClickWait = 0;
        } else {
            CountDownMovieWait(now);
        }
    }
    g_MovieFlags = PollWindowedMovie(g_MovieFlags);
}

void TickChoiceTimer(uint32_t now) {
    StateLockGuard lock(g_StateLock);
    const uint32_t elapsed = now - g_ChoiceTimeStart;
    if (g_ChoiceTimer & 1) {
        // Only a choice on screen times out: a hidden window or a screen over it waits.
        if (g_ChoiceTimeLimit >= 0 && elapsed > static_cast<uint32_t>(g_ChoiceTimeLimit) &&
            ChoiceAnswerCount(g_GameMode) >= 2) {
            // The answers of a 2-, 3- or 4-answer choice, plus the branch of no answer.
            SkipPastCharacter('#', ChoiceAnswerCount(g_GameMode) + 1);
            g_ChoiceTimer = 2;
            g_GameMode = MODE_MESSAGE;
            g_ChoiceBlinkPhase = 0;
        }
    } else if (g_ChoiceTimer == 2) {
        g_ChoiceBlinkPhase = static_cast<int32_t>((elapsed / 100) % 10);
        if (g_ChoiceBlinkPhase > 8) {
            g_ChoiceTimer = 0;
            g_ResumeScript = 1;
        }
    }
}

} // namespace

bool TickGame() {
    TickSound();
    PollKeyboard();
    UpdateHover();

    if (g_GameMode == MODE_CONFIRM) {
        return false;
    }
    if (g_GameMode == MODE_RCHART_OPENING || g_GameMode == MODE_RCHART_ANIMATING ||
        g_GameMode == MODE_RCHART_CLOSING) {
        TickRChartFade();
        return false;
    }
    if (g_ActiveEffect == ACTIVE_EFFECT_FREE_SPRITE) {
        UpdateFreeSpriteFade();
        return false;
    }
    if (UpdateEffect() == 2) {
        return false;
    }
    UpdateOverlays();
    TickChoiceBlink();
    PickCharaBlinkDelay();

    if (g_MovieLoopState.active && g_GameMode == MODE_TEMP_MOVIE) {
        TickAmbientChannels();
    }

    if (g_GameMode == MODE_MOVIE_FULL &&
        (WindowButtonDown(1) || (g_UseDirect3D && PollTextureMovieEnd()))) {
        StateLockGuard lock(g_StateLock);
        StopTextureMovie();
        g_MovieFlags = 0;
        g_ResumeScript = 1;
        g_GameMode = MODE_BUSY;
        g_RenderEnabled = 1;
    }

    if (g_GameMode == MODE_PARTS_EFFECT) {
        const int32_t count = g_EffectSlots[FX_PARTS_FADE].speed;
        if (MenuObjectAnimationsDone(count)) {
            StateLockGuard lock(g_StateLock);
            BakePartsIntoBackground(count);
            ClearMenuObjects();
            g_MenuObjectsVisible = 0;
            g_ResumeScript = 1;
            g_GameMode = MODE_LOADING;
            return false;
        }
    }

    StepAnimationSlots();

    const uint32_t now = TimeGetTime();
    if (g_AutoMode && g_ClickWait != 0 && InMessageMode() &&
        now >= g_SoundSettings.autoAdvanceDelay + g_SoundSettings.autoAdvanceTime) {
        ClickAtGameOrigin();
        g_SoundSettings.autoAdvanceTime = 0;
    }

    TickMovieFlags(now);

    if (g_ChoiceTimer != 0) {
        TickChoiceTimer(now);
    }
    return true;
}

bool StepScript() {
    if (g_GameMode == MODE_OPTIONS || g_GameMode == MODE_CONFIRM || g_ResumeScript == 0) {
        return true;
    }
    if (g_MovieLoopState.active && (SequenceMode & (SEQUENCE_LOOPED | SEQUENCE_COUNTED))) {
        TickMovieLoop();
    }
    const bool ctrl = IsCtrlHeld();
    if ((g_SkipMode == 0 && !ctrl) || g_GameMode > MODE_REPLAY) {
        g_ScriptStep(0);
        return true;
    }
    if (!IsCurrentMessageRead() && g_SkipReadOnly == 1 && ctrl && g_ClickWait != 0) {
        return true;
    }
    for (;;) {
        const int32_t r = g_ScriptStep(0);
        if (r == CMD_YIELD) {
            if (g_ResumeScript == 0) {
                CompleteEffectOnSkip();
            }
            return true;
        }
        if (r == CMD_CONTINUE) {
            if (g_ResumeScript == 0) {
                CompleteEffectOnSkip();
            }
        } else if (r == CMD_STOP_SKIP) {
            g_SkipMode = 0;
            return true;
        } else if (r == CMD_ADVANCE_PAGE) {
            ClickAtGameOrigin();
            return true;
        }
        if (g_QuitRequest != 0 || FrameBudgetSpent()) {
            return true;
        }
    }
}

bool RunFrame() {
    const uint32_t t0 = TimeGetTime();
    TickGame();
    if (g_InstantEffects == 1) {
        CompleteEffectOnSkip();
    }
    {
        // From here on the frame's commands run: the budget measures them alone, so a slow
        // tick never leaves the script without a first command.
        FrameBudgetScope budget;
        if (g_GameMode > MODE_REPLAY || !IsCtrlHeld()) {
            StepScript();
        } else if (g_ResumeScript == 1) {
            if (MaySkipCurrentMessage() && FastSkipAvailable()) {
                StateLockGuard lock(g_StateLock);
                g_SkipMode = 0;
                while (!FrameBudgetSpent() && g_SkipStep() != CMD_SKIP_STOP && g_QuitRequest == 0) {
                }
            } else {
                StepScript();
            }
        } else if (MaySkipCurrentMessage()) {
            ClickAtGameOrigin();
        }
    }
    const uint32_t spent = TimeGetTime() - t0;
    SleepMs(spent < FRAME_INTERVAL_MS ? FRAME_INTERVAL_MS - spent : 0);
    return true;
}
