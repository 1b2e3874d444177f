#pragma once
// The screen-description file "data06.odn": a position-scrambled kind-A archive of numbered
// sections, each a list of commands "%Name(a0,a1,...);" ended by "$". One loop reads the
// commands of a section and runs each through its reader's command table; the menu reader's
// If blocks read their commands with the lenient ReadMenuCommand.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr const char* SCREEN_FILE_NAME = "data06.odn";
constexpr uint32_t SCREEN_FILE_ERROR = 0x17854606u;
// A command name holds at most 255 characters; longer names are cut.
constexpr int SCREEN_NAME_BYTES = 256;
// Arguments kept per command: the menu, chart, window-layout and most readers keep 20, the
// option and save readers 16, commands of nested If blocks 10. Surplus arguments are dropped.
constexpr int SCREEN_ARGS = 20;
constexpr int SCREEN_ARGS_SHORT = 16;
constexpr int SCREEN_BLOCK_ARGS = 10;

// The whole file, unscrambled. A file that cannot be opened is the archive-open failure
// (g_QuitRequest and the error box); false then.
bool ReadScreenFile(std::vector<uint8_t>* image);
// Section `section` of an unscrambled image: its bytes run up to the next item's start (or the
// end of the image). False when the index has no such item.
struct ScreenText {
    const char* text = nullptr;
    size_t size = 0;
};
bool FindScreenSection(const std::vector<uint8_t>& image, int32_t section, ScreenText* out);

// A read position in a section. `ended` once a "$" or the section's end was met.
struct ScreenCursor {
    ScreenText section;
    size_t pos = 0;
    bool ended = false;
    void* context = nullptr; // the reader's own state, for its commands
};

// One command of a reader: its exact name and what it does with the arguments.
using ScreenCommandFn = void (*)(ScreenCursor& cursor, const int32_t* args);
struct ScreenCommand {
    const char* name;
    ScreenCommandFn run;
};

// The command loop: from the cursor, each "%Name(...);" is read (the name ends only at "("),
// its `argCount` arguments cleared and read, and the command of that name run (unknown names
// are ignored), until a "$" or the section's end. A command cut off by the end is not run.
void RunScreenCommands(ScreenCursor& cursor, const ScreenCommand* table, size_t count,
                       int argCount);
// Reads the file, finds the section and runs the loop over it with `context`. False only when
// the file cannot be opened; a section the file does not hold does nothing.
bool RunScreenSection(int32_t section, const ScreenCommand* table, size_t count, int argCount,
                      void* context);

// The lenient reader of If blocks: skips to the next "%" (-1 when a "$" or the end comes
// first), copies the name up to the first "(" or ";", and reads up to `argCount` arguments
// when the name ended at "(". args[0] is cleared; the caller clears the others it uses.
// Returns every character consumed, the "%" and the ";" included, or -1 when the section
// ends inside the command.
int32_t ReadMenuCommand(const char* text, size_t size, int32_t* args, int argCount, char* name);

// The first command of a section in its quoted form: from the "(" after its name up to the
// ";", every double-quoted text is a comma-separated list of decimal numbers. Stores at most
// `capacity` of them and returns how many were stored.
int32_t ReadQuotedNumbers(const ScreenText& section, int32_t* values, int32_t capacity);
