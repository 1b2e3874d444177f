// Stand-in: texture movies will decode into the presentation texture here.
#include "movie/texture_movie.h"

uint32_t g_MovieEndTime = 0;
char g_MoviePath[260];

bool StopTextureMovie() {
    return true;
}
bool PollTextureMovieEnd() {
    return false;
}
