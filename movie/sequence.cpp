// Stand-in: frame sequences will open, decode and loop JPEG clips here.
#include "movie/sequence.h"

uint8_t RandomSequence[RANDOM_SEQUENCE_SIZE];

bool CloseSequence() {
    return true;
}
bool TickMovieLoop() {
    return true;
}
int32_t DecodeSequenceFrame(uint8_t*, int32_t) {
    return SEQUENCE_NOT_DECODED;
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
