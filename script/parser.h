#pragma once
// The command parser: "%Name(arguments);" read from a byte range that it never leaves.
#include <cstdint>

#include "script/script.h"

// Reads the name after a '%' at p: the bytes up to the first '(' (at most 63 of them are
// kept). Returns the position of the '(' or `end` when there is none.
const uint8_t* ReadCommandName(const uint8_t* p, const uint8_t* end, char* name);

// Reads the arguments from p (on the '(') up to the first ';'. Digits build the current
// integer, ',' and '-' move to the next one ('-' makes it negative, applied at the next ',').
// With `strings` a double-quoted literal goes to the next string argument, and the closing
// quote and the byte after it are passed over; without, quotes are ordinary bytes. Values past
// the 10 integers, the 6 strings or 199 bytes of a string are dropped. Returns the position of
// the ';' or `end`.
const uint8_t* ReadCommandArguments(const uint8_t* p, const uint8_t* end, ScriptCommand* cmd,
                                    bool strings);

// Clears the fields that a parse fills.
void ClearScriptCommand(ScriptCommand* cmd);

// Parses the next command at or after *p. On success *p stands on its ';'. When the range
// holds no complete command (no '%', '(' or ';' before `end`), *p = end and false.
bool ParseCommandAt(const uint8_t** p, const uint8_t* end, ScriptCommand* cmd);
