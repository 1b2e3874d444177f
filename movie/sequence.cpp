// Stand-in: frame sequences will open, decode and loop JPEG clips here.
#include "movie/sequence.h"

uint8_t RandomSequence[RANDOM_SEQUENCE_SIZE];

bool CloseSequence() {
    return true;
}
bool TickMovieLoop() {
    return true;
}
