/*
 * Gives each effect test a known engine state and a way to step an effect through time. SetUp
 * switches to the manual clock, clears the effect tables, remembers the layer pointers and points
 * them at buffers owned by the fixture. A test then arms a record with Arm, fills in further
 * fields through the returned reference, and steps frames until the engine clears g_ActiveEffect.
 * TearDown puts the layer pointers and sizes back and returns to the real clock.
 */
#pragma once
// Effect records, the manual clock and small stand-ins of the layer buffers, reset around
// each test so every test arms its effect from a clean table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "render/effect_engine.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "shell/game_state.h"
#include "text/message_records.h"
#include "text/text_layout.h"

class EffectTest : public ::testing::Test {
  protected:
    // Start of the manual clock; it differs from the 0 SetUp leaves in g_EffectStartTime, so a
    // start time set by Arm can be told from an unset one.
    static constexpr uint32_t T0 = 100000;

    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(T0);
        MessageBoxRecord(true);
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        std::memset(g_MenuObjects, 0, sizeof g_MenuObjects);
        ClearMessageHistory();
        ClearWaitMarks();
        std::memset(g_MessageLayout, 0, sizeof g_MessageLayout);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        g_ClickWait = 0;
        g_GameMode = MODE_MESSAGE;
        g_ReturnMode = 0;
        g_InstantEffects = 0;
        g_EffectStartTime = 0;
        g_WipeDirection = 0;
        g_PendingLoadSlot = 0;
        // Taken before UseScreen repoints these globals. TearDown restores them by index, so the
        // order here and there must stay the same.
        saved_ = {g_BackgroundBuffer, g_OverlayImage, g_OverlayMask, g_PictureA, g_PictureAMask,
                  g_PictureB,         g_PictureBMask, g_TextMask,    g_ThumbMask};
        savedWidth_ = g_LayerWidth;
        savedHeight_ = g_LayerHeight;
        UseScreen(800, 600);
    }

    void TearDown() override {
        g_BackgroundBuffer = saved_[0];
        g_OverlayImage = saved_[1];
        g_OverlayMask = saved_[2];
        g_PictureA = saved_[3];
        g_PictureAMask = saved_[4];
        g_PictureB = saved_[5];
        g_PictureBMask = saved_[6];
        g_TextMask = saved_[7];
        g_ThumbMask = saved_[8];
        g_LayerWidth = savedWidth_;
        g_LayerHeight = savedHeight_;
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        g_QuitRequest = 0;
        MessageBoxRecord(false);
        MessageBoxClearRecorded();
        ClockUseManual(false);
    }

    // Buffers of a w x h screen; background, overlay and masks filled with distinct bytes.
    void UseScreen(int32_t w, int32_t h) {
        g_LayerWidth = w;
        g_LayerHeight = h;
        const size_t bytes = LayerBytes(w, h);
        for (auto* store : {&background_, &overlay_, &pictureA_, &pictureAMask_, &pictureB_,
                            &pictureBMask_, &thumbMask_}) {
            store->assign(bytes, 0);
        }
        // The overlay mask has its own size rule, and the text mask has a fixed size whatever w
        // and h are, so neither fits in the loop above.
        overlayMask_.assign(WideLayerBytes(w, h), 0);
        textMask_.assign(TEXT_LAYER_BYTES, 0x55);
        // Both pictures and their masks stay at 0, while the other layers get a value each, so a
        // test can tell which layer a byte came from.
        std::fill(background_.begin(), background_.end(), 0x11);
        std::fill(overlay_.begin(), overlay_.end(), 0x22);
        std::fill(overlayMask_.begin(), overlayMask_.end(), 0x33);
        std::fill(thumbMask_.begin(), thumbMask_.end(), 0x44);
        // Pointers are taken last because assign may move a vector's storage; a test that calls
        // UseScreen again for another size gets fresh ones.
        g_BackgroundBuffer = background_.data();
        g_OverlayImage = overlay_.data();
        g_OverlayMask = overlayMask_.data();
        g_PictureA = pictureA_.data();
        g_PictureAMask = pictureAMask_.data();
        g_PictureB = pictureB_.data();
        g_PictureBMask = pictureBMask_.data();
        g_TextMask = textMask_.data();
        g_ThumbMask = thumbMask_.data();
    }

    // The arming convention of the commands: fields, kind, speed, start time, active record,
    // script stopped.
    static EffectSlot& Arm(int record, int32_t kind, int32_t speed) {
        // The record must not be 0, since RunFramesUntilEnded reads an active record of 0 as
        // "ended".
        EffectSlot& slot = g_EffectSlots[record];
        slot.kind = kind;
        slot.speed = speed;
        g_EffectStartTime = TimeGetTime();
        g_ActiveEffect = record;
        g_ResumeScript = 0;
        return slot;
    }

    // Frames on the 33 ms grid until the effect ends; the frame number it ended on, or -1.
    static int RunFramesUntilEnded(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            // The clock moves before the update, so the first update sees 33 ms elapsed and the
            // third 99 ms. An effect that ends on its third update returns 3.
            ClockAdvance(33);
            UpdateEffect();
            if (g_ActiveEffect == 0) {
                return frame;
            }
        }
        return -1;
    }

    // True when the n bytes at p all equal v, and also when n is 0.
    static bool AllBytes(const uint8_t* p, size_t n, uint8_t v) {
        for (size_t i = 0; i < n; ++i) {
            if (p[i] != v) {
                return false;
            }
        }
        return true;
    }

    std::vector<uint8_t> background_, overlay_, overlayMask_, pictureA_, pictureAMask_, pictureB_,
        pictureBMask_, textMask_, thumbMask_;
    std::vector<uint8_t*> saved_;
    int32_t savedWidth_ = 0, savedHeight_ = 0;
};
