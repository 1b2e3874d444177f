/*
 * Runs two kinds of frame animation. The slots in g_AnimationSlots advance by clock time:
 * StepAnimationSlots hands each slot with a non-zero mode to StepSlot, which moves through the
 * frame list, copies raw frames into g_OverlayMask in the raw modes, and switches between playing
 * and pausing. The parts animations advance by call count instead: the setters fill a definition,
 * then StepPartsAnimation puts its current frame into an effect record and loads the picture. A
 * definition holds the tick counter, while the frame index lives in the record's speed field.
 */
#include "render/animation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/pictures.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/menu_script.h"
#include "shell/game_state.h"

AnimationSlot g_AnimationSlots[ANIMATION_SLOT_COUNT] = {};
PartsAnimation g_PartsAnimations[PARTS_ANIMATION_COUNT] = {};
// Shares its index with g_PartsAnimations; a definition at or past PARTS_ANIMATION_OUTPUT_COUNT
// still plays but leaves no entry here.
PartsAnimationOutput g_PartsAnimationOutputs[PARTS_ANIMATION_OUTPUT_COUNT] = {};

namespace {

// A raw frame is read here, without the lock, then copied into g_OverlayMask under it.
std::vector<uint8_t> s_RawFrame;

int32_t ClampFrame(int32_t frame) {
    return std::clamp(frame, 0, ANIMATION_FRAME_COUNT - 1);
}

// Clamps the index, so a slot whose frame is out of range still reads an entry inside the array.
const AnimationFrame& CurrentFrame(const AnimationSlot& slot) {
    return slot.frames[ClampFrame(slot.frame)];
}

// The current frame has shown for its duration (a duration <= 0 is due at once). The clock
// wraps, so the elapsed time is an unsigned difference.
bool Due(const AnimationSlot& slot, uint32_t now) {
    const int32_t duration = CurrentFrame(slot).duration;
    return duration <= 0 ||
           now - static_cast<uint32_t>(slot.stepTime) >= static_cast<uint32_t>(duration);
}

// The pause counts from stepTime, which Advance set when the list ran out, so it starts at the end
// of the last frame.
bool PauseOver(const AnimationSlot& slot, uint32_t now) {
    return slot.pause <= 0 ||
           now - static_cast<uint32_t>(slot.stepTime) >= static_cast<uint32_t>(slot.pause);
}

void Restart(AnimationSlot& slot, int32_t mode, uint32_t now) {
    slot.frame = 0;
    slot.mode = mode;
    slot.stepTime = static_cast<int32_t>(now);
}

// The current entry's raw frame into g_OverlayMask: read into a buffer of our own, copied
// under the lock, so the compositor never sees half a frame.
void ShowRawFrame(const AnimationSlot& slot) {
    const size_t bytes = ScreenBytes();
    if (bytes == 0) {
        return;
    }
    s_RawFrame.resize(bytes);
    // A failed read leaves the previous overlay in place; the caller still advances, so the
    // animation goes on with the next entry.
    if (!ReadRawFrame(CurrentFrame(slot).rawFrame, s_RawFrame.data(), s_RawFrame.size())) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    // The layer is checked under the same lock as the copy, so the pointer and size tested are the
    // ones used.
    if (g_OverlayMask != nullptr && g_WideLayerBytes >= bytes) {
        std::memcpy(g_OverlayMask, s_RawFrame.data(), bytes);
    }
}

// Advances past a due frame; true when the list ran past its end (`wrapAt` is the first
// index that no longer plays).
bool Advance(AnimationSlot& slot, uint32_t now, int32_t wrapAt) {
    slot.frame = ClampFrame(slot.frame) + 1;
    // The new frame is timed from now, not from when the old one fell due, so a late call moves
    // one frame and does not catch up.
    slot.stepTime = static_cast<int32_t>(now);
    if (slot.frame >= wrapAt) {
        slot.frame = 0;
        return true;
    }
    return false;
}

// The mode bits are tested in order and the first match wins. A change of state stores a whole new
// mode value, so other bits in the old one are dropped. In the raw modes ShowRawFrame must come
// before Advance, which moves the index off the frame that is due.
void StepSlot(AnimationSlot& slot, uint32_t now) {
    const int32_t mode = slot.mode;
    // With last = 3, a limit of last + 1 plays entries 0 to 3, while the raw loop's limit of last
    // plays 0 to 2.
    const int32_t last = ClampFrame(slot.lastFrame);
    if (mode & ANIME_LOOP) {
        if (Due(slot, now)) {
            Advance(slot, now, last + 1);
        }
    } else if (mode & ANIME_ONCE) {
        if (Due(slot, now) && Advance(slot, now, last + 1)) {
            slot.pause = AnimationPause(Rand());
            slot.mode = ANIME_PAUSE;
        }
    } else if (mode & ANIME_PAUSE) {
        if (PauseOver(slot, now)) {
            Restart(slot, ANIME_ONCE, now);
        }
    } else if (mode & ANIME_RAW_LOOP) {
        if (Due(slot, now)) {
            ShowRawFrame(slot);
            Advance(slot, now, last); // the last index itself starts the list again
        }
    } else if (mode & ANIME_RAW_ONCE) {
        if (Due(slot, now)) {
            ShowRawFrame(slot);
            if (Advance(slot, now, last + 1)) {
                slot.pause = AnimationPause(Rand());
                slot.mode = ANIME_RAW_PAUSE;
            }
        }
    } else if (mode & ANIME_RAW_PAUSE) {
        if (PauseOver(slot, now)) {
            Restart(slot, ANIME_RAW_ONCE, now);
        }
    } else if (mode & ANIME_RAW_RUN) {
        if (Due(slot, now)) {
            ShowRawFrame(slot);
            if (Advance(slot, now, last + 1)) {
                // No new pause is drawn here: the wait uses the value already in slot.pause, and
                // zero or less ends it at the next step.
                slot.mode = ANIME_RAW_WAIT;
            }
        }
    } else if (mode & ANIME_RAW_WAIT) {
        if (PauseOver(slot, now)) {
            Restart(slot, ANIME_RAW_ONCE, now);
        }
    }
}

PartsAnimation* DefinitionAt(int32_t definition) {
    return definition >= 0 && definition < PARTS_ANIMATION_COUNT ? &g_PartsAnimations[definition]
                                                                 : nullptr;
}

int32_t ClampPartsFrame(int32_t frame) {
    return std::clamp(frame, 0, PARTS_ANIMATION_FRAME_COUNT - 1);
}

} // namespace

// Maps r from 0..32767 to a pause of 32 to 3032 milliseconds, fraction cut off: 0 gives 32, 16384
// gives 1532.
int32_t AnimationPause(int r) {
    return static_cast<int32_t>(static_cast<double>(r) / 32767.0 * 3000.0 + 32.0);
}

bool StepAnimationSlots() {
    const uint32_t now = TimeGetTime();
    for (AnimationSlot& slot : g_AnimationSlots) {
        if (slot.mode != 0) {
            StepSlot(slot, now);
        }
    }
    return true;
}

// Zeroed slots have mode 0, which StepAnimationSlots skips, and zeroed definitions have no frames.
void ClearAnimationSlots() {
    StateLockGuard lock(g_StateLock);
    std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
    std::memset(g_PartsAnimations, 0, sizeof g_PartsAnimations);
    std::memset(g_PartsAnimationOutputs, 0, sizeof g_PartsAnimationOutputs);
}

// Returns true for an unknown definition too, as the setters below do, so the result does not tell
// whether anything was bound.
bool BindPartsAnimation(int32_t definition, int32_t section) {
    if (DefinitionAt(definition) == nullptr) {
        return true;
    }
    LoadMenuScript(section, definition);
    if (definition < PARTS_ANIMATION_OUTPUT_COUNT) {
        StateLockGuard lock(g_StateLock);
        g_PartsAnimationOutputs[definition].section = section;
    }
    return true;
}

bool SetPartsAnimationCount(int32_t count, int32_t definition) {
    if (PartsAnimation* d = DefinitionAt(definition)) {
        StateLockGuard lock(g_StateLock);
        // The count may equal PARTS_ANIMATION_FRAME_COUNT, one more than the highest frame index.
        d->frameCount = std::clamp(count, 0, PARTS_ANIMATION_FRAME_COUNT);
    }
    return true;
}

// Reads nine values from a: picture, frame index, ticks per frame, x, y, source x, source y,
// width, height. The ticks apply to the whole definition, so the last call decides them for every
// frame. An index out of range overwrites the first or last frame, and frameCount is left alone.
bool SetPartsAnimationFrame(int32_t definition, const int32_t* a) {
    PartsAnimation* d = DefinitionAt(definition);
    if (d == nullptr || a == nullptr) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    d->tick = 0;
    d->ticksPerFrame = a[2];
    PartsAnimationFrame& f = d->frames[ClampPartsFrame(a[1])];
    f.picture = static_cast<int16_t>(a[0]);
    f.x = a[3];
    f.y = a[4];
    f.sourceX = a[5];
    f.sourceY = a[6];
    f.width = a[7];
    f.height = a[8];
    return true;
}

bool GetPartsAnimationLastFrame(int32_t definition, EffectSlot& record) {
    if (const PartsAnimation* d = DefinitionAt(definition)) {
        StateLockGuard lock(g_StateLock);
        // Puts the record on the last frame: a count of 5 gives index 4, and a count of 0 gives 0.
        record.speed = std::clamp(d->frameCount - 1, 0, PARTS_ANIMATION_FRAME_COUNT - 1);
    }
    return true;
}

int32_t StepPartsAnimation(EffectSlot& record, int32_t definition, uint8_t* picture,
                           uint8_t* mask) {
    PartsAnimation* d = DefinitionAt(definition);
    if (d == nullptr) {
        return 0;
    }
    StateLockGuard lock(g_StateLock);
    const PartsAnimationFrame& f = d->frames[ClampPartsFrame(record.speed)];
    SetSlotRect(record, f.x, f.y, f.sourceX, f.sourceY, f.width, f.height);
    // Taken before the index moves on, so the picture loaded below belongs to the rectangle just
    // set.
    const int32_t shown = f.picture;
    if (definition < PARTS_ANIMATION_OUTPUT_COUNT) {
        g_PartsAnimationOutputs[definition].image = picture;
        g_PartsAnimationOutputs[definition].mask = mask;
        g_PartsAnimationOutputs[definition].picture = shown;
    }
    // Ticks per frame <= 0 advance every frame.
    d->tick = std::max(d->tick, 0) + 1;
    // With ticksPerFrame = 3 the tick goes 1, 2, 3 and the third call advances, so each frame is
    // used for three calls.
    if (d->tick >= d->ticksPerFrame) {
        record.speed = ClampPartsFrame(record.speed) + 1;
        d->tick = 0;
    }
    // Tested on every call, not just after an advance, so a count lowered in the meantime or a
    // count of 0 ends or restarts the animation at once.
    if (record.speed >= d->frameCount) {
        if ((LoadField(record.kind) & PARTS_PLAY_ONCE) != 0) {
            StoreField(record.kind, PARTS_PLAY_DONE);
            g_ResumeScript = 1; // the script waited for the animation
        } else {
            record.speed = 0;
        }
    }
    if (picture != nullptr && mask != nullptr) {
        LoadSpritePicture(shown, picture, mask, g_LayerWidth, g_LayerHeight);
    }
    return 1;
}

// Writes PARTS_ANIMATION_COUNT entries, so out must have room for them all. Only the counters are
// kept; frame pictures and rectangles are not part of this state.
void SavePartsAnimationState(PartsAnimationCounters* out) {
    StateLockGuard lock(g_StateLock); // the compositor steps the tick counters
    for (int i = 0; i < PARTS_ANIMATION_COUNT; ++i) {
        const PartsAnimation& d = g_PartsAnimations[i];
        out[i] = PartsAnimationCounters{d.tick, d.frameCount, d.ticksPerFrame, d.extra};
    }
}

void LoadPartsAnimationState(const PartsAnimationCounters* in) {
    StateLockGuard lock(g_StateLock);
    for (int i = 0; i < PARTS_ANIMATION_COUNT; ++i) {
        PartsAnimation& d = g_PartsAnimations[i];
        // The tick and count are brought into range on the way in; ticksPerFrame needs no limit
        // because StepPartsAnimation takes zero or less as one call per frame.
        d.tick = std::max(in[i].tick, 0);
        d.frameCount = std::clamp(in[i].frameCount, 0, PARTS_ANIMATION_FRAME_COUNT);
        d.ticksPerFrame = in[i].ticksPerFrame;
        d.extra = in[i].extra;
    }
}
