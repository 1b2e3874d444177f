#pragma once
// Message and name commands of the script: the name plate, the message text and its reveal,
// additions to a message, the text and name positions, and the clearing of both.
#include <cstdint>

#include "render/effect_kinds.h"
#include "script/script.h"

// The text origin set by "SetFontPosition" or a window layout (x, stored y); saved with a game.
struct FontPosition {
    int32_t x;
    int32_t y;
};
extern uint8_t g_FontPositionSet;
extern FontPosition g_FontPosition;
// 1 while name plates come from the name archive instead of the name atlas.
extern uint8_t g_NameSystemOn;

// Kinds of the text record (record 6) that the commands set.
constexpr int32_t TEXT_KIND_HIDDEN = 0;
constexpr int32_t TEXT_KIND_COMPLETE = 1;
// Kinds of the name-plate record (record 8).
constexpr int32_t NAME_KIND_FADING_IN = 2;
constexpr int32_t NAME_KIND_FADING_OUT = 4;

// Cells the reveal shows at most: "SetMessage" keeps 79, longer texts and "AddMessage" 78.
constexpr int32_t REVEAL_CELL_LIMIT = 78;

// The source cell of name `nameId` on a name plate of width x height cells, five names a
// row: computed wide and held to the int32 range, so every id gives a defined cell.
void NamePlateSource(int32_t nameId, int32_t width, int32_t height, int32_t* sourceX,
                     int32_t* sourceY);

struct EffectSlot;
// The name plate of name `nameId` as "SetNameWindow" places it (p0..p5): the layout's place,
// or that of window-layout record 16 when it is enabled, and the name's cell of the atlas.
void PlaceNamePlate(EffectSlot& slot, int32_t nameId);
// The text origin as "SetMessage" places it: window-layout record 15 when it is enabled, else
// the position of "SetFontPosition", else the layout's x.
void PlaceMessageText(EffectSlot& slot);

// Lays a new message's text out into the text mask with no wait marks (full-width spaces
// become "/s" in place): its cell count for the reveal, 79 at most and 78 for longer texts.
int32_t LayOutNewMessageText(char* text);
// The reveal of a new message of `cells` cells in the text record: shown at once (kind 1, no
// active effect) in skip mode or with Ctrl held, which returns true; else every cell at once
// for read text (unless read text is revealed too) or in the replay mode, else the time per
// cell of the text-speed option.
bool ApplyMessageReveal(EffectSlot& slot, int32_t cells);

// Fills g_TextImage, the colour the text mask is laid through, with one colour.
void FillTextImage(uint8_t blue, uint8_t green, uint8_t red);

CommandResult Cmd_SetNameWindow(const ScriptCommand& cmd);    // "SetNameWindow"
CommandResult Cmd_EraseNameWindow(const ScriptCommand& cmd);  // "EraseNameWindow"
CommandResult Cmd_LoadNameTemplate(const ScriptCommand& cmd); // "LoadNameTemplate"
CommandResult Cmd_SetMessage(const ScriptCommand& cmd);       // "SetMessage"
CommandResult Cmd_AddMessage(const ScriptCommand& cmd);       // "AddMessage"
CommandResult Cmd_SetFontPosition(const ScriptCommand& cmd);  // "SetFontPosition"
CommandResult Cmd_SetNamePosition(const ScriptCommand& cmd);  // "SetNamePosition"
CommandResult Cmd_EraseMessage(const ScriptCommand& cmd);     // "EraseMessage"
CommandResult Cmd_LogReset(const ScriptCommand& cmd);         // "LogReset"
