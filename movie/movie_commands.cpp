// Movie and frame-sequence commands. The subsystems they drive are not built yet: each command is
// consumed and returns the result it gives when its subsystem has nothing to do.
#include "movie/movie_commands.h"

// No handler here reads its command or keeps state, so a script's operands have no effect and
// repeated calls give the same result.
CommandResult Cmd_LoadJpegMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_CreateJpegData(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_LoadJpegMovieEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_EndTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ReleaseJpegData(const ScriptCommand&) {
    return CMD_YIELD;
}

// From here to Cmd_AltRock the result is CMD_CONTINUE, while the JPEG commands above return
// CMD_YIELD; keep the two groups apart when changing either.
CommandResult Cmd_LoadMovie(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartMovie(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadMovieEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StartMovieEx(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_StopMovie(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_AltRock(const ScriptCommand&) {
    return CMD_CONTINUE;
}

CommandResult Cmd_EndMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetBackGroundFromTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetBackGroundFromTempMovieEx(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_MoveAllEx(const ScriptCommand&) {
    return CMD_YIELD;
}

// Differs from Cmd_MoveAllEx in its result, so the two cannot share one body.
CommandResult Cmd_MoveAllB(const ScriptCommand&) {
    return CMD_CONTINUE;
}

// Counts no frames itself; whatever pause a script sees here comes from how its caller treats
// CMD_YIELD.
CommandResult Cmd_WaitEndFrame(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_SetBackGroundRandMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

// No random clips play.
CommandResult Cmd_CheckRandMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

// Stop, resume and release share no state, so a script may issue them in any order, even with no
// movie started.
CommandResult Cmd_StopTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ResumeTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}

CommandResult Cmd_ReleaseTempMovie(const ScriptCommand&) {
    return CMD_YIELD;
}
