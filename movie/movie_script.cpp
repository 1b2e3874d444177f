// Movie-scene state; the movie-script commands will fill it in.
#include "movie/movie_script.h"

MovieLoopState g_MovieLoopState{};
SelectPlayState g_SelectPlay{};
FakeSavePoint g_FakeSavePoint{};
