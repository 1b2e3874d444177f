#pragma once
// The confirmation box: the Yes/No question drawn over a frozen picture of the screen. The
// question and the buttons are pictures of the box art (background 29 of "Data00.odn").
#include <cstdint>

// What the box asks; the question strip shown is the kind % 10.
enum ConfirmKind : int32_t {
    CONFIRM_NONE = 0,
    CONFIRM_TITLE = 1,         // return to the title
    CONFIRM_QUIT = 2,          // quit the program
    CONFIRM_GALLERY_SAVE = 4,  // load the save of a gallery entry (argument: MenuItem index)
    CONFIRM_TITLE_PLAY = 5,    // return to the title from play
    CONFIRM_BONUS_FOLDER = 6,  // retry opening the bonus folder
    CONFIRM_TITLE_SPECIAL = 7, // kind 5 while the special flag is set
    CONFIRM_SAVE_SLOT = 13,    // save into a slot of the save screen (argument: area)
    CONFIRM_LOAD_SLOT = 14,    // load a slot of the save screen (argument: area)
    CONFIRM_QUICK_LOAD = 24,   // quick load
};

// The box's layout in the 800 x 600 frame (game coordinates, top-down, inclusive). In the
// 640 x 480 frame the panel keeps the full width and every other point moves by
// (CONFIRM_SMALL_DX, CONFIRM_SMALL_DY).
constexpr int32_t CONFIRM_PANEL_TOP = 252;
constexpr int32_t CONFIRM_PANEL_ROWS = 96; // art rows 0..95
constexpr int32_t CONFIRM_BUTTON_Y = 305;
constexpr int32_t CONFIRM_BUTTON_WIDTH = 128;
constexpr int32_t CONFIRM_BUTTON_HEIGHT = 24; // rows y..y + 24
constexpr int32_t CONFIRM_YES_X = 232;
constexpr int32_t CONFIRM_NO_X = 440;
constexpr int32_t CONFIRM_LIT_SOURCE_Y = 96;
constexpr int32_t CONFIRM_NO_SOURCE_X = 128;
constexpr int32_t CONFIRM_STRIP_X = 274;
constexpr int32_t CONFIRM_STRIP_Y = 268;
constexpr int32_t CONFIRM_STRIP_WIDTH = 256;
constexpr int32_t CONFIRM_STRIP_ROWS = 32;
constexpr int32_t CONFIRM_STRIP_SOURCE_Y = 88; // + 32 x strip
constexpr int32_t CONFIRM_POINT_Y = 320;       // where the keys put the pointer
constexpr int32_t CONFIRM_YES_POINT_X = 295;
constexpr int32_t CONFIRM_NO_POINT_X = 503;
constexpr int32_t CONFIRM_SMALL_DX = -80;
constexpr int32_t CONFIRM_SMALL_DY = -60;
constexpr int32_t CONFIRM_ART_PICTURE = 29;

extern int32_t g_ConfirmKind;
extern int32_t g_ConfirmArgument;
// 0 Yes lit, 1 No lit, -1 none.
extern int32_t g_ConfirmHover;
extern uint8_t g_ConfirmStoppedMovie;
extern uint8_t g_ConfirmSpecial;
// The highlight strip (effect record 7) as it was when the box opened.
extern int32_t g_SavedHighlightStrip[10];
// The folder that the bonus-folder retry opens.
extern char g_BonusFolderPath[260];
// The frozen screen with the box drawn in (W x H x 3, rows bottom-up); null until
// AllocConfirmBox.
extern uint8_t* g_ConfirmCompose;

// Makes the compose picture and loads the art into g_DialogImage (once, after the layer
// buffers exist). Without a background archive the art stays blank.
bool AllocConfirmBox();
void FreeConfirmBox();
// Opens the box asking `kind` about `argument`. False when refused: no box over a box, a
// full-screen movie, an unknown kind, a gallery index outside the MenuItem table, or no
// layer buffers.
bool OpenConfirmBox(int32_t kind, int32_t argument);
// The render thread's draw of the box mode (the caller holds g_StateLock).
bool DrawConfirmBox();
// Pointer and clicks at game coordinates.
bool HoverConfirmBox(int32_t x, int32_t y);
bool ClickConfirmBox(int32_t x, int32_t y);
// A right click anywhere answers No.
bool AnswerConfirmBoxNo();
// Puts the pointer on Yes (0) or No (1).
void MoveCursorToConfirmButton(int32_t which);
void SetConfirmSpecialFlag(int32_t flag);
void RememberBonusFolder(const char* path);
