#pragma once
// The confirmation box.
#include <cstdint>

// Makes the box's compose buffer and loads its art into g_DialogImage (once, after the layer
// buffers exist).
bool AllocConfirmBox();
// Opens the box asking question `kind` (with `value` for the answer to act on).
bool OpenConfirmBox(int32_t kind, int32_t value);
bool DrawConfirmBox();
bool ClickConfirmBox(int32_t x, int32_t y);
