// The save and load screens on kit-built slots at both screen sizes: labels and dashes, the
// hovered slot's thumbnail and date, the digits, the clicks and the close, the confirmed save
// and load with their failures, areas outside the tables, clipped blits, unmade buffers, and
// the screen composing on the render thread while the pointer moves and clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive/formats.h"
#include "input/click.h"
#include "input/click_dispatch.h"
#include "input/hover.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/compose.h"
#include "render/cpu.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "save/save_files.h"
#include "screens/confirm_box.h"
#include "screens/save_screens.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/system_commands.h"
#include "sound/sound.h"
#include "tests/message_fixture.h"
#include "tests/play_fixture.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/glyph_font.h"
#include "text/text_layout.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/save_slots.h"
#include "tools/kit/screen_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Section numbers of the generated screen file. StartScreenEngine registers the first two as the
// save and load screens; the third is reached through the page button.
constexpr int32_t SAVE_SECTION = 4;
constexpr int32_t LOAD_SECTION = 5;
constexpr int32_t PAGE_SECTION = 6;
// Archive indices of the two pictures. WriteScreenGame puts each in the last entry of its archive
// and leaves the entries before it empty.
constexpr int32_t BACKGROUND = 9;
constexpr int32_t PARTS = 5;
// The time stamped into slots written by the kit. It differs from the fake clock's 2026, so a test
// can tell a kit-made slot from one saved by the engine.
const KitSlotTime SLOT_TIME = {2025, 4, 2, 9, 7, 5, 3, 0};

// Where the fixture's screen puts things, by screen size.
struct Geometry {
    // Screen size in pixels. The background and parts pictures are made at this same size, so one
    // offset calculation serves the frame and both pictures.
    int32_t width, height;
    // The top left corner of the first slot and the distance from one slot's top to the next. At
    // the large size the third slot starts at 50 + 2 * 38 = 126.
    int32_t slotX, slotY, slotPitch;
    // Six numbers each: x, y, width and height on the screen, then the x and y in the parts
    // picture from which the area is drawn.
    int32_t switchArea[6], closeArea[6], object[6], page[6];
    int32_t thumbX, thumbY;
    // Screen x of the tens digit, the units digit and a digit standing alone; then the drop from
    // the slot's top. Digit d is cut from the parts picture at digitSourceX + 16 * d, so the ten
    // digits span 160 columns: 640 to 799 at the large size.
    int32_t tensX, unitsX, aloneX, digitDy, digitSourceX, digitSourceY;
    // Bytes that one slot's label takes in g_SaveLabelMask. The bands lie one after another, so
    // slot area n starts at (n - 1) * band.
    size_t band;
};

// clang-format off
const Geometry LARGE = {800, 600, 56, 50, 38,
                        {600, 480, 120, 30, 600, 100}, {600, 530, 120, 30, 600, 140},
                        {600, 60, 120, 40, 600, 20}, {600, 420, 56, 30, 600, 180},
                        518, 128, 16, 30, 25, 4, 640, 584, 84480};
// The digits keep their 16 pixel cells here: units still start 14 columns after tens (26 - 12), so
// the overlap is the same at both sizes.
const Geometry SMALL = {640, 480, 44, 40, 30,
                        {460, 380, 100, 24, 340, 100}, {460, 420, 100, 24, 340, 140},
                        {460, 260, 96, 30, 340, 20}, {460, 340, 56, 24, 340, 180},
                        365, 48, 12, 26, 21, 1, 480, 42, 63360};
// clang-format on

std::string Args(const int32_t (&a)[6]) {
    // Each number is followed by a comma, the last one too, so a caller can append further
    // arguments directly. %ChangeMode and %CloseSaveSystem append none and end their lists with
    // that comma.
    std::string s;
    for (int32_t v : a) {
        s += std::to_string(v) + ",";
    }
    return s;
}

// The save, load and second save page: slot index i shows slot i (slot 13 - i on the page).
std::string ScreenSource(const Geometry& g) {
    // Three ordinary sections share one layout and differ in slot order and switch direction.
    // Sections 7 and 8 hold the out-of-range and clipping cases, which tests open by number.
    std::string text;
    for (int32_t section : {SAVE_SECTION, LOAD_SECTION, PAGE_SECTION}) {
        text += "@section " + std::to_string(section) + "\n";
        text += "%SetSaveSysState(" + std::to_string(BACKGROUND) + "," + std::to_string(PARTS) +
                ",1,2,3,4,5,6,0);\n";
        for (int32_t i = 0; i < SAVE_AREA_SLOT_COUNT; ++i) {
            // The page counts backwards, so its first area shows slot 13. A test can then tell
            // from one area's argument that the page was loaded and not the first screen again.
            const int32_t slot = section == PAGE_SECTION ? 13 - i : i;
            text += "%SetLoadMenu(" + std::to_string(g.slotX) + "," +
                    std::to_string(g.slotY + g.slotPitch * i) + "," + std::to_string(slot) + "," +
                    std::to_string(i) + ");\n";
        }
        // The leading number picks the direction: 0 in the load section makes a switch to the save
        // screen, 1 makes one to the load screen.
        text += "%ChangeMode(" + std::string(section == LOAD_SECTION ? "0," : "1,") +
                Args(g.switchArea) + ");\n";
        text += "%CloseSaveSystem(" + Args(g.closeArea) + ");\n";
        text += "%SetObject(" + Args(g.object) + "0);\n";
        // The page section carries this button too and points it at itself, so clicking it there
        // loads the same page again.
        text += "%SetPageButton(" + Args(g.page) + std::to_string(PAGE_SECTION) + ",30);\n";
    }
    // Numbers outside the tables: the quick save's slot, an index past the slots, parts and
    // page buttons past the areas.
    text += "@section 7\n%SetLoadMenu(10,10,99,0);\n%SetLoadMenu(10,10,3,14);\n"
            "%SetLoadMenu(10,10,4294967295,2);\n%SetObject(1,1,8,8,0,0,87);\n"
            "%SetObject(1,1,8,8,0,0,4294967295);\n%SetPageButton(1,1,8,8,0,0,6,127);\n"
            "%SetPageButton(1,1,8,8,0,0,6,0);\n";
    // Parts half off the screen and off the parts picture (arguments are unsigned: 2^32 - 20
    // reads as -20).
    text += "@section 8\n%SetSaveSysState(" + std::to_string(BACKGROUND) + "," +
            std::to_string(PARTS) +
            ",0,0,0,0,0,0,0);\n%SetObject(4294967276,100,64,16,0,0,0);\n%SetObject(" +
            std::to_string(g.width - 10) + ",120,64,16,0,0,1);\n%SetObject(100," +
            std::to_string(g.height - 5) + ",64,16,0,0,2);\n%SetObject(100,140,64,16," +
            std::to_string(g.width - 8) + ",0,3);\n";
    return text;
}

// Pictures whose every pixel tells its place, each its own way.
KitPicture BackgroundPicture(int32_t w, int32_t h) {
    // The casts wrap at 256. One step right changes red by 1 and one step down changes it by 2, so
    // a picture drawn one pixel off does not match.
    return KitMakePicture(w, h, [](int32_t x, int32_t y, uint8_t* rgba) {
        rgba[0] = static_cast<uint8_t>(x + 2 * y);
        rgba[1] = static_cast<uint8_t>(3 * x ^ y);
        rgba[2] = static_cast<uint8_t>(y * 7);
        rgba[3] = 255;
    });
}
// The parts change every 4 columns, so that the picture packs into runs.
KitPicture PartsPicture(int32_t w, int32_t h) {
    return KitMakePicture(w, h, [](int32_t x, int32_t y, uint8_t* rgba) {
        const int32_t column = x / 4;
        rgba[0] = static_cast<uint8_t>(255 - column * 3);
        rgba[1] = static_cast<uint8_t>(y * 3 + 40);
        rgba[2] = static_cast<uint8_t>(column * 5 + y);
        // Alpha cycles through 55, 155 and 255, so a drawn part covers weak, middling and full
        // blending. It is never 0, so no pixel of a part is skipped as fully clear.
        rgba[3] = static_cast<uint8_t>(((column + y) % 3) * 100 + 55);
    });
}

// The reference blend: moves d towards s by f/256 in 16-bit arithmetic. A negative product wraps,
// and adding its high byte wraps back, which rounds downwards. With f = 255, d = 100 and s = 200
// give 25500 >> 8 = 99, so 199; s = 50 gives 206, and 306 wraps to 50. A rising value therefore
// stops one short.
uint8_t RefStep(uint8_t d, uint8_t s, int32_t f) {
    const uint16_t w = static_cast<uint16_t>((static_cast<int32_t>(s) - d) * f);
    return static_cast<uint8_t>(d + (w >> 8));
}

// Mixes in each byte by XOR and then multiplies, wrapping at 64 bits, so the order of the bytes
// counts. The numbers in FrameHashes hold for this start value and multiplier; changing either
// means pinning new ones.
uint64_t Hash(const uint8_t* bytes, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

// What the save file hook reported, oldest first, such as "save data\save03.odn ok". SetUp empties
// it before installing the hook, so a test sees its own file accesses.
std::vector<std::string> s_Saves;
void RecordSave(bool save, const char* name, bool ok) {
    s_Saves.push_back(std::string(save ? "save " : "load ") + name + (ok ? " ok" : " failed"));
}

// The game folder of the screens: the background and parts pictures, the screen
// description and the sounds.
void WriteScreenGame(const TempDir& dir, const Geometry& g, const KitPicture& background,
                     const KitPicture& parts) {
    // The ASSERTs in this helper return from the helper alone. After a failure the caller carries
    // on, with the failure recorded.
    std::string error;
    // The vector's index is the entry's number in the archive, so its size has to be one more than
    // the number used.
    std::vector<std::string> backgrounds(BACKGROUND + 1);
    backgrounds[BACKGROUND] = KitEncodeBackground(background);
    ASSERT_TRUE(KitWriteArchiveA(dir / "Data00.odn", backgrounds, &error)) << error;
    std::vector<std::string> sprites(PARTS + 1);
    sprites[PARTS] = KitEncodeColourAlpha(parts);
    ASSERT_TRUE(KitWriteArchiveB(dir / "data01.odn", sprites, &error)) << error;
    ASSERT_TRUE(KitWriteScreenFile(dir / "data06.odn", ScreenSource(g), &error)) << error;
    dir.Write("data04.odn", SoundFixture().effects);
    // The slot files go in here. It must exist before WriteSlot runs, and a test that wants saving
    // to fail replaces it.
    std::filesystem::create_directories(dir / "data");
}

// The engine as the screens need it, in `folder`: buffers at the screen size, the box glyphs,
// the sounds, recorded message boxes and the save system set up; and back.
void StartScreenEngine(const std::string& folder, const Geometry& g) {
    // The game folder is set first because the later steps belong to that folder's game. The
    // engine's state is global and outlives a test, so the tables are zeroed here instead of
    // relying on the previous test.
    PathsSetGameFolder(folder);
    ProbeCpu();
    ResetGameState();
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    std::memset(g_SaveScreenAreas, 0, sizeof g_SaveScreenAreas);
    std::memset(g_SlotTimes, 0, sizeof g_SlotTimes);
    // The size has to be set before CreateLayerBuffers, which makes the buffers at the current
    // screen size.
    g_ScreenWidth = g.width;
    g_ScreenHeight = g.height;
    CreateLayerBuffers();
    // The glyph source is in place before the font is created, so the labels come from the box
    // glyphs and not from an installed font. That keeps the masks and the pinned frames the same
    // on every machine.
    SetFakeGlyphSource({RenderBoxGlyph, false});
    ASSERT_TRUE(CreateGlyphFont());
    DefaultSoundSettings();
    AudioOpenManual();
    InitSound();
    MessageBoxRecord(true);
    // Drops boxes left by an earlier test, since tests check the exact number recorded.
    MessageBoxClearRecorded();
    g_GameMode = MODE_MESSAGE;
    g_QuitRequest = 0;
    g_ClickWait = 0;
    // With the title cleared, a save made before a test sets one has no text to lay out.
    std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
    SetSysFontColor(250, 240, 100);
    // %ChangeMode names no section, only a direction; these are the numbers for the save and load
    // screens.
    SetSaveSysSetup(SAVE_SECTION, LOAD_SECTION);
}
void StopScreenEngine(const std::string& folder) {
    // Runs even when the test has already freed the save system, as
    // UnmadeBuffersDrawAndTakeNothing does, so this call must bear being repeated.
    FreeSaveSystem();
    ShutdownSound();
    AudioClose();
    MessageBoxRecord(false);
    DestroyGlyphFont();
    ClearFakeGlyphSource();
    DestroyLayerBuffers();
    // The render thread test leaves this at 1. It is cleared here, after that test has joined its
    // thread.
    g_RenderEnabled = 0;
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // Back to the large size, so that a test outside these screens does not inherit 640 by 480
    // from the small runs.
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_GameMode = MODE_MESSAGE;
    g_ConfirmKind = 0;
    g_QuitRequest = 0;
    g_ClickWait = 0;
    PathsSetGameFolder(folder);
}

// Each test runs once per Geometry. SetUp writes a game with slot 2 filled and starts the engine
// without a render thread; a test then opens a screen, hovers or clicks through the helpers, and
// composes the frame itself. Slot numbers count from 0, while records and areas count from 1, so
// record 3 is slot 2.
class SaveScreenTest : public ::testing::TestWithParam<const Geometry*> {
  protected:
    const Geometry& G() const { return *GetParam(); }

    void SetUp() override {
        // Kept and cleared so that the frames come from Compose on the test's own thread. TearDown
        // puts it back.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        ClockUseManual(true);
        ClockSetManual(100000);
        // The slot list shows this time as 2026-12-19 08:30:15, so the day is the fourth number,
        // 19, and not the 6 before it.
        const LocalTime now = {2026, 12, 6, 19, 8, 30, 15, 0};
        ClockSetLocalTime(&now);
        background_ = BackgroundPicture(G().width, G().height);
        parts_ = PartsPicture(G().width, G().height);
        WriteScreenGame(dir_, G(), background_, parts_);
        // Made before WriteSlot, which stores this thumbnail in each file it writes.
        thumb_ = KitSlotThumbnail({200, 60, 30}, {10, 90, 220});
        WriteSlot(2, "春の丘");
        // Read before StartScreenEngine, which replaces the game folder; afterwards the old one
        // could not be restored.
        savedFolder_ = PathsGameFolder();
        StartScreenEngine(dir_.path(), G());
        s_Saves.clear();
        g_SaveFileHook = &RecordSave;
    }
    void TearDown() override {
        // The hook comes off before the engine is taken down, and the clock goes back last, so the
        // shutdown still runs on the fixture's time.
        g_SaveFileHook = nullptr;
        StopScreenEngine(savedFolder_);
        g_RenderThreadBody = savedBody_;
        ClockSetLocalTime(nullptr);
        ClockUseManual(false);
    }

    // Takes the slot number counted from 0 and a UTF-8 title. Works before or after the engine
    // starts, but an open screen has already read its slots, so a test writes first and opens
    // afterwards.
    void WriteSlot(int32_t slot, const std::string& title) {
        std::string error;
        ASSERT_TRUE(
            KitWriteSlotFile(dir_.path(), slot, KitSlotSave(title, SLOT_TIME, thumb_), &error))
            << error;
    }
    std::string SlotPath(int32_t slot) const {
        char name[32];
        // Pads to two digits: slot 2 gives data/save02.odn.
        std::snprintf(name, sizeof name, "data/save%.2d.odn", static_cast<int>(slot));
        return dir_ / name;
    }

    // Opens a screen as the window command does: from `from`, into `mode`.
    void Open(int32_t mode, int32_t from = MODE_MESSAGE, int32_t section = -1) {
        // The return mode is derived from `from`, so the screen is loaded while that mode is still
        // current. If loading fails, the ASSERT returns early and the mode stays at `from`.
        g_GameMode = from;
        // Without an explicit section the mode decides: MODE_SAVE opens section 4, any other mode
        // section 5.
        ASSERT_TRUE(LoadSaveScreen(section >= 0        ? section
                                   : mode == MODE_SAVE ? SAVE_SECTION
                                                       : LOAD_SECTION,
                                   from));
        g_GameMode = mode;
    }
    // Takes the area number counted from 1, so record 1 gives slotY itself.
    int32_t SlotY(int record) const { return G().slotY + G().slotPitch * (record - 1); }
    // The middle of a slot's area and of the other areas.
    void HoverSlot(int record) { HoverSaveScreen(G().slotX + 10, SlotY(record) + 10); }
    void ClickSlot(int record) { ClickSaveScreen(G().slotX + 10, SlotY(record) + 10); }
    // Five pixels in from the corner lies inside every area of both geometries.
    void ClickAt(const int32_t (&a)[6]) { ClickSaveScreen(a[0] + 5, a[1] + 5); }

    // The band of slot area `record` and what laying `text` out alone gives.
    Bytes Band(int record) const {
        // The masks are compared as copied bytes, so a later save cannot change a band that was
        // taken earlier.
        const uint8_t* at = g_SaveLabelMask + (record - 1) * G().band;
        return Bytes(at, at + G().band);
    }
    Bytes LaidOut(const std::string& text) const {
        // Lays out into a buffer with 160 spare rows, then cuts it to one band. The spare rows
        // give the layout room to write below the band without leaving the buffer.
        Bytes mask(G().band + static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * 3 * 160, 0);
        RenderMessageText(text.c_str(), mask.data(), false);
        mask.resize(G().band);
        return mask;
    }
    std::string Dashes() const {
        std::string utf8;
        // Eighteen full-width dashes, 54 bytes in UTF-8 and 36 in code page 932, the form in which
        // labels are laid out.
        for (int i = 0; i < 18; ++i) {
            utf8 += "－";
        }
        return Utf8ToCp932(utf8);
    }

    // Draws whatever g_GameMode selects, so the mode must be set first. The frame is copied, and
    // later drawing leaves the result alone.
    Bytes Compose() {
        DrawCurrentMode();
        return Bytes(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
    }
    // Frames and layers are stored bottom row first with three bytes a pixel. At 800 by 600 the
    // top left pixel is at 599 * 800 * 3 = 1437600 and the bottom left one at 0.
    size_t At(int32_t x, int32_t y) const {
        return (static_cast<size_t>(G().height - 1 - y) * G().width + x) * 3;
    }
    // The frame's rectangle against the parts picture's (sx, sy) blended over the background.
    ::testing::AssertionResult PartDrawn(const Bytes& frame, int32_t x, int32_t y, int32_t w,
                                         int32_t rows, int32_t sx, int32_t sy) const {
        // The rectangle must lie wholly on the screen and in the parts picture, since At does no
        // clipping. Callers pass just the part that is left after clipping.
        const Bytes back = KitLayerBytes(background_);
        const Bytes colour = KitLayerBytes(parts_);
        const Bytes alpha = KitLayerBytesWithAlpha(parts_);
        for (int32_t r = 0; r < rows; ++r) {
            // c counts bytes, not pixels, so each colour channel is checked on its own.
            for (int32_t c = 0; c < w * 3; ++c) {
                const size_t to = At(x, y + r) + c;
                const size_t from = At(sx, sy + r) + c;
                // The alpha layer has four bytes a pixel, so the pixel number from / 3 is scaled
                // by 4 and the fourth byte is taken.
                const uint8_t m = alpha[(from / 3) * 4 + 3];
                // Two steps: the part is blended by its alpha, then that result is blended over
                // the background at 255. With background 100, colour 200 and alpha 155 the first
                // gives 160 and the second 159. Doing it in one step would be off by one wherever
                // the value rises.
                const uint8_t want = RefStep(back[to], RefStep(back[to], colour[from], m), 255);
                if (frame[to] != want) {
                    return ::testing::AssertionFailure()
                           << "at x " << x + c / 3 << ", y " << y + r << ": " << int{frame[to]}
                           << " instead of " << int{want};
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Untouched(const Bytes& frame, int32_t x, int32_t y, int32_t w,
                                         int32_t rows) const {
        const Bytes back = KitLayerBytes(background_);
        for (int32_t r = 0; r < rows; ++r) {
            // Compared exactly, with no blending allowance: where no part lies the frame holds the
            // background's own bytes.
            if (std::memcmp(&frame[At(x, y + r)], &back[At(x, y + r)],
                            static_cast<size_t>(w) * 3) != 0) {
                return ::testing::AssertionFailure() << "row " << y + r << " drawn over";
            }
        }
        return ::testing::AssertionSuccess();
    }

    TempDir dir_;
    KitPicture background_;
    KitPicture parts_;
    KitPicture thumb_;
    std::string savedFolder_;
    void (*savedBody_)() = nullptr;
};

// The suffix is the width, so the cases are named 800 and 640.
INSTANTIATE_TEST_SUITE_P(BothSizes, SaveScreenTest, ::testing::Values(&LARGE, &SMALL),
                         [](const auto& info) { return std::to_string(info.param->width); });

TEST_P(SaveScreenTest, SlotsShowTitlesAndEmptySlotsDashes) {
    // A slot cut short shows as empty; a title with no end stops within its 50 bytes.
    {
        std::string bytes;
        std::string error;
        ASSERT_TRUE(KitReadFile(SlotPath(2), &bytes, &error));
        // Cut at 158000, before the title at byte 158430, so neither the title nor what follows it
        // is in the file.
        dir_.Write("data/save05.odn", bytes.substr(0, 158000));
        for (size_t i = 0; i < 50; ++i) {
            // Titles are stored XORed with the mask, so this fills all 50 bytes with A and leaves
            // no terminator. The label is expected to hold 49, one byte less than the field.
            bytes[158430 + i] = static_cast<char>('A' ^ SAVE_MASK_1);
        }
        dir_.Write("data/save07.odn", bytes);
    }
    Open(MODE_SAVE);
    for (int record = 1; record <= SAVE_AREA_SLOT_COUNT; ++record) {
        const SaveScreenArea& a = g_SaveScreenAreas[record];
        const int32_t slot = record - 1;
        // Slot 7 is a copy of slot 2 with another title, so it counts as filled; the shortened
        // slot 5 must not.
        const bool filled = slot == 2 || slot == 7;
        EXPECT_EQ(a.argument, slot);
        EXPECT_EQ(a.type, filled ? SAVE_TYPE_SLOT_FILLED : SAVE_TYPE_SLOT_EMPTY) << slot;
        EXPECT_EQ(a.x, G().slotX);
        EXPECT_EQ(a.y, SlotY(record));
        EXPECT_EQ(a.width, G().width == 640 ? 288 : 435);
        EXPECT_EQ(a.height, 20);
        const std::string label = slot == 2   ? Utf8ToCp932("春の丘")
                                  : slot == 7 ? std::string(49, 'A')
                                              : Dashes();
        EXPECT_TRUE(Band(record) == LaidOut(label)) << "label of slot " << slot;
    }
    // The times are indexed by slot, not by area, and come from SLOT_TIME in the file.
    EXPECT_EQ(g_SlotTimes[2].year, 2025);
    EXPECT_EQ(g_SlotTimes[2].minute, 5);
}

TEST_P(SaveScreenTest, HoveredSlotShowsItsThumbnailAndDate) {
    Open(MODE_SAVE);
    HoverSlot(3);
    // In this strip `speed` holds the area under the pointer and `id` the area whose thumbnail is
    // shown, or 0 for none. The empty slot below gives id 0 and speed 1.
    const EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
    EXPECT_EQ(strip.kind, 1);
    EXPECT_EQ(strip.id, 3);
    EXPECT_EQ(strip.speed, 3);
    char date[64];
    FormatSlotLabel(g_SlotTimes[2], date);
    // The expected date is laid out into a cleared mask of the same size, and the whole mask is
    // compared, so leftovers from an earlier date would show.
    Bytes want(static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_DATE_MASK_ROWS * 3, 0);
    const int32_t cells = RenderMessageText(date, want.data(), true);
    EXPECT_EQ(g_TextRevealSlot.p5, cells);
    EXPECT_EQ(std::memcmp(g_SaveDateMask, want.data(), want.size()), 0);
    const Bytes frame = Compose();
    const Bytes thumb = KitLayerBytes(thumb_);
    for (int32_t r = 0; r < THUMB_HEIGHT; ++r) {
        // The frame is read through At from the top down, while the thumbnail is indexed directly;
        // it is stored bottom row first, hence THUMB_HEIGHT - 1 - r. The match is exact, so the
        // thumbnail is copied and not blended.
        ASSERT_EQ(std::memcmp(&frame[At(G().thumbX, G().thumbY + r)],
                              &thumb[static_cast<size_t>(THUMB_HEIGHT - 1 - r) * THUMB_WIDTH * 3],
                              THUMB_WIDTH * 3),
                  0)
            << "thumbnail row " << r;
    }
    // An empty slot of the save screen lights without a thumbnail.
    HoverSlot(1);
    EXPECT_EQ(strip.kind, 1);
    EXPECT_EQ(strip.id, 0);
    EXPECT_EQ(strip.speed, 1);
}

// Slot 3 is hovered first so that the later checks can tell "left as it was" from "set to
// nothing": the highlight goes out, but g_SaveHoverArea stays.
TEST_P(SaveScreenTest, LoadScreenPassesOverEmptySlots) {
    Open(MODE_LOAD);
    HoverSlot(3);
    ASSERT_EQ(g_SaveHoverArea, 3);
    HoverSlot(1);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    EXPECT_EQ(g_SaveHoverArea, 3) << "an empty slot leaves the last hovered area";
    ClickSlot(1);
    EXPECT_EQ(g_GameMode, MODE_LOAD);
    ClickSlot(3);
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_LOAD_SLOT);
    // The confirm box is handed the area number; the slot is one less.
    EXPECT_EQ(g_ConfirmArgument, 3);
}

// Record 1 is an empty slot, so the question comes even when nothing would be overwritten.
TEST_P(SaveScreenTest, SaveScreenAsksBeforeEverySlot) {
    Open(MODE_SAVE);
    ClickSlot(1);
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_SAVE_SLOT);
    EXPECT_EQ(g_ConfirmArgument, 1);
}

TEST_P(SaveScreenTest, SwitchingScreensKeepsTheFirstReturnMode) {
    struct Case {
        int32_t from;
        int32_t returnMode;
    };
    // Play modes and the chart, selection window, custom menu and RChart are returned to;
    // another screen's mode keeps the mode that was remembered before.
    const Case cases[] = {{MODE_MESSAGE, MODE_MESSAGE},    {MODE_CHOICE_2, MODE_CHOICE_2},
                          {MODE_CHART, MODE_CHART},        {MODE_SELECT_WINDOW, MODE_SELECT_WINDOW},
                          {MODE_RCHART, MODE_RCHART},      {MODE_LOAD, MODE_CUSTOM_MENU},
                          {MODE_OPTIONS, MODE_CUSTOM_MENU}};
    for (const Case& c : cases) {
        // Set afresh for each case to a mode that no case passes as `from`. The result then shows
        // whether the mode was replaced or kept.
        g_SaveReturnMode = MODE_CUSTOM_MENU;
        Open(MODE_SAVE, c.from);
        EXPECT_EQ(g_SaveReturnMode, c.returnMode) << "from " << c.from;
    }
    // Follows one return mode through a switch and a page change: both load a new section, yet
    // closing must still lead to the mode from which the first screen was opened.
    g_SaveReturnMode = 0;
    Open(MODE_SAVE, MODE_CHOICE_3);
    ClickAt(G().switchArea);
    EXPECT_EQ(g_GameMode, MODE_LOAD);
    EXPECT_EQ(g_SaveScreenAreas[SAVE_AREA_SWITCH].type, SAVE_TYPE_TO_SAVE);
    ClickAt(G().page);
    // The page is built like a save section, but a page button keeps the current mode, so its
    // slots are now used for loading.
    EXPECT_EQ(g_GameMode, MODE_LOAD);
    EXPECT_EQ(g_SaveScreenAreas[1].argument, 13) << "the page's own slots";
    EXPECT_EQ(g_SaveReturnMode, MODE_CHOICE_3);
    ClickAt(G().closeArea);
    EXPECT_EQ(g_GameMode, MODE_CHOICE_3);
}

TEST_P(SaveScreenTest, SlotNumbersInDigits) {
    Open(MODE_SAVE);
    const Bytes frame = Compose();
    const Geometry& g = G();
    // A tens digit's last two columns lie under the units digit.
    const auto digit = [&](int record, int32_t x, int32_t d, int32_t columns = 16) {
        return PartDrawn(frame, x, SlotY(record) + g.digitDy, columns, 16, g.digitSourceX + 16 * d,
                         g.digitSourceY);
    };
    // Slot 9 is number 10: tens and units; slot 8 is number 9, alone.
    EXPECT_TRUE(digit(10, g.tensX, 1, 14));
    // Skips the units digit's first two columns. There it is blended over the tens digit, and
    // PartDrawn expects the plain background underneath.
    const auto units = [&](int record, int32_t d) {
        return PartDrawn(frame, g.unitsX + 2, SlotY(record) + g.digitDy, 14, 16,
                         g.digitSourceX + 16 * d + 2, g.digitSourceY);
    };
    EXPECT_TRUE(units(10, 0));
    EXPECT_TRUE(digit(9, g.aloneX, 9));
    // The nine columns between the tens position and the lone digit must stay background, which
    // shows that no leading zero is drawn.
    EXPECT_TRUE(Untouched(frame, g.tensX, SlotY(9) + g.digitDy, g.aloneX - g.tensX, 16));
    EXPECT_TRUE(digit(14, g.tensX, 1, 14));
    EXPECT_TRUE(units(14, 4));
    EXPECT_TRUE(digit(1, g.aloneX, 1));
}

TEST_P(SaveScreenTest, SavingClearsTheSlotsBandAndShowsTheTitle) {
    Open(MODE_SAVE);
    // Filled with 0xFF so that cleared bytes stand out, and so that a clear running past the band
    // would be seen in the byte after it.
    std::memset(g_SaveLabelMask, 0xFF, g_SaveLabelMaskBytes);
    ASSERT_TRUE(SaveIntoSlot(1));
    Bytes band = Band(1);
    EXPECT_TRUE(band == Bytes(G().band, 0)) << "bytes 0 to " << G().band - 1 << " cleared";
    EXPECT_EQ(g_SaveLabelMask[G().band], 0xFF) << "the next slot's band is left";
    const std::string title = Utf8ToCp932("夕暮れの駅");
    // The extra byte copies the terminator.
    std::memcpy(g_SaveTitle, title.c_str(), title.size() + 1);
    // Area 4 is slot 3, which is why the file, the time and the trace below all carry 3.
    ASSERT_TRUE(SaveIntoSlot(4));
    EXPECT_TRUE(Band(4) == LaidOut(title));
    EXPECT_EQ(g_SaveScreenAreas[4].type, SAVE_TYPE_SLOT_FILLED);
    EXPECT_EQ(g_GameMode, MODE_SAVE);
    EXPECT_EQ(std::filesystem::file_size(SlotPath(3)), SAVE_SLOT_BYTES);
    // The engine stamps its saves from the clock, here the fixture's fixed time.
    EXPECT_EQ(g_SlotTimes[3].year, 2026);
    EXPECT_EQ(g_SlotTimes[3].second, 15);
    ASSERT_EQ(s_Saves.size(), 2u);
    EXPECT_EQ(s_Saves[1], "save data\\save03.odn ok");
}

TEST_P(SaveScreenTest, FailedSaveKeepsTheSlotAndSaysSo) {
    Open(MODE_SAVE);
    // Hovering first lights the highlight; without that the check that it is put back would have
    // nothing to see.
    HoverSlot(3);
    const Bytes before = Band(3);
    // The folder can no longer be written: "data" is a file now.
    std::filesystem::rename(dir_ / "data", dir_ / "data-kept");
    // With a plain file in the folder's place, a path below it cannot be opened for writing.
    dir_.Write("data", "not a folder");
    EXPECT_FALSE(SaveIntoSlot(3));
    EXPECT_EQ(g_SaveScreenAreas[3].type, SAVE_TYPE_SLOT_FILLED);
    EXPECT_TRUE(Band(3) == before);
    EXPECT_EQ(g_GameMode, MODE_SAVE);
    EXPECT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 1) << "the highlight is put back";
    ASSERT_EQ(MessageBoxRecorded().size(), 1u);
    EXPECT_EQ(MessageBoxRecorded()[0].text, "セーブできませんでした。");
    ASSERT_FALSE(s_Saves.empty());
    EXPECT_EQ(s_Saves.back(), "save data\\save02.odn failed");
    // An empty slot stays empty.
    EXPECT_FALSE(SaveIntoSlot(1));
    EXPECT_EQ(g_SaveScreenAreas[1].type, SAVE_TYPE_SLOT_EMPTY);
    EXPECT_TRUE(Band(1) == LaidOut(Dashes()));
}

TEST_P(SaveScreenTest, LoadChecksTheFileBeforeTheSceneIsReset) {
    Open(MODE_LOAD);
    // Marker values in effects that loading a scene would change. Finding 7 and 1 still there
    // shows that the file was refused before anything was reset.
    g_EffectSlots[FX_BACKGROUND].kind = 7;
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    g_PendingLoadSlot = 0;
    // The screen has already listed the slot as filled. At 159000 bytes the title, which ends at
    // 158480, is still whole, so it is the load itself that must find the file too short.
    std::filesystem::resize_file(SlotPath(2), 159000);
    EXPECT_FALSE(LoadFromSlot(3));
    EXPECT_EQ(g_GameMode, MODE_LOAD);
    // A refused file turns the slot empty on the screen, with dashes, and from then on clicks pass
    // over it.
    EXPECT_EQ(g_SaveScreenAreas[3].type, SAVE_TYPE_SLOT_EMPTY);
    EXPECT_TRUE(Band(3) == LaidOut(Dashes()));
    EXPECT_EQ(g_EffectSlots[FX_BACKGROUND].kind, 7);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].kind, 1);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, 0);
    EXPECT_EQ(g_PendingLoadSlot, 0);
    ASSERT_EQ(s_Saves.size(), 1u);
    EXPECT_EQ(s_Saves[0], "load data\\save02.odn failed");
    // Now emptied, the slot takes no click.
    ClickSlot(3);
    EXPECT_EQ(g_GameMode, MODE_LOAD);
}

TEST_P(SaveScreenTest, LoadStartsTheFadeFromTheScreen) {
    Open(MODE_LOAD);
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    g_EffectSlots[FX_PICTURE_A].kind = 1;
    // Taken before the load, as this frame is what the background buffer must hold afterwards.
    const Bytes screen = Compose();
    ASSERT_TRUE(LoadFromSlot(3));
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    // The slot number, not the area: loading area 3 leaves 2 here, for when the fade has run.
    EXPECT_EQ(g_PendingLoadSlot, 2);
    const EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    EXPECT_EQ(fade.kind, EFFECT_LOAD);
    EXPECT_EQ(fade.speed, 2000);
    EXPECT_EQ(fade.level, 0);
    EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_PICTURE_A].kind, 0);
    EXPECT_EQ(g_EffectSlots[FX_BACKGROUND].kind, 1);
    EXPECT_EQ(std::memcmp(g_BackgroundBuffer, screen.data(), screen.size()), 0)
        << "the fade starts from the load screen";
}

TEST_P(SaveScreenTest, NumbersOutsideTheTablesAreIgnored) {
    Open(MODE_SAVE, MODE_MESSAGE, 7);
    // Starts at 0 on purpose: section 7 holds a page button with number 0 and slot indices that
    // must not wrap onto another record.
    for (int record = 0; record < SAVE_AREA_COUNT; ++record) {
        const SaveScreenArea& a = g_SaveScreenAreas[record];
        EXPECT_EQ(a.type, 0) << record;
        EXPECT_EQ(a.width, 0) << record;
    }
    // Valid slot areas are 1 to 14. These lie just outside on both sides, inside the table but not
    // a slot, and far beyond it.
    for (int32_t area : {0, 15, 99, -1, 127, 1 << 30}) {
        EXPECT_FALSE(SaveIntoSlot(area)) << area;
        EXPECT_FALSE(LoadFromSlot(area)) << area;
    }
    // Section 7 asks for slot 99; no file may appear for it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data/save99.odn"));
    EXPECT_EQ(g_GameMode, MODE_SAVE);
}

TEST_P(SaveScreenTest, PartsClipToTheScreenAndThePicture) {
    Open(MODE_SAVE, MODE_MESSAGE, 8);
    const Bytes frame = Compose();
    const int32_t w = G().width;
    const int32_t h = G().height;
    // Placed at x -20 with 64 columns: 44 remain, and the source moves along by the same 20, so
    // the picture is cut and not shifted.
    EXPECT_TRUE(PartDrawn(frame, 0, 100, 44, 16, 20, 0));
    EXPECT_TRUE(PartDrawn(frame, w - 10, 120, 10, 16, 0, 0));
    EXPECT_TRUE(PartDrawn(frame, 100, h - 5, 64, 5, 0, 0));
    // The source starts 8 columns before the picture's right edge, so 8 of the 64 are drawn and
    // the other 56 stay background, from x 108 on.
    EXPECT_TRUE(PartDrawn(frame, 100, 140, 8, 16, w - 8, 0));
    EXPECT_TRUE(Untouched(frame, 108, 140, 56, 16));
}

TEST_P(SaveScreenTest, UnmadeBuffersDrawAndTakeNothing) {
    Open(MODE_SAVE);
    FreeSaveSystem();
    // A fill value the drawing would be bound to disturb. The first and last bytes stand for the
    // whole frame.
    std::memset(g_FrameBuffer, 0x33, ScreenBytes());
    for (int32_t mode : {int32_t{MODE_SAVE}, int32_t{MODE_LOAD}, 57, 69}) {
        g_GameMode = mode;
        DrawCurrentMode();
        EXPECT_EQ(g_FrameBuffer[0], 0x33) << mode;
        EXPECT_EQ(g_FrameBuffer[ScreenBytes() - 1], 0x33) << mode;
    }
    g_GameMode = MODE_SAVE;
    // Points at slot 2's area, which was filled before the buffers were freed, so the refusal
    // comes from the missing buffers and not from an empty slot.
    EXPECT_FALSE(HoverSaveScreen(G().slotX + 10, SlotY(3) + 10));
    EXPECT_FALSE(ClickSaveScreen(G().slotX + 10, SlotY(3) + 10));
    EXPECT_EQ(g_GameMode, MODE_SAVE);
    EXPECT_FALSE(LoadSaveScreen(SAVE_SECTION, MODE_MESSAGE));
    EXPECT_FALSE(SaveIntoSlot(3));
    EXPECT_FALSE(LoadFromSlot(3));
}

TEST_P(SaveScreenTest, ClosingReturnsAndKeepsAPendingClickLit) {
    struct Case {
        int32_t from;
        int32_t clickWait;
        bool lit;
    };
    // The highlight stays lit in just one case: back in message mode with a click still awaited.
    // Either condition alone is not enough.
    const Case cases[] = {{MODE_MESSAGE, 1, true},
                          {MODE_MESSAGE, 0, false},
                          {MODE_CHOICE_2, 1, false},
                          {MODE_TEMP_MOVIE, 0, false}};
    for (const Case& c : cases) {
        Open(MODE_SAVE, c.from);
        g_ClickWait = c.clickWait;
        g_SkipMode = 1;
        g_AutoMode = 1;
        // Lights the highlight first, so that an unlit result after closing means it was put out.
        HoverSaveScreen(G().closeArea[0] + 5, G().closeArea[1] + 5);
        ASSERT_EQ(g_EffectSlots[FX_HIGHLIGHT].kind, 1);
        ClickAt(G().closeArea);
        const EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
        EXPECT_EQ(g_GameMode, c.from);
        EXPECT_EQ(g_SkipMode, 0);
        EXPECT_EQ(g_AutoMode.load(), 0);
        EXPECT_EQ(strip.kind, c.lit ? 1 : 0) << c.from << " " << c.clickWait;
        if (c.lit) {
            EXPECT_EQ(strip.p5, 32);
            EXPECT_EQ(strip.level, 255);
        }
    }
}

TEST_P(SaveScreenTest, RightClickClosesThroughTheCloseButton) {
    Open(MODE_LOAD, MODE_CHOICE_4);
    // The point is far from the close button, so the right click does not depend on where the
    // pointer is.
    EXPECT_TRUE(HandleRightClick(5, 5));
    EXPECT_EQ(g_GameMode, MODE_CHOICE_4);
    // Without a close button the right click does nothing, wherever the point (1, 1) lies.
    Open(MODE_LOAD, MODE_CHOICE_4);
    g_SaveScreenAreas[SAVE_AREA_CLOSE] = SaveScreenArea{};
    // Lays a live switch area over (1, 1) and (5, 5). If the right click were passed on as an
    // ordinary click at either point, the mode would change to the save screen.
    g_SaveScreenAreas[SAVE_AREA_SWITCH] =
        SaveScreenArea{0, 0, 10, 10, 0, 0, 0, 0, SAVE_TYPE_TO_SAVE, SAVE_SECTION};
    EXPECT_TRUE(HandleRightClick(5, 5));
    EXPECT_EQ(g_GameMode, MODE_LOAD);
}

TEST_P(SaveScreenTest, ConfirmedSaveFromTheScreen) {
    const std::string title = Utf8ToCp932("丘の上");
    std::memcpy(g_SaveTitle, title.c_str(), title.size() + 1);
    Open(MODE_SAVE);
    ClickSlot(6);
    ASSERT_EQ(g_GameMode, MODE_CONFIRM);
    // On the small screen the box moves by half the size difference: (800 - 640) / 2 = 80 left and
    // (600 - 480) / 2 = 60 up. The extra 10 lands inside the button.
    ClickConfirmBox(CONFIRM_YES_X + (G().width == 640 ? -80 : 0) + 10,
                    CONFIRM_BUTTON_Y + (G().width == 640 ? -60 : 0) + 10);
    EXPECT_EQ(g_GameMode, MODE_SAVE);
    EXPECT_EQ(g_SaveScreenAreas[6].type, SAVE_TYPE_SLOT_FILLED);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(KitReadFile(SlotPath(5), &bytes, &error)) << error;
    KitSave save;
    ASSERT_TRUE(KitDecodeSave(bytes, &save, &error)) << error;
    // The save must hold the mode to return to. With MODE_SAVE or MODE_CONFIRM in it, loading
    // would end up in a screen instead of the scene.
    EXPECT_EQ(save.fields["g_GameMode"][0], MODE_MESSAGE) << "saved in the mode it came from";
    EXPECT_NE(KitListSlots(dir_.path()).find("slot 5: 2026-12-19 08:30:15 丘の上"),
              std::string::npos)
        << KitListSlots(dir_.path());
}

// Pinned frames: the save screen with its labels and a hovered filled slot at each size.
TEST_P(SaveScreenTest, FrameHashes) {
    // A second filled slot beside slot 2, so the frame holds two titles among the dashes.
    WriteSlot(11, "二つ目");
    Open(MODE_SAVE);
    HoverSlot(3);
    const Bytes frame = Compose();
    // These depend on the pictures, the geometry, SLOT_TIME, the box glyphs and Hash. A change to
    // any of them changes the numbers without the drawing being wrong.
    const uint64_t want = G().width == 640 ? 1443612378973095068ull : 17498962712009715054ull;
    EXPECT_EQ(Hash(frame.data(), frame.size()), want);
}

// The headless player traces every save file written or refused, the auto save's too.
TEST(SaveScreenTrace, TheAutoSaveIsTraced) {
    struct Case {
        bool folderWritable;
        const char* line;
    };
    const Case cases[] = {{true, "save file=\"data\\Auto.odn\" ok=1"},
                          {false, "save file=\"data\\Auto.odn\" ok=0"}};
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFixtureGame(dir));
        std::string error;
        ASSERT_TRUE(KitWriteScriptImageFile(dir / "data03.odn",
                                            "@script 0\n%SetFlag(1);\n@script 1\n%SetFlag(2);\n"
                                            "@script 2\n%AutoSave();\n%Game_END(1);\n",
                                            &error))
            << error;
        // The two cases differ just in what "data" is: a folder the save can go into, or a file
        // that blocks it.
        if (c.folderWritable) {
            std::filesystem::create_directories(dir / "data");
        } else {
            dir.Write("data", "not a folder");
        }
        std::string trace;
        // The exit code is 0 in both cases, so a failed auto save is traced but does not end the
        // game with an error.
        ASSERT_EQ(PlayGame(FixtureOptions(dir, 60), &trace), 0);
        EXPECT_NE(trace.find(c.line), std::string::npos) << trace;
    }
}

// The render thread composes the screen while the pointer moves over the slots and the clicks
// switch pages and screens.
TEST(ComposeThread, SaveScreenHoverAndClickBesideTheRenderThread) {
    TempDir dir;
    std::string error;
    const Geometry& g = LARGE;
    WriteScreenGame(dir, g, BackgroundPicture(g.width, g.height), PartsPicture(g.width, g.height));
    const KitPicture thumb = KitSlotThumbnail({1, 2, 3}, {200, 100, 50});
    // Some filled and some empty slots, so that hovering takes both paths while frames are being
    // composed.
    for (int32_t slot : {0, 4, 9}) {
        ASSERT_TRUE(KitWriteSlotFile(dir.path(), slot, KitSlotSave("X", SLOT_TIME, thumb), &error));
    }
    const std::string savedFolder = PathsGameFolder();
    void (*savedBody)() = g_RenderThreadBody;
    g_RenderThreadBody = nullptr;
    StartScreenEngine(dir.path(), g);
    {
        // Loading and changing the mode happen under one lock, so no other holder of it can see
        // the new areas with the old mode.
        StateLockGuard lock(g_StateLock);
        g_GameMode = MODE_MESSAGE;
        ASSERT_TRUE(LoadSaveScreen(SAVE_SECTION, MODE_MESSAGE));
        g_GameMode = MODE_SAVE;
    }
    // The flags are set before the thread starts, as it may read them at once. The 1 ms interval
    // makes frames overlap the clicks more often.
    g_RenderThreadStop = false;
    g_RenderIntervalMs = 1;
    g_RenderEnabled = 1;
    const uint64_t before = g_RenderedFrames.load();
    std::thread render(RenderThreadProc);
    for (int i = 0; i < 200; ++i) {
        const int record = 1 + i % SAVE_AREA_SLOT_COUNT;
        // Goes through the dispatch table with the current mode, so the hover follows the screen
        // as clicks switch it between save and load.
        RunScreenRoutine(g_ScreenHoverTable, SCREEN_HOVER_COUNT, g_GameMode, g.slotX + 10,
                         g.slotY + g.slotPitch * (record - 1) + 10);
        if (i % 25 == 0) {
            // Clicks fall on every 25th step: the page button at 0, 50, 100 and 150, the switch at
            // 25, 75, 125 and 175.
            const int32_t* a = i % 50 == 0 ? g.page : g.switchArea;
            RunScreenRoutine(g_ScreenClickTable, SCREEN_CLICK_COUNT, g_GameMode, a[0] + 5,
                             a[1] + 5);
        }
        // Every tenth step waits for a new frame; otherwise the 200 steps could be over before the
        // thread had composed much. The wait gives up after 5000 sleeps of 1 ms, so a stuck thread
        // cannot hang the test.
        if (i % 10 == 0) {
            const uint64_t seen = g_RenderedFrames.load();
            for (int wait = 0; wait < 5000 && g_RenderedFrames.load() == seen; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    g_RenderThreadStop = true;
    // The thread must have ended before StopScreenEngine destroys the buffers it draws into.
    render.join();
    // Flag and interval are put back for later tests that start the thread.
    g_RenderThreadStop = false;
    g_RenderIntervalMs = RENDER_INTERVAL_MS;
    EXPECT_GT(g_RenderedFrames.load(), before);
    EXPECT_TRUE(g_GameMode == MODE_SAVE || g_GameMode == MODE_LOAD);
    StopScreenEngine(savedFolder);
    g_RenderThreadBody = savedBody;
}

} // namespace
