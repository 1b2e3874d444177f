// Parts, effect and animation commands. The screen shake and the timed wait are built; the
// parts and animation commands are consumed and return the result they give when their
// subsystem has nothing to do.
#include "render/parts_commands.h"

#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "shell/game_state.h"

CommandResult Cmd_SetObjParts(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetObjPartsLst(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseObjParts(const ScriptCommand& cmd) {
    return cmd.ints[0] == 0 ? CMD_CONTINUE : CMD_YIELD;
}

CommandResult Cmd_MoveObjParts(const ScriptCommand&) {
    return CMD_YIELD;
}

// Shakes the screen: type i0 (0 to 3), amplitude class i1 (4, 8 or 16 pixels), i2 ms.
CommandResult Cmd_SetEffect(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& shake = g_EffectSlots[FX_SHAKE];
    shake = EffectSlot{};
    static constexpr int32_t SHAKE_KINDS[] = {0x1000000, 0x2000000, 0x4000000, 0x8000000};
    static constexpr int32_t AMPLITUDES[] = {4, 8, 16};
    const int32_t type = cmd.ints[0];
    const int32_t amplitude = cmd.ints[1];
    shake.p0 = amplitude >= 0 && amplitude < 3 ? AMPLITUDES[amplitude] : 0;
    shake.p1 = cmd.ints[2];
    shake.speed = 0;
    shake.level = static_cast<int32_t>(TimeGetTime());
    const bool known = type >= 0 && type < 4;
    StoreField(shake.kind, known ? SHAKE_KINDS[type] : 0);
    g_ActiveEffect = FX_SHAKE;
    g_ResumeScript = 0;
    // A type that names no shake would arm a wait that nothing ends: it is skipped like a
    // shake under Ctrl.
    if (!known || (g_SkipForbidden == 0 && (IsCtrlHeld() || g_SkipMode != 0))) {
        StoreField(shake.kind, 0);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    }
    return CMD_CONTINUE;
}

// Waits i0 ms (or for Enter), then goes on; i1, when not 0, is the click count to wait for.
CommandResult Cmd_SetWait(const ScriptCommand& cmd) {
    if (g_SkipMode != 0 || IsCtrlHeld()) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& wait = g_EffectSlots[FX_SHAKE];
    wait.level = static_cast<int32_t>(TimeGetTime() + static_cast<uint32_t>(cmd.ints[0]));
    StoreField(wait.kind, 0x10000000);
    g_ActiveEffect = FX_SHAKE;
    g_ReturnMode = g_GameMode;
    g_ResumeScript = 0;
    if (cmd.ints[1] != 0) {
        g_ClickWait = cmd.ints[1];
    }
    g_GameMode = MODE_TIMED_WAIT;
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadAnimeFile(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadAnimeBuffer(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StopAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Setup(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Srart(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Wait(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartPatrsEffect(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_StartObjectAnime(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EraseRoll(const ScriptCommand&) {
    return CMD_CONTINUE;
}
