// Stand-in: the ambient channels will play random variants and raw-PCM sounds here.
#include "sound/ambient.h"

bool StopAmbientChannel(int32_t) {
    return true;
}
bool TickAmbientChannels() {
    return true;
}
bool SetAmbientChannelsRunning(bool) {
    return true;
}
