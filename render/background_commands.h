#pragma once
// Background commands of the script: show, erase, cross-fade, wipe and rule-fade the
// background, pick it at random, scroll a new one in, fade the whole screen to a picture
// and back, and run a background slideshow.
#include <cstdint>

#include "script/script.h"

// The slideshow (record 30) advances only while this is 1.
extern uint8_t g_SlideshowRunning;
// Counts the slideshow's arming and erasing: a picture loaded for an earlier slideshow is
// dropped.
extern uint32_t g_SlideshowArms;
// Slideshow modes in record 30's kind.
constexpr int32_t SLIDESHOW_SEQUENTIAL = 0x2;
constexpr int32_t SLIDESHOW_RULE = 0x4;
constexpr int32_t SLIDESHOW_MASKED = 0x10;
constexpr int32_t SLIDESHOW_RANDOM = 0x20;
constexpr int32_t SLIDESHOW_BONUS_SEQUENCE = 0x100;
constexpr int32_t SLIDESHOW_BONUS_RANDOM = 0x200;

// A bonus entry; one outside its table counts as not set.
bool BonusSet(int64_t row, int64_t entry);

// Record 27 kinds of the rule kind arguments 0..4 (the background rule fades, and the
// reveal of "EffectFadeOut" in parameter record 10).
constexpr int32_t RULE_KINDS_REVEAL[5] = {0x2, 0x4, 0x12, 0x14, 0x8};
// Parameter record 10 kinds of "EffectFadeIn" (the conceal).
constexpr int32_t RULE_KINDS_CONCEAL[5] = {0x200, 0x400, 0x1200, 0x1400, 0x800};

CommandResult Cmd_SetBackGround(const ScriptCommand& cmd);           // "SetBackGround"
CommandResult Cmd_EraseBackGround(const ScriptCommand& cmd);         // "EraseBackGround"
CommandResult Cmd_ChangeBackGround(const ScriptCommand& cmd);        // "ChangeBackGround"
CommandResult Cmd_EffectBackGround(const ScriptCommand& cmd);        // "EffectBackGround"
CommandResult Cmd_SetBGRandam(const ScriptCommand& cmd);             // "SetBGRandam"
CommandResult Cmd_EffectBGRandam(const ScriptCommand& cmd);          // "EffectBGRandam"
CommandResult Cmd_ScreenBackGround(const ScriptCommand& cmd);        // "ScreenBackGround"
CommandResult Cmd_ScreenMaskBackGround(const ScriptCommand& cmd);    // "ScreenMaskBackGround"
CommandResult Cmd_ScreenMaskBackGroundEx(const ScriptCommand& cmd);  // "ScreenMaskBackGroundEx"
CommandResult Cmd_ScreenBackGroundRnd(const ScriptCommand& cmd);     // "ScreenBackGroundRnd"
CommandResult Cmd_ScreenMaskBackGroundRnd(const ScriptCommand& cmd); // "ScreenMaskBackGroundRnd"
CommandResult Cmd_StopScreen(const ScriptCommand& cmd);              // "StopScreen"
CommandResult Cmd_EraseScreen(const ScriptCommand& cmd);             // "EraseScreen"
CommandResult Cmd_ScrollBackGround(const ScriptCommand& cmd);        // "ScrollBackGround"
CommandResult Cmd_FadeOUT(const ScriptCommand& cmd);                 // "FadeOUT"
CommandResult Cmd_FadeIN(const ScriptCommand& cmd);                  // "FadeIN"
CommandResult Cmd_EffectFadeOut(const ScriptCommand& cmd);           // "EffectFadeOut"
CommandResult Cmd_EffectFadeIn(const ScriptCommand& cmd);            // "EffectFadeIn"
