#pragma once
// The effect records: the time-driven state of every on-screen element.
#include <atomic>
#include <cstdint>

// One record of ten signed 32-bit fields, in this order. Fields that the render thread reads
// while the main thread writes them without the lock go through the atomic accessors below.
struct EffectSlot {
    int32_t p0;    // x, or a counter or position of the kind
    int32_t p1;    // y, or a counter, position or duration
    int32_t p2;    // source x, or an end position or a per-cell time
    int32_t p3;    // source y, or an end position
    int32_t p4;    // width, or a start time or position
    int32_t p5;    // height, or a count or time
    int32_t level; // opacity 0..255, or a state number
    int32_t id;    // picture number, layer, record number or other identifier
    int32_t kind;  // EffectKind bits (0: not drawn; 1: drawn in its final state)
    int32_t speed; // speed of the timed level, a step in pixels, or a record number
};
static_assert(sizeof(EffectSlot) == 40, "an effect record is ten int32 fields");

// The rectangle of a drawn element: where it goes, where its picture starts, its size.
inline void SetSlotRect(EffectSlot& slot, int32_t x, int32_t y, int32_t sourceX, int32_t sourceY,
                        int32_t width, int32_t height) {
    slot.p0 = x, slot.p1 = y, slot.p2 = sourceX;
    slot.p3 = sourceY, slot.p4 = width, slot.p5 = height;
}

inline void CopySlotRect(EffectSlot& to, const EffectSlot& from) {
    SetSlotRect(to, from.p0, from.p1, from.p2, from.p3, from.p4, from.p5);
}

constexpr int EFFECT_SLOT_COUNT = 64;
constexpr int EFFECT_PARAM_COUNT = 32;

extern EffectSlot g_EffectSlots[EFFECT_SLOT_COUNT];
extern EffectSlot g_EffectParams[EFFECT_PARAM_COUNT];

// Record numbers of the elements the engine itself names.
enum EffectRecord {
    FX_BACKGROUND = 1,
    FX_INCOMING_BACKGROUND = 2,
    FX_PICTURE_A = 3,
    FX_PICTURE_B = 4,
    FX_MESSAGE_WINDOW = 5,
    FX_MESSAGE_TEXT = 6,
    FX_HIGHLIGHT = 7,
    FX_NAME_PLATE = 8,
    FX_PARTS_FADE = 9,
    FX_FADE_PICTURE = 10,
    FX_SHAKE = 12,
    FX_PICTURE_MESSAGE = 13,
    FX_MOVIE = 14,
    FX_CHARA_CROSSFADE = 15,
    FX_SECOND_OVERLAY = 16,
    FX_HOVER = 17,
    FX_CHART_BUTTON = 18,
    FX_PARTS_WAIT = 19,
    FX_CHOICE_PANEL = 22,
    FX_OBJ_PARTS = 23,
    FX_OBJ_PARTS_MOTION = 24,
    FX_QUICK_LOAD = 25,
    FX_SKIP_INDICATOR = 26,
    FX_RULE_FADE = 27,
    FX_SLIDESHOW = 30,
    FX_WINDOW_TEXT_FADE = 31,
    FX_CHARA_BODY_0 = 40,
    FX_CHARA_FACE_0 = 43,
    FX_CHARA_CHANGE_BODY = 46,
    FX_CHARA_CHANGE_FACE = 47,
    FX_CHARA_ALL_FADE = 48,
    FX_CHARA_ALL_FACE = 49,
};

// Special values of g_ActiveEffect besides record numbers.
constexpr int32_t ACTIVE_EFFECT_NONE = 0;
// The message window's fade-out that takes the text and the name plate with it.
constexpr int32_t ACTIVE_EFFECT_WINDOW_FADE_OUT = 1;
constexpr int32_t ACTIVE_EFFECT_EXTERNAL_WAIT = 32;
constexpr int32_t ACTIVE_EFFECT_FREE_SPRITE = 100;
constexpr int32_t ACTIVE_EFFECT_CHARA_SLIDES = 200;

// Start time of the active effect in milliseconds (the 32-bit clock with a zero high word;
// 0 makes the next step see a very large elapsed time and finish at once).
extern int64_t g_EffectStartTime;
// Direction of the stripe wipe: 1 vertical stripes, 2 horizontal bands.
extern int32_t g_WipeDirection;

// Speed classes of the script: 0 none (final state at once), 1 1593, 2 2800, 3 4500, else 6200.
constexpr int32_t SPEED_CLASS_1 = 1593;
constexpr int32_t SPEED_CLASS_2 = 2800;
constexpr int32_t SPEED_CLASS_3 = 4500;
constexpr int32_t SPEED_CLASS_OTHER = 6200;
constexpr int32_t SpeedFromClass(int32_t speedClass) {
    return speedClass == 0   ? 0
           : speedClass == 1 ? SPEED_CLASS_1
           : speedClass == 2 ? SPEED_CLASS_2
           : speedClass == 3 ? SPEED_CLASS_3
                             : SPEED_CLASS_OTHER;
}

// Lock-free reads and writes of a record field shared with the render thread.
inline int32_t LoadField(const int32_t& field) {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(field)).load(std::memory_order_relaxed);
}
inline void StoreField(int32_t& field, int32_t value) {
    std::atomic_ref<int32_t>(field).store(value, std::memory_order_relaxed);
}

// Fixed speeds of the engine's own fades.
constexpr int32_t SPEED_LOAD_FADE = 3000;
constexpr int32_t SPEED_CUSTOM_MENU_FADE = 2800;
constexpr int32_t SPEED_CHART_OPENING = 4500;

// Records of the tables that other subsystems know by their own names.
constexpr int FX_PARAM_WINDOW_FADE = 1;       // speed of the message-window fade-out
constexpr int FX_PARAM_RULE_OVERLAY = 10;     // rule-mask fade over the fade picture
constexpr int FX_PARAM_WINDOW_EX = 11;        // the custom message window
constexpr int FX_PARAM_CHARA_SLIDE_0 = 25;    // character slides: 25, 26, 27
constexpr int FX_PARAM_CUSTOM_MENU_FADE = 30; // custom-menu fade
// The custom message window: kind is its active flag, id its layout section.
inline EffectSlot& g_WindowExState = g_EffectParams[FX_PARAM_WINDOW_EX];
// The mode-flag button of window bar types 4 and 8: p0-p5 its rectangle and source, kind 1
// shown, speed the extra source x (30 while the mode flag is set).
extern EffectSlot g_ModeFlagButton;
constexpr int32_t MODE_FLAG_SOURCE_SHIFT = 30;
// The message text on screen.
inline EffectSlot& g_TextRevealSlot = g_EffectSlots[FX_MESSAGE_TEXT];
// The side menu is present: the kind of the quick-load record.
inline int32_t& g_SideMenuOn = g_EffectSlots[FX_QUICK_LOAD].kind;
