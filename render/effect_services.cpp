// Stand-ins of the services the effect kinds call; each line names the subsystem that fills
// it in.
#include "render/effect_services.h"

#include "render/effects.h"

uint32_t GetAmbientChannelPosition(int32_t) {
    return 0;
} // ambient channels
void ClearAmbientChannelMark(int32_t) {} // ambient channels
int32_t g_PendingLoadSlot = 0;           // click dispatch
bool LoadCustomMenu(int32_t) {
    return true;
} // custom menu
