#pragma once
// Animation slots and parts animations.
//
// The five animation slots step timed frame lists on the main thread once a frame; their raw
// modes load full-screen frames of "data05.odn" into g_OverlayMask, which the overlay's masked
// blend shows. The parts animations play picture sequences in the two picture draw records
// (3 and 4): each composed frame advances the animation and decodes its current picture.
#include <cstdint>

struct EffectSlot;

// One frame of an animation slot: its source and rectangle, how long it shows, a reserved
// word (always 0: never a pointer, never read) and its raw frame in "data05.odn".
struct AnimationFrame {
    int32_t sourceX;
    int32_t sourceY;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t duration;
    int32_t reserved;
    int32_t rawFrame;
};
constexpr int ANIMATION_FRAME_COUNT = 32;
// A timed frame list: current frame, last step time, the screen-description section it was
// read from, mode bits, pause length, last frame index, then the frames. Saved whole.
struct AnimationSlot {
    int32_t frame;
    int32_t stepTime;
    int32_t scriptValue;
    int32_t mode;
    int32_t pause;
    int32_t lastFrame;
    AnimationFrame frames[ANIMATION_FRAME_COUNT];
};
static_assert(sizeof(AnimationSlot) == 1176, "an animation slot is 6 words and 32 frames");
constexpr int ANIMATION_SLOT_COUNT = 5;
extern AnimationSlot g_AnimationSlots[ANIMATION_SLOT_COUNT];

// Mode bits of a slot; the first one set (in this order) decides.
constexpr int32_t ANIME_LOOP = 0x1;        // loop the frame list
constexpr int32_t ANIME_ONCE = 0x2;        // once, then a random pause (ANIME_PAUSE)
constexpr int32_t ANIME_PAUSE = 0x4;       // pausing, then ANIME_ONCE again
constexpr int32_t ANIME_RAW_LOOP = 0x100;  // loop, loading each raw frame
constexpr int32_t ANIME_RAW_ONCE = 0x200;  // as ANIME_ONCE with raw frames
constexpr int32_t ANIME_RAW_PAUSE = 0x400; // pausing, then ANIME_RAW_ONCE again
constexpr int32_t ANIME_RAW_RUN = 0x800;   // raw frames once, then ANIME_RAW_WAIT
constexpr int32_t ANIME_RAW_WAIT = 0x1000; // waits the pause length, then ANIME_RAW_ONCE
// "StartAnime" with a mode other than 0 and 1: a slot that no step moves.
constexpr int32_t ANIME_STILL = 0x8;
// The random pause of the play-once modes: 32 to 3032 ms.
int32_t AnimationPause(int r);

// A parts animation: tick counter, frame count, ticks per frame, one further word, then its
// frames, each a picture number and the draw record's rectangle in its field order.
constexpr int PARTS_ANIMATION_FRAME_COUNT = 127;
constexpr int PARTS_ANIMATION_COUNT = 3;
struct PartsAnimationFrame {
    int16_t picture;
    int32_t x;
    int32_t y;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
};
struct PartsAnimation {
    int32_t tick;
    int32_t frameCount;
    int32_t ticksPerFrame;
    int32_t extra;
    PartsAnimationFrame frames[PARTS_ANIMATION_FRAME_COUNT];
};
extern PartsAnimation g_PartsAnimations[PARTS_ANIMATION_COUNT];

// What each of the two draw records last drew from its parts animation.
struct PartsAnimationOutput {
    uint8_t* image;
    uint8_t* mask;
    int32_t picture;
    int32_t section;
};
constexpr int PARTS_ANIMATION_OUTPUT_COUNT = 2;
extern PartsAnimationOutput g_PartsAnimationOutputs[PARTS_ANIMATION_OUTPUT_COUNT];

// A draw record's play mode in its kind (its frame index is its speed).
constexpr int32_t PARTS_PLAY_ONCE = 0x2000;
constexpr int32_t PARTS_PLAY_LOOP = 0x4000;
constexpr int32_t PARTS_PLAY_DONE = 0x60000;

// The counters of a parts animation that a save keeps: its first four words.
struct PartsAnimationCounters {
    int32_t tick;
    int32_t frameCount;
    int32_t ticksPerFrame;
    int32_t extra;
};

// Frame tick, main thread: steps every slot whose mode bits are set.
bool StepAnimationSlots();
// Empties the five animation slots and the parts animations (new game, reset).
void ClearAnimationSlots();

// "Anime_Setup": reads the frames of definition `definition` from screen-description
// section `section` and notes the section. Definitions outside 0-2 do nothing.
bool BindPartsAnimation(int32_t definition, int32_t section);
// "Anime_Srart": the definition's frame count, clamped to 0-127.
bool SetPartsAnimationCount(int32_t count, int32_t definition);
// "Anime_SetFrame" a0-a8: picture, frame (clamped to 0-126), ticks per frame, x, y, source
// x, source y, width, height. Resets the tick counter.
bool SetPartsAnimationFrame(int32_t definition, const int32_t* args);
// One composed frame of definition `definition` in its draw record, decoded into the picture
// and mask buffers; 0 when the definition does not exist.
int32_t StepPartsAnimation(EffectSlot& record, int32_t definition, uint8_t* picture, uint8_t* mask);

// The counters a save keeps (3 records of 16 bytes) and their return from a save, clamped
// to the frame table.
void SavePartsAnimationState(PartsAnimationCounters* out);
void LoadPartsAnimationState(const PartsAnimationCounters* in);
