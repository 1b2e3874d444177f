// Stand-in: hover dispatch will highlight buttons, answers and entries per game mode here;
// the pointer is already polled so clicks act at the frame's position.
#include "input/hover.h"

#include "platform/window.h"

int32_t g_PointerX = 0;
int32_t g_PointerY = 0;

bool UpdateHover() {
    int x = 0;
    int y = 0;
    WindowPointer(&x, &y);
    g_PointerX = x;
    g_PointerY = y;
    return true;
}
