// The confirmation box over kit-built box art: the frozen frame with panel and question, the
// lit buttons and their sounds, every answer, the refusals, and the 640 x 480 layout.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "movie/texture_movie.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/volumes.h"
#include "platform/window.h"
#include "render/compose.h"
#include "render/cpu.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "sound/sound.h"
#include "tests/play_fixture.h"
#include "tests/support/render_thread_play.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_lines.h"
#include "text/message_records.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/play/player.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The art: every pixel tells its place, so a copy from the wrong row or column shows.
KitPicture BoxArt(int32_t w, int32_t h) {
    // Each channel wraps at 256, so neighbouring pixels differ but values repeat further off: at x
    // 40, y 0 the bytes are 280 - 256 = 24, 0 + 13 = 13 and 40 * 3 = 120. Three different formulas
    // make a copy shifted by a few rows or columns show in at least one channel.
    return KitMakePicture(w, h, [](int32_t x, int32_t y, uint8_t* rgba) {
        rgba[0] = static_cast<uint8_t>(x * 7 + y);
        rgba[1] = static_cast<uint8_t>(y * 5 + x / 3);
        rgba[2] = static_cast<uint8_t>((x ^ y) * 3);
        rgba[3] = 255;
    });
}

// Holds the start of sounds of various kinds, not just the hover sound; HoverSounds() picks its
// own line out, and other tests look for the box sound or the absence of a click.
std::vector<std::string> s_HoverLines;
// Stops are dropped, and the last two values are ignored. The text built here is compared
// literally by the tests, so changing its format breaks HoverSounds() and the expected "system3
// entry=4".
void RecordSound(bool start, const char* channel, int32_t entry, int32_t, int32_t) {
    if (start) {
        s_HoverLines.push_back(std::string(channel) + " entry=" + std::to_string(entry));
    }
}

// The code under test works on process-wide globals, so the fixture sets them before a test and
// puts them back afterwards. Expected frames are built here from the same art that goes into the
// archive, independently of the compositor, and compared byte by byte with g_FrameBuffer.
class ConfirmBoxTest : public ::testing::Test {
  protected:
    // The one thing a derived fixture changes: height, offsets, art size and buffers follow from
    // it. SetUp runs after construction, so its virtual call reaches the override.
    virtual int32_t Width() const { return 800; }
    int32_t Height() const { return Width() == 640 ? 480 : 600; }
    // The small layout is the 800 x 600 one moved to keep its centre: (640 - 800) / 2 = -80 across
    // and (480 - 600) / 2 = -60 down.
    int32_t Dx() const { return Width() == 640 ? -80 : 0; }
    int32_t Dy() const { return Width() == 640 ? -60 : 0; }

    void SetUp() override {
        // Kept for TearDown. With no body installed, the fixture's tests get their frames from
        // their own ComposeFrameNow() calls.
        savedBody_ = g_RenderThreadBody;
        g_RenderThreadBody = nullptr;
        // A manual clock keeps timing independent of the machine; the quit test measures the time
        // that passes on it.
        ClockUseManual(true);
        ClockSetManual(100000);
        // Sized so that the art lands at its own index in the archive; the entries before it stay
        // empty.
        std::vector<std::string> pictures(CONFIRM_ART_PICTURE + 1);
        art_ = BoxArt(Width(), Height());
        pictures[CONFIRM_ART_PICTURE] = KitEncodeBackground(art_);
        std::string error;
        ASSERT_TRUE(KitWriteArchiveA(dir_ / "Data00.odn", pictures, &error)) << error;
        dir_.Write("data04.odn", SoundFixture().effects);
        // Read before the folder is switched to the temporary one, which goes away with the
        // fixture.
        savedFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        ProbeCpu();
        ResetGameState();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        // The size is in place before the layer buffers are created and before ScreenBytes()
        // bounds the fill further down.
        g_ScreenWidth = Width();
        g_ScreenHeight = Height();
        CreateLayerBuffers();
        DefaultSoundSettings();
        AudioOpenManual();
        InitSound();
        s_HoverLines.clear();
        // Hooked up after InitSound() and the clear, so a test starts with an empty list whatever
        // the start-up does.
        g_SoundTraceHook = &RecordSound;
        MessageBoxRecord(true);
        g_GameMode = MODE_MESSAGE;
        g_DialogReturnMode = 0;
        g_ConfirmKind = 0;
        g_ConfirmSpecial = 0;
        g_QuitRequest = 0;
        // The pointer away from the buttons, wherever an earlier test left it.
        WindowWarpPointer(0, 0);
        // Throws away the warp made just above, so a test that reads the warps finds its own.
        WindowTakeWarps();
        // Something to freeze: a background that is not the art.
        for (size_t i = 0; i < ScreenBytes(); ++i) {
            // The bytes run 0, 1, 3, 5, 7 and on, wrapping at 256. A varied pattern shows whether
            // the box really kept the old frame, which a single flat colour could hide.
            g_BackgroundBuffer[i] = static_cast<uint8_t>(i * 13 / 7);
        }
        // The memset left this record's kind at 0; a nonzero kind puts the background into the
        // composed frame.
        StoreField(g_EffectSlots[FX_BACKGROUND].kind, 1);
    }
    void TearDown() override {
        // The hook goes first, so that closing the sound system adds nothing to the list. The
        // buffers are then released while the test's screen size still stands, before the 800 x
        // 600 default returns.
        g_SoundTraceHook = nullptr;
        ShutdownSound();
        AudioClose();
        MessageBoxRecord(false);
        DestroyLayerBuffers();
        g_RenderEnabled = 0;
        g_RenderThreadBody = savedBody_;
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        g_GameMode = MODE_MESSAGE;
        g_ConfirmKind = 0;
        g_QuitRequest = 0;
        // The spawner set by a test captures this fixture, so it must be gone before the fixture
        // is destroyed.
        ShellSetSpawner(nullptr);
        // Back to the system's own places, since a test may have pointed these into the temporary
        // folder.
        VolumesSetSources("/dev/disk/by-label", "/proc/self/mountinfo");
        PathsSetGameFolder(savedFolder_);
        ClockUseManual(false);
    }

    // Top-down pixel (x, y) of a W x H bottom-up picture.
    size_t At(int32_t x, int32_t y) const {
        // The result is a byte offset at three bytes a pixel. At 800 x 600, the top left pixel (0,
        // 0) is at 599 * 800 * 3 = 1437600, and (0, 599) is at 0. Nothing is clipped: the caller
        // keeps x and y inside the picture.
        return (static_cast<size_t>(Height() - 1 - y) * Width() + x) * 3;
    }
    // Empty when the frames agree. The scan follows the buffer, so it starts at the bottom row of
    // the screen and names the lowest differing row first. At 800 x 600, byte 2404 is pixel 801,
    // reported as x 1, y 598. `want` must be at least as long as the frame.
    std::string FirstDifference(const Bytes& want) const {
        const Bytes got = Frame();
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i]) {
                const size_t pixel = i / 3;
                return " at x " + std::to_string(pixel % Width()) + ", y " +
                       std::to_string(Height() - 1 - static_cast<int32_t>(pixel / Width())) + ": " +
                       std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
            }
        }
        return "";
    }
    // A copy, so it keeps its contents when a later compose overwrites the frame buffer.
    Bytes Frame() const { return Bytes(g_FrameBuffer, g_FrameBuffer + ScreenBytes()); }
    Bytes Art() const {
        // The art in the layer's byte order, cut or padded to the screen's size so that offsets
        // from At() fit it as they fit a frame.
        Bytes bytes = KitLayerBytes(art_);
        bytes.resize(ScreenBytes());
        return bytes;
    }
    // Copies w x rows of the art from (sx, sy) to (x, y) of `to`, by `level` (-1 plain).
    void CopyArt(Bytes& to, int32_t x, int32_t y, int32_t w, int32_t rows, int32_t sx, int32_t sy,
                 int32_t level) const {
        // The width counts pixels, hence w * 3 bytes a row. Rows are addressed from the top in
        // both pictures through At(), and both rectangles must lie fully inside.
        const Bytes art = Art();
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t i = 0; i < w * 3; ++i) {
                const uint8_t s = art[At(sx, sy + r) + i];
                uint8_t& d = to[At(x, y + r) + i];
                // A level of 0 or more blends over what `to` already holds, so the order of calls
                // matters where rectangles overlap.
                d = level < 0 ? s : RefStep(s, d, level);
            }
        }
    }
    // The product is cut to 16 bits and its high byte added modulo 256, which rounds the step
    // downwards. With f 255, going from d 100 to s 200 gives 25500 >> 8 = 99 and so 199, one
    // short. From 200 to 100 the product wraps to 40036, its high byte is 156, and 200 + 156 wraps
    // to exactly 100.
    static uint8_t RefStep(uint8_t s, uint8_t d, int32_t f) {
        const uint16_t w = static_cast<uint16_t>((static_cast<int32_t>(s) - d) * f);
        return static_cast<uint8_t>(d + (w >> 8));
    }
    // The frozen frame with the panel and question strip `strip` drawn in.
    Bytes ExpectedBox(const Bytes& under, int32_t strip) const {
        // The panel spans the screen, so it takes Dy() but no Dx(); the strip takes both. The
        // strip goes on second, over the panel. Questions are stacked 32 rows apart in the art:
        // strip 3 starts 96 rows below CONFIRM_STRIP_SOURCE_Y.
        Bytes expected = under;
        CopyArt(expected, 0, CONFIRM_PANEL_TOP + Dy(), Width(), CONFIRM_PANEL_ROWS, 0, 0, -1);
        CopyArt(expected, CONFIRM_STRIP_X + Dx(), CONFIRM_STRIP_Y + Dy(), CONFIRM_STRIP_WIDTH,
                CONFIRM_STRIP_ROWS, 0, CONFIRM_STRIP_SOURCE_Y + 32 * strip, -1);
        return expected;
    }
    // Ten pixels in from the button's left edge, and ButtonY() ten down from its top: well inside
    // the 128 x 25 area that lights up.
    int32_t YesX() const { return CONFIRM_YES_X + Dx() + 10; }
    int32_t NoX() const { return CONFIRM_NO_X + Dx() + 10; }
    int32_t ButtonY() const { return CONFIRM_BUTTON_Y + Dy() + 10; }
    // Counts from the last clear of the list, so checks between steps see a running total.
    int HoverSounds() const {
        int n = 0;
        for (const std::string& line : s_HoverLines) {
            n += line == "system1 entry=7" ? 1 : 0;
        }
        return n;
    }

    // The bonus disc in the first drive; the shell records what it is handed.
    void Mount() {
        // Returning true reports a successful start without launching anything; the arguments are
        // kept for the test to check.
        ShellSetSpawner([this](const std::vector<std::string>& argv) {
            spawned_.push_back(argv);
            return true;
        });
        std::filesystem::create_directories(dir_ / "by-label");
        // The link's name is the disc's label and its target ends in sr0, the device that the
        // mountinfo line mounts at /media/sr0. That chain yields the path YesPerKind expects. The
        // folder must exist before the link can be made in it.
        std::filesystem::create_symlink("../../sr0", dir_ / "by-label/TORMELIN");
        dir_.Write("mountinfo", "30 1 8:31 / /media/sr0 rw,nosuid - iso9660 /dev/sr0 ro\n");
        VolumesSetSources(dir_ / "by-label", dir_ / "mountinfo");
    }

    TempDir dir_;
    // The picture written to the archive and also the source of the expected frames, so the two
    // cannot drift apart.
    KitPicture art_;
    // One argument list for each start asked of the shell.
    std::vector<std::vector<std::string>> spawned_;
    std::string savedFolder_;
    void (*savedBody_)() = nullptr;
};

// The same set-up at 640 x 480, where the box has to move to stay on screen.
class ConfirmBoxSmallTest : public ConfirmBoxTest {
  protected:
    int32_t Width() const override { return 640; }
};

TEST_F(ConfirmBoxTest, OpeningFreezesTheFrameUnderThePanelAndTheQuestion) {
    // Composed before the box opens, to have the picture that should be frozen beneath it.
    ComposeFrameNow();
    const Bytes under = Frame();
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_SAVE_SLOT, 3));
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_SAVE_SLOT);
    EXPECT_EQ(g_ConfirmArgument, 3);
    EXPECT_EQ(g_DialogReturnMode, MODE_MESSAGE);
    // Comparing the whole list also proves that opening plays nothing else.
    EXPECT_EQ(s_HoverLines, std::vector<std::string>{"system3 entry=4"}) << "the box sound";
    ComposeFrameNow();
    const Bytes closed = ExpectedBox(under, 3);
    EXPECT_TRUE(Frame() == closed) << "panel and strip 3 over the frozen frame";

    HoverConfirmBox(YesX(), ButtonY());
    ComposeFrameNow();
    Bytes yes = closed;
    // Lighting is a blend at level 255, not a plain copy, so a brighter art byte may end one below
    // its source (see RefStep). Yes is taken from column 0 of row 96, No from column 128 of the
    // same row.
    CopyArt(yes, CONFIRM_YES_X + Dx(), CONFIRM_BUTTON_Y + Dy(), 128, 25, 0, 96, 255);
    EXPECT_TRUE(Frame() == yes) << "Yes lit from the art" << FirstDifference(yes);

    HoverConfirmBox(NoX(), ButtonY());
    ComposeFrameNow();
    Bytes no = closed;
    CopyArt(no, CONFIRM_NO_X + Dx(), CONFIRM_BUTTON_Y + Dy(), 128, 25, 128, 96, 255);
    EXPECT_TRUE(Frame() == no) << "No lit from the art" << FirstDifference(no);

    // Leaving the buttons must undo the lighting completely, with no trace of the last one lit.
    HoverConfirmBox(0, 0);
    ComposeFrameNow();
    EXPECT_TRUE(Frame() == closed) << "nothing lit off the buttons";
}

TEST_F(ConfirmBoxTest, HoverSoundsOncePerChange) {
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_QUIT, 0));
    struct Step {
        int32_t x;
        int32_t y;
        int32_t hover;
        int sounds;
    };
    // The steps depend on their order, and the sound counts add up. Going off both buttons at
    // count 3 is silent but forgets the last button, so coming back to Yes counts as a change and
    // gives 4.
    const Step steps[] = {
        {YesX(), ButtonY(), 0, 1},      // Yes
        {YesX() + 5, ButtonY(), 0, 1},  // staying on Yes
        {NoX(), ButtonY(), 1, 2},       // No
        {YesX(), ButtonY(), 0, 3},      // Yes again
        {400, 100, -1, 3},              // off both: no sound
        {YesX(), ButtonY() + 2, 0, 4},  // back on Yes
        {YesX(), ButtonY() + 40, -1, 4} // below the buttons
    };
    for (const Step& s : steps) {
        HoverConfirmBox(s.x, s.y);
        EXPECT_EQ(g_ConfirmHover, s.hover) << s.x << "," << s.y;
        EXPECT_EQ(HoverSounds(), s.sounds) << s.x << "," << s.y;
        // The highlight record is on exactly while a button is hovered.
        EXPECT_EQ(LoadField(g_EffectSlots[FX_HIGHLIGHT].kind) != 0, s.hover >= 0);
    }
}

TEST_F(ConfirmBoxTest, KindFiveShowsTheSpecialQuestionWhileTheFlagIsSet) {
    ComposeFrameNow();
    const Bytes under = Frame();
    // Set before opening, because the kind is already switched by the time OpenConfirmBox()
    // returns.
    SetConfirmSpecialFlag(1);
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_TITLE_PLAY, 0));
    EXPECT_EQ(g_ConfirmKind, CONFIRM_TITLE_SPECIAL);
    ComposeFrameNow();
    EXPECT_TRUE(Frame() == ExpectedBox(under, 7));
    ClickConfirmBox(YesX(), ButtonY());
    EXPECT_EQ(g_GameMode, MODE_LOADING) << "acts as kind 5";
    EXPECT_EQ(LoadField(g_EffectSlots[FX_FADE_PICTURE].kind), EFFECT_TITLE_JUMP);
}

// The mode after an answer whose screen decides where it goes.
constexpr int32_t LEFT_THE_BOX = -1;

TEST_F(ConfirmBoxTest, YesPerKind) {
    Mount();
    // Differs from its index 6, so the check on g_PendingLoadSlot can tell the entry's value from
    // the argument passed in.
    g_MenuItems[6].value = 11;
    struct Case {
        const char* name;
        int32_t mode;
        int32_t kind;
        int32_t argument;
        int32_t modeAfter;
        int32_t kindAfter;
        int32_t fadeKind; // of record 10, -1 unchanged
        bool quit;
    };
    // Two rows keep their kind after the answer: a quit, whose box stays up, and the title from
    // play. The others go back to 0.
    const Case cases[] = {
        {"title", MODE_MESSAGE, CONFIRM_TITLE, 0, MODE_LOADING, 0, EFFECT_TITLE_FADE, false},
        {"title over a screen", MODE_SAVE, CONFIRM_TITLE, 0, MODE_LOADING, 0, EFFECT_TITLE_FADE,
         false},
        {"quit", MODE_MESSAGE, CONFIRM_QUIT, 0, MODE_CONFIRM, CONFIRM_QUIT, -1, true},
        {"gallery save", MODE_GALLERY_MENU, CONFIRM_GALLERY_SAVE, 6, MODE_LOADING, 0, EFFECT_LOAD,
         false},
        {"title from play", MODE_MESSAGE, CONFIRM_TITLE_PLAY, 0, MODE_LOADING, CONFIRM_TITLE_PLAY,
         EFFECT_TITLE_JUMP, false},
        {"bonus folder found", MODE_MENU, CONFIRM_BONUS_FOLDER, 0, MODE_MENU, 0, -1, false},
        {"save slot", MODE_SAVE, CONFIRM_SAVE_SLOT, 2, MODE_SAVE, 0, -1, false},
        {"load slot", MODE_LOAD, CONFIRM_LOAD_SLOT, 2, LEFT_THE_BOX, 0, -1, false},
        // Without a quick save the box closes as No would.
        {"quick load, no save", MODE_MESSAGE, CONFIRM_QUICK_LOAD, 0, MODE_MESSAGE, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        // The cases share one fixture, so what an earlier answer changed is reset. The 1 in
        // g_ResumeScript and the "old" history line are there to be cleared: starting from 0 or
        // empty text, those checks would prove nothing.
        g_QuitRequest = 0;
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        std::strcpy(g_MessageHistory[3].text, "old");
        // Wiped so that a fade left by the case before cannot satisfy this one.
        std::memset(&g_EffectSlots[FX_FADE_PICTURE], 0, sizeof(EffectSlot));
        RememberBonusFolder("omake");
        ASSERT_TRUE(OpenConfirmBox(c.kind, c.argument));
        EXPECT_TRUE(ClickConfirmBox(YesX(), ButtonY()));
        if (c.modeAfter == LEFT_THE_BOX) {
            EXPECT_NE(g_GameMode, MODE_CONFIRM);
        } else {
            EXPECT_EQ(g_GameMode, c.modeAfter);
        }
        EXPECT_EQ(g_ConfirmKind, c.kindAfter);
        EXPECT_EQ(g_QuitRequest != 0, c.quit);
        if (c.fadeKind >= 0) {
            EXPECT_EQ(LoadField(g_EffectSlots[FX_FADE_PICTURE].kind), c.fadeKind);
            EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
            // A load leaves the script flag as it was, while the title fades clear it.
            EXPECT_EQ(g_ResumeScript.load(), c.fadeKind == EFFECT_LOAD ? 1 : 0);
            EXPECT_EQ(g_MessageHistory[3].text[0], 0) << "the history is cleared";
        }
        if (c.kind == CONFIRM_GALLERY_SAVE) {
            EXPECT_EQ(g_PendingLoadSlot, 11) << "the slot is the entry's value";
        }
        if (g_GameMode != MODE_CONFIRM) {
            EXPECT_EQ(g_DialogReturnMode, 0);
        }
        // A quit leaves the box up while the loop ends; take it down for the next case.
        if (g_GameMode == MODE_CONFIRM) {
            g_GameMode = MODE_MESSAGE;
        }
    }
    // Counted over the whole table, so it also shows that no other kind of answer starts a
    // program.
    ASSERT_EQ(spawned_.size(), 1u) << "the retry opened the folder";
    EXPECT_EQ(spawned_[0].back(), "/media/sr0/omake/");
}

TEST_F(ConfirmBoxTest, BonusFolderRetryStaysOpenWithoutTheDisc) {
    ShellSetSpawner([this](const std::vector<std::string>& argv) {
        spawned_.push_back(argv);
        return true;
    });
    // An empty label folder and an empty mount list stand for no disc, whatever drives the machine
    // has.
    std::filesystem::create_directories(dir_ / "by-label");
    dir_.Write("mountinfo", "");
    VolumesSetSources(dir_ / "by-label", dir_ / "mountinfo");
    g_GameMode = MODE_MENU;
    // The script's opener asks, and remembers the folder for the retry.
    EXPECT_FALSE(OpenExplore("omake\\wall"));
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_BONUS_FOLDER);
    EXPECT_STREQ(g_BonusFolderPath, "omake\\wall");
    // Twice, since the second round starts from a box that the first retry left or put back up.
    for (int i = 0; i < 2; ++i) {
        ClickConfirmBox(YesX(), ButtonY());
        EXPECT_EQ(g_GameMode, MODE_CONFIRM) << "still no disc: asked again";
        EXPECT_EQ(g_ConfirmKind, CONFIRM_BONUS_FOLDER);
    }
    EXPECT_TRUE(spawned_.empty());
    ClickConfirmBox(NoX(), ButtonY());
    // The retries must not have replaced the remembered mode with the box's own, or No would lead
    // back into the box.
    EXPECT_EQ(g_GameMode, MODE_MENU);
}

TEST_F(ConfirmBoxTest, NoGivesBackTheModeTheStripAndTheChartsReturnMode) {
    const struct {
        const char* name;
        bool rightClick;
    } answers[] = {{"No button", false}, {"right click", true}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        // The chart view keeps the mode it returns to in the same variable.
        g_GameMode = MODE_CHART_VIEW;
        g_DialogReturnMode = MODE_MENU;
        EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
        // Distinct nonzero values, so that a strip merely cleared or left as the hover set it
        // would not pass for a restored one.
        SetSlotRect(strip, 10, 20, 30, 40, 48, 16);
        strip.kind = 1;
        strip.level = 200;
        // A copy, while `strip` refers to the live record that hovering over Yes is about to
        // overwrite.
        const EffectSlot before = strip;
        ASSERT_TRUE(OpenConfirmBox(CONFIRM_TITLE, 0));
        HoverConfirmBox(YesX(), ButtonY());
        if (a.rightClick) {
            EXPECT_TRUE(AnswerConfirmBoxNo());
        } else {
            // A click that hits neither button is not an answer: it returns false and the box
            // stays.
            EXPECT_FALSE(ClickConfirmBox(YesX() + 200, ButtonY() - 50)) << "outside: nothing";
            EXPECT_EQ(g_GameMode, MODE_CONFIRM);
            EXPECT_TRUE(ClickConfirmBox(NoX(), ButtonY()));
        }
        EXPECT_EQ(g_GameMode, MODE_CHART_VIEW);
        EXPECT_EQ(g_DialogReturnMode, MODE_MENU) << "the chart's return mode survives";
        EXPECT_EQ(g_ConfirmKind, 0);
        EXPECT_EQ(std::memcmp(&strip, &before, sizeof strip), 0) << "strip restored";
        // The saved copy is emptied once it has been handed back.
        for (int32_t word : g_SavedHighlightStrip) {
            EXPECT_EQ(word, 0);
        }
    }
}

TEST_F(ConfirmBoxTest, AMovieStopsUnderTheBoxAndStaysStopped) {
    g_GameMode = MODE_MOVIE;
    // Opening has to clear this flag and note in g_ConfirmStoppedMovie that it did so.
    g_MovieFlags = MOVIE_WAIT;
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_QUIT, 0));
    EXPECT_EQ(g_MovieFlags, 0);
    EXPECT_EQ(g_ConfirmStoppedMovie, 1);
    EXPECT_TRUE(AnswerConfirmBoxNo());
    EXPECT_EQ(g_GameMode, MODE_MOVIE);
    EXPECT_EQ(g_MovieFlags, 0) << "No does not bring the movie back";
}

TEST_F(ConfirmBoxTest, TheKeysPutThePointerOnTheButtons) {
    const struct {
        int32_t which;
        int x;
        int y;
    } keys[] = {{0, CONFIRM_YES_POINT_X, CONFIRM_POINT_Y},
                {1, CONFIRM_NO_POINT_X, CONFIRM_POINT_Y}};
    for (const auto& k : keys) {
        // Emptied in each round, so the count of one below covers this call alone.
        WindowTakeWarps();
        MoveCursorToConfirmButton(k.which);
        const std::vector<WindowPoint> warps = WindowTakeWarps();
        ASSERT_EQ(warps.size(), 1u);
        EXPECT_EQ(warps[0].x, k.x);
        EXPECT_EQ(warps[0].y, k.y);
        // The pointer is moved before the box opens, so the move itself does not depend on an open
        // box.
        ASSERT_TRUE(OpenConfirmBox(CONFIRM_QUIT, 0));
        HoverConfirmBox(warps[0].x, warps[0].y);
        EXPECT_EQ(g_ConfirmHover, k.which) << "the point lies on its button";
        // Closed again because opening over a box is refused, which would fail the next round.
        AnswerConfirmBoxNo();
    }
}

TEST_F(ConfirmBoxTest, Refusals) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t kind;
        int32_t argument;
    };
    // The gallery argument indexes the menu records, so valid values end at MENU_ITEM_RECORDS - 1.
    // The rows try one past the end, one before the start and the largest int32_t.
    const Case cases[] = {
        {"full-screen movie", MODE_MOVIE_FULL, CONFIRM_QUIT, 0},
        {"over a box", MODE_CONFIRM, CONFIRM_QUIT, 0},
        {"no kind", MODE_MESSAGE, 0, 0},
        {"kind 3", MODE_MESSAGE, 3, 0},
        {"kind 8", MODE_MESSAGE, 8, 0},
        {"kind 23", MODE_MESSAGE, 23, 0},
        {"kind -1", MODE_MESSAGE, -1, 0},
        {"gallery index 48", MODE_GALLERY_MENU, CONFIRM_GALLERY_SAVE, MENU_ITEM_RECORDS},
        {"gallery index -1", MODE_GALLERY_MENU, CONFIRM_GALLERY_SAVE, -1},
        {"gallery index huge", MODE_GALLERY_MENU, CONFIRM_GALLERY_SAVE, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GameMode = c.mode;
        // A nonzero value shows that a refusal leaves the kind untouched, neither cleared nor set
        // to the refused one.
        g_ConfirmKind = 5; // left behind by an earlier return to the title
        s_HoverLines.clear();
        EXPECT_FALSE(OpenConfirmBox(c.kind, c.argument));
        EXPECT_EQ(g_GameMode, c.mode);
        EXPECT_EQ(g_ConfirmKind, 5);
        EXPECT_TRUE(s_HoverLines.empty()) << "no box sound";
    }
    // Pressing Esc or closing twice asks once.
    g_GameMode = MODE_MESSAGE;
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_QUIT, 0));
    WindowEvent close;
    close.type = WEV_CLOSE;
    // With the box already up the close returns 1, against 0 for the close that opens it in
    // TheCloseButtonAsksAndYesEndsTheGame.
    EXPECT_EQ(MainWindowProc(close), 1);
    EXPECT_FALSE(OpenConfirmBox(CONFIRM_TITLE, 0));
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUIT);
    // Had it been overwritten, the box would return to MODE_CONFIRM and No could not leave it.
    EXPECT_EQ(g_DialogReturnMode, MODE_MESSAGE) << "the second did not take the box as its mode";
}

TEST_F(ConfirmBoxTest, TheCloseButtonAsksAndYesEndsTheGame) {
    WindowEvent close;
    close.type = WEV_CLOSE;
    EXPECT_EQ(MainWindowProc(close), 0);
    EXPECT_EQ(g_GameMode, MODE_CONFIRM);
    EXPECT_EQ(g_ConfirmKind, CONFIRM_QUIT);
    EXPECT_EQ(g_QuitRequest, 0);
    // Taken just before the answer, so the wait of at least 100 measured below belongs to the
    // click on Yes.
    const uint32_t before = TimeGetTime();
    ClickConfirmBox(YesX(), ButtonY());
    EXPECT_EQ(g_QuitRequest, 1);
    EXPECT_GE(TimeGetTime() - before, 100u);
    EXPECT_EQ(HoverSounds(), 0);
    for (const std::string& line : s_HoverLines) {
        // rfind with position 0 tests for a prefix, so any entry of system2 fails here while the
        // box's own system3 sound is allowed.
        EXPECT_NE(line.rfind("system2", 0), 0u) << "no click sound before quitting";
    }
}

TEST_F(ConfirmBoxSmallTest, TheBoxStaysInTheSmallFrame) {
    ComposeFrameNow();
    const Bytes under = Frame();
    ASSERT_TRUE(OpenConfirmBox(CONFIRM_TITLE, 0));
    ComposeFrameNow();
    EXPECT_TRUE(Frame() == ExpectedBox(under, 1)) << "full-width panel, moved strip";
    // The 800 layout's points miss the buttons here; the moved ones light and answer.
    HoverConfirmBox(CONFIRM_YES_X + 10, CONFIRM_BUTTON_Y + 10);
    // Shows that hit testing moved along with the drawing; lighting the old place would mean that
    // only the picture had shifted.
    EXPECT_EQ(g_ConfirmHover, -1);
    HoverConfirmBox(YesX(), ButtonY());
    EXPECT_EQ(g_ConfirmHover, 0);
    const EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
    // The record holds screen positions with the offset already applied.
    EXPECT_EQ(strip.p0, CONFIRM_YES_X - 80);
    EXPECT_EQ(strip.p1, CONFIRM_BUTTON_Y - 60);
    ComposeFrameNow();
    Bytes yes = ExpectedBox(under, 1);
    CopyArt(yes, CONFIRM_YES_X - 80, CONFIRM_BUTTON_Y - 60, 128, 25, 0, 96, 255);
    EXPECT_TRUE(Frame() == yes);
    EXPECT_TRUE(ClickConfirmBox(NoX(), ButtonY()));
    EXPECT_EQ(g_GameMode, MODE_MESSAGE);
}

// The demo through the headless player, alone and with the render thread drawing the box
// beside it: the close asks and No goes back; the slot save's box is answered OK; the exit
// command asks again and Yes ends the run.
TEST(ConfirmBoxDemo, TheCloseAsksAndYesEndsTheGame) {
    for (bool renderThread : {false, true}) {
        SCOPED_TRACE(renderThread ? "beside the render thread" : "stepped");
        TempDir dir;
        std::string error;
        PlayOptions options;
        ASSERT_TRUE(DemoOptions(dir, 200, &options, &error)) << error;
        // The second close must leave no line in the trace. The two clicks use the 800 x 600
        // layout, x 450 for No and x 250 for Yes, and the save's message box gets its OK from the
        // answer given at the same frame.
        ASSERT_TRUE(ParsePlayInputs("20 close\n"
                                    "21 close # asks once\n"
                                    "30 left 450 315 # No\n"
                                    "40 answer ok\n"
                                    "40 command 40017 # save slot 0\n"
                                    "50 command 40049\n"
                                    "60 left 250 315 # Yes\n",
                                    &options.inputs, &error))
            << error;
        std::string trace;
        PlayResult result;
        const int code = renderThread ? PlayWithRenderThread(options, &trace, &result, 20, 2)
                                      : PlayGame(options, &trace, &result);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(result.quit);
        // Frames count from 0, so a quit answered at frame 60 makes 61.
        EXPECT_EQ(result.framesRun, 61);
        // The box's lines, the boxes and the end; the mode after No is whatever the script
        // goes on to, but it is no longer the box.
        std::vector<std::string> lines;
        bool leftTheBox = false;
        for (const std::string& line : TraceLines(trace)) {
            // Keeps the box openings, message boxes, the end line and changes to mode 70, the
            // box's mode. Other lines depend on the demo's script and would make the comparison
            // brittle.
            if (line.find(" confirm ") != std::string::npos ||
                line.find(" box ") != std::string::npos || line.rfind("end ", 0) == 0 ||
                line.find(" mode 70") != std::string::npos) {
                lines.push_back(line);
            }
            // No at frame 30 must change the mode within that same frame.
            leftTheBox = leftTheBox || line.rfind("30 mode ", 0) == 0;
        }
        EXPECT_TRUE(leftTheBox) << trace;
        // The whole list is compared, so an extra question or a change of order fails too. Both
        // runs must give the same list, with or without the render thread.
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "20 confirm kind=2 arg=0",
                             "20 mode 70",
                             "40 box caption=\"確認\" text=\"セーブしますか？\"",
                             "50 confirm kind=2 arg=0",
                             "50 mode 70",
                             "end frames=61 exit=0 quit=1",
                         }))
            << trace;
    }
}

} // namespace
