#pragma once
// Animation slots and parts animations.
#include <cstdint>

struct EffectSlot;

// One frame of an animation slot: its rectangle and source, how long it shows, the picture
// it draws (a table word, never a pointer: 0 when none) and its raw frame in "data05.odn".
struct AnimationFrame {
    int32_t sourceX;
    int32_t sourceY;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t duration;
    int32_t picture;
    int32_t rawFrame;
};
constexpr int ANIMATION_FRAME_COUNT = 32;
// A timed frame list: current frame, last step time, the script's word, mode bits, pause
// length, last frame index, then the frames. Saved whole with a game.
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

// The counters of a parts animation that a save keeps: tick counter, frame count, ticks per
// frame and one further word.
struct PartsAnimationCounters {
    int32_t tick;
    int32_t frameCount;
    int32_t ticksPerFrame;
    int32_t extra;
};
constexpr int PARTS_ANIMATION_COUNT = 3;
extern PartsAnimationCounters g_PartsAnimationCounters[PARTS_ANIMATION_COUNT];

bool StepAnimationSlots();
// Empties the five animation slots (new game, reset).
void ClearAnimationSlots();
// One step of the parts animation of definition `slot` in its draw record, drawn into the
// picture and mask buffers.
bool StepPartsAnimation(EffectSlot& record, int32_t slot, uint8_t* picture, uint8_t* mask);
// Fills a frame of parts-animation definition `definition` from the arguments of a
// screen-description "Anime_SetFrame" command.
bool SetPartsAnimationFrame(int32_t definition, const int32_t* args);
