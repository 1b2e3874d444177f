#pragma once
// The option screen (game mode 50): buttons laid over a copy of the screen that was showing,
// each flag word naming the setting it shows and changes; sliders dragged by the hover, the
// settings changed by the clicks, left by its Return button or a right click.
#include <cstdint>

#include "screens/option_records.h"

// The tables beside the button table, filled by the layout.
constexpr int OPTION_VOICES = 21; // voices 0 to 19 and the record for all voices
constexpr int OPTION_ALL_VOICES = 20;
constexpr int OPTION_VOICE_STEPS = 10;
constexpr int OPTION_POPUP_COUNT = 256;
constexpr int OPTION_WIDE_COUNT = 2;
extern OptionButton g_OptionVoiceSelect[OPTION_VOICES];
extern OptionButton g_OptionVoiceSteps[OPTION_VOICE_STEPS];
extern OptionButton g_OptionPopUps[OPTION_POPUP_COUNT];
extern OptionButton g_OptionSubPopUps[OPTION_POPUP_COUNT];
extern OptionButton g_WideOptionButtons[OPTION_WIDE_COUNT];
// Test sounds: the effect slider's entry and one voice entry per voice (20: all).
extern int32_t g_OptionTestEffect;
extern int32_t g_OptionTestVoices[OPTION_VOICES];

// Flag words of the buttons (bit 0 a switch, bit 1 a slider step).
constexpr uint32_t OPTION_SWITCH = 0x1;
constexpr uint32_t OPTION_STEP = 0x2;
constexpr uint32_t OPTION_SHADOW = 0x4;
constexpr uint32_t OPTION_TEXT_SPEED_0 = 0x10; // .. 0x80: speeds 0 to 3
constexpr uint32_t OPTION_REVEAL_0 = 0x100;
constexpr uint32_t OPTION_REVEAL_1 = 0x200;
constexpr uint32_t OPTION_SKIP_READ_0 = 0x400;
constexpr uint32_t OPTION_SKIP_READ_1 = 0x800;
constexpr uint32_t OPTION_AUTO_SPEED_0 = 0x1000; // .. 0x4000: speeds 0 to 2
constexpr uint32_t OPTION_AUTO_WAIT = 0x8000;
constexpr uint32_t OPTION_MUSIC = 0x10000;
constexpr uint32_t OPTION_EFFECTS = 0x20000;
constexpr uint32_t OPTION_VOICE = 0x100000;
constexpr uint32_t OPTION_VOICE_EX = 0x800000;
constexpr uint32_t OPTION_INSTANT = 0x1000000;
constexpr uint32_t OPTION_MOVIE_MENU = 0x2000000;
constexpr uint32_t OPTION_WINDOWED = 0x4000000;
constexpr uint32_t OPTION_FULL = 0x8000000;
constexpr uint32_t OPTION_TITLE = 0x10000000;
constexpr uint32_t OPTION_EXIT = 0x20000000;
constexpr uint32_t OPTION_RETURN = 0x40000000;
constexpr uint32_t OPTION_RESET = 0x80000000u;
// Wide-screen records: shown while the wide option is 1 (0x10) or 0 (0x20).
constexpr uint32_t OPTION_WIDE_ON = 0x10;
constexpr uint32_t OPTION_WIDE_OFF = 0x20;

// The lit button or portrait: a rectangle, its source and where it comes from.
constexpr int32_t HIGHLIGHT_NONE = 0;
constexpr int32_t HIGHLIGHT_PARTS = 8;  // the option parts picture
constexpr int32_t HIGHLIGHT_EXTRA = 24; // the extra picture
struct OptionHighlight {
    int32_t x, y, width, height, sourceX, sourceY, kind;
};
extern OptionHighlight g_OptionHighlight;
extern OptionHighlight g_WideOptionHighlight;

// Set by "SetOptionSetup": the layout section, and whether the movie scene's menu may open the
// screen.
extern int32_t g_OptionLayout;
extern uint8_t g_OptionRequested;
// The hovered button and wide-screen button (-1 none); the slider being dragged (0 none, 1
// music, 2 effects, 3 + v voice v, 250 to 253 a colour slider); the colour slider last clicked
// (-1 none).
extern int32_t g_OptionHovered;
extern int32_t g_WideOptionHovered;
extern int32_t g_OptionDrag;
extern int32_t g_ColourSliderActive;

// The script's "SetOptionSetup": the layout is kept and the screen may be opened.
void SetOptionSetup(int32_t layout);
bool IsOptionScreenRequested();
// Opens the option screen over the current frame with layout g_OptionLayout (the caller holds
// the lock and keeps the mode, effect and resume flag to come back to).
bool OpenOptionScreen();
// Switches to mode 50, clears the tables the layout fills and reads layout `section`. False
// when the screen file cannot be opened.
bool LoadOptionScreen(int32_t section);
// Render thread, mode 50: the screen into g_FrameBuffer.
bool DrawOptionScreen();
// Main thread, at game coordinates.
bool HoverOptionScreen(int32_t x, int32_t y);
bool ClickOptionScreen(int32_t x, int32_t y);
// Clicks the first button with the Return flag; nothing without one.
bool RightClickOptionScreen();
// Leaves the screen: the mode, effect and resume flag kept at opening come back, the window
// colour takes the sliders' values and the settings file is written.
bool ReturnFromOptionScreen();
// The settings of the Reset button (the display is not switched).
void ResetOptionSettings();
// The settings of the default button, applied to the playing channels and the colour.
void ApplyOptionDefaults();

// The extra picture: one pair of 800 x 600 buffers for the run, made on first use.
bool LoadOptionExImage(int32_t picture);
bool FreeOptionExImage();
bool IsOptionExLoaded();
// 0 the picture, 1 its mask (null before the first load).
const uint8_t* GetOptionExImage(int32_t which);
// The copy of the frame the screen is drawn over (null before the first opening).
const uint8_t* GetOptionBackground();

// Told after a hover, a click or the Return changed settings: "name=value ..." of each that
// changed (text, reveal, skip, shadow, auto, autowait, instant, moviemenu, full, wide, music,
// effects, voiceN as on,level; color as R,G,B,A). Null: nothing is told.
using OptionSettingsTraceFn = void (*)(const char* changes);
extern OptionSettingsTraceFn g_OptionSettingsHook;
