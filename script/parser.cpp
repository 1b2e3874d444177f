/*
 * Turns script text into command records by scanning bytes up to a given end, without allocating.
 * ParseCommandAt clears the record, finds the next '%' and passes the text to ReadCommandName,
 * then to ReadCommandArguments, which calls ReadCommandArgumentsAs with a fixed mode. Each step
 * returns the position where the next one starts, and a return of end means an incomplete command.
 * Code that calls the readers directly must clear the record itself, because they write only the
 * fields they meet.
 */
#include "script/parser.h"

#include <algorithm>
#include <cstring>

const uint8_t* ReadCommandName(const uint8_t* p, const uint8_t* end, char* name) {
    const void* found = std::memchr(p, '(', static_cast<size_t>(end - p));
    const uint8_t* open = found ? static_cast<const uint8_t*>(found) : end;
    size_t length = static_cast<size_t>(open - p);
    if (length > SCRIPT_NAME_SIZE - 1) {
        length = SCRIPT_NAME_SIZE - 1;
    }
    // A long name is cut, but the position returned is still that of the real '(', so the
    // arguments are read from the right place.
    std::memcpy(name, p, length);
    name[length] = '\0';
    return open;
}

void ClearScriptCommand(ScriptCommand* cmd) {
    cmd->name[0] = '\0';
    for (int32_t& value : cmd->ints) {
        value = 0;
    }
    for (auto& text : cmd->strings) {
        // Only the first byte is reset, so a string must be read no further than its terminator.
        text[0] = '\0';
    }
}

const uint8_t* ReadCommandArguments(const uint8_t* p, const uint8_t* end, ScriptCommand* cmd,
                                    bool strings) {
    const ArgumentMode mode = {false, strings ? ARGUMENT_STRINGS_KEPT : ARGUMENT_STRINGS_AS_BYTES,
                               SCRIPT_STRING_ARGS};
    return ReadCommandArgumentsAs(p, end, cmd, mode);
}

const uint8_t* ReadCommandArgumentsAs(const uint8_t* p, const uint8_t* end, ScriptCommand* cmd,
                                      const ArgumentMode& mode) {
    const int stringLimit = std::clamp(mode.strings, 0, SCRIPT_STRING_ARGS);
    // Integers are built in unsigned arithmetic: an overlong number wraps instead of
    // overflowing.
    uint32_t value = 0;
    int slot = 0;
    bool negative = false;
    int text = 0;
    auto store = [&]() {
        if (slot < SCRIPT_INT_ARGS) {
            cmd->ints[slot] = static_cast<int32_t>(value);
        }
    };
    while (p < end) {
        uint8_t c = *p;
        if (c == ';') {
            store();
            return p;
        }
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<uint32_t>(c - '0');
        } else if (c == ',') {
            if (value != 0 && negative) {
                value = 0u - value;
            }
            store();
            ++slot;
            value = 0;
            negative = false;
        } else if (c == '-' && !mode.minusIgnored) {
            // A '-' closes the current integer just as ',' does: (3-5,7); stores 3 at the '-', -5
            // at the ',' and 7 at the ';'.
            store();
            ++slot;
            value = 0;
            negative = true;
        } else if (c == '"' && mode.stringHandling != ARGUMENT_STRINGS_AS_BYTES) {
            // In ("a",5); the comma after the literal is passed over unseen, so 5 becomes integer
            // 0, not integer 1.
            const uint8_t* start = p + 1;
            const void* found = std::memchr(start, '"', static_cast<size_t>(end - start));
            const uint8_t* close = found ? static_cast<const uint8_t*>(found) : end;
            if (mode.stringHandling == ARGUMENT_STRINGS_SAME) {
                text = 0;
            }
            const bool keep =
                (mode.stringHandling == ARGUMENT_STRINGS_KEPT && text < stringLimit) ||
                mode.stringHandling == ARGUMENT_STRINGS_SAME;
            if (keep) {
                size_t length = static_cast<size_t>(close - start);
                if (length > SCRIPT_STRING_SIZE - 1) {
                    length = SCRIPT_STRING_SIZE - 1;
                }
                std::memcpy(cmd->strings[text], start, length);
                cmd->strings[text][length] = '\0';
                ++text;
            }
            if (close == end) {
                break;
            }
            // The closing quote and the byte after it are not examined.
            p = (end - close > 2) ? close + 2 : end;
            continue;
        }
        // Other bytes, such as brackets and spaces, are ignored, so "1 2" reads as 12.
        ++p;
    }
    store();
    return end;
}

bool ParseCommandAt(const uint8_t** p, const uint8_t* end, ScriptCommand* cmd) {
    const uint8_t* at = *p;
    ClearScriptCommand(cmd);
    if (at == nullptr || at >= end) {
        *p = end;
        return false;
    }
    const void* found = std::memchr(at, '%', static_cast<size_t>(end - at));
    if (found == nullptr) {
        *p = end;
        return false;
    }
    at = ReadCommandName(static_cast<const uint8_t*>(found) + 1, end, cmd->name);
    if (at == end) {
        *p = end;
        return false;
    }
    at = ReadCommandArguments(at, end, cmd, true);
    *p = at;
    // After a failure *p is end, so the next call fails at once.
    return at != end;
}
