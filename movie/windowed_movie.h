#pragma once
// Movies played in a child window.
#include <cstdint>

bool ReleaseWindowedMovie();
// Checks the windowed movie once a frame; returns the movie flags to keep.
int32_t PollWindowedMovie(int32_t flags);
