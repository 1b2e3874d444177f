// Stand-in: the sound engine will open the audio device, play by kind and fade the music here.
#include "sound/sound.h"

SoundSettings g_SoundSettings{};
int32_t g_Speaker = 0;

bool InitSound() {
    return true;
}
bool ShutdownSound() {
    return true;
}
bool TickSound() {
    return true;
}
bool StopSounds(uint32_t) {
    return true;
}
void ApplyFocusBgmVolume(bool) {}
