// Menu, setup and system commands. The scene title, the menus and the shell commands are
// built; the commands of the other screens are consumed and return the result they give when
// their subsystem has nothing to do.
#include "shell/system_commands.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "render/chara_layers.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/strings.h"
#include "sound/sound.h"
#include "text/full_log.h"

char g_SaveTitle[50];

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

CommandResult Cmd_SetOptionSetup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSaveSysSetup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_CloseSaveMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_OpenSaveMenu(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetNameSystem(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_SetInitialize(const ScriptCommand&) {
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

CommandResult Cmd_SetChartMode(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetOptionSetting(const ScriptCommand&) {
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

CommandResult Cmd_System_Skip(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_System_Lock(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_System_UnLock(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_WriteLogFile(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetSpriteEx(const ScriptCommand&) {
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

CommandResult Cmd_SetupRChart(const ScriptCommand&) {
    return CMD_ADVANCE_PAGE;
}

CommandResult Cmd_SetSysFontColor(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Ends the game at once when asked to; the question box comes with the confirmation box.
CommandResult Cmd_Game_END(const ScriptCommand& cmd) {
    if (g_QuitRequest.load(std::memory_order_relaxed) == 0 && cmd.ints[0] != 0) {
        g_QuitRequest.store(1, std::memory_order_relaxed);
    }
    return CMD_CONTINUE;
}
