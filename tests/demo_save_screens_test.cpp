// The demo's save and load screens (demo/play/save-screens.txt): a save into slot 0 from the
// save screen shows the slot's title, date and thumbnail on the load screen, and its load
// brings back the frame that was saved.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "screens/save_screens.h"
#include "shell/game_state.h"
#include "tests/play_fixture.h"
#include "tests/support/demo_play.h"
#include "text/text_layout.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/demo.h"
#include "tools/kit/save_slots.h"
#include "tools/play/player.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the load screen shows over slot 0 at frame 645.
struct ShownSlot {
    int32_t type = -1;
    // Stays -1 when the callback never reaches frame 645, and so fails the check for highlight 1
    // after the play.
    int32_t highlightId = -1;
    Bytes label;
    Bytes wantLabel;
    Bytes dateMask;
    Bytes wantDateMask;
    Bytes thumbnail; // the frame's 256 x 192 at (518, 128), top row first
};

// Plays one recording that saves from the save screen and loads from the load screen, while a
// callback samples the game's globals at fixed frames: 459 before the save, 645 with the load
// screen open, 790 after the load. The checks come after the play and tie these samples to the
// trace and to the bytes of the save file. The frame numbers belong to the recording, so a change
// to its timing moves them too.
TEST(DemoSaveScreens, SavedFromTheScreenLoadedFromTheScreen) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    PlayOptions options;
    options.gameDir = dir / "game";
    options.frames = 800;
    options.lockFolder = dir.path();
    ASSERT_TRUE(ParsePlayInputs(ReadDemoPlayInputs("save-screens.txt"), &options.inputs, &error))
        << error;
    Bytes scene, loaded;
    ShownSlot shown;
    std::vector<int32_t> modes;
    options.afterFrame = [&](int32_t frame) {
        // One mode is appended per callback, so a frame's number is its index in the list as long
        // as the callback runs once for each frame from 0 on.
        modes.push_back(g_GameMode);
        if (frame == 459) {
            scene.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        } else if (frame == 790) {
            loaded.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
        } else if (frame == 645) {
            // Area 1 stands for slot 0 here, and the highlight is expected on id 1 as well.
            shown.type = g_SaveScreenAreas[1].type;
            shown.highlightId = g_EffectSlots[FX_HIGHLIGHT].id;
            shown.label.assign(g_SaveLabelMask, g_SaveLabelMask + SAVE_LABEL_BAND_LARGE);
            // The title is rendered into a buffer as large as the whole label mask and cut to the
            // compared band afterwards, so the text drawing has its full room.
            shown.wantLabel.assign(g_SaveLabelMaskBytes, 0);
            RenderMessageText(Utf8ToCp932("丘の上の午後").c_str(), shown.wantLabel.data(), false);
            shown.wantLabel.resize(SAVE_LABEL_BAND_LARGE);
            const size_t dateBytes =
                static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_DATE_MASK_ROWS * 3;
            shown.dateMask.assign(g_SaveDateMask, g_SaveDateMask + dateBytes);
            char date[64];
            // The expected date is rendered from the time the game holds for slot 0, which checks
            // the drawing. The clock value itself is checked through the slot listing further
            // down.
            FormatSlotLabel(g_SlotTimes[0], date);
            shown.wantDateMask.assign(dateBytes, 0);
            RenderMessageText(date, shown.wantDateMask.data(), true);
            for (int32_t r = 0; r < THUMB_HEIGHT; ++r) {
                // The thumbnail is a window inside a wider frame, so its rows are not contiguous
                // and are copied one at a time, at three bytes a pixel.
                const uint8_t* row = g_FrameBuffer + PixelOffset(518, 128 + r);
                shown.thumbnail.insert(shown.thumbnail.end(), row, row + THUMB_WIDTH * 3);
            }
        }
    };
    std::string trace;
    ASSERT_EQ(PlayGame(options, &trace), 0);
    // The window bar opened the save screen, the box asked, the screen came back and closed;
    // then the load screen, its box and the load.
    for (const auto& [frame, mode] :
         std::vector<std::pair<int32_t, int32_t>>{{470, MODE_SAVE},
                                                  {480, MODE_CONFIRM},
                                                  {490, MODE_SAVE},
                                                  {510, MODE_MESSAGE},
                                                  {640, MODE_LOAD},
                                                  {655, MODE_CONFIRM},
                                                  {665, MODE_LOADING}}) {
        // Stops the test when the play ended early, before the list is read past its end.
        ASSERT_LT(static_cast<size_t>(frame), modes.size());
        EXPECT_EQ(modes[frame], mode) << "frame " << frame;
    }
    EXPECT_NE(trace.find("save file=\"data\\save00.odn\" ok=1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("load file=\"data\\save00.odn\" ok=1"), std::string::npos) << trace;
    EXPECT_NE(KitListSlots(dir / "game").find("slot 0: 2000-01-01 12:00:00 丘の上の午後"),
              std::string::npos)
        << KitListSlots(dir / "game");

    EXPECT_EQ(shown.type, SAVE_TYPE_SLOT_FILLED);
    EXPECT_EQ(shown.highlightId, 1);
    EXPECT_TRUE(shown.label == shown.wantLabel) << "the slot's label is the scene's title";
    EXPECT_TRUE(shown.dateMask == shown.wantDateMask) << "the date label is the save's time";
    std::string bytes;
    ASSERT_TRUE(KitReadFile(dir / "game/data/save00.odn", &bytes, &error)) << error;
    // The exact size is required before the row comparison reads at offsets into the file's bytes.
    ASSERT_EQ(bytes.size(), SAVE_SLOT_BYTES);
    ASSERT_EQ(shown.thumbnail.size(), THUMB_BYTES);
    for (int32_t r = 0; r < THUMB_HEIGHT; ++r) {
        // The file keeps the thumbnail bottom row first, while the copy from the screen starts at
        // the top. With 192 rows, screen row 0 is compared with stored row 191, which starts 191 *
        // 256 * 3 = 146688 bytes into the thumbnail, and screen row 191 with stored row 0.
        const size_t stored = SAVE_THUMB_OFFSET + (THUMB_HEIGHT - 1 - r) * THUMB_WIDTH * 3;
        ASSERT_EQ(std::memcmp(shown.thumbnail.data() + r * THUMB_WIDTH * 3, bytes.data() + stored,
                              THUMB_WIDTH * 3),
                  0)
            << "thumbnail row " << r;
    }
    // Guards against two empty copies passing as equal.
    ASSERT_FALSE(scene.empty());
    ASSERT_FALSE(loaded.empty());
    EXPECT_TRUE(scene == loaded) << "the frame after the load differs from the saved one";
}

} // namespace
