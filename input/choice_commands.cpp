// Choice commands: the answers of a choice laid out in the message window, on answer plates
// or in the selection window, and the free sprite that stands beside a choice.
#include "input/choice_commands.h"

#include <cstring>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/choice_layers.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/menu_records.h"
#include "screens/select_window.h"
#include "shell/game_state.h"
#include "shell/strings.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

// Turns a script command's answer strings into a choice on screen and hands control to the player.
// Each choice joins its answers into one text, renders that into a mask, saves g_GameMode in
// g_ReturnMode before replacing it, and ends in AwaitAnswer. The message-window choice goes
// straight to an answering mode, while the panel choices pass through BeginPanelChoice, a plate
// layout and EndPanelChoice. The selection window has its own path. The free sprite commands share
// only the state lock and the effect fields with them. Shared slots and menu objects are changed
// under g_StateLock.
constexpr int MAX_ANSWERS = 4;
constexpr size_t JOINED_SIZE = 256;
constexpr int32_t CHOICE_TEXT_ORIGIN_X = 128;
constexpr int32_t PLATE_X = 76;
constexpr int32_t PLATE_WIDTH = 664;
constexpr int32_t TIMED_PLATE_X = 80;
constexpr int32_t TIMED_PLATE_WIDTH = 656;
constexpr int32_t PLATE_HEIGHT = 48;
constexpr int32_t PLAIN_SOURCE_Y = 48;
constexpr int32_t READ_SOURCE_Y = 96;
constexpr int32_t MIDDLE_ROW = 246;
constexpr int32_t TIME_BAR_Y = 400;
constexpr int32_t TIME_BAR_SOURCE_Y = 340;
constexpr int32_t MARKER_SOURCE_Y = 372;
constexpr int32_t COUNTDOWN_STEPS = 30;
constexpr int32_t SINGLE_PANEL_LEVEL = 32;
constexpr int32_t CHOICE_SOUND_ENTRY = 4;
constexpr int32_t TIME_STEP_DIVISOR = 488;

// Row `answers - 2` holds the plate tops, so three answers use 168, 246 and 324. Tops stand 78
// apart, which leaves 30 pixels between plates 48 high. The zeros pad places that have no answer.
constexpr int32_t PANEL_ROWS[3][MAX_ANSWERS] = {
    {206, 284, 0, 0}, {168, 246, 324, 0}, {128, 206, 284, 362}};

// The answers s0, s1, ... up to the first empty one (at most four), joined with "/r" after
// each; `keepLast` keeps the last "/r". Returns their count.
int JoinAnswers(const ScriptCommand& cmd, int available, bool keepLast,
                char (&joined)[JOINED_SIZE]) {
    joined[0] = '\0';
    int count = 0;
    // An empty string ends the list even when later ones are filled: "Yes", "", "No" counts as one
    // answer.
    while (count < available && count < MAX_ANSWERS && cmd.strings[count][0] != '\0') {
        AppendStringBounded(joined, sizeof joined, cmd.strings[count]);
        AppendStringBounded(joined, sizeof joined, "/r");
        ++count;
    }
    const size_t length = std::strlen(joined);
    // Without keepLast, "Yes" and "No" go from "Yes/rNo/r" to "Yes/rNo". The comparison makes sure
    // that only a whole "/r" is cut, and an empty text passes unchanged.
    if (!keepLast && length >= 2 && std::strcmp(joined + length - 2, "/r") == 0) {
        joined[length - 2] = '\0';
    }
    return count;
}

// The common end of every choice: the player answers next.
void AwaitAnswer() {
    g_ClickWait = 0;
    g_ResumeScript = 0;
    // A Return key already held down as the choice opens is disarmed here, so that press is not
    // armed as an answer.
    if (WindowKeyDown(KEY_RETURN)) {
        g_EnterArmed = 0;
    }
    g_SoundSettings.autoAdvanceTime = 0;
    g_ChoiceCursor = -1;
}

// The message-window choice of "SetSelect" and "SetSelect++"; false when it has too few
// answers to be a choice.
bool StartWindowChoice(const ScriptCommand& cmd, bool timed) {
    char joined[JOINED_SIZE];
    const int answers = JoinAnswers(cmd, SCRIPT_STRING_ARGS, false, joined);
    if (answers < 2) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    g_TextRevealSlot.p0 = CHOICE_TEXT_ORIGIN_X;
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    const int32_t cells = g_TextMask != nullptr ? RenderMessageText(joined, g_TextMask, true) : 0;
    g_TextRevealSlot.p5 = cells;
    g_TextRevealSlot.speed = cells;
    StoreField(g_TextRevealSlot.level, 255);
    StoreField(g_TextRevealSlot.kind, 1);
    // This must precede the change of g_GameMode below, or the mode to return to would be lost.
    g_ReturnMode = g_GameMode;
    const bool inWindow =
        g_GameMode == MODE_MESSAGE || g_GameMode == MODE_CHOICE_2 || g_GameMode == MODE_CHOICE_3;
    // Each family of modes has to be numbered in order of answer count. From MODE_MESSAGE, three
    // answers give MODE_CHOICE_2 + 1; from a mode outside the three tested above they give
    // MODE_CHOICE_2B + 1.
    g_GameMode = (inWindow ? MODE_CHOICE_2 : MODE_CHOICE_2B) + (answers - 2);
    if (timed) {
        PushMessageHistoryShort();
    }
    SetChoiceMessageRecord(joined);
    AwaitAnswer();
    // A timed choice disarms Enter even when the key is up, then starts its clock. TakeAnswer puts
    // g_ChoiceTimer back to 0 when an answer is picked.
    if (timed) {
        g_EnterArmed = 0;
        g_ChoiceTimer = 1;
        g_ChoiceTimeStart = TimeGetTime();
        g_ChoiceTimeLimit = cmd.ints[3];
        // Whole-number division: a limit of 5000 gives a step of 10, and a limit from 0 to 487
        // gives 0.
        g_ChoiceTimeStep = cmd.ints[3] / TIME_STEP_DIVISOR;
    }
    return true;
}

// True when entry `entry` of read-look table `table` is set (table 0 the game flags, 1 to 3
// the bonus rows); any other table or an entry outside its table reads unset.
bool IsReadLook(int32_t table, int32_t entry) {
    // Table and entry come from script arguments, so both are bounded before an array is indexed.
    // Table 2 with entry 5 reads g_BonusTable[1][5], if that entry exists.
    if (entry < 0) {
        return false;
    }
    if (table == 0) {
        return entry < GAME_FLAG_COUNT && g_GameFlags[entry] != 0;
    }
    if (table >= 1 && table <= 3 && table - 1 < BONUS_ROWS) {
        return entry < BONUS_ENTRIES && g_BonusTable[table - 1][entry] != 0;
    }
    return false;
}

// Chooses the look of the plates: all plain, all read, or decided for each answer by IsReadLook.
// The timed kind keeps the plain look but is 4 pixels narrower on both sides, 80 to 736 instead of
// 76 to 740.
enum PlateSource { PLATES_PLAIN, PLATES_READ, PLATES_BY_TABLE, PLATES_TIMED };

// The panel choices of "SetSelectEx" and its variants. The caller holds the lock.
void LayOutPanels(const ScriptCommand& cmd, int answers, int32_t presentation, PlateSource source) {
    // `answers` must be 2 to 4, since `answers - 2` indexes PANEL_ROWS. BeginPanelChoice has to
    // run first, because presentation 0 replaces the mode and slot values it sets.
    EffectSlot& panel = g_EffectSlots[FX_CHOICE_PANEL];
    const bool timedPlates = source == PLATES_TIMED;
    const int32_t plateX = timedPlates ? TIMED_PLATE_X : PLATE_X;
    const int32_t plateWidth = timedPlates ? TIMED_PLATE_WIDTH : PLATE_WIDTH;
    // A presentation without a motion shows the answers at once.
    if (presentation < 0 || presentation > 4) {
        presentation = 0;
    }
    for (int i = 0; i < answers; ++i) {
        MenuObject& plate = g_MenuObjects[i];
        plate.x = plateX;
        plate.y = PANEL_ROWS[answers - 2][i];
        plate.width = plateWidth;
        plate.height = PLATE_HEIGHT;
        plate.sourceX = plateX;
        plate.sourceY = source == PLATES_READ ? READ_SOURCE_Y : PLAIN_SOURCE_Y;
        // One table serves the whole choice, with one entry for each answer: the third answer
        // looks up entry ints[4] of table ints[1].
        if (source == PLATES_BY_TABLE && IsReadLook(cmd.ints[1], cmd.ints[2 + i])) {
            plate.sourceY = READ_SOURCE_Y;
        }
        plate.kind = 1;
        // Presentation 0 keeps the resting place set above, and the others overwrite parts of it
        // with a starting state. In 2 the widths are 0, -120, -240 and -360, so the plates start
        // staggered. In 4 they start without width, alternately at x 0 and x 800.
        switch (presentation) {
        case 1:
            plate.y = MIDDLE_ROW;
            break;
        case 2:
            plate.width = -120 * i;
            plate.kind = 0;
            break;
        case 3:
            plate.y = 0;
            break;
        case 4:
            plate.width = 0;
            plate.x = (i % 2 == 0) ? 0 : 800;
            plate.sourceX = (i % 2 == 0) ? 720 : 80;
            break;
        default:
            break;
        }
    }
    // The level keeps the presentation beyond this call: ClickAnswers compares it with
    // SLIDING_PANEL, 2, to decide whether the plates slide out after the pick.
    panel.level = presentation;
    switch (presentation) {
    case 0:
        // With no motion to wait for, the answering mode replaces MODE_CHOICE_SLIDE at once and no
        // effect stays active.
        g_GameMode = MODE_CHOICE_2 + (answers - 2);
        StoreField(panel.kind, 1);
        panel.speed = answers;
        g_ActiveEffect = 0;
        break;
    case 1:
    case 3:
        panel.speed = answers;
        PlaySoundByKind(SOUND_SYSTEM_3, CHOICE_SOUND_ENTRY);
        break;
    default:
        break;
    }
}

// The time bar and its marker of "SetSelectTM".
void LayOutTimeBar(int32_t period) {
    MenuObject& bar = g_MenuObjects[CHOICE_TIME_BAR];
    bar = MenuObject{};
    bar.x = 0;
    bar.y = TIME_BAR_Y;
    bar.width = 800;
    bar.height = 32;
    bar.sourceX = 0;
    bar.sourceY = TIME_BAR_SOURCE_Y;
    bar.kind = 1;
    bar.value = 0;
    bar.last = period;
    bar.count = COUNTDOWN_STEPS;
    // Copied once the bar is complete, so both share position, period and step count; only the
    // source row and the height differ.
    g_MenuObjects[CHOICE_MARKER] = bar;
    g_MenuObjects[CHOICE_MARKER].sourceY = MARKER_SOURCE_Y;
    // The marker unrolls from no rows to the bar's height.
    g_MenuObjects[CHOICE_MARKER].height = 0;
    SetChoiceBlinkStep(COUNTDOWN_STEPS);
}

// The end shared by the panel choices, after the lock.
void EndPanelChoice() {
    CopyChoiceMessage();
    SetBacklogView(1);
    AwaitAnswer();
}

// The start shared by the panel choices: the answers laid out into the overlay mask, the
// plates cleared, the panel presenting. The caller holds the lock.
void BeginPanelChoice(const char* joined, int32_t level, int32_t id) {
    g_ResumeScript = 0;
    g_ActiveEffect = FX_CHOICE_PANEL;
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    const int32_t cells =
        g_OverlayMask != nullptr ? RenderMessageText(joined, g_OverlayMask, true) : 0;
    // Clearing has to come before any plate or time bar is laid out, as it would wipe them.
    ClearMenuObjects();
    EffectSlot& panel = g_EffectSlots[FX_CHOICE_PANEL];
    panel.p5 = cells;
    panel.speed = 0;
    StoreField(panel.kind, EFFECT_CHOICE_PANEL);
    panel.level = level;
    panel.id = id;
    panel.p1 = 0;
    g_ReturnMode = g_GameMode;
    g_GameMode = MODE_CHOICE_SLIDE;
    g_SkipMode = 0;
}

CommandResult StartPanelChoice(const ScriptCommand& cmd, PlateSource source) {
    char joined[JOINED_SIZE];
    const int answers = JoinAnswers(cmd, MAX_ANSWERS, false, joined);
    if (answers < 2) {
        return CMD_CONTINUE;
    }
    {
        // The block releases the lock before EndPanelChoice. Inside it the order matters: the
        // start clears the menu objects that the plates and then the time bar fill.
        StateLockGuard lock(g_StateLock);
        BeginPanelChoice(joined, 0, answers - 2);
        LayOutPanels(cmd, answers, cmd.ints[0], source);
        if (source == PLATES_TIMED) {
            LayOutTimeBar(cmd.ints[1]);
            LoadExtraSe();
        }
    }
    EndPanelChoice();
    return CMD_YIELD;
}

} // namespace

CommandResult Cmd_SetSelect(const ScriptCommand& cmd) {
    // With fewer than two answers nothing has been changed, and the script simply goes on.
    return StartWindowChoice(cmd, false) ? CMD_YIELD : CMD_CONTINUE;
}

CommandResult Cmd_SetSelectPlusPlus(const ScriptCommand& cmd) {
    // The result is dropped: the command returns CMD_CONTINUE whether or not a choice opened, and
    // AwaitAnswer has cleared g_ResumeScript if one did.
    StartWindowChoice(cmd, true);
    return CMD_CONTINUE;
}

CommandResult Cmd_SetSelectEx(const ScriptCommand& cmd) {
    return StartPanelChoice(cmd, PLATES_PLAIN);
}

CommandResult Cmd_SetSelectExM(const ScriptCommand& cmd) {
    return StartPanelChoice(cmd, PLATES_READ);
}

CommandResult Cmd_SetSelectExPlus(const ScriptCommand& cmd) {
    return StartPanelChoice(cmd, PLATES_BY_TABLE);
}

CommandResult Cmd_SetSelectTM(const ScriptCommand& cmd) {
    return StartPanelChoice(cmd, PLATES_TIMED);
}

CommandResult Cmd_SetSelectSingle(const ScriptCommand& cmd) {
    if (cmd.strings[0][0] == '\0') {
        return CMD_CONTINUE;
    }
    char joined[JOINED_SIZE];
    // A limit of one string leaves just the first answer, without "/r", whatever the other strings
    // hold.
    JoinAnswers(cmd, 1, false, joined);
    {
        StateLockGuard lock(g_StateLock);
        BeginPanelChoice(joined, SINGLE_PANEL_LEVEL, 0);
        MenuObject& plate = g_MenuObjects[0];
        // The plate starts at the left edge with no width, while its source already begins at
        // PLATE_X. The mode stays MODE_CHOICE_SLIDE from BeginPanelChoice.
        plate.x = 0;
        plate.y = MIDDLE_ROW;
        plate.width = 0;
        plate.height = PLATE_HEIGHT;
        plate.sourceX = PLATE_X;
        plate.sourceY = IsReadLook(cmd.ints[0], cmd.ints[1]) ? READ_SOURCE_Y : PLAIN_SOURCE_Y;
        plate.kind = 1;
    }
    EndPanelChoice();
    return CMD_YIELD;
}

CommandResult Cmd_SetSelectCst(const ScriptCommand& cmd) {
    char joined[JOINED_SIZE];
    // Unlike the other choices, this one keeps the "/r" after the last answer.
    const int answers = JoinAnswers(cmd, MAX_ANSWERS, true, joined);
    if (answers < 2) {
        return CMD_CONTINUE;
    }
    LoadSelectWindow(cmd.ints[0], cmd.ints[1]);
    StateLockGuard lock(g_StateLock);
    EffectSlot& window = g_EffectParams[15];
    window.id = cmd.ints[0];
    window.speed = cmd.ints[1];
    static constexpr int32_t WINDOW_KINDS[] = {1, 2, 4, 8};
    // Arguments 1, 2 and 3 give 2, 4 and 8; any other value gives 1.
    window.kind = cmd.ints[2] >= 1 && cmd.ints[2] <= 3 ? WINDOW_KINDS[cmd.ints[2]] : 1;
    // A table argument of 10 means that no answer is marked. Otherwise all four entries, ints[4]
    // to ints[7], are passed on, with answers numbered from 1.
    if (cmd.ints[3] != 10) {
        for (int i = 0; i < MAX_ANSWERS; ++i) {
            MarkSelectRead(cmd.ints[3], cmd.ints[4 + i], i + 1);
        }
    }
    g_ReturnMode = g_GameMode;
    g_GameMode = MODE_SELECT_WINDOW;
    if (g_OverlayMask != nullptr) {
        RenderMessageText(joined, g_OverlayMask, true);
    }
    CopyChoiceMessage();
    SetBacklogView(1);
    AwaitAnswer();
    // All four strings are passed, so a choice of two answers also sets texts 3 and 4.
    for (int i = 0; i < MAX_ANSWERS; ++i) {
        SetSelectText(cmd.strings[i], i + 1);
    }
    return CMD_YIELD;
}

CommandResult Cmd_SetFreeParts(const ScriptCommand& cmd) {
    if (g_FreeSpriteImage == nullptr || g_FreeSpriteMask == nullptr || g_FreeSpriteBytes == 0) {
        return CMD_CONTINUE;
    }
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    LoadPartsPicture(cmd.ints[0], g_FreeSpriteImage, g_FreeSpriteMask, sprite.p4, sprite.p5);
    StateLockGuard lock(g_StateLock);
    sprite.p0 = cmd.ints[1];
    sprite.p1 = cmd.ints[2];
    // The size drawn from the buffers never exceeds what they hold.
    const int64_t bytes = int64_t{cmd.ints[3]} * cmd.ints[4] * 3;
    // Three bytes a pixel: 100 by 50 needs 15000. A negative or too large size is ignored, and p4
    // and p5 keep what they held after LoadPartsPicture.
    if (cmd.ints[3] >= 0 && cmd.ints[4] >= 0 && bytes <= static_cast<int64_t>(g_FreeSpriteBytes)) {
        sprite.p4 = cmd.ints[3];
        sprite.p5 = cmd.ints[4];
    }
    sprite.p2 = cmd.ints[5];
    sprite.p3 = cmd.ints[6];
    sprite.id = cmd.ints[0];
    // Level 0 is the start of a fade-in; without a speed class the branch below raises it to 255
    // at once.
    StoreField(sprite.level, 0);
    if (cmd.ints[7] == 0) {
        StoreField(sprite.kind, 1);
        StoreField(sprite.level, 255);
    } else {
        sprite.speed = SpeedFromClass(cmd.ints[7]);
        StoreField(sprite.kind, EFFECT_FADE_IN);
        g_EffectStartTime = TimeGetTime();
        g_ResumeScript = 0;
        g_ActiveEffect = ACTIVE_EFFECT_FREE_SPRITE;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseFreeParts(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    sprite.id = 0;
    if (cmd.ints[0] == 0) {
        // Nothing to fade: the sprite is gone at once and the script goes on.
        StoreField(sprite.kind, 0);
        StoreField(sprite.level, 0);
        return CMD_CONTINUE;
    }
    // The level is left alone here, unlike in the immediate case, so the fade-out has something to
    // start from.
    sprite.speed = SpeedFromClass(cmd.ints[0]);
    StoreField(sprite.kind, EFFECT_FADE_OUT);
    g_EffectStartTime = TimeGetTime();
    g_ResumeScript = 0;
    g_ActiveEffect = ACTIVE_EFFECT_FREE_SPRITE;
    return CMD_CONTINUE;
}
