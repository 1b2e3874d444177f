/*
 * Runs one frame of the effect held by a record of g_EffectSlots. RunEffectKind tests the record's
 * kind against an ordered table and hands the record to the first matching step. The step derives
 * a level from elapsed time or checks another end condition, stores its progress in the record,
 * and puts the final state in place when it is done. The Finish functions and the copy and swap
 * helpers are shared with the click and skip completions, so both routes reach the same picture.
 * These helpers take no lock; their callers hold g_StateLock.
 */
#include "render/effect_kinds.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "archive/pictures.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/effect_services.h"
#include "render/effect_timing.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

constexpr int32_t LEVEL_FULL = 255;
// Stripes of the vertical wipe are 32 pixels apart, bands of the horizontal one 32 rows.
constexpr int32_t WIPE_PITCH = 32;
// Cells of one text line, as the reveal counts them.
constexpr int32_t REVEAL_LINE_CELLS = 26;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

bool SmallLayout() {
    return g_LayerWidth == LAYER_SMALL_WIDTH;
}

// A null buffer leaves the destination as it was, and equal pointers are skipped because memcpy
// does not allow overlap. Both buffers must hold at least ScreenBytes() bytes; the mask buffers
// are copied through here as well.
void CopyPicture(uint8_t* destination, const uint8_t* source) {
    if (destination != nullptr && source != nullptr && destination != source) {
        std::memcpy(destination, source, ScreenBytes());
    }
}

void ClearPicture(uint8_t* buffer) {
    if (buffer != nullptr) {
        std::memset(buffer, 0, ScreenBytes());
    }
}

// ---- Kinds ----

int32_t FadeIn(EffectSlot& slot) {
    return StepPlainFade(slot, slot.speed, true) ? 2 : 1;
}

// The plain fade runs first, so the message window's companions keep their kinds until the fade is
// over. They are then cleared together under the lock; other records end with the fade alone.
int32_t FadeOut(EffectSlot& slot, int32_t record) {
    if (!StepPlainFade(slot, slot.speed, false)) {
        return 1;
    }
    if (record == FX_MESSAGE_WINDOW) {
        StateLockGuard lock(g_StateLock);
        g_ModeFlagButton.kind = 0;
        Slot(FX_SECOND_OVERLAY).kind = 0;
        g_WindowExState.kind = 0;
        ClearWindowLayout();
    }
    return 2;
}

// Raises the record's level by elapsed time; true (level stored) while it has not passed full.
bool FadeStillRising(EffectSlot& slot) {
    const int32_t l = EffectLevelUp(slot.speed);
    if (l > LEVEL_FULL) {
        return false;
    }
    StoreField(slot.level, l);
    return true;
}

int32_t Crossfade(EffectSlot& slot) {
    const int32_t l = EffectLevelUp(slot.speed);
    if (l > LEVEL_FULL) {
        // The level reset and the copy share one lock, so a reader that takes it sees either the
        // old picture with its blend level or the new background with none.
        StateLockGuard lock(g_StateLock);
        slot.level = 0;
        slot.kind = 0;
        CopyOverlayIntoBackground();
        CommonEffectEnd();
        return 2;
    }
    StoreField(slot.level, l);
    return 1;
}

// Sets the three mask bytes of one column in every row.
void FillMaskColumn(int32_t column) {
    // Columns outside the layer are ignored, so the wipe can pass computed stripe positions
    // without clipping them itself.
    if (g_OverlayMask == nullptr || column < 0 || column >= g_LayerWidth) {
        return;
    }
    const size_t pitch = static_cast<size_t>(g_LayerWidth) * 3;
    uint8_t* p = g_OverlayMask + static_cast<size_t>(column) * 3;
    for (int32_t y = 0; y < g_LayerHeight; ++y, p += pitch) {
        p[0] = 255;
        p[1] = 255;
        p[2] = 255;
    }
}

void FillMaskRow(int32_t row) {
    if (g_OverlayMask == nullptr || row < 0 || row >= g_LayerHeight) {
        return;
    }
    const size_t pitch = static_cast<size_t>(g_LayerWidth) * 3;
    std::memset(g_OverlayMask + static_cast<size_t>(row) * pitch, 255, pitch);
}

// Progress here counts calls, not elapsed time: a counter grows by 2 a call and is shifted right
// by speed to give the position. The revealed area builds up in g_OverlayMask, since filled
// columns and rows stay filled from one call to the next.
int32_t StripeWipe(EffectSlot& slot) {
    StateLockGuard lock(g_StateLock);
    const int32_t shift = slot.speed;
    const bool known = g_WipeDirection == 1 || g_WipeDirection == 2;
    // A direction the wipe does not know, or a shift that cannot be applied, would never
    // reach the end: the wipe ends at once instead.
    if (!known || shift < 0 || shift > 30) {
        FinishStripeWipe(slot);
        return 1;
    }
    if (g_WipeDirection == 1) {
        slot.p0 += 2;
        const int32_t p = slot.p0 >> shift;
        // The old position is filled before it advances, so column 0 is not missed. With speed 2
        // and p0 and p4 at 0, the first call gives 2 >> 2 = 0 and fills nothing; the second gives
        // 4 >> 2 = 1, fills columns 0, 32, 64 and so on, then sets p4 to 1.
        if (p != slot.p4) {
            const int32_t stripes = SmallLayout() ? 20 : 25;
            for (int32_t j = 0; j < stripes; ++j) {
                FillMaskColumn(slot.p4 + WIPE_PITCH * j);
            }
            slot.p4 = p;
        }
        if (slot.p4 >= slot.p2) {
            FinishStripeWipe(slot);
        }
    } else {
        slot.p1 += 2;
        const int32_t p = slot.p1 >> shift;
        if (p != slot.p5) {
            const int32_t bands = SmallLayout() ? 16 : 25;
            // Bands grow upward from multiples of 32: with p5 at 0 rows 32, 64 and so on are
            // filled, with p5 at 31 rows 1, 33 and so on. k starts at 1 because k = 0 would give
            // row 0 or a negative one; FillMaskRow drops rows beyond the layer.
            for (int32_t k = 1; k < bands; ++k) {
                FillMaskRow(WIPE_PITCH * k - slot.p5);
            }
            slot.p5 = p;
        }
        if (slot.p5 > slot.p3) {
            FinishStripeWipe(slot);
        }
    }
    return 1;
}

// In this kind speed is the number of cells shown, p5 the cell count at which the text is
// complete, p4 the start time and id the index of the next wait mark. The count is recomputed from
// the clock on each call, so a slow frame shows several cells at once. With p2 = 3 a cell takes 30
// ms, and 200 ms after the start c is 200 / 30 = 6.
int32_t TextReveal(EffectSlot& slot) {
    StateLockGuard lock(g_StateLock);
    const uint32_t now = TimeGetTime();
    // p2 is the time of one cell in 10 ms units; without a time every cell shows at once.
    const int64_t cellTime = 10 * static_cast<int64_t>(slot.p2);
    const int64_t c =
        cellTime > 0 ? ElapsedSince(now, static_cast<uint32_t>(slot.p4)) / cellTime : INT64_MAX;
    if (slot.p5 < c) {
        slot.speed = slot.p5;
        slot.kind = 1;
        CommonEffectEnd();
        return 2;
    }
    // The cast cannot lose bits: a c above p5, including the INT64_MAX used when there is no cell
    // time, has already returned.
    slot.speed = static_cast<int32_t>(c);
    const bool markIndexOk = slot.id >= 0 && slot.id < WAIT_MARK_COUNT;
    const int32_t mark = markIndexOk ? g_WaitMarks[slot.id] : 0;
    // A late frame may be past the mark, so the count is set back to it: mark 10 with c = 12 shows
    // 10 cells. The mark is zeroed and id moves on, so it does not stop the text twice.
    // g_ResumeScript is not set, because here the reveal waits for a click.
    if (mark > 0 && mark <= c) {
        g_WaitMarks[slot.id] = 0;
        slot.speed = mark;
        slot.kind = 1;
        slot.id += 1;
        StoreField(Slot(FX_HIGHLIGHT).kind, 1);
        // The wait icon's clock: the compositor reads it without the lock.
        StoreField(Slot(FX_HIGHLIGHT).id, static_cast<int32_t>(TimeGetTime()));
        g_ClickWait = 1;
        g_ActiveEffect = 0;
        g_GameMode = MODE_LOADING;
        return 2;
    }
    // A line break before the end of its line: the rest of the line is skipped from the next
    // frame on.
    const int64_t at = 2 * c;
    // The layout holds two bytes a cell, so cell c starts at byte 2 * c. A break that falls on the
    // first cell of a line needs no skip, as the remainder is 0.
    if (g_MessageHistory[0].proportional == 0 && at + 1 < MESSAGE_LAYOUT_SIZE &&
        g_MessageLayout[at] == '/' && g_MessageLayout[at + 1] == 'r' &&
        c % REVEAL_LINE_CELLS != 0) {
        // Moving the start time back makes the elapsed time cover the unused cells. At c = 30 with
        // 30 ms a cell, 30 % 26 = 4 leaves 22 cells, so p4 drops by 660 ms and the next frame
        // counts from cell 52, the start of the next line. The unsigned subtraction wraps like the
        // clock.
        const int64_t skip = cellTime * (REVEAL_LINE_CELLS - c % REVEAL_LINE_CELLS);
        slot.p4 =
            static_cast<int32_t>(static_cast<uint32_t>(slot.p4) - static_cast<uint32_t>(skip));
    }
    return 2;
}

// Returns 1 on the final step too, so the frame goes on to draw the finished picture.
// CommonEffectEnd is called here because FinishPictureCrossfade does not end the effect itself.
int32_t PictureCrossfade(EffectSlot& slot) {
    const int32_t l = EffectLevelUp(slot.speed);
    StateLockGuard lock(g_StateLock);
    if (l > LEVEL_FULL) {
        FinishPictureCrossfade(slot);
        CommonEffectEnd();
    } else {
        slot.level = l;
    }
    return 1;
}

// At the top of the fade the script jumps, and g_PendingLoadSlot supplies the new script number.
// The level stays full and the kind is not cleared here; the stepping stops because g_ActiveEffect
// becomes 0.
int32_t FadeJump(EffectSlot& slot) {
    const int32_t l = EffectLevelUp(slot.speed);
    StateLockGuard lock(g_StateLock);
    if (l > LEVEL_FULL) {
        GoToScript(g_ButtonLabelIndex);
        g_CommandCounter = 0;
        g_ScriptNumber = g_PendingLoadSlot;
        slot.level = LEVEL_FULL;
        CommonEffectEnd();
    } else {
        slot.level = l;
    }
    return 1;
}

// The record number chooses the group: FX_CHARA_BODY_0 fades the three character bodies, any other
// record fades the two pictures. One value is computed for the whole group, so its members fade in
// step.
int32_t LayersFadeOut(EffectSlot& slot, int32_t record) {
    const int32_t v = DownLevel(EffectLevelUp(slot.speed));
    StateLockGuard lock(g_StateLock);
    if (v < 0) {
        FinishLayersFadeOut(record);
        CommonEffectEnd();
        return 1;
    }
    if (record == FX_CHARA_BODY_0) {
        for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + 3; ++r) {
            // A layer that is already fainter waits for the fade to reach it. With a level of 100
            // it is left alone until the elapsed level passes 155, where v drops below 100;
            // without the test it would first jump brighter. Records with id 0 are empty and are
            // skipped.
            if (Slot(r).id != 0 && Slot(r).level > v) {
                Slot(r).level = v;
            }
        }
    } else {
        for (int r : {FX_PICTURE_B, FX_PICTURE_A}) {
            if (Slot(r).id != 0 && Slot(r).level > v) {
                Slot(r).level = v;
            }
        }
    }
    return 1;
}

// The second half of a load: QuickLoad and SlotLoad leave a record at full level with this kind,
// and it fades away to show the loaded state. g_GameMode takes g_ReturnMode after the fade, then
// finished picture animations are set to replay and the last message's voice is played again.
int32_t FadeReturn(EffectSlot& slot) {
    const int32_t v = DownLevel(EffectLevelUp(slot.speed));
    if (v >= 0) {
        StoreField(slot.level, v);
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    slot.level = 0;
    slot.kind = 0;
    CommonEffectEnd();
    g_GameMode = g_ReturnMode;
    Slot(FX_HIGHLIGHT).kind = 0;
    for (int r : {FX_PICTURE_A, FX_PICTURE_B}) {
        if (Slot(r).kind == PARTS_ANIMATION_FINISHED) {
            Slot(r).kind = PARTS_ANIMATION_REPLAY;
            Slot(r).speed = 0;
            Slot(r).level = LEVEL_FULL;
        }
    }
    const MessageRecord& last = g_MessageHistory[1];
    if (last.voiceIndex != 0) {
        PlaySoundByKind(SOUND_VOICE_REPLAY + last.voiceCharacter, last.voiceIndex);
    }
    return 2;
}

int32_t SceneSkip(EffectSlot& slot) {
    if (FadeStillRising(slot)) {
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    // The message is marked with its current index before the index advances; in the other order
    // the next message would be marked as read. Scripts numbered below 100 keep no read mark here
    // and their index does not move.
    if (g_ScriptNumber >= 100) {
        MarkMessageRead(g_ScriptNumber, g_MessageIndex);
        g_MessageIndex += 1;
    }
    PushMessageHistory();
    EffectSlot& background = Slot(FX_BACKGROUND);
    background.id = 8;
    background.kind = 0;
    background.level = LEVEL_FULL;
    if (g_BackgroundBuffer != nullptr) {
        std::memset(g_BackgroundBuffer, 0, 4);
    }
    ForgetBackgroundPicture();
    ClearFrameBufferHead();
    slot.level = 0;
    slot.kind = 0;
    for (int r : {FX_PICTURE_A, FX_PICTURE_B}) {
        Slot(r).kind = 0;
        Slot(r).id = 0;
    }
    for (int r : {FX_MESSAGE_WINDOW, FX_MESSAGE_TEXT, FX_NAME_PLATE}) {
        Slot(r).kind = 0;
    }
    RunFlagPass();
    CommonEffectEnd();
    g_GameMode = g_ReturnMode;
    return 1;
}

// Moves a coordinate toward its target by step without passing it. A step that cannot
// approach the target (0 or negative) takes the target at once.
int32_t Approach(int32_t from, int32_t to, int32_t step) {
    if (step <= 0) {
        return to;
    }
    // The sum is made in 64 bits so that it cannot overflow near the limits of int32_t. From 10 to
    // 25 with step 10 the results are 20 and then 25, since min cuts 30 back to the target.
    const int64_t next =
        from < to ? static_cast<int64_t>(from) + step : static_cast<int64_t>(from) - step;
    return from < to ? static_cast<int32_t>(std::min<int64_t>(next, to))
                     : static_cast<int32_t>(std::max<int64_t>(next, to));
}

// The motion record drives a separate plate record. Its level is not an opacity but the phase: 1
// fades the plate in, 2 moves it, 3 fades it out. Another phase does nothing and leaves the effect
// active.
int32_t NamePlate() {
    if (g_ActiveEffect != FX_OBJ_PARTS_MOTION) {
        return 1;
    }
    EffectSlot& plate = Slot(FX_OBJ_PARTS);
    EffectSlot& motion = Slot(FX_OBJ_PARTS_MOTION);
    switch (motion.level) {
    case 1: {
        const int32_t l = EffectLevelUp(motion.speed);
        if (l > LEVEL_FULL) {
            StoreField(plate.level, LEVEL_FULL);
            StoreField(motion.level, 0);
            StoreField(motion.kind, 0);
            CommonEffectEnd();
            return 2;
        }
        StoreField(plate.level, l);
        return 1;
    }
    case 2: {
        // The compositor reads the plate's position plainly.
        StateLockGuard lock(g_StateLock);
        // Arrival is noticed on the call after the last move. With the plate at 100, the target at
        // 130 and step 20, two calls give 120 and 130 and a third ends the effect, provided the
        // other axis has arrived too. Steps count calls, not time.
        if (plate.p0 == motion.p0 && plate.p1 == motion.p1) {
            motion.kind = 0;
            motion.level = 0;
            CommonEffectEnd();
            return 1;
        }
        plate.p0 = Approach(plate.p0, motion.p0, motion.p2);
        plate.p1 = Approach(plate.p1, motion.p1, motion.p3);
        return 1;
    }
    case 3: {
        const int32_t v = DownLevel(EffectLevelUp(motion.speed));
        if (v < 0) {
            StoreField(plate.level, 0);
            StoreField(plate.kind, 0);
            StoreField(motion.level, 0);
            StoreField(motion.kind, 0);
            CommonEffectEnd();
            return 2;
        }
        StoreField(plate.level, v);
        return 1;
    }
    default:
        return 1;
    }
}

int32_t TitleJump() {
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    GoToScript(g_ButtonLabelIndex);
    g_CommandCounter = 0;
    g_ScriptNumber = g_ButtonLabelIndex;
    g_ActiveEffect = 0;
    // The flag is used once: it is cleared as the menu item is set, so a later jump leaves the
    // item alone.
    if (g_SaveMenuClosed != 0) {
        g_SaveMenuClosed = 0;
        SetTitleMenuItem("タイトルへ戻る(&T)", 1);
    }
    g_ResumeScript = 1;
    return 1;
}

// speed holds the number of the record being waited for, not a rate. This step does not end the
// effect, whatever it finds; it only gives up a millisecond while that record's kind is not 1. An
// index out of range is ignored.
int32_t WaitAnimation(const EffectSlot& slot) {
    const int32_t k = slot.speed;
    if (k >= 0 && k < EFFECT_SLOT_COUNT && LoadField(Slot(k).kind) != 1) {
        SleepMs(1);
    }
    return 1;
}

int32_t SlideEnd(EffectSlot& slot) {
    StateLockGuard lock(g_StateLock);
    // The incoming background's level is lowered elsewhere, and this step just waits for 0. The
    // incoming record is switched off and the overlay copied within the same lock, so the picture
    // is not missing in between.
    if (Slot(FX_INCOMING_BACKGROUND).level == 0) {
        slot.kind = 1;
        Slot(FX_INCOMING_BACKGROUND).kind = 0;
        CopyOverlayIntoBackground();
        CommonEffectEnd();
    }
    return 1;
}

int32_t WaitAmbient(EffectSlot& slot) {
    // A position of 0 counts as the end of the sound. id is kept when the record is cleared,
    // because ClearAmbientChannelMark still needs the channel number.
    if (GetAmbientChannelPosition(slot.id) != 0) {
        return 1;
    }
    // Record 12's speed is the shake counter, which the compositor reads and raises.
    StateLockGuard lock(g_StateLock);
    slot.kind = 0;
    slot.level = 0;
    slot.speed = 0;
    CommonEffectEnd();
    g_ClickWait = 0;
    ClearAmbientChannelMark(slot.id);
    return 2;
}

// The fade to black that loads background 8 at its top; `handOver` lets the record fade
// back out on the next frame, else the effect ends here.
int32_t BlackoutLoad(EffectSlot& slot, bool handOver) {
    if (FadeStillRising(slot)) {
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    LoadBackgroundPicture(g_BackgroundBuffer, 0, 8);
    ForgetBackgroundPicture();
    g_GameMode = MODE_BUSY;
    Slot(FX_PARTS_FADE).kind = 0;
    Slot(FX_HIGHLIGHT).kind = 0;
    if (handOver) {
        // The clock is not restarted, so the fade-out ends on the next frame.
        slot.level = LEVEL_FULL;
        // g_ActiveEffect is left set, so RunEffectKind picks this same record again and FadeOut
        // makes the closing call to CommonEffectEnd.
        slot.kind = EFFECT_FADE_OUT;
    } else {
        slot.level = 0;
        slot.kind = 0;
        CommonEffectEnd();
    }
    return 2;
}

int32_t FadeInEnd(EffectSlot& slot) {
    if (!StepPlainFade(slot, slot.speed, true)) {
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    Slot(FX_PARTS_FADE).kind = 0;
    Slot(FX_HIGHLIGHT).kind = 0;
    return 2;
}

// Ends with g_ClickWait set and without touching g_ResumeScript. CommonEffectEnd would let the
// script run on, so it is not used here.
int32_t FadeSwapClick(EffectSlot& slot) {
    const int32_t l = EffectLevelUp(slot.speed);
    if (l > LEVEL_FULL) {
        StateLockGuard lock(g_StateLock);
        SwapBackgroundAndOverlay();
        slot.level = 0;
        slot.kind = 0;
        g_ActiveEffect = 0;
        g_ClickWait = 1;
        return 2;
    }
    StoreField(slot.level, l);
    return 1;
}

int32_t Shake(EffectSlot& slot) {
    // p1 is the duration and level the start time; the subtraction wraps with the clock.
    const uint32_t end = static_cast<uint32_t>(slot.level) + static_cast<uint32_t>(slot.p1);
    // The signed difference stays right across a clock wrap. A start of 0xFFFFFF00 plus 512 ms
    // gives the end 0x100: at time 0x80 the difference is -128 and the shake goes on, at 0x101 it
    // is 1 and the shake ends.
    if (static_cast<int32_t>(TimeGetTime() - end) > 0) {
        {
            StateLockGuard lock(g_StateLock);
            slot.kind = 0;
            g_ActiveEffect = 0;
        }
        g_ResumeScript = 1;
    }
    return 2;
}

// level holds the clock time at which the wait ends, not an opacity. The Return key ends the wait
// early, and both ways restore g_ReturnMode.
int32_t TimedWait(EffectSlot& slot) {
    if (DeadlineReached(TimeGetTime(), static_cast<uint32_t>(slot.level)) ||
        WindowKeyDown(KEY_RETURN)) {
        // The mode changes: the compositor reads it.
        StateLockGuard lock(g_StateLock);
        slot.kind = 0;
        slot.level = 0;
        g_GameMode = g_ReturnMode;
        CommonEffectEnd();
        g_ClickWait = 0;
        return 2;
    }
    return 1;
}

// The fade speed is taken from id in this kind; the record's speed field is not used.
int32_t FadeOutById(EffectSlot& slot) {
    return StepPlainFade(slot, slot.id, false) ? 2 : 1;
}

// ---- Loads ----

// The steps after a quick or slot load. The custom-menu return of a slot load stops them
// early: the menu takes over.
void AfterLoad(EffectSlot& slot, bool slotLoad) {
    // Both loaders call this with g_StateLock held, after the load and after setting up a return
    // fade. Some modes below replace that fade, so these steps must stay behind the loaders' own
    // assignments.
    const uint32_t now = TimeGetTime();
    g_AutoMode = 0;
    g_SkipMode = 0;
    Slot(FX_NAME_PLATE).kind = 1;
    Slot(FX_NAME_PLATE).level = LEVEL_FULL;
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    switch (g_ReturnMode) {
    case MODE_ICON_MENU:
        g_GameMode = MODE_ICON_MENU;
        g_ClickWait = 0;
        break;
    case MODE_MESSAGE:
        if (!slotLoad) {
            Slot(FX_MESSAGE_TEXT).kind = 0;
        }
        break;
    case MODE_CUSTOM_MENU:
        if (slotLoad) {
            // The return fade that SlotLoad prepared is cancelled, and the fade picture is set to
            // fade out with g_ActiveEffect at 0, so RunEffectKind does not step it.
            slot.kind = 0;
            slot.speed = 0;
            g_EffectStartTime = now;
            g_ActiveEffect = 0;
            g_GameMode = MODE_BUSY;
            fade.level = LEVEL_FULL;
            fade.speed = SPEED_CUSTOM_MENU_FADE;
            fade.kind = EFFECT_FADE_OUT;
            Slot(FX_NAME_PLATE).kind = 0;
            Slot(FX_MESSAGE_TEXT).kind = 0;
            LoadCustomMenu(g_WindowExState.id);
            g_EffectParams[FX_PARAM_CUSTOM_MENU_FADE].kind = 4;
            ClearPicture(g_OverlayImage);
            return;
        }
        break;
    case MODE_RCHART:
        if (slotLoad) {
            g_CommandCounter = 0;
            GoToScript(g_ScriptNumber);
            // Kind 1 removes the return fade, and the script resumes at once from the start of the
            // jump.
            slot.kind = 1;
            CommonEffectEnd();
        }
        break;
    default:
        break;
    }
    for (int r : {FX_PICTURE_A, FX_PICTURE_B}) {
        Slot(r).kind &= ~PICTURE_LOAD_PENDING;
    }
    if (RandomSequence[0] == 1) {
        Slot(FX_BACKGROUND).kind = SEQUENCE_LOOPED;
    } else if (RandomSequence[0] == 2) {
        Slot(FX_BACKGROUND).kind = SEQUENCE_RANDOM_CLIPS;
    }
    if (slotLoad && g_ReturnMode == MODE_CHART) {
        // The loading record is reset before the fade picture is set up, so the result also holds
        // if both are the same record. ACTIVE_EFFECT_EXTERNAL_WAIT makes UpdateEffect return
        // without stepping anything, and g_ResumeScript at 0 holds the script meanwhile.
        slot.kind = 0;
        slot.speed = SPEED_LOAD_FADE;
        if (g_ThumbMask != nullptr) {
            std::memset(g_ThumbMask, 0, ScreenBytes());
        }
        g_ActiveEffect = ACTIVE_EFFECT_EXTERNAL_WAIT;
        g_GameMode = MODE_CHART_OPENING;
        fade.level = LEVEL_FULL;
        fade.kind = EFFECT_FADE_OUT;
        fade.speed = SPEED_CHART_OPENING;
        g_EffectStartTime = now;
        // These values replace the timed ones assigned just above, so this block has to come after
        // them.
        if (g_InstantEffects != 0) {
            fade.speed = 0;
            g_EffectStartTime = 0;
            fade.level = 15;
        }
        g_ResumeScript = 0;
        g_ClickWait = 1;
    }
    FillWindowColor();
}

// The active record is the quick-load one, but the level shown belongs to the fade picture. At
// full level g_ActiveEffect moves to the fade picture, so FadeReturn takes over on later frames;
// the clock is restarted because otherwise that fade would already be over.
int32_t QuickLoad() {
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    const int32_t l = EffectLevelUp(fade.speed);
    if (l <= LEVEL_FULL) {
        StoreField(fade.level, l);
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    StopBgm();
    CloseBgmDecoder();
    StopSounds(STOP_VOICE | STOP_SE_SLOT_0);
    ClearMessageHistory();
    g_SoundSettings.fadeMode = BGM_FADE_NONE;
    g_EffectStartTime = TimeGetTime();
    g_ActiveEffect = FX_FADE_PICTURE;
    fade.level = LEVEL_FULL;
    fade.kind = EFFECT_FADE_RETURN;
    fade.speed = SPEED_LOAD_FADE;
    g_SideMenuOn = 1;
    Slot(FX_SKIP_INDICATOR).kind = 0;
    Slot(FX_HOVER).kind = 0;
    LoadFromPath(QUICK_SAVE_FILE);
    AfterLoad(Slot(FX_QUICK_LOAD), false);
    return 1;
}

// Unlike the quick load, one record serves both halves: its own level rises, and its kind then
// changes to the return fade. AfterLoad comes last, as it chooses by the g_ReturnMode in force
// after LoadSlot.
int32_t SlotLoad(EffectSlot& slot) {
    if (FadeStillRising(slot)) {
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    StopBgm();
    CloseBgmDecoder();
    ClearMessageHistory();
    StopSounds(STOP_VOICE | STOP_SE_SLOT_0);
    g_EffectStartTime = TimeGetTime();
    slot.level = LEVEL_FULL;
    slot.kind = EFFECT_FADE_RETURN;
    slot.speed = SPEED_LOAD_FADE;
    if (g_TextMask != nullptr) {
        std::memset(g_TextMask, 0, TEXT_LAYER_BYTES - LAYER_SPARE_BYTES);
    }
    g_GameMode = MODE_LOADING;
    LoadSlot(g_PendingLoadSlot);
    AfterLoad(slot, true);
    return 2;
}

int32_t Load(EffectSlot& slot, int32_t record) {
    return record == FX_QUICK_LOAD ? QuickLoad() : SlotLoad(slot);
}

int32_t TitleFade(EffectSlot& slot) {
    if (FadeStillRising(slot)) {
        return 1;
    }
    StateLockGuard lock(g_StateLock);
    SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
    GoToScript(1);
    StopSounds(STOP_VOICE | STOP_SE_SLOT_0);
    g_CommandCounter = 0;
    g_ScriptNumber = 1;
    // The quick-save marker survives the return to the title.
    const EffectSlot quick = Slot(FX_QUICK_LOAD);
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    std::memset(g_EffectParams, 0, sizeof g_EffectParams);
    g_ResumeScript = 1;
    ResetGameState();
    g_ActiveEffect = 0;
    CopyOverlayIntoBackground();
    // The wipe also zeroed the window and text positions, so the starting values for the current
    // layout are put back.
    if (SmallLayout()) {
        Slot(FX_MESSAGE_WINDOW).p5 = 100;
        Slot(FX_MESSAGE_TEXT).p1 = 62;
        Slot(FX_MESSAGE_TEXT).p0 = 60;
    } else {
        Slot(FX_MESSAGE_WINDOW).p5 = 166;
        Slot(FX_MESSAGE_TEXT).p1 = 88;
        Slot(FX_MESSAGE_TEXT).p0 = 85;
    }
    if (quick.id != 0) {
        Slot(FX_QUICK_LOAD) = quick;
    }
    g_SideMenuOn = 0;
    return 2;
}

} // namespace

// The fade ends when the level passes its limit, not when it reaches it: an elapsed level of 255
// is still stored as a normal step, and 256 ends the fade. The stored end level is exactly 255 or
// 0, however late the frame. A finished fade-in leaves kind 1, a finished fade-out kind 0.
bool StepPlainFade(EffectSlot& slot, int32_t speed, bool fadeIn) {
    const int32_t up = EffectLevelUp(speed);
    const int32_t level = fadeIn ? up : DownLevel(up);
    if (fadeIn ? level > LEVEL_FULL : level < 0) {
        StoreField(slot.level, fadeIn ? LEVEL_FULL : 0);
        StoreField(slot.kind, fadeIn ? 1 : 0);
        CommonEffectEnd();
        return true;
    }
    StoreField(slot.level, level);
    return false;
}

void CommonEffectEnd() {
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
}

// Turns a rising level into a falling one: 0 gives 255, 255 gives 0 and 256 gives -1, which
// callers take as the end. The 64-bit subtraction and the clamp keep a very negative input from
// overflowing.
int32_t DownLevel(int32_t up) {
    const int64_t v = static_cast<int64_t>(LEVEL_FULL) - up;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void CopyOverlayIntoBackground() {
    CopyPicture(g_BackgroundBuffer, g_OverlayImage);
    ForgetBackgroundPicture();
}

// Exchanges the pointers without copying pixels, so the old background ends up in the overlay
// buffer. Pointers to either buffer taken before this call name the other role afterwards.
void SwapBackgroundAndOverlay() {
    std::swap(g_BackgroundBuffer, g_OverlayImage);
    ForgetBackgroundPicture();
}

// Brings the three body layers that have an id to full level, even those StepLayersFadeIn passed
// over because of their kind. Clearing the group record's kind stops UpdateEffect from choosing
// this fade again.
void FinishLayersFadeIn() {
    for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + 3; ++r) {
        if (Slot(r).id != 0) {
            Slot(r).level = LEVEL_FULL;
            Slot(r).kind = 1;
        }
    }
    Slot(FX_CHARA_ALL_FADE).kind = 0;
    CommonEffectEnd();
}

void FinishStripeWipe(EffectSlot& slot) {
    slot.level = 0;
    slot.kind = 0;
    slot.p0 = 0;
    if (g_WipeDirection == 2) {
        slot.p1 = 0;
        slot.p5 = 0;
    }
    SwapBackgroundAndOverlay();
    CommonEffectEnd();
}

// id 0 selects picture A, any other id picture B, and the image and its mask are copied as a pair.
// The record is cleared before the target is set, so if it is itself the target it still ends
// visible. The caller ends the effect.
void FinishPictureCrossfade(EffectSlot& slot) {
    slot.level = 0;
    slot.kind = 0;
    const bool first = slot.id == 0;
    CopyPicture(first ? g_PictureA : g_PictureB, g_OverlayImage);
    CopyPicture(first ? g_PictureAMask : g_PictureBMask, g_OverlayMask);
    EffectSlot& target = Slot(first ? FX_PICTURE_A : FX_PICTURE_B);
    target.kind = 1;
    target.level = LEVEL_FULL;
}

// The character case clears six consecutive records, the three faded bodies and the three after
// them, so nothing of a character remains. Setting id to 0 marks the layers empty for the group
// fades.
void FinishLayersFadeOut(int32_t record) {
    if (record == FX_CHARA_BODY_0) {
        for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + 3; ++r) {
            Slot(r).level = 0;
        }
        for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + 6; ++r) {
            Slot(r).kind = 0;
            Slot(r).id = 0;
        }
    } else {
        for (int r : {FX_PICTURE_A, FX_PICTURE_B}) {
            Slot(r).level = 0;
            Slot(r).kind = 0;
            Slot(r).id = 0;
        }
    }
}

// UpdateEffect comes here while the background is the active record and the message window's kind
// has the fade-out bit. The speed is read from the window-fade parameter, and the window, name
// plate and text share one level. Clearing the window's kind at the end also closes this path.
int32_t StepMessageWindowFadeOut() {
    const int32_t v = DownLevel(EffectLevelUp(g_EffectParams[FX_PARAM_WINDOW_FADE].speed));
    StateLockGuard lock(g_StateLock);
    if (v < 0) {
        g_ModeFlagButton.kind = 0;
        Slot(FX_SECOND_OVERLAY).kind = 0;
        for (int r : {FX_MESSAGE_WINDOW, FX_NAME_PLATE, FX_MESSAGE_TEXT}) {
            Slot(r).level = 0;
        }
        g_EffectParams[FX_PARAM_WINDOW_FADE].kind = 0;
        for (int r : {FX_MESSAGE_WINDOW, FX_NAME_PLATE, FX_MESSAGE_TEXT}) {
            Slot(r).kind = 0;
        }
        g_MessageHistory[0].nameId = 0;
        Slot(FX_NAME_PLATE).id = 0;
        g_WindowExState.kind = 0;
        CommonEffectEnd();
        return 2;
    }
    // Levels only go down.
    if (v < Slot(FX_MESSAGE_WINDOW).level) {
        for (int r : {FX_MESSAGE_WINDOW, FX_NAME_PLATE, FX_MESSAGE_TEXT}) {
            Slot(r).level = v;
        }
    }
    return 1;
}

// Layers without an id, or whose kind is not exactly EFFECT_FADE_IN, keep their level until the
// end. A false result lets UpdateEffect go on to step the active record in the same frame; true
// ends the frame's effect work.
bool StepLayersFadeIn() {
    const int32_t l = EffectLevelUp(Slot(FX_CHARA_ALL_FADE).speed);
    StateLockGuard lock(g_StateLock);
    if (l > LEVEL_FULL) {
        FinishLayersFadeIn();
        return true;
    }
    for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + 3; ++r) {
        if (Slot(r).id != 0 && Slot(r).kind == EFFECT_FADE_IN) {
            Slot(r).level = l;
        }
    }
    return false;
}

// Record 0 means no effect, so it is refused along with numbers beyond the table, which keeps Slot
// inside its array. The result is 1 for those and for a kind without an entry, and such a record
// stays active.
int32_t RunEffectKind(int32_t record) {
    if (record <= 0 || record >= EFFECT_SLOT_COUNT) {
        return 1;
    }
    using KindStep = int32_t (*)(EffectSlot&, int32_t);
    struct KindEntry {
        int32_t bits;
        KindStep step;
    };
    // In test order: the first bit of the record's kind found here selects its work.
    static constexpr KindEntry KINDS[] = {
        {EFFECT_FADE_IN, [](EffectSlot& s, int32_t) { return FadeIn(s); }},
        {EFFECT_FADE_OUT, [](EffectSlot& s, int32_t r) { return FadeOut(s, r); }},
        {EFFECT_CROSSFADE, [](EffectSlot& s, int32_t) { return Crossfade(s); }},
        {EFFECT_STRIPE_WIPE, [](EffectSlot& s, int32_t) { return StripeWipe(s); }},
        {EFFECT_TEXT_REVEAL, [](EffectSlot& s, int32_t) { return TextReveal(s); }},
        {EFFECT_PICTURE_CROSSFADE, [](EffectSlot& s, int32_t) { return PictureCrossfade(s); }},
        {EFFECT_FADE_JUMP, [](EffectSlot& s, int32_t) { return FadeJump(s); }},
        {EFFECT_LAYERS_FADE_OUT, [](EffectSlot& s, int32_t r) { return LayersFadeOut(s, r); }},
        {EFFECT_FADE_RETURN, [](EffectSlot& s, int32_t) { return FadeReturn(s); }},
        {EFFECT_SCENE_SKIP, [](EffectSlot& s, int32_t) { return SceneSkip(s); }},
        {EFFECT_NAME_PLATE, [](EffectSlot&, int32_t) { return NamePlate(); }},
        {EFFECT_TITLE_JUMP, [](EffectSlot&, int32_t) { return TitleJump(); }},
        {EFFECT_WAIT_ANIMATION, [](EffectSlot& s, int32_t) { return WaitAnimation(s); }},
        {EFFECT_SLIDE_END, [](EffectSlot& s, int32_t) { return SlideEnd(s); }},
        {EFFECT_CHOICE_PANEL,
         [](EffectSlot&, int32_t) {
             StateLockGuard lock(g_StateLock);
             StepChoicePanel();
             return 1;
         }},
        {EFFECT_WAIT_AMBIENT, [](EffectSlot& s, int32_t) { return WaitAmbient(s); }},
        {EFFECT_BLACKOUT_LOAD, [](EffectSlot& s, int32_t) { return BlackoutLoad(s, true); }},
        {EFFECT_BLACKOUT_LOAD_END, [](EffectSlot& s, int32_t) { return BlackoutLoad(s, false); }},
        {EFFECT_FADE_IN_END, [](EffectSlot& s, int32_t) { return FadeInEnd(s); }},
        {EFFECT_FADE_SWAP_CLICK, [](EffectSlot& s, int32_t) { return FadeSwapClick(s); }},
        {EFFECT_SHAKE, [](EffectSlot& s, int32_t) { return Shake(s); }},
        {EFFECT_TIMED_WAIT, [](EffectSlot& s, int32_t) { return TimedWait(s); }},
        {EFFECT_FADE_OUT_BY_ID, [](EffectSlot& s, int32_t) { return FadeOutById(s); }},
        {EFFECT_LOAD, [](EffectSlot& s, int32_t r) { return Load(s, r); }},
        {EFFECT_TITLE_FADE, [](EffectSlot& s, int32_t) { return TitleFade(s); }},
    };
    EffectSlot& slot = Slot(record);
    // The kind is read once, so a step that changes it does not start a second step in the same
    // call. With several bits set the table order decides: 0x6 runs the fade-in and not the
    // fade-out.
    const int32_t kind = LoadField(slot.kind);
    for (const KindEntry& entry : KINDS) {
        if (kind & entry.bits) {
            return entry.step(slot, record);
        }
    }
    return 1;
}
