// Keyboard polling. Each frame the first polled key that is down acts, in a fixed order; the
// latched keys act once a press, Enter repeats every few frames in the message modes.
#include "input/keyboard.h"

#include <algorithm>

#include "input/click.h"
#include "input/click_dispatch.h"
#include "input/hover.h"
#include "platform/window.h"
#include "render/choice_layers.h"
#include "render/effects.h"
#include "render/present3d.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/window_commands.h"
#include "text/backlog.h"
#include "text/message_records.h"

int32_t g_EnterRepeat = 4;
uint8_t g_EnterArmed = 1;
uint8_t g_KeyLatch = 1;

namespace {

constexpr int KEY_W = 'W';
constexpr int KEY_E = 'E';
constexpr int32_t CONFIRM_EXIT = 2;
constexpr int32_t BAR_TYPE_LATCHED = 2;
// Where the keyboard cursor puts the pointer: the middle of an answer plate, or of an answer
// row of the window (400 + d + pitch x answer, d = 102 in the 800 layout).
constexpr int32_t PLATE_POINT_X = 400;
constexpr int32_t PLATE_POINT_DY = 10;
constexpr int32_t ROW_POINT_X = 264;
constexpr int32_t ROW_POINT_Y_640 = 400;
constexpr int32_t ROW_PITCH_640 = 24;
constexpr int32_t ROW_POINT_Y_800 = 502;
constexpr int32_t ROW_PITCH_800 = 32;
// The confirmation box's buttons (Yes, No) for Left and Right; moved by (-80, -60) at 640.
constexpr int32_t CONFIRM_POINT_Y = 320;

// The keys the poll looks at; with none of them down the latch and the repeat reset.
constexpr int POLLED_KEYS[] = {KEY_RETURN, KEY_CONTROL, KEY_ESCAPE, KEY_F1, KEY_SPACE,
                               KEY_PRIOR,  KEY_NEXT,    KEY_BACK,   KEY_UP, KEY_DOWN,
                               KEY_LEFT,   KEY_RIGHT,   KEY_W,      KEY_E};

bool Down(int key) {
    return WindowKeyDown(key);
}

bool Wide() {
    return GetScreenWidth() == 800;
}

// The choices with two to four answers (both kinds).
bool IsMultiChoice(int32_t mode) {
    return (mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) ||
           (mode >= MODE_CHOICE_2B && mode <= MODE_CHOICE_4B);
}

bool ShownSlot(int record) {
    return LoadField(g_EffectSlots[record].kind) != 0;
}

void SetMode(int32_t mode) {
    StateLockGuard lock(g_StateLock);
    g_GameMode = mode;
}

void HideWindow(int32_t mode) {
    StateLockGuard lock(g_StateLock);
    g_ReturnMode = mode;
    g_GameMode = MODE_WINDOW_HIDDEN;
}

void PressEnter() {
    if (g_EnterRepeat > 0) {
        return;
    }
    g_EnterRepeat = ENTER_REPEAT_FRAMES;
    const int32_t mode = g_GameMode;
    if (mode < MODE_MENU || mode == MODE_MESSAGE_PLAIN) {
        if (g_SkipMode != 0) {
            g_SkipMode = 0;
            return;
        }
        HandleLeftClick(g_PointerX, g_PointerY);
        return;
    }
    if (g_EnterArmed == 1) {
        g_EnterArmed = 0;
        HandleLeftClick(g_PointerX, g_PointerY);
    }
}

// Skip-read-only holds the synthesized clicks back only at unread text of the scenario that
// no called scene shows.
bool CtrlHeldBack() {
    return g_SkipReadOnly == 1 && !IsMessageRead(g_ScriptNumber, g_MessageIndex) &&
           GetScriptImage() == SCRIPT_IMAGE_SCENARIO && g_CallFrame.inCall == 0;
}

void HoldCtrl() {
    const int32_t mode = g_GameMode;
    bool click = false;
    switch (mode) {
    case MODE_MESSAGE:
        click = !CtrlHeldBack();
        break;
    case MODE_REPLAY:
    case MODE_PICTURE_MESSAGE:
    case MODE_PICTURE_MESSAGE_ALT:
    case MODE_MESSAGE_PLAIN:
    case MODE_CLICK_WAIT:
    case MODE_TIMED_WAIT:
        click = true;
        break;
    case MODE_CHOICE_SLIDE:
        click = g_EffectSlots[FX_WINDOW_TEXT_FADE].p2 == 0; // no telop message
        break;
    default:
        break;
    }
    if (click) {
        SynthesizeClick();
    }
}

void PressEscape() {
    if (g_GameMode == MODE_CONFIRM || WindowMinimized()) {
        return;
    }
    g_ChoiceCursor = -1;
    OpenConfirmBox(CONFIRM_EXIT, 0);
}

void PressSpace() {
    g_SkipMode = 0;
    const int32_t mode = g_GameMode;
    if (mode == MODE_WINDOW_HIDDEN) {
        const int32_t back = g_ReturnMode;
        if (back <= MODE_REPLAY || IsMultiChoice(back) || back == MODE_CHOICE_1) {
            SetMode(back);
        }
        return;
    }
    if ((mode == MODE_MESSAGE || mode == MODE_REPLAY) && g_ClickWait != 0 &&
        ShownSlot(FX_MESSAGE_WINDOW)) {
        HideWindow(mode);
        return;
    }
    if (IsMultiChoice(mode) || mode == MODE_CHOICE_1) {
        HideWindow(mode);
    }
}

void PressBack() {
    const int32_t mode = g_GameMode;
    const bool voiceMode =
        mode == MODE_MESSAGE || mode == MODE_REPLAY || mode == MODE_BACKLOG || IsMultiChoice(mode);
    if (voiceMode && g_SkipMode == 0) {
        ReplayBacklogVoice();
    }
}

void PlateTarget(int32_t answer) {
    WarpPointerToGame(PLATE_POINT_X, g_MenuObjects[answer].y + PLATE_POINT_DY);
}

void RowTarget(int32_t answer) {
    const int32_t y = Wide() ? ROW_POINT_Y_800 + ROW_PITCH_800 * answer
                             : ROW_POINT_Y_640 + ROW_PITCH_640 * answer;
    WarpPointerToGame(ROW_POINT_X, y);
}

// Up (-1) or Down (+1): the cursor moves over the answers without wrapping.
void MoveChoiceCursor(int step) {
    const int32_t mode = g_GameMode;
    const bool panel = ShownSlot(FX_CHOICE_PANEL);
    if (mode == MODE_CHOICE_1) {
        if (step < 0 || panel) {
            g_ChoiceCursor = 0;
            PlateTarget(0);
        }
        return;
    }
    if (!IsMultiChoice(mode)) {
        return;
    }
    const int32_t last = ChoiceAnswerCount(mode) - 1;
    // A cursor a load left outside this choice's answers stands on the nearest one.
    int32_t c = std::clamp(g_ChoiceCursor, -1, last);
    bool move = true;
    if (step < 0) {
        if (c > 0) {
            --c;
        } else if (c == -1) {
            c = 0;
        } else {
            move = panel && g_PointerX != PLATE_POINT_X;
        }
    } else {
        if (c == -1) {
            c = 1;
        } else if (c < last) {
            ++c;
        } else {
            move = panel;
        }
    }
    g_ChoiceCursor = c;
    if (!move) {
        return;
    }
    if (panel) {
        PlateTarget(c);
    } else {
        RowTarget(c);
    }
}

// A latched key acts once a press; false when the latch was already spent.
bool TakeLatch() {
    if (g_KeyLatch == 0) {
        return false;
    }
    g_KeyLatch = 0;
    return true;
}

bool AnyPolledKeyDown() {
    return std::any_of(std::begin(POLLED_KEYS), std::end(POLLED_KEYS), Down);
}

} // namespace

void WarpPointerToGame(int32_t x, int32_t y) {
    MapGameToWindow(&x, &y);
    g_PointerX = x;
    g_PointerY = y;
    WindowWarpPointer(x, y);
}

bool PollKeyboard() {
    --g_EnterRepeat;
    if (Down(KEY_RETURN)) {
        PressEnter();
    } else if (Down(KEY_CONTROL)) {
        HoldCtrl();
    } else if (Down(KEY_ESCAPE)) {
        PressEscape();
    } else if (Down(KEY_F1)) {
        // Help has no key of its own.
    } else if (Down(KEY_SPACE)) {
        if (TakeLatch()) {
            PressSpace();
        }
    } else if (Down(KEY_PRIOR)) {
        if (TakeLatch()) {
            HandleCommand(ID_BACKLOG_BACK);
        }
    } else if (Down(KEY_NEXT)) {
        if (TakeLatch()) {
            HandleCommand(ID_BACKLOG_FORWARD);
        }
    } else if (Down(KEY_BACK)) {
        if (TakeLatch()) {
            PressBack();
        }
    } else if (Down(KEY_UP) || Down(KEY_DOWN)) {
        if (TakeLatch() && g_GameMode != MODE_CONFIRM) {
            MoveChoiceCursor(Down(KEY_UP) ? -1 : 1);
        }
    } else if (Down(KEY_LEFT) || Down(KEY_RIGHT)) {
        if (g_GameMode == MODE_CONFIRM) {
            MoveCursorToConfirmButton(Down(KEY_LEFT) ? 0 : 1);
        }
        g_EnterRepeat = 0;
    } else if (Down(KEY_W)) {
        g_EnterRepeat = 0;
    } else if (Down(KEY_E)) {
        const EffectSlot& bar = g_EffectSlots[FX_SECOND_OVERLAY];
        if (LoadField(bar.kind) != 0 && bar.id == BAR_TYPE_LATCHED && TakeLatch()) {
            g_EnterRepeat = 0;
        }
    }
    if (!AnyPolledKeyDown()) {
        g_KeyLatch = 1;
        g_EnterRepeat = 0;
    }
    return true;
}

bool IsCtrlHeld() {
    return WindowKeyDown(KEY_CONTROL);
}
