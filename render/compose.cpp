/*
 * Builds the picture in g_FrameBuffer from back to front: background or sequence frame, scene
 * overlays, characters, message window, menu and choice layers, fades and finally the shake. The
 * kind bits of the shared effect records decide which layers are drawn, and their levels serve as
 * blend factors. DrawCurrentMode picks between this compositor and the full-screen pages, and
 * ComposeFrameNow calls it under the state lock. Composing also changes state, since sequence
 * positions and shake counters move on with it. A second path draws a reduced set of layers into
 * g_DibBits for thumbnails.
 */
#include "render/compose.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "input/keyboard.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/random.h"
#include "render/animation.h"
#include "render/blend.h"
#include "render/chara_layers.h"
#include "render/choice_layers.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/interface_layers.h"
#include "render/layers.h"
#include "render/layout.h"
#include "render/random_candidates.h"
#include "render/transitions.h"
#include "resources/engine_pictures.h"
#include "save/settings.h"
#include "screens/area_screen.h"
#include "screens/chart.h"
#include "screens/confirm_box.h"
#include "screens/custom_menu.h"
#include "screens/option_screen.h"
#include "screens/rchart.h"
#include "screens/save_screens.h"
#include "screens/select_window.h"
#include "shell/game_state.h"
#include "text/full_log.h"
#include "text/message_records.h"

uint8_t* g_OverlayPictureImage = nullptr;
uint8_t* g_OverlayPictureMask = nullptr;
size_t g_OverlayPictureBytes = 0;
SequenceCounters g_SequenceCounters{};

namespace {

// Offset of the sequence file name in RandomSequence.
constexpr size_t SEQUENCE_NAME_OFFSET = 48;
constexpr size_t SEQUENCE_NAME_BYTES = 48;

// The direction of the last four-way shaken frame (-1 before the first).
int32_t s_LastShakeDirection = -1;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}
int32_t KindOf(int record) {
    return LoadField(g_EffectSlots[record].kind);
}
// A record's level as a blend factor: the levels the effects write lie in 0..255; anything
// else (a slideshow without fade runs below 0) is held to the factor range.
int32_t LevelOf(const EffectSlot& slot) {
    // A level of -20 becomes 0 and one of 300 becomes 256, so a value outside the range never
    // reaches the blend functions.
    return std::clamp(LoadField(slot.level), 0, 256);
}

int32_t FrameBytes() {
    return static_cast<int32_t>(ScreenBytes());
}

// Does nothing when a buffer is not there, so the layer functions need no tests of their own. Both
// buffers must hold a full screen. Callers pass level 255 to replace the destination's contents.
void BlendFull(uint8_t* destination, const uint8_t* source, int32_t level) {
    if (destination != nullptr && source != nullptr) {
        BlendAlpha(destination, source, FrameBytes(), level);
    }
}

void BlendFullMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask,
                     int32_t level) {
    if (destination != nullptr && source != nullptr && mask != nullptr) {
        BlendMasked(destination, source, mask, FrameBytes(), level);
    }
}

// A rectangle of a draw record (p0 x, p1 y, p2 source x, p3 source y, p4 width, p5 height).
void BlendSlotRect(const EffectSlot& slot, const uint8_t* picture, const uint8_t* mask,
                   int32_t level) {
    if (g_FrameBuffer == nullptr || picture == nullptr || mask == nullptr) {
        return;
    }
    // BlendRect wants the size before the source position, while a record stores the source in p2
    // and p3 and the size in p4 and p5, hence the crossed order.
    BlendRect(g_FrameBuffer, picture, mask, slot.p0, slot.p1, slot.p4, slot.p5, slot.p2, slot.p3,
              level);
}

// One masked row from a picture of its own into the frame at screen (x, y). Nothing is drawn
// unless every source byte lies in the picture and every destination byte in the frame.
void BlendOwnRow(const uint8_t* picture, const uint8_t* mask, size_t pictureBytes,
                 int64_t sourceOffset, int32_t x, int32_t y, int32_t width, int32_t level) {
    // A row that sticks out at a side is dropped whole and not clipped. The sum is widened to 64
    // bits so that a large x cannot wrap past the test.
    if (width <= 0 || x < 0 || y < 0 || y >= g_LayerHeight ||
        static_cast<int64_t>(x) + width > g_LayerWidth) {
        return;
    }
    const int64_t bytes = static_cast<int64_t>(width) * 3;
    // One size is checked for picture and mask, so both buffers must be equally long and laid out
    // alike.
    if (sourceOffset < 0 || sourceOffset + bytes > static_cast<int64_t>(pictureBytes)) {
        return;
    }
    BlendMasked(g_FrameBuffer + PixelOffset(x, y), picture + sourceOffset, mask + sourceOffset,
                static_cast<int32_t>(bytes), level);
}

// The free sprite (parameter record 2): row r of its rectangle comes from its own buffer row
// height - source y - r - 1.
void DrawFreeSprite() {
    const EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    if (LoadField(sprite.kind) == 0 || g_FreeSpriteImage == nullptr ||
        g_FreeSpriteMask == nullptr) {
        return;
    }
    const int32_t width = sprite.p4;
    const int32_t height = sprite.p5;
    const int32_t level = LevelOf(sprite);
    for (int32_t r = 0; r < height; ++r) {
        // The buffer is stored bottom row first. With height 100 and source y 10, row 0 on screen
        // reads buffer row 89 and row 89 reads buffer row 0.
        const int64_t row = static_cast<int64_t>(height) - sprite.p3 - r - 1;
        // The rectangle's width also serves as the row length of the sprite's buffer, so it must
        // match the width of the loaded picture.
        const int64_t offset = (row * width + sprite.p2) * 3;
        BlendOwnRow(g_FreeSpriteImage, g_FreeSpriteMask, g_FreeSpriteBytes, offset, sprite.p0,
                    sprite.p1 + r, width, level);
    }
}

// Step 1 while a sequence plays: the next frame straight into the frame, the end-of-clip
// counting, then the frame becomes the background.
void ComposeSequenceBackground(int32_t kind) {
    EffectSlot& background = Slot(FX_BACKGROUND);
    // The record's speed field holds the position in the clip, not a speed. The decoder returns
    // the next position, and 0 means that the clip has wrapped to its start.
    const int32_t next = DecodeSequenceFrame(g_FrameBuffer, background.speed);
    // Without a new frame nothing moves on: the position, the pass counters and the background
    // buffer stay as they are.
    if (next == SEQUENCE_NOT_DECODED) {
        return;
    }
    background.speed = next;
    if (next == 0) {
        bool ends = false;
        // The first matching bit decides, so a looped sequence does not end here even if a counted
        // or one-pass bit is set with it.
        if ((kind & SEQUENCE_LOOPED) != 0) {
            CountMovieLoopRepeat();
        } else if ((kind & SEQUENCE_COUNTED) != 0) {
            ++g_SequenceCounters.passes;
            // passes was raised just above, so a limit of 3 ends the sequence when the third pass
            // wraps.
            ends = g_SequenceCounters.passes >= g_SequenceCounters.passLimit;
        } else if ((kind & SEQUENCE_ONE_PASS) != 0) {
            ends = true;
        }
        // Releases the script and takes the sequence bits out of the kind. The frame decoded now
        // is still copied into the background buffer below, so the last picture is not lost.
        if (ends) {
            g_MovieLoopState.active = 0;
            g_ResumeScript = 1;
            StoreField(background.kind, 1);
        }
        // Counts wraps separately from the passes above. With a pickPeriod of 3, a new clip is
        // picked at every third wrap.
        if ((kind & SEQUENCE_RANDOM_CLIPS) != 0) {
            ++g_SequenceCounters.picks;
            if (g_SequenceCounters.picks >= g_SequenceCounters.pickPeriod) {
                g_SequenceCounters.picks = 0;
                // The clip count is held to the table size because the picked number indexes the
                // clips table.
                const int32_t count =
                    std::min(g_SequenceCounters.clipCount, SEQUENCE_CLIP_TABLE_SIZE);
                // The clip now playing is handed over as well. A negative result picks nothing,
                // and the present clip goes on from its start.
                const int32_t r = PickRandomClip(Rand(), count, background.id);
                if (r >= 0) {
                    background.id = r;
                    char name[SEQUENCE_NAME_BYTES];
                    std::memcpy(name, RandomSequence + SEQUENCE_NAME_OFFSET, sizeof name);
                    // The copied bytes need not end in a zero, so the last one is forced; a name
                    // can use 47 characters.
                    name[sizeof name - 1] = 0;
                    OpenSequenceClip(g_SequenceCounters.clips[r], name);
                }
            }
        }
    }
    // The frame becomes the background, so the buffer no longer holds the picture it was loaded
    // with. The call after it drops that record, so a later load is not taken for a repeat.
    BlendFull(g_BackgroundBuffer, g_FrameBuffer, 255);
    ForgetBackgroundPicture();
}

void ComposeBackground() {
    const EffectSlot& background = Slot(FX_BACKGROUND);
    const int32_t kind = LoadField(background.kind);
    // Sequence bits are tested before the slide bit, and a plain picture comes last, so one source
    // alone fills the background in a frame.
    if ((kind & SEQUENCE_BITS) != 0) {
        ComposeSequenceBackground(kind);
    } else if ((kind & SLIDE_TRANSITION_BIT) != 0) {
        StepSlideTransition(g_FrameBuffer);
    } else if (kind != 0) {
        // Kind 0 blends at level 0: the frame keeps what the last present left there.
        BlendFull(g_FrameBuffer, g_BackgroundBuffer, LevelOf(background));
    }
}

void ComposeSceneOverlays() {
    const int32_t slideshow = KindOf(FX_SLIDESHOW);
    // The slideshow draws from the buffers of picture A, the same ones that slot 0 of the
    // characters uses.
    if ((slideshow & SLIDESHOW_PLAIN_BITS) != 0) {
        BlendFull(g_FrameBuffer, g_PictureA, LevelOf(Slot(FX_SLIDESHOW)));
    } else if ((slideshow & SLIDESHOW_MASKED_BIT) != 0) {
        BlendFullMasked(g_FrameBuffer, g_PictureA, g_PictureAMask, 255);
    }
    const int32_t overlay = KindOf(FX_INCOMING_BACKGROUND);
    const int32_t overlayLevel = LevelOf(Slot(FX_INCOMING_BACKGROUND));
    if ((overlay & OVERLAY_PLAIN_BITS) != 0) {
        BlendFull(g_FrameBuffer, g_OverlayImage, overlayLevel);
    }
    // Not an else: a kind with both a plain and a masked bit draws the overlay twice, the masked
    // pass on top.
    if ((overlay & OVERLAY_MASKED_BITS) != 0) {
        BlendFullMasked(g_FrameBuffer, g_OverlayImage, g_OverlayMask, overlayLevel);
    }
    // The low byte of the kind alone is looked at. The level is fixed at 255, so the overlay mask
    // decides how much shows at each pixel.
    if ((KindOf(FX_RULE_FADE) & 0xFF & RULE_FADE_DRAWN_BITS) != 0) {
        BlendFullMasked(g_FrameBuffer, g_OverlayImage, g_OverlayMask, 255);
    }
}

void ComposeCharacters() {
    // When the character layers report that they have drawn, the two picture slots are left out of
    // this frame.
    if (DrawCharaLayers()) {
        return;
    }
    EffectSlot& a = Slot(FX_PICTURE_A);
    EffectSlot& b = Slot(FX_PICTURE_B);
    const int32_t kindA = LoadField(a.kind);
    const int32_t kindB = LoadField(b.kind);
    // A moving slot is drawn alone at full level: the other slot, the cross-fade and the parts are
    // skipped. Slot A wins if both are moving.
    if ((kindA & DRAW_SLOT_MOVING_BIT) != 0) {
        BlendSlotRect(a, g_PictureA, g_PictureAMask, 255);
        return;
    }
    if ((kindB & DRAW_SLOT_MOVING_BIT) != 0) {
        BlendSlotRect(b, g_PictureB, g_PictureBMask, 255);
        return;
    }
    if (kindA != 0) {
        BlendSlotRect(a, g_PictureA, g_PictureAMask, LevelOf(a));
    }
    if (kindB != 0) {
        BlendSlotRect(b, g_PictureB, g_PictureBMask, LevelOf(b));
    }
    // Comes after both slots because it holds the new picture, which has to cover the old one
    // still in its slot.
    const EffectSlot& crossfade = Slot(FX_CHARA_CROSSFADE);
    if (LoadField(crossfade.kind) != 0) {
        BlendSlotRect(crossfade, g_OverlayImage, g_OverlayMask, LevelOf(crossfade));
    }
    // The parts follow after both pictures and the cross-fade, so that these do not paint over
    // them.
    if ((kindB & DRAW_SLOT_PARTS_BITS) != 0) {
        StepPartsAnimation(b, 1, g_PictureB, g_PictureBMask);
    }
    if ((kindA & DRAW_SLOT_PARTS_BITS) != 0) {
        StepPartsAnimation(a, 0, g_PictureA, g_PictureAMask);
    }
}

void ComposeScreenFade() {
    const EffectSlot& fade = Slot(FX_FADE_PICTURE);
    if (LoadField(fade.kind) != 0) {
        // A nonzero id selects the masked form of the fade; with 0 the overlay covers the whole
        // screen evenly.
        if (fade.id != 0) {
            BlendFullMasked(g_FrameBuffer, g_OverlayImage, g_OverlayMask, LevelOf(fade));
        } else {
            BlendFull(g_FrameBuffer, g_OverlayImage, LevelOf(fade));
        }
    } else if ((KindOf(FX_QUICK_LOAD) & QUICK_LOAD_FADE_BIT) != 0) {
        // The quick-load fade has its bit in its own record but takes its level from the fade
        // picture's record.
        BlendFull(g_FrameBuffer, g_OverlayImage, LevelOf(fade));
    }
}

// Copies `rows` whole buffer rows of the scratch picture, from scratch row `from` to frame
// row `to`.
void CopyRows(const uint8_t* scratch, int32_t from, int32_t to, int32_t rows) {
    // A shift by the full height leaves no rows, and the screen stays black. Source and
    // destination are separate buffers, so the plain copy has no overlap to mind.
    if (rows <= 0) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(g_LayerWidth) * 3;
    std::memcpy(g_FrameBuffer + static_cast<size_t>(to) * rowBytes,
                scratch + static_cast<size_t>(from) * rowBytes,
                static_cast<size_t>(rows) * rowBytes);
}

// Copies a piece of `pixels` pixels of scratch row `from` at x `fromX` to frame row `to` at x
// `toX`.
void CopyPiece(const uint8_t* scratch, int32_t from, int32_t fromX, int32_t to, int32_t toX,
               int32_t pixels) {
    if (pixels <= 0) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(g_LayerWidth) * 3;
    std::memcpy(g_FrameBuffer + static_cast<size_t>(to) * rowBytes + static_cast<size_t>(toX) * 3,
                scratch + static_cast<size_t>(from) * rowBytes + static_cast<size_t>(fromX) * 3,
                static_cast<size_t>(pixels) * 3);
}

// The % operator keeps the sign of a negative value: -1 % 4 is -1, and this makes it 3, so a
// negative counter still gives a valid phase.
int32_t PositiveMod(int32_t value, int32_t m) {
    return ((value % m) + m) % m;
}

} // namespace

void ResetShakeDirection() {
    // -1 matches none of the directions 0 to 3, so the next four-way frame keeps the direction its
    // counter gives.
    s_LastShakeDirection = -1;
}

bool ApplyScreenShake() {
    EffectSlot& shake = Slot(FX_SHAKE);
    const int32_t kind = LoadField(shake.kind);
    if ((kind & SHAKE_BITS) == 0 || g_FrameBuffer == nullptr || g_OverlayMask == nullptr) {
        return true;
    }
    const int32_t w = g_LayerWidth;
    const int32_t h = g_LayerHeight;
    const size_t bytes = ScreenBytes();
    // The overlay mask is borrowed as work memory and loses its contents. In ComposeFrame the
    // shake therefore follows the last layer that reads this mask.
    uint8_t* scratch = g_OverlayMask;
    std::memcpy(scratch, g_FrameBuffer, bytes);
    // The frame is cleared first, so the strip that the shifted picture leaves free is black.
    std::memset(g_FrameBuffer, 0, bytes);

    const int32_t amplitude = shake.p0;
    const int32_t counter = shake.speed;
    // Phase 0 moves one way and phase 2 the other; the rest show the picture in place. Amplitudes
    // above 8 repeat after 3 frames, smaller ones after 4 with a second rest.
    const int32_t phase = amplitude > 8 ? PositiveMod(counter, 3) : PositiveMod(counter, 4);
    if ((kind & SHAKE_VERTICAL) != 0) {
        // An amplitude of the screen height or more moves the whole picture out.
        const int32_t a = std::clamp(amplitude, 0, h);
        // The rows are stored bottom first, so copying to lower row numbers moves the picture
        // down. With 480 rows and amplitude 10, rows 10 to 479 go to 0 to 469 and the top 10 rows
        // stay black.
        if (phase == 0) {
            CopyRows(scratch, a, 0, h - a); // down
        } else if (phase == 2) {
            CopyRows(scratch, 0, a, h - a); // up
        } else {
            CopyRows(scratch, 0, 0, h);
        }
        shake.speed = counter + 1;
    } else if ((kind & SHAKE_HORIZONTAL) != 0) {
        const int32_t a = std::clamp(amplitude, 0, w);
        // The free strip lies inside each row, so rows are copied one at a time and not as one
        // block.
        for (int32_t row = 0; row < h; ++row) {
            if (phase == 2) {
                CopyPiece(scratch, row, a, row, 0, w - a); // left
            } else if (phase == 0) {
                CopyPiece(scratch, row, 0, row, a, w - a); // right
            } else {
                CopyPiece(scratch, row, 0, row, 0, w);
            }
        }
        shake.speed = counter + 1;
    } else if ((kind & SHAKE_FOUR_WAY) != 0) {
        // The amplitude is used in both directions, so it is held to the shorter side of the
        // screen.
        const int32_t a = std::clamp(amplitude, 0, std::min(w, h));
        int32_t d = PositiveMod(counter, 4);
        // If the direction equals that of the last shaken frame, for instance after the counter
        // was set back, adding 2 turns left and right round and keeps up or down: 1 (down and
        // right) becomes 3 (down and left).
        if (d == s_LastShakeDirection) {
            d = (d + 2) % 4;
        }
        for (int32_t i = 0; i < h - a; ++i) {
            switch (d) {
            case 1: // down and right
                CopyPiece(scratch, i + a, 0, i, a, w - a);
                break;
            case 2: // up and left
                CopyPiece(scratch, i, a, i + a, 0, w - a);
                break;
            case 3: // down and left
                CopyPiece(scratch, i + a, a, i, 0, w - a);
                break;
            default: // up and right
                CopyPiece(scratch, i, 0, i + a, a, w - a);
                break;
            }
        }
        shake.speed = counter + 1;
        s_LastShakeDirection = d;
    } else {
        // The remaining shake bit moves nothing and inverts the colours, so 200 becomes 55. The
        // counter is not advanced.
        for (size_t i = 0; i < bytes; ++i) {
            g_FrameBuffer[i] = static_cast<uint8_t>(255 - scratch[i]);
        }
    }
    return true;
}

bool DrawOverlayPicture() {
    if (g_GameMode == MODE_BACKLOG || g_FrameBuffer == nullptr ||
        g_OverlayPictureImage == nullptr || g_OverlayPictureMask == nullptr) {
        return true;
    }
    // The record's kind is not tested here. ComposeFrame reads its bits to choose the place in the
    // layer order and calls this when it gets there.
    const EffectSlot& picture = Slot(FX_OBJ_PARTS);
    const int32_t width = picture.p4;
    const int32_t height = picture.p5;
    const int32_t level = LevelOf(picture);
    for (int32_t row = 0; row < height; ++row) {
        // Stored bottom row first, as with the free sprite, but the source y in p3 is not used:
        // with height 50, screen row 0 reads buffer row 49.
        const int64_t sourceRow = static_cast<int64_t>(height) - 1 - row;
        const int64_t offset = (sourceRow * width + picture.p2) * 3;
        BlendOwnRow(g_OverlayPictureImage, g_OverlayPictureMask, g_OverlayPictureBytes, offset,
                    picture.p0, picture.p1 + row, width, level);
    }
    return true;
}

bool ComposeFrame() {
    if (g_FrameBuffer == nullptr || g_BackgroundBuffer == nullptr) {
        return true;
    }
    ComposeBackground();
    ComposeSceneOverlays();
    ComposeCharacters();
    // Read once, so the tests further down agree on the picture's place even if the kind changes
    // while the frame is drawn.
    const int32_t objParts = KindOf(FX_OBJ_PARTS);
    if ((objParts & OBJ_PARTS_BELOW_WINDOW) != 0) {
        DrawOverlayPicture();
    }
    if (KindOf(FX_MESSAGE_WINDOW) != 0 && g_GameMode != MODE_WINDOW_HIDDEN) {
        DrawWindowLayers();
        // With both bits set the picture belongs to the window and disappears with it. With the
        // above bit alone it is drawn after this block, window or not.
        if ((objParts & OBJ_PARTS_IN_WINDOW) != 0 && (objParts & OBJ_PARTS_ABOVE_WINDOW) != 0) {
            DrawOverlayPicture();
        }
        DrawFreeSprite();
    }
    if ((objParts & OBJ_PARTS_ABOVE_WINDOW) != 0 && (objParts & OBJ_PARTS_IN_WINDOW) == 0) {
        DrawOverlayPicture();
    }
    DrawNamePlateLayer();
    DrawMenuPageLayers();
    DrawChoiceLayers();
    DrawIconAndTextLayers();
    // This place is above menus, choices and text, but still below the screen fades.
    if ((objParts & OBJ_PARTS_TOP) != 0) {
        DrawOverlayPicture();
    }
    DrawTitleAnimationLayers();
    ComposeScreenFade();
    DrawWindowFadeLayer();
    // This kind comes from the parameter records, not from the draw record with the same index
    // that ComposeScreenFade uses.
    if ((LoadField(g_EffectParams[FX_FADE_PICTURE].kind) & RULE_OVERLAY_DRAWN_BITS) != 0) {
        BlendFullMasked(g_FrameBuffer, g_OverlayImage, g_OverlayMask, 255);
    }
    // Shaking last moves the finished picture as a whole, with the window and the fades in it.
    ApplyScreenShake();
    RequestEngineCursor();
    return true;
}

bool ComposeIntoBackground() {
    // The frame is composed over the old background and then stored as the new one. Layers whose
    // records stay switched on are drawn over it again in the next frame.
    ComposeFrame();
    if (g_FrameBuffer != nullptr && g_BackgroundBuffer != nullptr) {
        std::memcpy(g_BackgroundBuffer, g_FrameBuffer, ScreenBytes());
        ForgetBackgroundPicture();
    }
    return true;
}

bool BakePartsIntoBackground(int32_t count) {
    if (g_OverlayImage == nullptr || g_BackgroundBuffer == nullptr) {
        return true;
    }
    // The overlay image serves as work buffer: the background goes in, the parts are blended onto
    // it and the result goes back. Its former contents are lost.
    BlendFull(g_OverlayImage, g_BackgroundBuffer, 255);
    // A negative count bakes nothing, and one beyond the table stops at the last menu object.
    const int32_t objects = std::clamp(count, 0, MENU_OBJECT_COUNT);
    if (g_SystemImage != nullptr && g_SystemMask != nullptr) {
        for (int32_t i = 0; i < objects; ++i) {
            const MenuObject& o = g_MenuObjects[i];
            BlendRect(g_OverlayImage, g_SystemImage, g_SystemMask, o.x, o.y, o.width, o.height,
                      o.sourceX, o.sourceY, 255);
        }
    }
    BlendFull(g_BackgroundBuffer, g_OverlayImage, 255);
    ForgetBackgroundPicture();
    return true;
}

namespace {

// Thumbnail positions of the 640 x 480 layout.
constexpr int32_t THUMB_WINDOW_ROWS = 100;
constexpr int32_t THUMB_TEXT_X = 59;
constexpr int32_t THUMB_TEXT_TOP_ROW = 89; // buffer row of the first line's top
constexpr int32_t THUMB_CELL_ADVANCE = 20;
constexpr int32_t THUMB_CELL_WIDTH = 24;
constexpr int32_t THUMB_CELL_ROWS = 21;
constexpr int32_t THUMB_LINE_PITCH = 24;
constexpr int32_t TEXT_CELLS_PER_LINE = 26;
constexpr int32_t SHADOW_COLOUR_X = 608;
// The voice icon on the window bar while the viewed message has a voice.
constexpr int32_t THUMB_VOICE_X = 580;
constexpr int32_t THUMB_VOICE_Y = 353;
constexpr int32_t THUMB_ICON_SIDE = 24;
constexpr int32_t THUMB_VOICE_SOURCE_X = 208;

// One text cell into g_DibBits with its top row at buffer row `topRow`. The colour comes
// from `colour` (a row that every cell row uses when `fixedColour`).
void ThumbTextCell(int32_t cell, int32_t x, int32_t topRow, int32_t level, const uint8_t* colour,
                   bool fixedColour) {
    const int32_t line = cell / TEXT_CELLS_PER_LINE;
    const int32_t column = cell % TEXT_CELLS_PER_LINE;
    // The last cell of a line is drawn 48 pixels wide. At column 25 it starts at x 559 and ends at
    // 607.
    const int32_t width =
        column == TEXT_CELLS_PER_LINE - 1 ? 2 * THUMB_CELL_WIDTH : THUMB_CELL_WIDTH;
    if (x < 0 || x + width > g_LayerWidth) {
        return;
    }
    for (int32_t k = 0; k < THUMB_CELL_ROWS; ++k) {
        // The target is stored bottom row first and the text layer top row first, so one index
        // goes down while the other goes up.
        const int32_t row = topRow - k;
        const int64_t maskRow = static_cast<int64_t>(line) * g_CellSize + k;
        const int64_t maskX = static_cast<int64_t>(column) * g_CellSize;
        // The checks are made for each row, so a cell partly outside the target or the text layer
        // still gives its valid rows.
        if (row < 0 || row >= g_LayerHeight || maskRow >= TEXT_LAYER_HEIGHT ||
            maskX + width > TEXT_LAYER_WIDTH) {
            continue;
        }
        const size_t maskOffset = static_cast<size_t>((maskRow * TEXT_LAYER_WIDTH + maskX) * 3);
        uint8_t* destination =
            g_DibBits + (static_cast<size_t>(row) * g_LayerWidth + static_cast<size_t>(x)) * 3;
        // colour may be null when fixedColour is false, since the pixels then come from the text
        // image at the same offset as the mask.
        const uint8_t* source = fixedColour ? colour : g_TextImage + maskOffset;
        BlendMasked(destination, source, g_TextMask + maskOffset, width * 3, level);
    }
}

void BlendDibRect(const EffectSlot& slot, int32_t level) {
    BlendRect(g_DibBits, g_SystemImage, g_SystemMask, slot.p0, slot.p1, slot.p4, slot.p5, slot.p2,
              slot.p3, level);
}

} // namespace

bool ComposeThumbnailFrame() {
    if (g_DibBits == nullptr || g_BackgroundBuffer == nullptr || g_SystemImage == nullptr ||
        g_SystemMask == nullptr) {
        return true;
    }
    std::memset(g_DibBits, 0, 4);
    BlendFull(g_DibBits, g_BackgroundBuffer, 255);
    const EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    const int32_t windowLevel = LevelOf(window);
    if (LoadField(window.kind) != 0 && g_GameMode != MODE_WINDOW_HIDDEN) {
        // The blend starts at the first byte of both buffers, and as the bottom row is stored
        // first, this covers the lowest 100 screen rows.
        const int32_t rows = std::min(THUMB_WINDOW_ROWS, g_LayerHeight);
        BlendMasked(g_DibBits, g_SystemImage, g_SystemMask, rows * g_LayerWidth * 3, windowLevel);
        if (KindOf(FX_SECOND_OVERLAY) != 0) {
            const EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
            BlendDibRect(bar, windowLevel);
            // The view is clamped because it indexes the message history on the next line.
            const int32_t view = std::clamp(LoadField(g_BacklogView), 0, MESSAGE_HISTORY_SIZE - 1);
            if (g_MessageHistory[view].voiceIndex != 0) {
                // The icon's source row follows the bar's own p3, so it moves along when the bar
                // uses another part of the atlas.
                BlendRect(g_DibBits, g_SystemImage, g_SystemMask, THUMB_VOICE_X, THUMB_VOICE_Y,
                          THUMB_ICON_SIDE, THUMB_ICON_SIDE, THUMB_VOICE_SOURCE_X, bar.p3,
                          windowLevel);
            }
            // The mode-flag button: a square of its size from its source moved by the flag's
            // offset, then its lit look when the hover gave it one.
            const EffectSlot& flag = g_ModeFlagButton;
            if (LoadField(flag.kind) != 0) {
                BlendRect(g_DibBits, g_SystemImage, g_SystemMask, flag.p0, flag.p1, flag.p4,
                          flag.p4, flag.p2 + flag.speed, flag.p3, windowLevel);
                const int32_t lit = LoadField(flag.level);
                if (lit != 0) {
                    BlendRect(g_DibBits, g_SystemImage, g_SystemMask, flag.p0, flag.p1, flag.p4,
                              flag.p4, flag.p2 + lit, flag.p3, windowLevel);
                }
            }
        }
        const EffectSlot& hover = Slot(FX_HOVER);
        // The hover picture waits until the window is at full level, so it does not appear on a
        // half-faded window.
        if (LoadField(hover.kind) != 0 && LoadField(window.level) == 255) {
            BlendDibRect(hover, LevelOf(hover));
        }
        BlendDibRect(Slot(FX_NAME_PLATE), windowLevel);
    }
    const EffectSlot& text = Slot(FX_MESSAGE_TEXT);
    // The text has its own condition and does not depend on the window record's kind.
    if (LoadField(text.kind) != 0 && g_GameMode != MODE_WINDOW_HIDDEN && g_TextImage != nullptr &&
        g_TextMask != nullptr) {
        // The speed field of the text record is the number of cells shown. It is held to the lines
        // that fit the text layer, and g_CellSize must not be 0 here.
        const int32_t shown = std::clamp(LoadField(text.speed), 0,
                                         TEXT_CELLS_PER_LINE * (TEXT_LAYER_HEIGHT / g_CellSize));
        const int32_t level = LevelOf(text);
        const bool shadow = g_FontShadow == 1 && !IsCtrlHeld();
        // Points into the first buffer row of the atlas, which is its lowest row on screen, from x
        // 608 on.
        const uint8_t* shadowColour = g_SystemImage + static_cast<size_t>(SHADOW_COLOUR_X) * 3;
        for (int32_t i = 0; i < shown; ++i) {
            const int32_t x = THUMB_TEXT_X + (i % TEXT_CELLS_PER_LINE) * THUMB_CELL_ADVANCE;
            const int32_t top = THUMB_TEXT_TOP_ROW - (i / TEXT_CELLS_PER_LINE) * THUMB_LINE_PITCH;
            if (shadow) {
                // The shadow lies one pixel to the right and one row lower, and is drawn first so
                // that the letter covers it. The next cell overlaps this one by 4 pixels.
                ThumbTextCell(i, x + 1, top - 1, level, shadowColour, true);
            }
            ThumbTextCell(i, x, top, level, nullptr, false);
        }
    }
    return true;
}

void DrawCurrentMode() {
    const int32_t mode = g_GameMode;
    if (mode < FIRST_SCREEN_MODE) {
        ComposeFrame();
        return;
    }
    switch (mode) {
    case MODE_MOVIE_FULL:
        // Returns without drawing, so the frame buffer keeps what it holds.
        return;
    case 54:
    case 55:
    case 56:
    case 58:
    case 59:
        DrawChartScreen();
        return;
    case MODE_FULL_LOG:
        DrawFullLog();
        return;
    case MODE_AREA_SCREEN:
    case MODE_AREA_SCREEN_ALT:
        DrawModeEx();
        return;
    case MODE_SELECT_WINDOW:
        DrawSelectWindow();
        return;
    case MODE_CUSTOM_MENU:
        DrawCustomMenu();
        return;
    case 65:
    case 66:
    case 67:
    case 68:
        DrawRChart();
        return;
    case MODE_CONFIRM:
        DrawConfirmBox();
        return;
    case MODE_OPTIONS:
        DrawOptionScreen();
        return;
    default:
        // A screen mode without a case of its own ends up here, so a new screen needs its case
        // above.
        DrawSaveScreen();
        return;
    }
}

void ComposeFrameNow() {
    // The records must not change halfway through a frame. The mutex is recursive, so a drawing
    // function that locks it again on this thread does not block itself.
    std::lock_guard<std::recursive_mutex> lock(g_StateLock);
    DrawCurrentMode();
}
