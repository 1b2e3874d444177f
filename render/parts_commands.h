#pragma once
// Parts, effect and animation commands of the script.
#include "script/script.h"

// A loaded game's overlay picture (record 23 with a picture): its buffers made anew at its
// size and its picture loaded again.
void RebuildOverlayPicture();

CommandResult Cmd_SetObjParts(const ScriptCommand& cmd);      // "SetObjParts"
CommandResult Cmd_SetObjPartsLst(const ScriptCommand& cmd);   // "SetObjPartsLst"
CommandResult Cmd_EraseObjParts(const ScriptCommand& cmd);    // "EraseObjParts"
CommandResult Cmd_MoveObjParts(const ScriptCommand& cmd);     // "MoveObjParts"
CommandResult Cmd_SetEffect(const ScriptCommand& cmd);        // "SetEffect"
CommandResult Cmd_SetWait(const ScriptCommand& cmd);          // "SetWait"
CommandResult Cmd_LoadAnimeFile(const ScriptCommand& cmd);    // "LoadAnimeFile"
CommandResult Cmd_LoadAnimeBuffer(const ScriptCommand& cmd);  // "LoadAnimeBuffer"
CommandResult Cmd_StartAnime(const ScriptCommand& cmd);       // "StartAnime"
CommandResult Cmd_StopAnime(const ScriptCommand& cmd);        // "StopAnime"
CommandResult Cmd_Anime_Setup(const ScriptCommand& cmd);      // "Anime_Setup"
CommandResult Cmd_Anime_Srart(const ScriptCommand& cmd);      // "Anime_Srart"
CommandResult Cmd_Anime_Wait(const ScriptCommand& cmd);       // "Anime_Wait"
CommandResult Cmd_StartPatrsEffect(const ScriptCommand& cmd); // "StartPatrsEffect"
CommandResult Cmd_StartObjectAnime(const ScriptCommand& cmd); // "StartObjectAnime"
CommandResult Cmd_EraseRoll(const ScriptCommand& cmd);        // "EraseRoll"
