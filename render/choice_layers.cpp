// The choice panel in the compositor: the answer plates and their texts, the time bar of a
// timed choice with its marker, strip and pips, and the highlight strip. Also the per-frame
// countdown of the time bar and the time-out that takes the branch of no answer.
#include "render/choice_layers.h"

#include <algorithm>

#include "render/blend.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/message_records.h"
#include "text/text_layout.h"

int32_t g_AnnouncedCountdown = 30;

namespace {

// These states are held in the time bar's kind. TickChoiceBlink stores a new state over the whole
// value, so leaving the counting or the pause state also stops its counter.
constexpr int32_t BLINK_COUNTING = 0x01;
constexpr int32_t BLINK_PAUSE = 0x02;
constexpr int32_t BLINK_SLIDE_OUT = 0x04;
constexpr int32_t BLINK_RAN_OUT = 0x10;
constexpr int32_t SLIDE_OUT_LEVEL = 5;
constexpr int32_t PAUSE_TICKS = 30;
constexpr int32_t TIME_OUT_SOUND = 14;
constexpr int32_t ANSWER_TEXT_X = 182;
constexpr int32_t ANSWER_TEXT_DROP = 12;
constexpr int32_t ANSWER_TEXT_ROWS = 31;
constexpr int32_t ANSWER_CELL_PIXELS = 32;
// Cells are 32 pixels wide but 24 apart, so neighbours overlap by 8 pixels.
constexpr int32_t ANSWER_CELL_ADVANCE = 24;
constexpr int32_t ANSWER_BAND_ROWS = 32;
constexpr int32_t ANSWER_COLOUR_ROW = 127;
constexpr int32_t MARKER_GROWTH = 8;
constexpr int32_t BOUNCE_FRAMES = 16;
constexpr int32_t BOUNCE_RISE = 3;
constexpr int32_t STRIP_X = 643;
constexpr int32_t STRIP_WIDTH = 112;
constexpr int32_t STRIP_ROWS = 32;
constexpr int32_t PIP_SOURCE_X = 400;
constexpr int32_t PIP_SOURCE_Y = 300;
constexpr int32_t PIP_WIDTH = 16;
constexpr int32_t PIP_ROWS = 20;
constexpr int32_t PIP_RIGHT_X = 627;
constexpr int32_t PIP_Y = 406;
constexpr int32_t MAX_PIPS = 30;
constexpr int32_t SINGLE_IN_LEVEL = 32;
constexpr int32_t SINGLE_OUT_LEVEL = 33;
constexpr int32_t TEXT_PITCH = TEXT_LAYER_WIDTH * 3;

EffectSlot& Panel() {
    return g_EffectSlots[FX_CHOICE_PANEL];
}
MenuObject& Bar() {
    return g_MenuObjects[CHOICE_TIME_BAR];
}
MenuObject& Marker() {
    return g_MenuObjects[CHOICE_MARKER];
}

// The drawing helpers below use these pointers and sizes without testing them again, so
// DrawChoiceLayers checks this first. The overlay mask is not part of it; DrawAnswerText tests
// that itself.
bool Drawable() {
    return g_FrameBuffer != nullptr && g_SystemImage != nullptr && g_SystemMask != nullptr &&
           g_LayerWidth > 0 && g_LayerHeight > 0;
}

bool CountingMode(int32_t mode) {
    return mode == MODE_CHOICE_2 || mode == MODE_CHOICE_3 || mode == MODE_CHOICE_2B ||
           mode == MODE_CHOICE_3B;
}

// A rectangle of the interface atlas, clipped to the frame's width in whole 8-pixel groups
// (a part that would reach past the right edge never wraps into the next row).
void DrawAtlasRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                   int32_t sourceY, int32_t level) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // A part left of the frame is cut off and the source moves with it: x -10, width 100 and
    // source x 0 become x 0, width 90 and source x 10, and the rounding below leaves 88.
    if (x < 0) {
        width += x;
        sourceX -= x;
        x = 0;
    }
    // The width is held to the right edge of the frame and then to that of the atlas, since both
    // have g_LayerWidth pixels in a row. Rows are not clipped here.
    width = std::min(width, g_LayerWidth - x);
    width = std::min(width, g_LayerWidth - sourceX);
    width &= ~7;
    if (width <= 0 || sourceX < 0) {
        return;
    }
    BlendRect(g_FrameBuffer, g_SystemImage, g_SystemMask, x, y, width, height, sourceX, sourceY,
              level);
}

// One row run of an answer's text: mask pixels from the overlay mask, colour from one atlas
// row, clipped to the frame in whole 8-byte groups.
void DrawTextRun(int32_t x, int32_t screenY, const uint8_t* colour, const uint8_t* mask,
                 int32_t level) {
    if (screenY < 0 || screenY >= g_LayerHeight || x >= g_LayerWidth || x < 0) {
        return;
    }
    const int32_t pixels = std::min(ANSWER_CELL_PIXELS, g_LayerWidth - x);
    // A full cell has 96 bytes, already a multiple of 8. With 10 pixels left before the edge, 30
    // bytes become 24, which is 8 whole pixels.
    const int32_t count = (pixels * 3) & ~7;
    if (count <= 0) {
        return;
    }
    // The frame is stored bottom row first, so screen row 0 is buffer row g_LayerHeight - 1.
    uint8_t* destination =
        g_FrameBuffer + (static_cast<size_t>(g_LayerHeight - 1 - screenY) * g_LayerWidth + x) * 3;
    BlendMasked(destination, colour, mask, count, level);
}

void DrawAnswerText(int answer, int32_t plateY) {
    if (g_OverlayMask == nullptr || g_LayerWidth < ANSWER_CELL_PIXELS ||
        ANSWER_COLOUR_ROW >= g_LayerHeight) {
        return;
    }
    const size_t maskBytes = g_WideLayerBytes;
    // The colour comes from the last 32 pixels of one atlas row, and every row of every cell uses
    // it again; the letter shapes come from the mask alone.
    const uint8_t* colour =
        g_SystemImage + (static_cast<size_t>(g_LayerHeight - 1 - ANSWER_COLOUR_ROW) * g_LayerWidth +
                         (g_LayerWidth - ANSWER_CELL_PIXELS)) *
                            3;
    for (int32_t cell = 0; cell < CELLS_PER_LINE; ++cell) {
        const int32_t x = ANSWER_TEXT_X + cell * ANSWER_CELL_ADVANCE;
        for (int32_t r = 0; r < ANSWER_TEXT_ROWS; ++r) {
            // Each answer owns a band of 32 mask rows, so answer 1 starts at row 32. Within a row
            // the cells follow each other without overlap, 96 bytes apart.
            const size_t offset = static_cast<size_t>(answer * ANSWER_BAND_ROWS + r) * TEXT_PITCH +
                                  static_cast<size_t>(cell) * ANSWER_CELL_PIXELS * 3;
            // The last byte is checked before the row is read; the first row that does not fit
            // ends the text of this answer.
            if (offset + ANSWER_CELL_PIXELS * 3 > maskBytes) {
                return;
            }
            const int32_t screenY = plateY + ANSWER_TEXT_DROP + r;
            DrawTextRun(x, screenY, colour, g_OverlayMask + offset, 255);
        }
    }
}

void DrawPanel() {
    const EffectSlot& panel = Panel();
    if (LoadField(panel.kind) == 0) {
        return;
    }
    // The single-answer plate: one answer; otherwise id + 2.
    const int answers =
        panel.level == SINGLE_IN_LEVEL || panel.level == SINGLE_OUT_LEVEL ? 1 : panel.id + 2;
    if (answers < 1 || answers > 4) {
        return;
    }
    for (int i = 0; i < answers; ++i) {
        const MenuObject& plate = g_MenuObjects[i];
        if (plate.width != 0 && plate.kind != 0) {
            DrawAtlasRect(plate.x, plate.y, plate.width, plate.height, plate.sourceX, plate.sourceY,
                          255);
        }
        // The speed field counts the answers whose text is drawn, starting from the first. Setting
        // it to 0, as TickChoiceBlink does before the slide-out, removes the texts and leaves the
        // plates.
        if (i < panel.speed) {
            DrawAnswerText(i, plate.y);
        }
    }
}

// Drawing also moves the marker's animation on by one step, so its pace depends on how often the
// frame is composed.
void DrawTimeBar() {
    MenuObject& bar = Bar();
    if (bar.kind == 0) {
        return;
    }
    const int32_t level = std::clamp(bar.value, 0, 255);
    DrawAtlasRect(bar.x, bar.y, bar.width, bar.height, bar.sourceX, bar.sourceY, level);
    MenuObject& marker = Marker();
    if (marker.kind != 0) {
        DrawAtlasRect(marker.x, marker.y, marker.width, marker.height, marker.sourceX,
                      marker.sourceY, 255);
        // The marker grows by 8 rows a frame and then snaps to the bar's height. With a bar of 32
        // rows it goes 0, 8, 16, 24, 32.
        if (marker.height < bar.height - MARKER_GROWTH) {
            marker.height += MARKER_GROWTH;
            marker.last = 0;
        } else if (marker.height != bar.height) {
            marker.height = bar.height;
        } else {
            // At full height it jumps 3 rows up on even frames and 3 down on odd ones. After 16
            // frames it rests at the bar's y.
            if (marker.last < BOUNCE_FRAMES) {
                marker.y = bar.y + ((marker.last % 2 == 0) ? -BOUNCE_RISE : BOUNCE_RISE);
                ++marker.last;
            } else {
                marker.y = bar.y;
            }
        }
    }
    // Drawn for odd counts alone, so the strip blinks as the count goes down.
    if (bar.count % 2 != 0) {
        DrawAtlasRect(STRIP_X, bar.y, STRIP_WIDTH, STRIP_ROWS, STRIP_X, bar.sourceY - STRIP_ROWS,
                      level);
    }
    // Pips run from right to left, 16 pixels apart. The limit of 30 puts the last one at x 163.
    for (int32_t i = 0; i < bar.count && i < MAX_PIPS; ++i) {
        DrawAtlasRect(PIP_RIGHT_X - PIP_WIDTH * i, PIP_Y, PIP_WIDTH, PIP_ROWS, PIP_SOURCE_X,
                      PIP_SOURCE_Y, 255);
    }
}

} // namespace

int32_t ChoiceAnswerCount(int32_t mode) {
    // Relies on the modes for 2, 3 and 4 answers having consecutive numbers: MODE_CHOICE_2 + 1
    // gives 3. The B modes need the same order.
    if (mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) {
        return mode - MODE_CHOICE_2 + 2;
    }
    if (mode >= MODE_CHOICE_2B && mode <= MODE_CHOICE_4B) {
        return mode - MODE_CHOICE_2B + 2;
    }
    return mode == MODE_CHOICE_1 || mode == MODE_CHOICE_1B ? 1 : 0;
}

bool IsChoiceLayerMode(int32_t mode) {
    return ChoiceAnswerCount(mode) != 0 || mode == MODE_CHOICE_SLIDE;
}

bool DrawChoiceLayers() {
    if (!Drawable() || !IsChoiceLayerMode(g_GameMode)) {
        return true;
    }
    DrawPanel();
    DrawTimeBar();
    const EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
    if (LoadField(strip.kind) != 0) {
        DrawAtlasRect(strip.p0, strip.p1, strip.p4, strip.p5, strip.p2, strip.p3, 255);
    }
    return true;
}

void SetChoiceBlinkStep(int32_t count) {
    g_AnnouncedCountdown = count;
}

int32_t TickChoiceBlink() {
    StateLockGuard lock(g_StateLock);
    MenuObject& bar = Bar();
    const int32_t mode = g_GameMode;
    if (CountingMode(mode) && (bar.kind & BLINK_COUNTING) != 0) {
        // The bar's last field is the period in frames and its count the steps left. Count 2 with
        // period 10 drops to 1 at frame 10 and to 0 at frame 20, and the bar runs out at frame 30,
        // so a count of 0 still lasts a full period.
        ++bar.counter;
        // A period of 0 or less counts one step a frame.
        if (bar.counter >= std::max(bar.last, 1)) {
            bar.counter = 0;
            if (bar.count <= 0) {
                bar.kind = BLINK_RAN_OUT;
            } else {
                --bar.count;
            }
        }
    } else if (mode == MODE_CHOICE_SLIDE && (bar.kind & BLINK_PAUSE) != 0) {
        ++bar.counter;
        if (bar.counter >= PAUSE_TICKS) {
            bar.kind = BLINK_SLIDE_OUT;
            EffectSlot& panel = Panel();
            // The texts go and the panel gets its slide-out level before its kind is stored and
            // the effect starts.
            panel.speed = 0;
            panel.level = SLIDE_OUT_LEVEL;
            g_ActiveEffect = FX_CHOICE_PANEL;
            StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
            StoreField(panel.kind, EFFECT_CHOICE_PANEL);
            g_MenuObjects[0].kind = 4;
            EffectSlot& buttons = g_EffectSlots[FX_SECOND_OVERLAY];
            if (LoadField(buttons.kind) != 0) {
                // p2 is the source x of this record's rectangle, so the change picks another part
                // of the atlas for the same place on screen.
                buttons.p2 = (buttons.id == 1 || g_SideMenuOn != 0) ? 28 : 0;
            }
        }
    }
    return 1;
}

bool TimeOutChoice() {
    StateLockGuard lock(g_StateLock);
    const int32_t mode = g_GameMode;
    const int32_t answers = ChoiceAnswerCount(mode);
    // Only a choice on screen times out; a hidden window or a screen over it waits.
    if (answers < 2) {
        return false;
    }
    SetBacklogView(0);
    PlaySoundByKind(SOUND_SE, TIME_OUT_SOUND);
    ApplyPendingName();
    Marker().kind = 1;
    // Whatever the plates did on the way in, they leave as after an answer.
    EffectSlot& panel = Panel();
    // The pause counts its 30 ticks with this same counter, so what is left from the countdown
    // must go.
    Bar().counter = 0;
    // The reverse of DrawPanel's id + 2: three answers are stored as 1.
    panel.id = answers - 2;
    // The old mode is saved before it is replaced. The answers were counted from it too, because
    // the slide mode no longer tells how many there were.
    g_ReturnMode = mode;
    g_GameMode = MODE_CHOICE_SLIDE;
    // Past the branches of every answer to the branch of no answer.
    SkipPastCharacter('#', answers + 1);
    return true;
}
