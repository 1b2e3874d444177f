// The screen-description container and command syntax shared by every reader.
#include "screens/screen_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archive/archive_index.h"
#include "archive/formats.h"
#include "platform/paths.h"
#include "shell/errors.h"

namespace {

// Reads the argument text from `pos` (just past the "(") up to the ";": a digit makes the
// current argument a x 10 + d (in unsigned 32 bits), a "," moves to the next one, anything
// else is ignored; arguments past `argCount` are dropped. False when the section ends first.
bool ReadArguments(const char* text, size_t size, size_t& pos, int32_t* args, int argCount) {
    int index = 0;
    uint32_t value = 0;
    while (pos < size) {
        const char c = text[pos++];
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<uint32_t>(c - '0');
            if (index < argCount) {
                args[index] = static_cast<int32_t>(value);
            }
        } else if (c == ',') {
            ++index;
            value = 0;
        } else if (c == ';') {
            return true;
        }
    }
    return false;
}

// Copies a name character, keeping at most SCREEN_NAME_BYTES - 1 of them.
void KeepNameChar(char* name, size_t& length, char c) {
    if (length + 1 < static_cast<size_t>(SCREEN_NAME_BYTES)) {
        name[length++] = c;
    }
}

// Skips to the character after the next "%"; false at a "$" or the end.
bool SkipToCommand(const char* text, size_t size, size_t& pos) {
    while (pos < size) {
        const char c = text[pos++];
        if (c == '$') {
            return false;
        }
        if (c == '%') {
            return true;
        }
    }
    return false;
}

// The top-level form: the name runs to "(" whatever it holds. False at the section's end.
bool ReadTopLevelCommand(ScreenCursor& cursor, char* name, int32_t* args, int argCount) {
    const char* text = cursor.section.text;
    const size_t size = cursor.section.size;
    if (!SkipToCommand(text, size, cursor.pos)) {
        return false;
    }
    size_t length = 0;
    bool open = false;
    while (cursor.pos < size) {
        const char c = text[cursor.pos++];
        if (c == '(') {
            open = true;
            break;
        }
        KeepNameChar(name, length, c);
    }
    name[length] = '\0';
    std::memset(args, 0, sizeof(int32_t) * static_cast<size_t>(argCount));
    return open && ReadArguments(text, size, cursor.pos, args, argCount);
}

} // namespace

bool ReadScreenFile(std::vector<uint8_t>* image) {
    image->clear();
    uint32_t size = 0;
    FILE* file =
        DataFileSize(SCREEN_FILE_NAME, &size) ? OpenDataFile(SCREEN_FILE_NAME, "rb") : nullptr;
    if (file == nullptr) {
        ReportArchiveOpenError(SCREEN_FILE_ERROR);
        return false;
    }
    image->resize(size);
    uint32_t read = 0;
    for (int c; read < size && (c = std::fgetc(file)) != EOF; ++read) {
        (*image)[read] = static_cast<uint8_t>(c) ^ PositionScrambleByte(read);
    }
    std::fclose(file);
    image->resize(read); // a file that shrank while it was read holds what was read
    return true;
}

bool FindScreenSection(const std::vector<uint8_t>& image, int32_t section, ScreenText* out) {
    ArchiveItem item{};
    if (section < 0 || image.empty() ||
        !LocateMemoryItem(image.data(), image.size(), ARCHIVE_KIND_A,
                          static_cast<uint32_t>(section), &item) ||
        item.start > image.size() || item.end > image.size() || item.end < item.start) {
        return false;
    }
    out->text = reinterpret_cast<const char*>(image.data()) + item.start;
    out->size = static_cast<size_t>(item.end - item.start);
    return true;
}

void RunScreenCommands(ScreenCursor& cursor, const ScreenCommand* table, size_t count,
                       int argCount) {
    char name[SCREEN_NAME_BYTES];
    int32_t args[SCREEN_ARGS];
    if (argCount > SCREEN_ARGS) {
        argCount = SCREEN_ARGS;
    }
    while (!cursor.ended) {
        if (!ReadTopLevelCommand(cursor, name, args, argCount)) {
            cursor.ended = true;
            break;
        }
        for (size_t i = 0; i < count; ++i) {
            if (std::strcmp(name, table[i].name) == 0) {
                table[i].run(cursor, args);
                break;
            }
        }
    }
}

bool RunScreenSection(int32_t section, const ScreenCommand* table, size_t count, int argCount,
                      void* context) {
    std::vector<uint8_t> image;
    if (!ReadScreenFile(&image)) {
        return false;
    }
    ScreenCursor cursor;
    cursor.context = context;
    if (FindScreenSection(image, section, &cursor.section)) {
        RunScreenCommands(cursor, table, count, argCount);
    }
    return true;
}

int32_t ReadMenuCommand(const char* text, size_t size, int32_t* args, int argCount, char* name) {
    size_t pos = 0;
    if (!SkipToCommand(text, size, pos)) {
        return -1;
    }
    size_t length = 0;
    bool open = false;
    bool closed = false;
    while (pos < size) {
        const char c = text[pos++];
        if (c == '(') {
            open = true;
            break;
        }
        if (c == ';') {
            closed = true;
            break;
        }
        KeepNameChar(name, length, c);
    }
    name[length] = '\0';
    args[0] = 0;
    if (open) {
        closed = ReadArguments(text, size, pos, args, argCount);
    }
    return closed ? static_cast<int32_t>(pos) : -1;
}

int32_t ReadQuotedNumbers(const ScreenText& section, int32_t* values, int32_t capacity) {
    const char* text = section.text;
    const size_t size = section.size;
    size_t pos = 0;
    if (!SkipToCommand(text, size, pos)) {
        return 0;
    }
    while (pos < size && text[pos] != '(') {
        ++pos;
    }
    int32_t stored = 0;
    bool quoted = false;
    bool any = false;   // the current value has begun
    bool minus = false; // it has a leading "-"
    int64_t value = 0;
    auto finish = [&] {
        if (any && stored < capacity) {
            const int64_t v = value > INT32_MAX ? INT32_MAX : value;
            values[stored++] = static_cast<int32_t>(minus ? -v : v);
        }
        any = false;
        minus = false;
        value = 0;
    };
    for (; pos < size && text[pos] != ';'; ++pos) {
        const char c = text[pos];
        if (c == '"') {
            if (quoted) {
                finish();
            }
            quoted = !quoted;
        } else if (!quoted) {
            continue;
        } else if (c == ',') {
            finish();
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (value < INT32_MAX) { // a longer run of digits reads as the largest value
                value = value * 10 + (c - '0');
            }
        } else if (c == '-' && !any) {
            minus = true;
        }
    }
    return stored;
}
