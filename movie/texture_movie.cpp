// Stand-in: texture movies will decode here and hand each picture to the presenter with
// PostMoviePicture (render/present3d.h), from their own thread and without the lock.
#include "movie/texture_movie.h"

uint32_t g_MovieEndTime = 0;
char g_MoviePath[260];

bool StopTextureMovie() {
    return true;
}
bool PollTextureMovieEnd() {
    return false;
}
