// Menu, setup and system commands: the scene title, the menus, the setup of the option,
// save, chart and RChart screens and of the name plates, the shell commands, the interface
// locks, the auto save and the end of the game.
#include "shell/system_commands.h"

#include <algorithm>
#include <cstring>

#include "archive/name_archive.h"
#include "archive/pictures.h"

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "render/chara_layers.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "screens/chart.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "screens/rchart.h"
#include "screens/save_screens.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/strings.h"
#include "shell/system_ini.h"
#include "shell/window_commands.h"
#include "sound/sound.h"
#include "text/full_log.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"

char g_SaveTitle[50];

// Kinds of the fade picture (record 10) that the chart screens open with: a plain fade out,
// and the RChart's fade through a rule picture.
constexpr int32_t CHART_FADE_OUT = 0x4;
constexpr int32_t RCHART_RULE_FADE = 0x40;

CommandResult Cmd_SetTitle(const ScriptCommand& cmd) {
    CopyString48(g_SaveTitle, cmd.strings[0]);
    return CMD_CONTINUE;
}

// What a menu command does before its section is read: in the temporary-movie mode the
// entries and every object but the first are cleared, elsewhere the click-wait icon goes.
static void PrepareMenu() {
    StateLockGuard lock(g_StateLock);
    if (g_GameMode == MODE_TEMP_MOVIE) {
        ClearMenuItems();
        std::memset(g_MenuObjects + 1, 0, sizeof g_MenuObjects - sizeof g_MenuObjects[0]);
    } else {
        StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    }
}

static void OpenMenuSection(int32_t remembered, int32_t section) {
    StateLockGuard lock(g_StateLock);
    g_MenuSection = remembered;
    g_EffectSlots[FX_PARTS_FADE].id = remembered;
    LoadMenuScript(section, 0);
}

// Opens the menu of a section of the screen description.
CommandResult Cmd_SetMenu(const ScriptCommand& cmd) {
    PrepareMenu();
    OpenMenuSection(cmd.ints[0], cmd.ints[0]);
    return CMD_YIELD;
}

CommandResult Cmd_ResetMenu(const ScriptCommand&) {
    StateLockGuard lock(g_StateLock);
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    ClearMenuItems();
    ClearMenuObjects();
    return CMD_CONTINUE;
}

// One section of first..last at random (last only when the draw is 32767); the first is the
// one remembered for a load.
CommandResult Cmd_SetRandMenu(const ScriptCommand& cmd) {
    PrepareMenu();
    const int64_t first = cmd.ints[0];
    const int64_t last = cmd.ints[1];
    const int64_t pick = first + static_cast<int64_t>(Rand()) * (last - first) / RAND_MAXIMUM;
    OpenMenuSection(cmd.ints[0], static_cast<int32_t>(pick));
    return CMD_YIELD;
}

// Gives the option screen its layout section; from then on it can be opened.
CommandResult Cmd_SetOptionSetup(const ScriptCommand& cmd) {
    if (cmd.ints[1] != 0) {
        SetOptionSetup(cmd.ints[0]);
    }
    return CMD_YIELD;
}

// Names the save and load screens' sections and makes their buffers.
CommandResult Cmd_SetSaveSysSetup(const ScriptCommand& cmd) {
    SetSaveSysSetup(cmd.ints[0], cmd.ints[1]);
    return CMD_YIELD;
}

CommandResult Cmd_CloseSaveMenu(const ScriptCommand&) {
    g_SaveMenuClosed = 1;
    return CMD_YIELD;
}

CommandResult Cmd_OpenSaveMenu(const ScriptCommand&) {
    g_SaveMenuClosed = 0;
    return CMD_YIELD;
}

// Name plates from a picture archive (on) or from the name atlas again (0); the plate's
// rectangle is width x height at x, y (0 keeps a default).
CommandResult Cmd_SetNameSystem(const ScriptCommand& cmd) {
    const int32_t on = cmd.ints[0];
    g_NameSystemOn = on != 0 ? 1 : 0;
    CopyStringBounded(g_NameArchive, sizeof g_NameArchive, cmd.strings[0]);
    SetNameSystem(on, cmd.ints[1], cmd.ints[2], cmd.ints[3], cmd.ints[4]);
    return CMD_CONTINUE;
}

// The window class name and the labels of the three voice groups of the sound settings.
CommandResult Cmd_SetInitialize(const ScriptCommand& cmd) {
    CopyString100(g_WindowClassName, cmd.strings[0]);
    for (int group = 0; group < 3; ++group) {
        CopyString256(g_VoiceGroupNames[group], cmd.strings[1 + group]);
    }
    g_ResumeScript = 1;
    return CMD_CONTINUE;
}

// Opens a file of the game folder (a document or program the script names) with the desktop.
// The path is resolved inside the game folder, so a script cannot reach outside it.
CommandResult Cmd_OpenFile(const ScriptCommand& cmd) {
    const std::string path = ResolveDataPath(cmd.strings[0]);
    if (!path.empty()) {
        ShellOpenPath(path);
    }
    g_ResumeScript = 1;
    return CMD_CONTINUE;
}

// Opens a web address in the user's browser (http and https only), leaving full screen first.
CommandResult Cmd_SetURL(const ScriptCommand& cmd) {
    if (g_QuitRequest != 0) {
        return CMD_CONTINUE;
    }
    LeaveFullScreenForShell();
    ShellOpenUrl(Cp932ToUtf8(cmd.strings[0]));
    SleepMs(100);
    g_ResumeScript = 1;
    return CMD_CONTINUE;
}

CommandResult Cmd_OpenExplore(const ScriptCommand& cmd) {
    if (g_QuitRequest != 0) {
        return CMD_CONTINUE;
    }
    OpenExplore(cmd.strings[0]);
    g_ResumeScript = 1;
    return CMD_CONTINUE;
}

CommandResult Cmd_SetMenubar(const ScriptCommand& cmd) {
    g_SaveMenuClosed = 1;
    g_ButtonLabelIndex = cmd.ints[0];
    SetConfirmSpecialFlag(Cp932ToUtf8(cmd.strings[0]) == "ＳＰＥＣＩＡＬ" ? 1 : 0);
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseMenubar(const ScriptCommand&) {
    g_SaveMenuClosed = 0;
    g_ButtonLabelIndex = 1;
    SetConfirmSpecialFlag(0);
    return CMD_CONTINUE;
}

// Opens the chart of a section behind a fade from the fade picture; p is the chart view the
// chart returns to.
CommandResult Cmd_SetChartMode(const ScriptCommand& cmd) {
    const int32_t section = cmd.ints[0];
    const int32_t view = cmd.ints[1];
    EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    EffectSlot& window = g_EffectSlots[FX_MESSAGE_WINDOW];
    {
        StateLockGuard lock(g_StateLock);
        fade.id = section;
        fade.p5 = view;
        window.p4 = section;
        window.p3 = view;
        if (g_ThumbMask != nullptr) {
            std::memset(g_ThumbMask, 0, ScreenBytes());
        }
        g_ActiveEffect = ACTIVE_EFFECT_EXTERNAL_WAIT;
        g_GameMode = MODE_CHART_OPENING;
        StoreField(fade.level, 255);
        StoreField(fade.kind, CHART_FADE_OUT);
        fade.speed = SPEED_CHART_OPENING;
        g_EffectStartTime = TimeGetTime();
        if (g_InstantEffects != 0) {
            g_EffectStartTime = 0;
            StoreField(fade.level, 15);
        }
        g_ResumeScript = 0;
        g_ClickWait = 1;
    }
    LoadChartScreen(section);
    return CMD_YIELD;
}

CommandResult Cmd_SetOptionSetting(const ScriptCommand&) {
    HandleCommand(ID_OPTIONS);
    return CMD_CONTINUE;
}

CommandResult Cmd_SetCharaMode(const ScriptCommand&) {
    CreateCharaLayers();
    return CMD_YIELD;
}

CommandResult Cmd_SetFullLogMode(const ScriptCommand& cmd) {
    SetFullLogMode(cmd.ints[0]);
    return CMD_YIELD;
}

// The auto save records the position of the command before this one.
CommandResult Cmd_AutoSave(const ScriptCommand&) {
    --g_CommandCounter;
    SaveToPath(AUTO_SAVE_FILE);
    ++g_CommandCounter;
    return CMD_YIELD;
}

// Allow 0 forbids skipping (and ends skip and auto modes); anything else allows it again.
CommandResult Cmd_System_Skip(const ScriptCommand& cmd) {
    if (cmd.ints[0] == 0) {
        g_SkipForbidden = 1;
        g_AutoMode = 0;
        g_SkipMode = 0;
    } else {
        g_SkipForbidden = 0;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_System_Lock(const ScriptCommand&) {
    g_SystemLock = 1;
    return CMD_YIELD;
}

CommandResult Cmd_System_UnLock(const ScriptCommand&) {
    g_SystemLock = 0;
    return CMD_YIELD;
}

// The voice and sound-effect entry that the history keeps with the message on screen.
CommandResult Cmd_WriteLogFile(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    g_MessageHistory[0].voiceIndex = cmd.ints[0];
    g_MessageHistory[0].effectEntry = cmd.ints[1];
    return CMD_YIELD;
}

CommandResult Cmd_SetSpriteEx(const ScriptCommand&) {
    AllocateSpareScreens();
    return CMD_YIELD;
}

// Makes the free sprite's image and mask at width i0 x height i1 (a size of 0 holds nothing).
CommandResult Cmd_CreateFreeSpace(const ScriptCommand& cmd) {
    AllocateFreeSpriteBuffers(cmd.ints[0], cmd.ints[1]);
    return CMD_YIELD;
}

CommandResult Cmd_SetSystemSE(const ScriptCommand& cmd) {
    SetSystemSounds(cmd.ints);
    return CMD_YIELD;
}

// Sets up the RChart screen of a section: its background, the pin and preview pictures, the
// opening fade (through a rule picture when one is named) and the first step of its intro.
CommandResult Cmd_SetupRChart(const ScriptCommand& cmd) {
    const int32_t section = cmd.ints[0];
    const int32_t rule = cmd.ints[4];
    StateLockGuard lock(g_StateLock);
    LoadBackgroundPicture(g_BackgroundBuffer, 0, cmd.ints[1]);
    g_AutoMode = 0;
    g_SkipMode = 0;
    g_ResumeScript = 0;
    g_GameMode = MODE_RCHART_OPENING;
    LoadSpritePicture(cmd.ints[2], g_SystemImage, g_SystemMask, g_LayerWidth, g_LayerHeight);
    LoadSpritePicture(cmd.ints[3], g_PictureB, g_PictureBMask, g_LayerWidth, g_LayerHeight);
    EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    StoreField(fade.kind, CHART_FADE_OUT);
    fade.speed = SPEED_CHART_OPENING;
    g_EffectStartTime = TimeGetTime();
    if (rule != 0) {
        LoadBackgroundPicture(g_RuleMask, 1, rule);
        if (g_OverlayMask != nullptr) {
            std::memset(g_OverlayMask, 255, ScreenBytes());
        }
        StoreField(fade.kind, RCHART_RULE_FADE);
        fade.id = 1;
    }
    LoadRChart(section);
    fade.id = cmd.ints[5];
    EffectSlot& intro = g_EffectSlots[FX_PARTS_FADE];
    intro.id = cmd.ints[6];
    intro.speed = 0;
    g_EffectSlots[FX_INCOMING_BACKGROUND].id = 0;
    for (const int record :
         {FX_HIGHLIGHT, FX_MESSAGE_WINDOW, FX_MESSAGE_TEXT, FX_NAME_PLATE, FX_SKIP_INDICATOR}) {
        StoreField(g_EffectSlots[record].kind, 0);
    }
    StepRChartIntro();
    return CMD_ADVANCE_PAGE;
}

// The colour of the save slots' labels.
CommandResult Cmd_SetSysFontColor(const ScriptCommand& cmd) {
    SetSysFontColor(cmd.ints[0], cmd.ints[1], cmd.ints[2]);
    return CMD_CONTINUE;
}

// Ends the game at once, or asks first (not over another box, nor while minimised).
CommandResult Cmd_Game_END(const ScriptCommand& cmd) {
    if (g_QuitRequest.load(std::memory_order_relaxed) != 0) {
        return CMD_CONTINUE;
    }
    if (cmd.ints[0] != 0) {
        g_QuitRequest.store(1, std::memory_order_relaxed);
    } else if (g_GameMode != MODE_CONFIRM && !WindowMinimized()) {
        OpenConfirmBox(CONFIRM_QUIT, 0);
    }
    return CMD_CONTINUE;
}
