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

// How a reader other than the interpreter reads the argument text.
enum ArgumentStrings {
    ARGUMENT_STRINGS_AS_BYTES, // quotes are ordinary bytes
    ARGUMENT_STRINGS_KEPT,     // each literal goes to the next string, up to `strings` of them
    ARGUMENT_STRINGS_SAME,     // every literal overwrites string 0
    ARGUMENT_STRINGS_SKIPPED,  // literals are stepped over and kept nowhere
};
struct ArgumentMode {
    bool minusIgnored; // '-' is passed over: 3-5 reads as 35
    ArgumentStrings stringHandling;
    int32_t strings; // strings kept (ARGUMENT_STRINGS_KEPT), at most SCRIPT_STRING_ARGS
};
// ReadCommandArguments with a mode; the interpreter's mode is {false, KEPT, 6}.
const uint8_t* ReadCommandArgumentsAs(const uint8_t* p, const uint8_t* end, ScriptCommand* cmd,
                                      const ArgumentMode& mode);

// Clears the fields that a parse fills.
void ClearScriptCommand(ScriptCommand* cmd);

// Parses the next command at or after *p. On success *p stands on its ';'. When the range
// holds no complete command (no '%', '(' or ';' before `end`), *p = end and false.
bool ParseCommandAt(const uint8_t** p, const uint8_t* end, ScriptCommand* cmd);
