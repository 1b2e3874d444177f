#pragma once
// Animation slots and parts animations.
#include <cstdint>

struct EffectSlot;

// One frame of an animation slot: the rectangle the screen description gives it (source x,
// source y, x, y, width, height), its duration in milliseconds, its picture word (the raw frame
// of "data05.odn") and one word more.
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
constexpr int ANIMATION_SLOT_COUNT = 5;
constexpr int ANIMATION_SLOT_FRAMES = 32;
// Current frame, last step time, a script word, mode bits, pause length, last frame index;
// then the frames.
struct AnimationSlot {
    int32_t header[6];
    AnimationFrame frames[ANIMATION_SLOT_FRAMES];
};
extern AnimationSlot g_AnimationSlots[ANIMATION_SLOT_COUNT];

bool StepAnimationSlots();
// Empties the five animation slots (new game, reset).
void ClearAnimationSlots();
// One step of the parts animation of definition `slot` in its draw record, drawn into the
// picture and mask buffers.
bool StepPartsAnimation(EffectSlot& record, int32_t slot, uint8_t* picture, uint8_t* mask);
// Fills a frame of parts-animation definition `definition` from the arguments of a
// screen-description "Anime_SetFrame" command.
bool SetPartsAnimationFrame(int32_t definition, const int32_t* args);
