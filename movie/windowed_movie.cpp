// Stand-in: the windowed movie player will run its graph in a child window here.
#include "movie/windowed_movie.h"

bool ReleaseWindowedMovie() {
    return true;
}
int32_t PollWindowedMovie(int32_t flags) {
    return flags;
}
