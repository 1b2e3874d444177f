/*
 * Holds the layout records and pictures, zeroed or null at startup.
 */
#include "input/window_buttons.h"

WindowButton g_WindowButtons[WINDOW_BUTTON_COUNT];
uint8_t* g_WindowImage = nullptr;
uint8_t* g_WindowMask = nullptr;
size_t g_WindowPictureBytes = 0;
