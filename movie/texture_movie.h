#pragma once
// Movies played into the presentation texture.
#include <cstdint>

#include "render/effects.h"

// Display state bits of the running movie.
enum MovieFlag : int32_t {
    MOVIE_TIMED = 0x4, // ends a while after g_MovieEndTime
    MOVIE_WAIT = 0x8,  // ends on a click or Enter, or like MOVIE_TIMED
};
// The movie flags live in the kind word of the movie record.
inline int32_t& g_MovieFlags = g_EffectSlots[FX_MOVIE].kind;
extern uint32_t g_MovieEndTime;
// The movie file of the running movie.
extern char g_MoviePath[260];

bool StopTextureMovie();
// True once the texture movie has played to its end.
bool PollTextureMovieEnd();
