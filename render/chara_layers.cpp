/*
 * Keeps four sets of body and face pictures with their masks, blends them over the frame buffer,
 * and slides the picture slots. Loading decodes into a set and notes the picture ids in the effect
 * records; DrawCharaLayers then takes position, level and kind from those records on each frame
 * and steps the face timing as it draws. The fourth set appears as a pending change until
 * CommitPreparedChara copies it into a layer. The buffers exist only between CreateCharaLayers and
 * DestroyCharaLayers, and loading and drawing do nothing while the mode is off.
 */
#include "render/chara_layers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "archive/pictures.h"
#include "platform/random.h"
#include "render/blend.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/screen_text.h"
#include "shell/game_state.h"

CharaFaceTiming g_CharaFaceTiming{};
uint8_t g_CharaLayerTiming[CHARA_LAYER_COUNT][CHARA_TIMING_VALUES]{};
int32_t g_CharaTimingSection[CHARA_LAYER_COUNT]{};

namespace {

constexpr int CHARA_SETS = CHARA_LAYER_COUNT + 1;
// Per set: body colour, body alpha, face colour, face alpha.
constexpr int BUFFERS_PER_SET = 4;
constexpr int BODY_IMAGE = 0;
constexpr int BODY_MASK = 1;
constexpr int FACE_IMAGE = 2;
constexpr int FACE_MASK = 3;
constexpr int32_t PICK_DELAY_BIT = 0x10;
constexpr int32_t FACE_SHOWN_AFTER = 0x10;
constexpr int32_t BLINK_DELAY_RANGE = 60;
constexpr int32_t FACTOR_FULL = 256;

// One flat table indexed by layer * 4 + which, so the prepared set's face mask is entry 3 * 4 + 3
// = 15, the last one.
std::vector<uint8_t> s_Buffers[CHARA_SETS * BUFFERS_PER_SET];
bool s_CharaModeOn = false;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// The one place that turns a layer number into a pointer, so the mode and range checks here cover
// the four public accessors. The pointer is no longer valid once DestroyCharaLayers has run.
uint8_t* Buffer(int32_t layer, int which) {
    if (!s_CharaModeOn || layer < 0 || layer >= CHARA_SETS) {
        return nullptr;
    }
    std::vector<uint8_t>& store = s_Buffers[layer * BUFFERS_PER_SET + which];
    return store.empty() ? nullptr : store.data();
}

bool IsShownLayer(int32_t layer) {
    return layer >= 0 && layer < CHARA_LAYER_COUNT;
}

// Scales Rand() by multiplying before dividing, in 64 bits so that the product cannot overflow.
// With Rand() in 0..RAND_MAXIMUM the result is 0..range - 1; range itself is never reached.
int32_t RandomBelow(int32_t range) {
    return static_cast<int32_t>(static_cast<int64_t>(Rand()) * range / (RAND_MAXIMUM + 1));
}

// A wait index as stored (a restored game may hold anything): 0..63.
int32_t TimingIndex(int32_t index) {
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1 +
    // 64 = 63, and 64 gives 0.
    return ((index % CHARA_TIMING_VALUES) + CHARA_TIMING_VALUES) % CHARA_TIMING_VALUES;
}

// A body level as a blend factor: level + 1 so that 255 copies exactly; 0 stays 0.
int32_t BodyFactor(int32_t level) {
    return level == 0 ? 0 : std::clamp(level + 1, 0, FACTOR_FULL);
}

// Unlike BodyFactor this adds nothing, so a change record needs level 256 for an exact copy; 255
// leaves a trace of what is below.
int32_t Factor(int32_t level) {
    return std::clamp(level, 0, FACTOR_FULL);
}

// An int32 sum held to the int32 range.
int32_t SumHeld(int64_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

// The record supplies the rest of the rectangle: p4 is the width, p5 the height and p3 the
// source's y. Positions arrive as 64-bit sums of record fields.
void DrawRect(const EffectSlot& at, int64_t x, int64_t y, int64_t sourceX, const uint8_t* image,
              const uint8_t* mask, int32_t factor, bool rounded) {
    if (g_FrameBuffer == nullptr || image == nullptr || mask == nullptr) {
        return;
    }
    // The check must come before the casts below: a sum outside the int32 range would otherwise
    // wrap and could land back on the screen.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX || sourceX < INT32_MIN ||
        sourceX > INT32_MAX) {
        return;
    }
    auto blend = rounded ? BlendRectRounded : BlendRect;
    blend(g_FrameBuffer, image, mask, static_cast<int32_t>(x), static_cast<int32_t>(y), at.p4,
          at.p5, static_cast<int32_t>(sourceX), at.p3, factor);
}

// The face of a layer over its body: the frame's cell of the face sheet, at the body's
// position plus the face's offset.
void DrawFace(int32_t layer, const EffectSlot& body, const EffectSlot& face, int32_t factor) {
    // Cells lie side by side in the sheet, each as wide as the drawn face: with p2 = 0, a width of
    // 200 and frame 2 the source starts at x = 400.
    const int64_t frame = g_CharaFaceTiming.frame[layer];
    DrawRect(face, static_cast<int64_t>(body.p0) + face.p0, static_cast<int64_t>(body.p1) + face.p1,
             static_cast<int64_t>(face.p2) + frame * face.p4, CharaFaceImage(layer),
             CharaFaceMask(layer), factor, true);
}

// One frame of a layer's face timing.
void StepFaceTiming(int32_t layer, const EffectSlot& face) {
    CharaFaceTiming& t = g_CharaFaceTiming;
    if (t.state[layer] == 0) {
        // The count goes up before the test, so stored waits of 0 and 1 both start the animation
        // on the next step, and a wait of 5 starts it on the fifth.
        t.wait[layer] = SumHeld(t.wait[layer], 1);
        const int32_t index = TimingIndex(t.index[layer]);
        if (t.wait[layer] >= g_CharaLayerTiming[layer][index]) {
            t.state[layer] = 1;
            // Moves on to the next wait in the row, going from 63 back to 0. The index was brought
            // into range first, so a stored value outside the row never reaches the table.
            t.index[layer] = (index + 1) % CHARA_TIMING_VALUES;
            t.wait[layer] = 0;
            t.tick[layer] = 0;
        }
        return;
    }
    t.tick[layer] = SumHeld(t.tick[layer], 1);
    // Ticks per frame of 0 or less count as one.
    if (t.tick[layer] >= std::max(face.level, 1)) {
        t.frame[layer] = SumHeld(t.frame[layer], 1);
        // The animation ends on reaching speed - 1: with speed 4 the frames run 0, 1, 2 and back
        // to 0. A speed of 2 or less keeps the face on frame 0. The subtraction is done in 64 bits
        // so that the lowest int32 does not overflow.
        if (t.frame[layer] >= static_cast<int64_t>(face.speed) - 1) {
            t.frame[layer] = 0;
            t.state[layer] = 0;
        } else {
            t.tick[layer] = 0;
        }
    }
}

// ---- Slides ----

constexpr int32_t SLIDE_GROW_RIGHT = 0x1;    // in from the left: widen, then move
constexpr int32_t SLIDE_MOVE_RIGHT_IN = 0x2; //
constexpr int32_t SLIDE_MOVE_LEFT_OUT = 0x4; // out to the left: move, then narrow
constexpr int32_t SLIDE_SHRINK_LEFT = 0x8;
constexpr int32_t SLIDE_GROW_LEFT = 0x10; // in from the right: widen, then move
constexpr int32_t SLIDE_MOVE_LEFT_IN = 0x20;
constexpr int32_t SLIDE_MOVE_RIGHT_OUT = 0x40; // out to the right: move, then narrow
constexpr int32_t SLIDE_SHRINK_RIGHT = 0x80;
constexpr int32_t SLIDE_RISE_IN = 0x100;   // in from below
constexpr int32_t SLIDE_SINK_OUT = 0x400;  // out below
constexpr int32_t SLIDE_DROP_IN = 0x1000;  // in from above
constexpr int32_t SLIDE_LIFT_OUT = 0x4000; // out above
constexpr int32_t SLIDE_PARAM_COUNT = 3;

bool SlideComesIn(int32_t state) {
    return (state & (SLIDE_GROW_RIGHT | SLIDE_MOVE_RIGHT_IN | SLIDE_GROW_LEFT | SLIDE_MOVE_LEFT_IN |
                     SLIDE_RISE_IN | SLIDE_DROP_IN)) != 0;
}

// Clearing the kind makes UpdateCharaSlides pass over this record from the next frame on. The
// script is told to resume by whichever slide ends, without regard to the others.
void EndSlide(EffectSlot& slide) {
    slide.kind = 0;
    g_ResumeScript = 1;
    g_ActiveEffect = ACTIVE_EFFECT_NONE;
}

// The slide record's own rectangle is the target. Copying it undoes any overshoot: with target x
// 100 and a step of 30, a picture at 90 goes to 120 and is then set to 100.
void FinishAtTarget(EffectSlot& slide, EffectSlot& moved) {
    CopySlotRect(moved, slide);
    EndSlide(slide);
}

void FinishHidden(EffectSlot& slide, EffectSlot& moved) {
    moved.kind = 0;
    EndSlide(slide);
}

// One frame of one slide: the table of states, each moving the record by the step and
// handing on to the next state or finishing.
void StepSlide(EffectSlot& slide, EffectSlot& moved) {
    // Kept as a copy because finishing clears slide.kind, and the drop-in test below still needs
    // the state afterwards.
    const int32_t state = slide.kind;
    const int64_t s = slide.speed;
    // A step that would never arrive ends the slide where it is going.
    if (s <= 0) {
        if (SlideComesIn(state)) {
            FinishAtTarget(slide, moved);
            // Matches the normal end of a drop-in, the one entrance that also sets the picture's
            // kind to 1.
            if (state == SLIDE_DROP_IN) {
                moved.kind = 1;
            }
        } else {
            FinishHidden(slide, moved);
        }
        return;
    }
    auto add = [](int32_t& field, int64_t by) { field = SumHeld(field, by); };
    switch (state) {
    case SLIDE_GROW_RIGHT:
        // Width grows while the source x falls by the same amount, so the picture's right part
        // shows first and its left edge comes last. The screen x stays put until the full width is
        // out.
        add(moved.p4, s), add(moved.p2, -s);
        if (moved.p4 >= slide.p4) {
            moved.p4 = slide.p4;
            slide.kind = SLIDE_MOVE_RIGHT_IN;
        }
        break;
    case SLIDE_MOVE_RIGHT_IN:
        add(moved.p0, s);
        // The test is strict, so a picture landing exactly on the target takes one more step,
        // which the copy of the target rectangle takes back.
        if (moved.p0 > slide.p0) {
            FinishAtTarget(slide, moved);
        }
        break;
    case SLIDE_MOVE_LEFT_OUT:
        add(moved.p0, -s);
        if (moved.p0 < 0) {
            moved.p0 = 0;
            slide.kind = SLIDE_SHRINK_LEFT;
        }
        break;
    case SLIDE_SHRINK_LEFT:
        // The screen x stays at 0 while the source x advances, which cuts the picture off from its
        // left side.
        add(moved.p2, s), add(moved.p4, -s);
        if (moved.p4 < 0) {
            FinishHidden(slide, moved);
        }
        break;
    case SLIDE_GROW_LEFT:
        // The right edge, p0 + p4, stays where it is while the left edge moves out; the source x
        // is untouched, so the picture's left part shows first.
        add(moved.p4, s), add(moved.p0, -s);
        if (moved.p4 >= slide.p4) {
            moved.p4 = slide.p4;
            slide.kind = SLIDE_MOVE_LEFT_IN;
        }
        break;
    case SLIDE_MOVE_LEFT_IN:
        add(moved.p0, -s);
        if (moved.p0 < slide.p0) {
            FinishAtTarget(slide, moved);
        }
        break;
    case SLIDE_MOVE_RIGHT_OUT:
        add(moved.p0, s);
        if (static_cast<int64_t>(moved.p0) + moved.p4 >= g_LayerWidth) {
            // Puts the right edge exactly on the screen's edge before the narrowing begins: a 200
            // wide picture on an 800 wide screen is set to x = 600.
            moved.p0 = SumHeld(g_LayerWidth, -static_cast<int64_t>(moved.p4));
            slide.kind = SLIDE_SHRINK_RIGHT;
        }
        break;
    case SLIDE_SHRINK_RIGHT:
        // Each step moves the left edge and takes the same amount off the width, so the right edge
        // stays on the screen's edge.
        add(moved.p0, s), add(moved.p4, -s);
        if (moved.p4 <= 0) {
            FinishHidden(slide, moved);
        }
        break;
    case SLIDE_RISE_IN:
        // Height grows as y falls, so the bottom edge stays fixed and the picture's top rows show
        // first.
        add(moved.p5, s), add(moved.p1, -s);
        if (moved.p5 > slide.p5) {
            FinishAtTarget(slide, moved);
        }
        break;
    case SLIDE_DROP_IN:
        // Here y stays fixed and the source y falls instead, so the picture's bottom rows show
        // first, at the top of its place.
        add(moved.p5, s), add(moved.p3, -s);
        if (moved.p5 > slide.p5) {
            FinishAtTarget(slide, moved);
            moved.kind = 1;
        }
        break;
    case SLIDE_SINK_OUT:
        add(moved.p1, s), add(moved.p5, -s);
        if (moved.p5 < 0) {
            FinishHidden(slide, moved);
        }
        break;
    case SLIDE_LIFT_OUT:
        add(moved.p3, s), add(moved.p5, -s);
        if (moved.p5 < 0) {
            FinishHidden(slide, moved);
        }
        break;
    default:
        // A state no slide has: it ends where it stands rather than holding the script.
        EndSlide(slide);
        break;
    }
}

} // namespace

bool CreateCharaLayers() {
    StateLockGuard lock(g_StateLock);
    // Buffers already of the right size keep their pictures, so a second call does not blank the
    // layers. The mode goes on only after all sixteen have their size, which CommitPreparedChara
    // relies on when it copies without null checks.
    for (std::vector<uint8_t>& store : s_Buffers) {
        if (store.size() != CHARA_LAYER_BYTES) {
            store.assign(CHARA_LAYER_BYTES, 0);
        }
    }
    s_CharaModeOn = true;
    return true;
}

bool DestroyCharaLayers() {
    StateLockGuard lock(g_StateLock);
    if (!s_CharaModeOn) {
        return true;
    }
    for (std::vector<uint8_t>& store : s_Buffers) {
        // Swapping with an empty vector gives the memory back; clear() would leave the capacity
        // allocated.
        std::vector<uint8_t>().swap(store);
    }
    s_CharaModeOn = false;
    return true;
}

bool IsCharaModeOn() {
    return s_CharaModeOn;
}

uint8_t* CharaBodyImage(int32_t layer) {
    return Buffer(layer, BODY_IMAGE);
}
uint8_t* CharaBodyMask(int32_t layer) {
    return Buffer(layer, BODY_MASK);
}
uint8_t* CharaFaceImage(int32_t layer) {
    return Buffer(layer, FACE_IMAGE);
}
uint8_t* CharaFaceMask(int32_t layer) {
    return Buffer(layer, FACE_MASK);
}

size_t CharaLayerBufferBytes(const uint8_t* buffer) {
    if (buffer == nullptr) {
        return 0;
    }
    for (const std::vector<uint8_t>& store : s_Buffers) {
        // Matches only the first byte of a buffer; a pointer into the middle of one gives 0.
        if (!store.empty() && store.data() == buffer) {
            return store.size();
        }
    }
    return 0;
}

bool LoadCharaLayer(int32_t body, int32_t face, int32_t layer) {
    if (!s_CharaModeOn || layer < 0 || layer >= CHARA_SETS) {
        return false;
    }
    // Drawn before the kind of layer is looked at, so loading the prepared set uses up a random
    // number too.
    const int32_t r = RandomBelow(CHARA_TIMING_VALUES);
    LoadSpritePicture(body, CharaBodyImage(layer), CharaBodyMask(layer), g_LayerWidth,
                      g_LayerHeight);
    // With no face the old sheet stays in the buffers; only the id noted below becomes 0.
    if (face != 0) {
        LoadSpritePicture(face, CharaFaceImage(layer), CharaFaceMask(layer), g_LayerWidth,
                          g_LayerHeight);
    }
    StateLockGuard lock(g_StateLock);
    // The prepared set has to leave here: the timing arrays have three entries, and index 3 would
    // write past them.
    if (layer == CHARA_PREPARED_LAYER) {
        Slot(FX_CHARA_CHANGE_BODY).id = body;
        Slot(FX_CHARA_CHANGE_FACE).id = face;
        return true;
    }
    Slot(FX_CHARA_FACE_0 + layer).id = face;
    Slot(FX_CHARA_BODY_0 + layer).id = body;
    CharaFaceTiming& t = g_CharaFaceTiming;
    t.index[layer] = r;
    t.tick[layer] = 0;
    t.frame[layer] = 0;
    t.wait[layer] = 0;
    t.state[layer] = 0;
    return true;
}

bool LoadCharaTiming(int32_t section, int32_t layer) {
    if (!s_CharaModeOn || !IsShownLayer(layer)) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    // Noted before the file is read, so the section is kept even when the read fails and the old
    // waits stay.
    g_CharaTimingSection[layer] = section;
    std::vector<uint8_t> image;
    if (!ReadScreenFile(&image)) {
        return false;
    }
    // The waits are the quoted list of the section's first command; a section the file does
    // not hold, or a short list, leaves the rest of the row 0.
    ScreenText text;
    int32_t values[CHARA_TIMING_VALUES] = {};
    const int32_t count = FindScreenSection(image, section, &text)
                              ? ReadQuotedNumbers(text, values, CHARA_TIMING_VALUES)
                              : 0;
    // SetCharaTimingRow takes g_StateLock again while it is held here, so the lock must let the
    // same thread enter twice.
    return SetCharaTimingRow(layer, values, count);
}

bool SetCharaTimingRow(int32_t layer, const int32_t* values, int32_t count) {
    if (!IsShownLayer(layer)) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    for (int32_t i = 0; i < CHARA_TIMING_VALUES; ++i) {
        // A null list or a count of 0 or less clears the row. Values are held rather than wrapped:
        // 300 is stored as 255 and -5 as 0.
        const int32_t v = (values != nullptr && i < count) ? values[i] : 0;
        g_CharaLayerTiming[layer][i] = static_cast<uint8_t>(std::clamp(v, 0, CHARA_TIMING_MAX));
    }
    return true;
}

bool DrawCharaLayers() {
    if (!s_CharaModeOn) {
        return false;
    }
    // Kinds and levels that the effect steps write without the lock are read atomically.
    const EffectSlot& changeBody = Slot(FX_CHARA_CHANGE_BODY);
    const EffectSlot& changeFace = Slot(FX_CHARA_CHANGE_FACE);
    // Each change kind is read once, so the loop and the block after it act on the same values
    // even if a step alters the record during the draw.
    const int32_t changeBodyKind = LoadField(changeBody.kind);
    const int32_t changeFaceKind = LoadField(changeFace.kind);
    for (int32_t layer = 0; layer < CHARA_LAYER_COUNT; ++layer) {
        const EffectSlot& body = Slot(FX_CHARA_BODY_0 + layer);
        const EffectSlot& face = Slot(FX_CHARA_FACE_0 + layer);
        const int32_t bodyKind = LoadField(body.kind);
        const int32_t faceKind = LoadField(face.kind);
        if (bodyKind != 0) {
            const int32_t factor = BodyFactor(LoadField(body.level));
            DrawRect(body, body.p0, body.p1, body.p2, CharaBodyImage(layer), CharaBodyMask(layer),
                     factor, true);
            if (faceKind != 0) {
                DrawFace(layer, body, face, factor);
            }
        }
        // The timing advances only while the body's kind is exactly 1; under other nonzero kinds
        // the face is drawn but holds its frame. It runs after DrawFace, so a new frame is first
        // seen on the next draw.
        if (bodyKind == 1 && faceKind != 0) {
            StepFaceTiming(layer, face);
        }
        // The change is drawn inside the loop so that it covers its own layer but stays under the
        // higher ones. During a body change the face record's id is read as a plain layer number.
        if (changeBodyKind != 0 && changeFace.id == layer) {
            const int32_t factor = Factor(LoadField(changeBody.level));
            DrawRect(changeBody, changeBody.p0, changeBody.p1, changeBody.p2,
                     CharaBodyImage(CHARA_PREPARED_LAYER), CharaBodyMask(CHARA_PREPARED_LAYER),
                     factor, false);
            DrawRect(changeFace, static_cast<int64_t>(body.p0) + changeFace.p0,
                     static_cast<int64_t>(body.p1) + changeFace.p1, changeFace.p2,
                     CharaFaceImage(CHARA_PREPARED_LAYER), CharaFaceMask(CHARA_PREPARED_LAYER),
                     factor, false);
        }
    }
    // A face change fading in over its layer; a record that names no face draws nothing.
    if (changeBodyKind == 0 && changeFaceKind != 0) {
        // Without a body change the id is read as a record number instead, so FX_CHARA_FACE_0 + 1
        // means layer 1. The difference is taken in 64 bits so that no stored id can overflow it.
        const int64_t layer = static_cast<int64_t>(changeFace.id) - FX_CHARA_FACE_0;
        if (layer >= 0 && layer < CHARA_LAYER_COUNT) {
            const int32_t l = static_cast<int32_t>(layer);
            const EffectSlot& body = Slot(FX_CHARA_BODY_0 + l);
            DrawRect(changeFace, static_cast<int64_t>(body.p0) + changeFace.p0,
                     static_cast<int64_t>(body.p1) + changeFace.p1, changeFace.p2,
                     CharaFaceImage(l), CharaFaceMask(l), Factor(LoadField(changeFace.level)),
                     false);
        }
    }
    return true;
}

bool CommitPreparedChara(int32_t layer) {
    if (!s_CharaModeOn || !IsShownLayer(layer)) {
        return true;
    }
    for (int which = 0; which < BUFFERS_PER_SET; ++which) {
        // Copies the picture bytes only, not the 8 spare bytes at the end of each buffer.
        std::memcpy(Buffer(layer, which), Buffer(CHARA_PREPARED_LAYER, which), CHARA_PICTURE_BYTES);
    }
    return true;
}

bool FinishCharaFaceChange() {
    StateLockGuard lock(g_StateLock);
    EffectSlot& change = Slot(FX_CHARA_CHANGE_FACE);
    const int64_t layer = static_cast<int64_t>(change.id) - FX_CHARA_FACE_0;
    if (layer >= 0 && layer < CHARA_LAYER_COUNT) {
        EffectSlot& face = Slot(FX_CHARA_FACE_0 + static_cast<int32_t>(layer));
        CopySlotRect(face, change);
        // The kind must be tested before it is cleared below. Without the bit the face record
        // keeps the kind it had.
        if (change.kind & FACE_SHOWN_AFTER) {
            face.kind = 1;
        }
        ResetCharaPhase(static_cast<int32_t>(layer));
    }
    change.level = 0;
    change.kind = 0;
    g_ResumeScript = 1;
    return true;
}

bool ResetCharaPhase(int32_t layer) {
    if (!IsShownLayer(layer)) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    CharaFaceTiming& t = g_CharaFaceTiming;
    t.index[layer] = RandomBelow(CHARA_TIMING_VALUES);
    t.tick[layer] = 0;
    t.frame[layer] = 0;
    t.wait[layer] = 0;
    t.state[layer] = 0;
    return true;
}

bool PickCharaBlinkDelay() {
    if (!s_CharaModeOn) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_BODY_0);
    if (body.kind & PICK_DELAY_BIT) {
        Slot(FX_CHARA_FACE_0).kind = RandomBelow(BLINK_DELAY_RANGE);
        // Setting the kind to 1 also clears the request bit, so one request gives one pick, and it
        // is the kind under which the face timing runs.
        body.kind = 1;
    }
    return true;
}

bool UpdateCharaSlides() {
    bool any = false;
    for (int k = 0; k < SLIDE_PARAM_COUNT; ++k) {
        EffectSlot& slide = g_EffectParams[FX_PARAM_CHARA_SLIDE_0 + k];
        if (slide.kind == 0) {
            continue;
        }
        // Set before the step, so a slide that finishes on this frame still counts as having run.
        any = true;
        StepSlide(slide, Slot(FX_PICTURE_A + k));
    }
    // Effect 200 with no slide left to run has nothing to wait for.
    if (!any && g_ActiveEffect == ACTIVE_EFFECT_CHARA_SLIDES) {
        CommonEffectEnd();
    }
    return true;
}
