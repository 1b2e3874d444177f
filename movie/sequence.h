#pragma once
// JPEG frame sequences shown as the background.
#include <cstdint>

#include "render/effects.h"

// Sequence kinds in the background record's kind word while a sequence is the background.
constexpr int32_t SEQUENCE_LOOPED = 0x800;
constexpr int32_t SEQUENCE_COUNTED = 0x1000;
constexpr int32_t SEQUENCE_RANDOM_CLIPS = 0x2000;
constexpr int32_t SEQUENCE_ONE_PASS = 0x4000;

// The frame-sequence flags live in the kind word of the background record.
inline int32_t& SequenceMode = g_EffectSlots[FX_BACKGROUND].kind;

// The random-clip table, saved byte for byte with a game.
constexpr int RANDOM_SEQUENCE_SIZE = 100;
extern uint8_t RandomSequence[RANDOM_SEQUENCE_SIZE];

bool CloseSequence();
// Counts the frames of the movie scene's loop and ends it at its limit.
bool TickMovieLoop();
// Decodes frame `frame` of the selected clip into `destination` and returns the next frame
// number (0: the clip ended), or SEQUENCE_NOT_DECODED when nothing was decoded (the frame
// and the background then keep what they hold).
constexpr int32_t SEQUENCE_NOT_DECODED = -1;
int32_t DecodeSequenceFrame(uint8_t* destination, int32_t frame);
// Until clips are decoded, a clip of `frames` frames that draws nothing can stand in for the
// selected one (0: none, DecodeSequenceFrame decodes nothing), so that what the compositor
// does at the end of a clip can be run.
void SetStandInClip(int32_t frames);
// The last frame number of the selected clip.
int32_t GetSequenceFrameCount();
// Counts one end of a looping clip.
bool CountMovieLoopRepeat();
// Opens the sequence file (or rewinds the open one) and reads the index of clip `clip`.
bool OpenSequenceClip(int32_t clip, const char* fileName);
