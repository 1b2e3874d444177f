#pragma once
// Movies played into the presentation texture.
#include <cstdint>

#include "render/effects.h"

// Display state bits of the running movie.
enum MovieFlag : int32_t {
    MOVIE_INLINE = 0x1,         // drawn 320 x 240 at the movie rectangle (record p0, p1)
    MOVIE_TIMED = 0x4,          // ends a while after g_MovieEndTime
    MOVIE_WAIT = 0x8,           // ends on a click or Enter, or like MOVIE_TIMED
    MOVIE_FULL_SCREEN = 0x1000, // drawn over the whole picture (MODE_MOVIE_FULL)
};
// The movie flags live in the kind word of the movie record.
inline int32_t& g_MovieFlags = g_EffectSlots[FX_MOVIE].kind;
extern uint32_t g_MovieEndTime;
// The movie file of the running movie.
extern char g_MoviePath[260];

bool StopTextureMovie();
// True once the texture movie has played to its end.
bool PollTextureMovieEnd();
