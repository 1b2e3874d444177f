#pragma once
// State of the movie scenes: the loop the frame driver ticks, the random select-play and
// the substitute save position.
#include <cstdint>

struct MovieLoopState {
    uint8_t active;
    int32_t scriptNumber;
    int32_t commandCounter;
    int32_t frameCounter;
    int32_t frameLimit;
    int32_t repeatLimit;
    int32_t repeats;
    int32_t framesInPass;
    int32_t framesPerPass;
    const uint8_t* loopBack;
    int32_t returnFrame;
};
extern MovieLoopState g_MovieLoopState;

struct SelectPlayState {
    const uint8_t* position;
    int32_t passLimit;
    int32_t passCount;
    int32_t branchCount;
    uint8_t active;
};
extern SelectPlayState g_SelectPlay;

struct FakeSavePoint {
    int32_t commandCounter;
    int32_t active;
    int32_t sequenceClip;
};
extern FakeSavePoint g_FakeSavePoint;
