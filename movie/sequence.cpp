// Stand-in: frame sequences will open, decode and loop JPEG clips here.
#include "movie/sequence.h"

uint8_t RandomSequence[RANDOM_SEQUENCE_SIZE];

namespace {
// Frames of the clip standing in for the selected one (0: none).
int32_t s_StandInFrames = 0;
} // namespace

bool CloseSequence() {
    s_StandInFrames = 0;
    return true;
}
bool TickMovieLoop() {
    return true;
}
void SetStandInClip(int32_t frames) {
    s_StandInFrames = frames > 0 ? frames : 0;
}
int32_t DecodeSequenceFrame(uint8_t*, int32_t frame) {
    if (s_StandInFrames == 0) {
        return SEQUENCE_NOT_DECODED;
    }
    // Frames run 0 to frames - 1; past the last one the clip has ended.
    return frame >= 0 && frame + 1 < s_StandInFrames ? frame + 1 : 0;
}
// No clip to jump to: the background stays on the frame it shows.
int32_t GetSequenceFrameCount() {
    return g_EffectSlots[FX_BACKGROUND].speed;
}
bool CountMovieLoopRepeat() {
    return true;
}
bool OpenSequenceClip(int32_t, const char*) {
    return false;
}
