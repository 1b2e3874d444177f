#pragma once
// The script interpreter: the two script images, the shared read position, the parsed
// command, the result values and the script variables.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// ---- Script images ----

enum ScriptImageId : uint8_t {
    SCRIPT_IMAGE_SYSTEM = 0,   // "data02.odn"
    SCRIPT_IMAGE_SCENARIO = 1, // "data03.odn"
};

// One script file held in memory, descrambled: an index of 16-byte entries, then the text.
struct ScriptImage {
    std::vector<uint8_t> bytes;
    const uint8_t* Begin() const { return bytes.empty() ? nullptr : bytes.data(); }
    const uint8_t* End() const { return bytes.empty() ? nullptr : bytes.data() + bytes.size(); }
};

extern ScriptImage g_SystemScriptImage;
extern ScriptImage g_ScenarioScriptImage;

// Start (the index) and end of the current image; every scan stops at g_ScriptImageEnd.
extern const uint8_t* g_ScriptImageBase;
extern const uint8_t* g_ScriptImageEnd;
// The current read position inside the current image (null before loading).
extern const uint8_t* g_ScriptPointer;
// The caller's read position while a called scene runs, else null.
extern const uint8_t* g_CallReturnPointer;
extern uint8_t g_CurrentImage; // a ScriptImageId

// Reads "data02.odn" and "data03.odn"; the system image becomes current. False when a file
// could not be read (the archive-open box has been shown and g_QuitRequest set).
bool LoadScriptImages();
// Test seam: takes two descrambled images (index + text) instead of the files.
void LoadScriptImagesFromMemory(std::string_view system, std::string_view scenario);
void FreeScriptImages();

bool SelectScriptImage(int32_t image); // 0 system, anything else scenario
uint8_t GetScriptImage();
// A script number beyond the index leaves the pointer where it is and returns false.
bool GoToScript(int32_t script);
// Just past the n-th next '%' (n <= 0: nothing); stops at the image end.
bool SkipCommands(int32_t count);
// Just past the n-th next byte c (n <= 0: nothing); stops at the image end.
bool SkipPastCharacter(uint8_t c, int32_t count);
bool SetScriptPointer(const uint8_t* p);
// Back to the caller of "CallScript", in the image that holds its position (made current);
// with no caller the image and the pointer stay as they are.
bool RestoreCallerPosition();

// Where script n of an image starts; false when n is not listed in its index or its offset
// lies outside the image.
bool FindScriptStart(int32_t image, int32_t script, const uint8_t** start);
// Number of scripts in the index of an image (entries before the terminator).
int32_t ScriptCountOf(const ScriptImage& image);

// ---- Commands ----

constexpr int SCRIPT_NAME_SIZE = 64; // 63 bytes + NUL
constexpr int SCRIPT_INT_ARGS = 10;
constexpr int SCRIPT_STRING_ARGS = 6;
constexpr int SCRIPT_STRING_SIZE = 200; // 199 bytes + NUL

struct ScriptCommand {
    char name[SCRIPT_NAME_SIZE];
    int32_t ints[SCRIPT_INT_ARGS];
    char strings[SCRIPT_STRING_ARGS][SCRIPT_STRING_SIZE];
};

enum CommandResult : int32_t {
    CMD_YIELD = 0,        // run no further command in this frame
    CMD_CONTINUE = 1,     // done; a skip loop may run the next command at once
    CMD_STOP_SKIP = 2,    // leave skip mode
    CMD_ADVANCE_PAGE = 3, // the driver performs a left click at once
    CMD_SKIP_STOP = 16,   // only from RunSkipCommand: the fast-skip run stops
};

// Commands parsed since the current script was entered.
extern int32_t g_CommandCounter;
// Current script number (row of g_ReadFlags) and messages passed in it (column).
extern int32_t g_ScriptNumber;
extern int32_t g_MessageIndex;

struct CallFrame {
    uint8_t inCall;
    int32_t callerScript;
    int32_t callerCounter;
    int32_t callerMessage;
    int32_t calledScript;
};
extern CallFrame g_CallFrame;

// ---- Per-frame budget ----
// Commands one frame may parse, across the skip loop and every nested "ReadScript". A frame
// that reaches it ends, and the next frame continues where the script stopped.
constexpr int32_t FRAME_COMMAND_BUDGET = 10000;
// On the real clock a frame also ends once its commands have held the main thread this long,
// however few they were. The manual clock (tests, the headless player) leaves the count alone
// in force, so that a run's trace does not depend on the speed of the machine.
constexpr uint32_t FRAME_TIME_BUDGET_MS = 250;
// The command budget a frame opens with (FRAME_COMMAND_BUDGET; the fuzz targets lower it so
// that one input of many looping frames stays quick under the sanitizers).
extern int32_t g_FrameCommandBudget;

// Each RunFrame opens the budget anew before it steps the script and closes it after. Outside
// a frame (a test or benchmark that calls the interpreter itself) nothing is limited.
void BeginFrameBudget();
void EndFrameBudget();
// One command parsed.
void ChargeFrameBudget();
// True once the frame has used its budget; the loops that run commands stop there.
bool FrameBudgetSpent();

// Parses and runs the next command; the argument is not used.
int32_t RunScriptCommand(int32_t unused = 0);
// The fast-skip interpreter.
int32_t RunSkipCommand();
// False while RunSkipCommand is a stand-in: Ctrl then runs the normal interpreter's skip loop.
bool FastSkipBuilt();

// Called after each parse, before the command runs (null: no trace).
using CommandTraceHook = void (*)(const ScriptCommand&);
extern CommandTraceHook g_CommandTraceHook;

// ---- Script variables ----

constexpr int GAME_FLAG_COUNT = 100;
constexpr int COUNTER_COUNT = 100;
constexpr int LONG_COUNTER_COUNT = 10;
constexpr int BONUS_ROWS = 3;
constexpr int BONUS_ENTRIES = 1024;

extern uint8_t g_GameFlags[GAME_FLAG_COUNT];
extern uint8_t g_Counters[COUNTER_COUNT];
extern int32_t g_LongCounters[LONG_COUNTER_COUNT];
extern uint8_t g_BonusTable[BONUS_ROWS][BONUS_ENTRIES];
