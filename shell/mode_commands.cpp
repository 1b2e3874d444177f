// Mode, window-fade text and page commands. "SetMode" and "MoveAll" are built; the others are
// consumed and return the result they give when their subsystem has nothing to do.
#include "shell/mode_commands.h"

#include <cstring>

#include "input/click_dispatch.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "save/settings.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "text/message_records.h"

CommandResult Cmd_SetButton(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseButton(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Switches the game mode: the click-wait icon goes, and the menu modes wait for their pick
// with their tables set up.
CommandResult Cmd_SetMode(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    const int32_t mode = cmd.ints[0];
    g_GameMode = mode;
    EffectSlot& icon = g_EffectSlots[FX_HIGHLIGHT];
    if (mode == MODE_MESSAGE) {
        std::memset(g_RollAnimations, 0, sizeof g_RollAnimations);
    }
    StoreField(icon.kind, 0);
    switch (mode) {
    case MODE_REPLAY:
    case MODE_MESSAGE_PLAIN:
        g_SkipMode = 0;
        return CMD_YIELD;
    case MODE_MENU:
    case MODE_MENU_ALT:
    case MODE_FLAG_MENU:
    case MODE_COUNTER_MENU:
    case MODE_FLAG_MENU_ALT:
        g_ResumeScript = 0;
        break;
    case MODE_GALLERY_MENU:
        icon.id = -1;
        g_ChoiceCursor = -1;
        g_ResumeScript = 0;
        g_MenuObjectsVisible = 1;
        break;
    case MODE_MENU_FADE:
        g_MenuObjectsVisible = 1;
        break;
    case MODE_ICON_MENU_CHOSEN:
        ClearMenuItems();
        ClearMenuObjects();
        break;
    default:
        break;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_SetModeEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCstMenuMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetQldDialog(const ScriptCommand&) {
    OpenConfirmBox(CONFIRM_QUICK_LOAD, 0);
    return CMD_YIELD;
}

CommandResult Cmd_SetTelopMode(const ScriptCommand& cmd) {
    return cmd.ints[2] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_EndTelopMode(const ScriptCommand& cmd) {
    return cmd.ints[1] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_SetTelopMessage(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseTelopMessage(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_ViewMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_View(const ScriptCommand&) {
    return CMD_YIELD;
}

// The auto-advance wait after a page of n cells, for a message without a voice to wait for.
static uint32_t AutoAdvanceDelay(int32_t cells) {
    switch (g_AutoSpeed) {
    case 1:
        return cells > 22 ? static_cast<uint32_t>(75 * cells - 50) : 1600;
    case 2:
        return cells > 22 ? static_cast<uint32_t>(125 * cells - 350) : 2400;
    default:
        return cells > 22 ? static_cast<uint32_t>(25 * (cells + 10)) : 800;
    }
}

// The end of a page: the script waits for `clicks` clicks (0 goes on at once).
CommandResult Cmd_MoveAll(const ScriptCommand& cmd) {
    const int32_t clicks = cmd.ints[0];
    g_ClickWait = clicks;
    if (g_GameMode == MODE_MESSAGE || g_GameMode == MODE_REPLAY ||
        g_GameMode == MODE_PICTURE_MESSAGE || g_GameMode == MODE_PICTURE_MESSAGE_ALT) {
        EffectSlot& icon = g_EffectSlots[FX_HIGHLIGHT];
        StoreField(icon.p5, g_ScreenWidth == 640 ? 24 : 32);
        StoreField(icon.kind, 1);
        StoreField(icon.id, static_cast<int32_t>(TimeGetTime())); // the icon's clock
    }

    const MessageRecord& shown = g_MessageHistory[0];
    const int32_t voiceCharacter = shown.voiceCharacter;
    const bool voiceSwitchOn = voiceCharacter >= 0 && voiceCharacter < SOUND_VOICE_COUNT &&
                               g_SoundSettings.voiceOn[voiceCharacter] != 0;
    if (shown.voiceIndex == 0 || g_AutoWaitsForVoice == 0 || !voiceSwitchOn) {
        g_SoundSettings.autoAdvanceDelay = AutoAdvanceDelay(g_EffectSlots[FX_MESSAGE_TEXT].p5);
    } else {
        g_SoundSettings.autoAdvanceDelay = 0; // the voice loader sets the time
    }
    if (g_SoundSettings.autoAdvanceTime == 0) {
        g_SoundSettings.autoAdvanceTime = TimeGetTime();
    }

    g_ResumeScript = 0;
    if (clicks == 0) {
        g_ResumeScript = 1;
        g_ClickWait = 0;
    }

    if (g_SkipMode == 0 && !IsCtrlHeld()) {
        if (cmd.ints[1] != 0) {
            g_MoveAllFlags |= 0x1;
        }
        if (cmd.ints[2] != 0) {
            g_MoveAllFlags |= 0x2;
        }
        return CMD_ADVANCE_PAGE;
    }
    if (g_GameMode > MODE_REPLAY) {
        return CMD_YIELD;
    }
    if (g_GameMode == MODE_REPLAY) {
        return CMD_ADVANCE_PAGE;
    }
    return (IsCurrentMessageRead() || g_SkipReadOnly != 1) ? CMD_ADVANCE_PAGE : CMD_STOP_SKIP;
}

CommandResult Cmd_Reset(const ScriptCommand&) {
    ResetGameState();
    return CMD_CONTINUE;
}

CommandResult Cmd_Release(const ScriptCommand&) {
    ResetGameStatePartial();
    return CMD_CONTINUE;
}
