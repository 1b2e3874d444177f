// Stand-in: the two sound-settings dialogs will edit a copy of the sound settings here.
#include "sound/sound_dialogs.h"

uint8_t g_SoundDialogClosed = 1;

bool RunSoundDialog(int32_t) {
    return false;
}
