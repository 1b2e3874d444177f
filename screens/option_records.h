#pragma once
// The option screen's button table. Records 250 to 253 also hold the window colour in force
// (red, green, blue, alpha in their value words), which the message window and the name plate
// are tinted with and the settings file keeps.
#include <cstdint>

// A button of the option screen: hit rectangle (edges inclusive), "on" source (a voice slider
// step keeps its character in onX), "lit" source, flag word (0: no button) and value.
struct OptionButton {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t onX;
    int32_t onY;
    int32_t litX;
    int32_t litY;
    int32_t flags;
    int32_t value;
};
static_assert(sizeof(OptionButton) == 40, "an option button is ten int32 words");

constexpr int OPTION_BUTTON_COUNT = 256;
extern OptionButton g_OptionButtons[OPTION_BUTTON_COUNT];

// Fixed records of the table.
constexpr int OPTION_HELP_BUTTON = 230;
constexpr int OPTION_DEFAULT_BUTTON = 240;
constexpr int OPTION_COLOR_SAMPLE = 241;
constexpr int OPTION_VOICE_PARTS = 242;
constexpr int OPTION_VOICE_BASE = 243;
constexpr int OPTION_VOICE_ROLL = 244;
constexpr int OPTION_COLOR_RED = 250;
constexpr int OPTION_COLOR_GREEN = 251;
constexpr int OPTION_COLOR_BLUE = 252;
constexpr int OPTION_COLOR_ALPHA = 253;
