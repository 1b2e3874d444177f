// Mode, window-fade text and page commands: the game mode, the picture-message buttons, the
// clickable-area screen, the custom menu and the quick-load question, the window-fade text
// (a band faded in over the scene with text revealed on it), the bonus views and the page end.
#include "shell/mode_commands.h"

#include <algorithm>
#include <cstring>

#include "archive/pictures.h"
#include "input/click_dispatch.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "save/settings.h"
#include "screens/area_screen.h"
#include "screens/bonus_view.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/strings.h"
#include "sound/sound.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

constexpr int32_t LEVEL_FULL = 255;
// The band's fade kinds of record 31: shown, fading in to its target level, fading out.
constexpr int32_t BAND_SHOWN = 1;
constexpr int32_t BAND_FADE_IN = 0x2;
constexpr int32_t BAND_FADE_OUT = 0x4;
// How "EraseTelopMessage" takes the text away, and how the text of styles 5 to 7 comes in.
constexpr int32_t TEXT_ERASE_FADE = 0x10;
constexpr int32_t TEXT_ERASE_REVEAL = 0x20;
constexpr int32_t TEXT_ERASE_RUN_ON = 0x80;
constexpr int32_t TEXT_ERASE_CELLS = 0x100;
constexpr int32_t TEXT_CELLS_FADE_IN = 0x200;
// The picture-message mode's record 13, and the background's return after it: the effect
// kind that swaps the incoming background in (a click completes it) and its speed.
constexpr EffectSlot PICTURE_MESSAGE_RECORD = {30, 30, 0, 200, 120, 30, 255, 0, 1, 0};
constexpr int32_t PICTURE_MESSAGE_RETURN_FADE = 0x800000;
constexpr int32_t PICTURE_MESSAGE_RETURN_SPEED = SPEED_CLASS_3;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

int32_t Now() {
    return static_cast<int32_t>(TimeGetTime());
}

// Time per cell of the window-fade text's speed classes 1, 2 and 3 (other classes: 12).
int32_t CellTimeFromClass(int32_t speedClass) {
    return speedClass == 1 ? 3 : speedClass == 2 ? 6 : 12;
}

// The window-fade text shown whole at once: the script goes on. A cell fade-in that was armed
// is over too, so it cannot let the script go on again later.
void ShowTelopTextAtOnce(EffectSlot& band, EffectSlot& text, int32_t cells) {
    if (band.kind == TEXT_CELLS_FADE_IN) {
        StoreField(band.kind, BAND_SHOWN);
    }
    StoreField(text.kind, TEXT_KIND_COMPLETE);
    text.p2 = 1;
    text.speed = cells;
    g_ResumeScript = 1;
    g_ActiveEffect = ACTIVE_EFFECT_NONE;
}

} // namespace

// The labels of the picture-message buttons, up to the first 0 (at most the table's 8).
CommandResult Cmd_SetButton(const ScriptCommand& cmd) {
    constexpr int count = std::min(BUTTON_LABEL_COUNT, SCRIPT_INT_ARGS);
    for (int k = 0; k < count && cmd.ints[k] != 0; ++k) {
        g_ButtonLabels[k] = {cmd.ints[k], 0};
    }
    g_ButtonLabelIndex = 0;
    return CMD_CONTINUE;
}

// Leaves the picture-message mode for the mode it was entered from; after a picture message
// the background comes back by a fade that starts now.
CommandResult Cmd_EraseButton(const ScriptCommand&) {
    StateLockGuard lock(g_StateLock);
    std::memset(g_ButtonLabels, 0, sizeof g_ButtonLabels);
    EffectSlot& picture = Slot(FX_PICTURE_MESSAGE);
    g_GameMode = picture.id;
    StoreField(picture.kind, 0);
    if (g_ButtonLabelIndex != 0) {
        LoadBackgroundPicture(g_OverlayImage, 0, Slot(FX_BACKGROUND).id);
        EffectSlot& incoming = Slot(FX_INCOMING_BACKGROUND);
        StoreField(incoming.level, 0);
        incoming.speed = PICTURE_MESSAGE_RETURN_SPEED;
        StoreField(incoming.kind, PICTURE_MESSAGE_RETURN_FADE);
        g_EffectStartTime = TimeGetTime();
        g_ButtonLabelIndex = 0;
        g_ActiveEffect = FX_INCOMING_BACKGROUND;
    }
    return CMD_CONTINUE;
}

// Switches the game mode: the click-wait icon goes, and the menu modes wait for their pick
// with their tables set up.
CommandResult Cmd_SetMode(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    const int32_t mode = cmd.ints[0];
    const int32_t oldMode = g_GameMode;
    g_GameMode = mode;
    EffectSlot& picture = Slot(FX_PICTURE_MESSAGE);
    StoreField(picture.kind, 0);
    EffectSlot& icon = Slot(FX_HIGHLIGHT);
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
    case MODE_ICON_MENU_CANCEL:
    case MODE_MOVIE_FULL:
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
    case MODE_PICTURE_MESSAGE: {
        picture = PICTURE_MESSAGE_RECORD;
        picture.id = oldMode;
        break;
    }
    case MODE_ICON_MENU:
        g_AutoMode = 0;
        g_SkipMode = 0;
        g_ResumeScript = 0;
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

// The clickable-area screen of a section: with the pointer (which 0) or drawn only (which 1).
CommandResult Cmd_SetModeEx(const ScriptCommand& cmd) {
    const int32_t which = cmd.ints[0];
    const int32_t section = cmd.ints[1];
    if (which != 0 && which != 1) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    if (section != 0) {
        LoadModeEx(section);
    }
    if (which == 0) {
        g_GameMode = MODE_AREA_SCREEN;
        g_ResumeScript = 0;
    } else {
        g_GameMode = MODE_AREA_SCREEN_ALT;
    }
    return CMD_CONTINUE;
}

// Arms the fade into the custom menu of a section; the overlays step loads the menu at the
// fade's height and enters its mode.
CommandResult Cmd_SetCstMenuMode(const ScriptCommand& cmd) {
    const int32_t section = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& menuFade = g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE];
    menuFade.id = section;
    StoreField(menuFade.kind, BAND_FADE_IN);
    g_EffectStartTime = 0;
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    fade.speed = SPEED_CUSTOM_MENU_FADE;
    StoreField(fade.level, LEVEL_FULL);
    StoreField(fade.kind, 1);
    StoreField(Slot(FX_SKIP_INDICATOR).level, 0);
    g_WindowExState.id = section;
    g_ClickWait = 0;
    g_ResumeScript = 0;
    g_SkipMode = 0;
    g_AutoMode = 0;
    return CMD_YIELD;
}

// Asks whether to load the quick save; without a sound quick save there is nothing to ask.
CommandResult Cmd_SetQldDialog(const ScriptCommand&) {
    if (CheckSaveFile(QUICK_SAVE_FILE, false, nullptr)) {
        OpenConfirmBox(CONFIRM_QUICK_LOAD, 0);
    }
    return CMD_YIELD;
}

// The window-fade mode: the band picture fades in to its target level over the scene, the
// message window and its text go, and the interface is locked.
CommandResult Cmd_SetTelopMode(const ScriptCommand& cmd) {
    const int32_t sprite = cmd.ints[0];
    const int32_t target = std::clamp(cmd.ints[1], 0, LEVEL_FULL);
    const int32_t fade = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    LoadSpritePicture(sprite, g_OverlayImage, g_OverlayMask, g_LayerWidth, g_LayerHeight);
    EffectSlot& band = Slot(FX_WINDOW_TEXT_FADE);
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    band.p1 = text.p1;
    band.id = target;
    StoreField(band.level, 0);
    g_GameMode = MODE_CHOICE_SLIDE;
    StoreField(Slot(FX_MESSAGE_WINDOW).kind, 0);
    StoreField(text.kind, 0);
    g_SystemLock = 1;
    if (fade == 0) {
        StoreField(band.level, LEVEL_FULL);
        StoreField(band.kind, BAND_SHOWN);
        return CMD_CONTINUE;
    }
    band.speed = SpeedFromClass(fade);
    StoreField(band.kind, BAND_FADE_IN);
    g_EffectStartTime = TimeGetTime();
    g_ResumeScript = 0;
    return CMD_YIELD;
}

// Ends the window-fade mode: the band fades out, the text origin comes back, the interface
// is unlocked and the game goes to `mode`.
CommandResult Cmd_EndTelopMode(const ScriptCommand& cmd) {
    const int32_t mode = cmd.ints[0];
    const int32_t fade = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    g_ResumeScript = 0;
    g_GameMode = mode;
    g_SystemLock = 0;
    EffectSlot& band = Slot(FX_WINDOW_TEXT_FADE);
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    StoreField(band.kind, BAND_FADE_OUT);
    StoreField(text.kind, 0);
    text.p1 = band.p1;
    text.speed = 0;
    if (fade == 0) {
        StoreField(band.kind, 0);
        StoreField(band.level, 0);
        g_ResumeScript = 1;
        return CMD_CONTINUE;
    }
    band.speed = SpeedFromClass(fade);
    g_EffectStartTime = TimeGetTime();
    return CMD_YIELD;
}

// Text on the band, laid out in fixed cells at x, y and revealed by its style: 0 at once, 1 to
// 3 at a fixed time per cell, 4 as a message is, 5 to 7 cell by cell faded in with the band.
CommandResult Cmd_SetTelopMessage(const ScriptCommand& cmd) {
    const int32_t red = cmd.ints[0];
    const int32_t green = cmd.ints[1];
    const int32_t blue = cmd.ints[2];
    const int32_t style = cmd.ints[7];
    const int32_t hold = cmd.ints[8];
    // The layout rewrites full-width spaces in place: work on a copy of the argument.
    char textBytes[SCRIPT_STRING_SIZE];
    CopyStringBounded(textBytes, sizeof textBytes, cmd.strings[0]);

    StateLockGuard lock(g_StateLock);
    FillTextImage(static_cast<uint8_t>(blue), static_cast<uint8_t>(green),
                  static_cast<uint8_t>(red));
    EffectSlot& band = Slot(FX_WINDOW_TEXT_FADE);
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    text.p0 = cmd.ints[3];
    text.p1 = cmd.ints[4];
    band.p4 = cmd.ints[5];
    band.p5 = cmd.ints[6];
    const int32_t cells = LayOutNewMessageText(textBytes);
    text.p5 = cells;
    text.id = 0;
    StoreField(text.level, LEVEL_FULL);
    text.speed = 0;
    text.p3 = 0;
    text.p2 = 0;
    StoreField(text.kind, EFFECT_TEXT_REVEAL);
    g_ActiveEffect = FX_MESSAGE_TEXT;
    g_ResumeScript = 0;
    switch (style) {
    case 0:
        ShowTelopTextAtOnce(band, text, cells);
        break;
    case 1:
    case 2:
    case 3:
        text.p2 = CellTimeFromClass(style);
        break;
    case 4:
        if (ApplyMessageReveal(text, cells)) {
            g_ResumeScript = 1;
        }
        break;
    case 5:
    case 6:
    case 7:
        band.speed = style == 5 ? 50 : style == 6 ? 75 : 100;
        StoreField(band.kind, TEXT_CELLS_FADE_IN);
        StoreField(text.kind, TEXT_CELLS_FADE_IN);
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        break;
    default:
        break; // no time per cell: the reveal shows every cell at its first step
    }
    if (hold != 0) {
        band.p2 = 1;
    } else if (IsCtrlHeld()) {
        ShowTelopTextAtOnce(band, text, cells);
    }
    std::memset(g_MessageLayout, 0, sizeof g_MessageLayout);
    text.p4 = (style < 5 && text.speed != cells) ? Now() : 0;
    return CMD_CONTINUE;
}

// Takes the band's text away by its style: 0 faded out, 1 revealed once more and removed, 2
// revealed on past its end, 3 cell by cell faded out. Speed 0 removes it at once.
CommandResult Cmd_EraseTelopMessage(const ScriptCommand& cmd) {
    const int32_t speed = cmd.ints[0];
    const int32_t style = cmd.ints[1];
    const int32_t hold = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    EffectSlot& band = Slot(FX_WINDOW_TEXT_FADE);
    EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    band.speed = 0;
    g_EffectStartTime = TimeGetTime();
    if (speed == 0) {
        StoreField(band.kind, 0);
        StoreField(text.kind, 0);
        g_EffectStartTime = 0;
        return CMD_CONTINUE;
    }
    text.p2 = CellTimeFromClass(speed);
    band.speed = SpeedFromClass(speed);
    g_ResumeScript = 0;
    const auto setKind = [&band, &text](int32_t kind) {
        StoreField(band.kind, kind);
        StoreField(text.kind, kind);
    };
    switch (style) {
    case 0:
        setKind(TEXT_ERASE_FADE);
        break;
    case 1:
        setKind(TEXT_ERASE_REVEAL);
        text.speed = 0;
        text.p4 = Now();
        break;
    case 2:
        setKind(TEXT_ERASE_RUN_ON);
        text.speed = 0;
        text.p4 = Now();
        if (hold == 1) {
            band.speed = 6;
            band.p2 = 1;
            return CMD_YIELD;
        }
        band.speed = hold == 0 ? 12 : 3;
        break;
    case 3:
        setKind(TEXT_ERASE_CELLS);
        text.speed = 0;
        text.p4 = LEVEL_FULL;
        if (hold == 1) {
            band.speed = 75;
            band.p2 = 1;
            return CMD_YIELD;
        }
        band.speed = 100;
        break;
    default:
        // Nothing would ever end the wait: the text stays as it is and the script goes on.
        g_ResumeScript = 1;
        return CMD_YIELD;
    }
    if (hold != 0) {
        band.p2 = 1;
    } else if (IsCtrlHeld()) {
        StoreField(band.kind, BAND_SHOWN);
        StoreField(text.kind, 0);
        g_ResumeScript = 1;
    }
    return CMD_YIELD;
}

// Starts (on) or ends a run of bonus views read ahead from here.
CommandResult Cmd_ViewMode(const ScriptCommand& cmd) {
    if (cmd.ints[1] != 0) {
        ScanViewList();
    } else {
        ClearViewList();
    }
    return CMD_YIELD;
}

CommandResult Cmd_View(const ScriptCommand& cmd) {
    SetViewIndex(cmd.ints[0]);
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
