// The dispatch of command names: one table of every command, looked up by binary search over
// a sorted copy built on first use.
#include "script/dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "input/choice_commands.h"
#include "movie/movie_commands.h"
#include "movie/movie_script_commands.h"
#include "render/background_commands.h"
#include "render/character_commands.h"
#include "render/parts_commands.h"
#include "script/flow_commands.h"
#include "script/variable_commands.h"
#include "shell/mode_commands.h"
#include "shell/system_commands.h"
#include "sound/sound_commands.h"
#include "text/message_commands.h"
#include "text/window_commands.h"

// Names are compared byte for byte with the script text, so changing a spelling such as
// "Anime_Srart" or "SetBGRandam" turns that command into an unknown one for scripts that use it. A
// '+' cannot stand in a C++ identifier, hence "SetSelect++" pairs with Cmd_SetSelectPlusPlus. Row
// order has no effect on lookup. SCRIPT_COMMAND_COUNT must change together with the rows: with too
// many rows the array does not compile, with too few the last names are null and SortedCommands
// would build views from them. A name may stand here only once, or the sort decides which handler
// is found.
const CommandEntry g_CommandTable[SCRIPT_COMMAND_COUNT] = {
    {"SetBackGround", Cmd_SetBackGround},
    {"EraseBackGround", Cmd_EraseBackGround},
    {"ChangeBackGround", Cmd_ChangeBackGround},
    {"EffectBackGround", Cmd_EffectBackGround},
    {"SetBGRandam", Cmd_SetBGRandam},
    {"EffectBGRandam", Cmd_EffectBGRandam},
    {"ScreenBackGround", Cmd_ScreenBackGround},
    {"ScreenMaskBackGround", Cmd_ScreenMaskBackGround},
    {"ScreenMaskBackGroundEx", Cmd_ScreenMaskBackGroundEx},
    {"ScreenBackGroundRnd", Cmd_ScreenBackGroundRnd},
    {"ScreenMaskBackGroundRnd", Cmd_ScreenMaskBackGroundRnd},
    {"StopScreen", Cmd_StopScreen},
    {"EraseScreen", Cmd_EraseScreen},
    {"ScrollBackGround", Cmd_ScrollBackGround},
    {"FadeOUT", Cmd_FadeOUT},
    {"FadeIN", Cmd_FadeIN},
    {"EffectFadeOut", Cmd_EffectFadeOut},
    {"EffectFadeIn", Cmd_EffectFadeIn},
    {"SetCharactor", Cmd_SetCharactor},
    {"EraseCharactor", Cmd_EraseCharactor},
    {"EraseCharaAll", Cmd_EraseCharaAll},
    {"ChangeCharactor", Cmd_ChangeCharactor},
    {"SetCharactorLst", Cmd_SetCharactorLst},
    {"ChangeCharactorLst", Cmd_ChangeCharactorLst},
    {"SetCharEffect", Cmd_SetCharEffect},
    {"EraseCharEffect", Cmd_EraseCharEffect},
    {"SetCharactorEx", Cmd_SetCharactorEx},
    {"SetCharaPartsEx", Cmd_SetCharaPartsEx},
    {"ChangeCharactorEx", Cmd_ChangeCharactorEx},
    {"ChangeCharaPartsEx", Cmd_ChangeCharaPartsEx},
    {"ShowCharactor", Cmd_ShowCharactor},
    {"ShowCharactorALL", Cmd_ShowCharactorALL},
    {"ShowCharactorChange", Cmd_ShowCharactorChange},
    {"ShowCharactorParts", Cmd_ShowCharactorParts},
    {"EraseCharactorEx", Cmd_EraseCharactorEx},
    {"EraseCharaAllEx", Cmd_EraseCharaAllEx},
    {"SetBuffer", Cmd_SetBuffer},
    {"SetNameWindow", Cmd_SetNameWindow},
    {"EraseNameWindow", Cmd_EraseNameWindow},
    {"LoadNameTemplate", Cmd_LoadNameTemplate},
    {"SetWindow", Cmd_SetWindow},
    {"HideMessageWindow", Cmd_HideMessageWindow},
    {"ShowMessageWindow", Cmd_ShowMessageWindow},
    {"SetWindowParts", Cmd_SetWindowParts},
    {"SetWindowColor", Cmd_SetWindowColor},
    {"SetWindowOption", Cmd_SetWindowOption},
    {"SetWindowEx", Cmd_SetWindowEx},
    {"ChangeWindow", Cmd_ChangeWindow},
    {"EraseWindowOption", Cmd_EraseWindowOption},
    {"EraseWindow", Cmd_EraseWindow},
    {"EraseMessageWindow", Cmd_EraseMessageWindow},
    {"SetMessage", Cmd_SetMessage},
    {"AddMessage", Cmd_AddMessage},
    {"SetFontPosition", Cmd_SetFontPosition},
    {"SetNamePosition", Cmd_SetNamePosition},
    {"EraseMessage", Cmd_EraseMessage},
    {"SetSelect", Cmd_SetSelect},
    {"SetFreeParts", Cmd_SetFreeParts},
    {"EraseFreeParts", Cmd_EraseFreeParts},
    {"LogReset", Cmd_LogReset},
    {"SetSelect++", Cmd_SetSelectPlusPlus},
    {"SetSelectEx", Cmd_SetSelectEx},
    {"SetSelectExM", Cmd_SetSelectExM},
    {"SetSelectCst", Cmd_SetSelectCst},
    {"SetSelectSingle", Cmd_SetSelectSingle},
    {"SetSelectTM", Cmd_SetSelectTM},
    {"SetSelectEx+", Cmd_SetSelectExPlus},
    {"SetObjParts", Cmd_SetObjParts},
    {"SetObjPartsLst", Cmd_SetObjPartsLst},
    {"EraseObjParts", Cmd_EraseObjParts},
    {"MoveObjParts", Cmd_MoveObjParts},
    {"SetEffect", Cmd_SetEffect},
    {"SetWait", Cmd_SetWait},
    {"LoadAnimeFile", Cmd_LoadAnimeFile},
    {"LoadAnimeBuffer", Cmd_LoadAnimeBuffer},
    {"StartAnime", Cmd_StartAnime},
    {"StopAnime", Cmd_StopAnime},
    {"SetBGM", Cmd_SetBGM},
    {"StopBGM", Cmd_StopBGM},
    {"SetSE", Cmd_SetSE},
    {"StopSE", Cmd_StopSE},
    {"SetRandSE", Cmd_SetRandSE},
    {"SetCV", Cmd_SetCV},
    {"SetCVEx", Cmd_SetCVEx},
    {"SetCVRandam", Cmd_SetCVRandam},
    {"StopCV", Cmd_StopCV},
    {"Anime_Setup", Cmd_Anime_Setup},
    {"Anime_Srart", Cmd_Anime_Srart},
    {"Anime_Wait", Cmd_Anime_Wait},
    {"GetModeFlag", Cmd_GetModeFlag},
    {"LoadJpegMovie", Cmd_LoadJpegMovie},
    {"CreateJpegData", Cmd_CreateJpegData},
    {"LoadJpegMovieEx", Cmd_LoadJpegMovieEx},
    {"EndTempMovie", Cmd_EndTempMovie},
    {"ReleaseJpegData", Cmd_ReleaseJpegData},
    {"LoadMovie", Cmd_LoadMovie},
    {"StartMovie", Cmd_StartMovie},
    {"LoadMovieEx", Cmd_LoadMovieEx},
    {"StartMovieEx", Cmd_StartMovieEx},
    {"StopMovie", Cmd_StopMovie},
    {"AltRock", Cmd_AltRock},
    {"EndMovie", Cmd_EndMovie},
    {"SetBackGroundFromTempMovie", Cmd_SetBackGroundFromTempMovie},
    {"SetBackGroundFromTempMovieEx", Cmd_SetBackGroundFromTempMovieEx},
    {"MoveAllEx", Cmd_MoveAllEx},
    {"MoveAllB", Cmd_MoveAllB},
    {"WaitEndFrame", Cmd_WaitEndFrame},
    {"SetBackGroundRandMovie", Cmd_SetBackGroundRandMovie},
    {"CheckRandMovie", Cmd_CheckRandMovie},
    {"StopTempMovie", Cmd_StopTempMovie},
    {"ResumeTempMovie", Cmd_ResumeTempMovie},
    {"ReleaseTempMovie", Cmd_ReleaseTempMovie},
    {"InitializeLine", Cmd_InitializeLine},
    {"InitializeLineEnd", Cmd_InitializeLineEnd},
    {"SetScriptState", Cmd_SetScriptState},
    {"RandScriptState", Cmd_RandScriptState},
    {"MovieScript_SetSound", Cmd_MovieScript_SetSound},
    {"LineStart", Cmd_LineStart},
    {"MovieScript_StopLine", Cmd_MovieScript_StopLine},
    {"MovieScript_StopALL", Cmd_MovieScript_StopALL},
    {"MovieScript_Randmize", Cmd_MovieScript_Randmize},
    {"MovieScript_SetWait", Cmd_MovieScript_SetWait},
    {"MovieScript_Wait", Cmd_MovieScript_Wait},
    {"MovieScript_SelectPlay", Cmd_MovieScript_SelectPlay},
    {"MovieScript_EndLoop", Cmd_MovieScript_EndLoop},
    {"MovieScript_SetReturnFrame", Cmd_MovieScript_SetReturnFrame},
    {"StartTempMovie", Cmd_StartTempMovie},
    {"SaveFakePoint", Cmd_SaveFakePoint},
    {"ReleaseFakePoint", Cmd_ReleaseFakePoint},
    {"StartPatrsEffect", Cmd_StartPatrsEffect},
    {"StartObjectAnime", Cmd_StartObjectAnime},
    {"EraseRoll", Cmd_EraseRoll},
    {"SetFlag", Cmd_SetFlag},
    {"EraseFlag", Cmd_EraseFlag},
    {"SetOmake", Cmd_SetOmake},
    {"EraseOmake", Cmd_EraseOmake},
    {"SetCount", Cmd_SetCount},
    {"AddCount", Cmd_AddCount},
    {"SumCount", Cmd_SumCount},
    {"RandCount", Cmd_RandCount},
    {"SubCount", Cmd_SubCount},
    {"SetLCount", Cmd_SetLCount},
    {"AddLCount", Cmd_AddLCount},
    {"SumLCount", Cmd_SumLCount},
    {"RandLCount", Cmd_RandLCount},
    {"CheckLCount", Cmd_CheckLCount},
    {"SubLCount", Cmd_SubLCount},
    {"GetLAverage", Cmd_GetLAverage},
    {"GetLOmake+", Cmd_GetLOmakePlus},
    {"SubCount+", Cmd_SubCountPlus},
    {"GetAverage", Cmd_GetAverage},
    {"GetOmake+", Cmd_GetOmakePlus},
    {"GetFlag", Cmd_GetFlag},
    {"CheckFlag", Cmd_CheckFlag},
    {"GetOmake", Cmd_GetOmake},
    {"GetCount", Cmd_GetCount},
    {"CheckCount", Cmd_CheckCount},
    {"ComCount", Cmd_ComCount},
    {"GetMultiFlag", Cmd_GetMultiFlag},
    {"SetButton", Cmd_SetButton},
    {"EraseButton", Cmd_EraseButton},
    {"SetMode", Cmd_SetMode},
    {"SetModeEx", Cmd_SetModeEx},
    {"SetCstMenuMode", Cmd_SetCstMenuMode},
    {"SetQldDialog", Cmd_SetQldDialog},
    {"SetTelopMode", Cmd_SetTelopMode},
    {"EndTelopMode", Cmd_EndTelopMode},
    {"SetTelopMessage", Cmd_SetTelopMessage},
    {"EraseTelopMessage", Cmd_EraseTelopMessage},
    {"ViewMode", Cmd_ViewMode},
    {"View", Cmd_View},
    {"MoveAll", Cmd_MoveAll},
    {"Reset", Cmd_Reset},
    {"Release", Cmd_Release},
    {"LoadScript", Cmd_LoadScript},
    {"SkipScript", Cmd_SkipScript},
    {"SetScriptPos", Cmd_SetScriptPos},
    {"CallScript", Cmd_CallScript},
    {"ReleaseScript", Cmd_ReleaseScript},
    {"LoadAdvScript", Cmd_LoadAdvScript},
    {"LoadSysScript", Cmd_LoadSysScript},
    {"ReadScript", Cmd_ReadScript},
    {"SetTitle", Cmd_SetTitle},
    {"SetMenu", Cmd_SetMenu},
    {"ResetMenu", Cmd_ResetMenu},
    {"SetRandMenu", Cmd_SetRandMenu},
    {"SetOptionSetup", Cmd_SetOptionSetup},
    {"SetSaveSysSetup", Cmd_SetSaveSysSetup},
    {"CloseSaveMenu", Cmd_CloseSaveMenu},
    {"OpenSaveMenu", Cmd_OpenSaveMenu},
    {"SetNameSystem", Cmd_SetNameSystem},
    {"SetInitialize", Cmd_SetInitialize},
    {"OpenFile", Cmd_OpenFile},
    {"SetURL", Cmd_SetURL},
    {"OpenExplore", Cmd_OpenExplore},
    {"SetMenubar", Cmd_SetMenubar},
    {"EraseMenubar", Cmd_EraseMenubar},
    {"SetChartMode", Cmd_SetChartMode},
    {"SetOptionSetting", Cmd_SetOptionSetting},
    {"CP_End", Cmd_CP_End},
    {"SetCharaMode", Cmd_SetCharaMode},
    {"SetFullLogMode", Cmd_SetFullLogMode},
    {"AutoSave", Cmd_AutoSave},
    {"System_Skip", Cmd_System_Skip},
    {"System_Lock", Cmd_System_Lock},
    {"System_UnLock", Cmd_System_UnLock},
    {"WriteLogFile", Cmd_WriteLogFile},
    {"SetSpriteEx", Cmd_SetSpriteEx},
    {"CreateFreeSpace", Cmd_CreateFreeSpace},
    {"SetSystemSE", Cmd_SetSystemSE},
    {"SetupRChart", Cmd_SetupRChart},
    {"SetSysFontColor", Cmd_SetSysFontColor},
    {"Game_END", Cmd_Game_END},
};

namespace {

// The lookup copy of a table row. Holding the name as a view means its length is measured once,
// when the copy is built, and not again at each comparison.
struct SortedEntry {
    // Points into the string literals of g_CommandTable, which live as long as the program, so the
    // view cannot dangle.
    std::string_view name;
    CommandHandler handler;
};

// The copy is a function-local static: the lambda runs once, on the first call, and C++ makes
// other threads that arrive meanwhile wait for it. Later calls only return the reference.
// g_CommandTable holds nothing but addresses fixed before any code runs, so even a lookup made
// during static initialization finds it filled.
const std::array<SortedEntry, SCRIPT_COMMAND_COUNT>& SortedCommands() {
    static const std::array<SortedEntry, SCRIPT_COMMAND_COUNT> sorted = [] {
        std::array<SortedEntry, SCRIPT_COMMAND_COUNT> entries{};
        for (int i = 0; i < SCRIPT_COMMAND_COUNT; ++i) {
            entries[i] = {g_CommandTable[i].name, g_CommandTable[i].handler};
        }
        // string_view orders by byte value, and a name that begins a longer one comes first:
        // "SetSelect", "SetSelect++", "SetSelectCst", "SetSelectEx", "SetSelectEx+",
        // "SetSelectExM". FindCommandHandler must search by this same order; changing the
        // comparison in only one of the two places would make the binary search miss names.
        std::sort(entries.begin(), entries.end(),
                  [](const SortedEntry& a, const SortedEntry& b) { return a.name < b.name; });
        return entries;
    }();
    return sorted;
}

} // namespace

// The match is exact: case and spaces count, so neither "setflag" nor "SetFlag " finds "SetFlag".
// Halving the range at each step takes about eight comparisons for 213 names. The first call also
// pays for building the sorted copy.
CommandHandler FindCommandHandler(std::string_view name) {
    const auto& sorted = SortedCommands();
    // Finds the first entry that is not less than the name: the match itself, or the place where
    // it would stand. The comparison mixes two types, and lower_bound passes the entry first and
    // the searched name second.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                               [](const SortedEntry& e, std::string_view n) { return e.name < n; });
    // Both tests are needed, the end test first because end() must not be dereferenced. "setflag"
    // sorts after the whole table, whose names begin with capitals, and gives end(). "SetSelectZ"
    // stops at "SetSpriteEx" and an empty name at "AddCount", and the name comparison refuses
    // both.
    if (it == sorted.end() || it->name != name) {
        return nullptr;
    }
    return it->handler;
}

// When RunScriptCommand calls this, g_ScriptPointer already stands on the command's ';' and the
// command is counted, so a handler that jumps can simply overwrite both. The record is a local of
// the caller, so a handler must copy whatever it needs after it returns.
int32_t DispatchCommand(const ScriptCommand& cmd) {
    CommandHandler handler = FindCommandHandler(cmd.name);
    // "CP_Start" has no row in the table: it is the marker that FindCallPoint searches for, and a
    // script that runs into one passes it through here as an unknown name.
    return handler ? handler(cmd) : CMD_YIELD;
}

// Fills by hand the record that ParseCommandAt would deliver and sends it through the normal
// lookup. g_ScriptPointer is not set here, so a test of a command that reads or moves the script
// position must prepare it first. The name and the strings must not be null, since strncpy reads
// them.
int32_t RunCommandForTest(const char* name, std::initializer_list<int32_t> ints,
                          std::initializer_list<const char*> strings) {
    ScriptCommand cmd;
    // Arguments that are not given stay 0 or empty, as after a parse. The zero fill also supplies
    // the terminators: strncpy writes none when the source reaches its limit, and the limits below
    // leave the last byte of each field alone.
    std::memset(&cmd, 0, sizeof cmd);
    std::strncpy(cmd.name, name, SCRIPT_NAME_SIZE - 1);
    int i = 0;
    for (int32_t value : ints) {
        // Extra values are dropped as in the parser, and i stops at SCRIPT_INT_ARGS. The list {7,
        // 8} gives ints[0] = 7, ints[1] = 8 and zeros after them.
        if (i < SCRIPT_INT_ARGS) {
            cmd.ints[i++] = value;
        }
    }
    // Strings are numbered apart from the integers, so the index starts again.
    i = 0;
    for (const char* text : strings) {
        if (i < SCRIPT_STRING_ARGS) {
            // A long text is cut at the same length that the parser allows a literal.
            std::strncpy(cmd.strings[i++], text, SCRIPT_STRING_SIZE - 1);
        }
    }
    // An unknown name gives CMD_YIELD here too, so that result alone does not prove that a handler
    // ran.
    return DispatchCommand(cmd);
}
