#pragma once
// The selection window.
#include <cstdint>

bool DrawSelectWindow();
bool ClickSelectWindow(int32_t x, int32_t y);
// Reads the window section and its picture for a choice in the selection window.
bool LoadSelectWindow(int32_t section, int32_t picture);
// Gives answer `answer` (1..4) the read look when entry `entry` of table `table` is set.
bool MarkSelectRead(int32_t table, int32_t entry, int32_t answer);
// Copies the text of answer `answer` (1..4) for the window.
bool SetSelectText(const char* text, int32_t answer);
