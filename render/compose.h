#pragma once
// Frame composition: the message view of the modes below 50 painted layer by layer into
// g_FrameBuffer, its post effects, and the routines that reuse it (freezing the picture as
// the background, baking menu parts, the save thumbnail).
#include <cstddef>
#include <cstdint>

// Modes from this one on draw their own screens instead of the message view.
constexpr int32_t FIRST_SCREEN_MODE = 50;

// Kind bits the compositor reads.
constexpr int32_t SEQUENCE_BITS = 0x7800;         // record 1: a frame sequence plays
constexpr int32_t SLIDE_TRANSITION_BIT = 0x20000; // record 1: a slide transition runs
constexpr int32_t SLIDESHOW_PLAIN_BITS = 0x22;    // record 30: plain cross-fade
constexpr int32_t SLIDESHOW_MASKED_BIT = 0x10;    // record 30: through g_PictureAMask
constexpr int32_t OVERLAY_PLAIN_BITS = 0x800009;  // record 2: plain fade of g_OverlayImage
constexpr int32_t OVERLAY_MASKED_BITS = 0x30;     // record 2: through g_OverlayMask
constexpr int32_t RULE_FADE_DRAWN_BITS = 0x0C;    // record 27: soft and gradient rule fades
constexpr int32_t DRAW_SLOT_MOVING_BIT = 0x8000;  // records 3, 4: moving state
constexpr int32_t DRAW_SLOT_PARTS_BITS = 0x6000;  // records 3, 4: parts animation
constexpr int32_t SHAKE_VERTICAL = 0x01000000;    // record 12
constexpr int32_t SHAKE_HORIZONTAL = 0x02000000;
constexpr int32_t SHAKE_FOUR_WAY = 0x04000000;
constexpr int32_t SHAKE_NEGATIVE = 0x08000000;
constexpr int32_t SHAKE_BITS = 0x0F000000;
constexpr int32_t OBJ_PARTS_BELOW_WINDOW = 0x01000000; // record 23: where it is drawn
constexpr int32_t OBJ_PARTS_ABOVE_WINDOW = 0x02000000;
constexpr int32_t OBJ_PARTS_TOP = 0x04000000;
constexpr int32_t OBJ_PARTS_IN_WINDOW = 0x10000000;
constexpr int32_t QUICK_LOAD_FADE_BIT = 0x40000000; // record 25
constexpr int32_t RULE_OVERLAY_DRAWN_BITS = 0xE0E;  // parameter record 10

// The overlay picture of record 23: its own bottom-up picture and mask of record 23's width,
// made by the overlay commands (null while there is none). g_OverlayPictureBytes bounds
// every read of either buffer.
extern uint8_t* g_OverlayPictureImage;
extern uint8_t* g_OverlayPictureMask;
extern size_t g_OverlayPictureBytes;

// Counters of the background sequence that the compositor advances at the end of a clip;
// the frame-sequence commands fill them.
constexpr int SEQUENCE_CLIP_TABLE_SIZE = 10;
struct SequenceCounters {
    int32_t passes;                          // passes played of a counted sequence (0x1000)
    int32_t passLimit;                       // passes after which a counted sequence ends
    int32_t picks;                           // clip ends since the last random pick (0x2000)
    int32_t pickPeriod;                      // clip ends between random picks
    int32_t clipCount;                       // clips to choose among
    int32_t clips[SEQUENCE_CLIP_TABLE_SIZE]; // clip numbers
};
extern SequenceCounters g_SequenceCounters;

// Composes the message view of the current mode into g_FrameBuffer. Returns true.
bool ComposeFrame();
// The last post effect of ComposeFrame: the shake and negative picture of record 12.
bool ApplyScreenShake();
// Forgets the direction of the last four-way shaken frame (a new shake starts afresh).
void ResetShakeDirection();
// The overlay picture of record 23 into the frame (nothing in the backlog). Returns true.
bool DrawOverlayPicture();
// ComposeFrame, then the whole frame becomes the background. Returns true.
bool ComposeIntoBackground();
// Draws the first `count` menu objects into the background for good. Returns true.
bool BakePartsIntoBackground(int32_t count);
// A reduced frame for save thumbnails, into g_DibBits, in the 640 x 480 positions; it does
// not advance a frame sequence. Returns true.
bool ComposeThumbnailFrame();
// Draws the screen of g_GameMode into g_FrameBuffer (the caller holds g_StateLock).
void DrawCurrentMode();
// Deterministic stepping: under g_StateLock, draws the current mode into g_FrameBuffer on
// the calling thread. Tests and the headless player call it after RunFrame.
void ComposeFrameNow();
