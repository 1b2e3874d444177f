// Keyboard polling over a run of frames on the manual clock: Enter's repeat and arming, the
// latched keys, Esc, Ctrl's synthesized clicks under skip-read-only, and the keyboard cursor
// that warps the pointer onto the answers of a choice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "input/click.h"
#include "input/hover.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/present3d.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/window_proc.h"
#include "tests/play_fixture.h"
#include "text/message_records.h"
#include "tools/kit/demo.h"
#include "tools/play/player.h"

namespace {

// Start of the manual clock. It lies well past the zero that ResetKeyState stores in
// g_ClickUnlockTime.
constexpr uint32_t NOW = 300000;
// Frame f of a case runs at NOW + 33 * f, so frame 8, where a held Enter clicks again, is at
// 300264.
constexpr uint32_t FRAME_MS = 33;

// One character a frame: the key held during that frame.
struct KeyName {
    char code;
    int key;
};
// A frame code stands for one key, so two keys are not down together in these cases. The codes are
// not the key's own letter throughout: 'K' presses E, and 'L' and 'R' are arrows. '.' is absent
// from the table on purpose, so it matches no entry and releases everything.
constexpr KeyName KEYS[] = {
    {'N', KEY_RETURN}, {'C', KEY_CONTROL}, {'X', KEY_ESCAPE}, {'S', KEY_SPACE}, {'U', KEY_UP},
    {'D', KEY_DOWN},   {'L', KEY_LEFT},    {'R', KEY_RIGHT},  {'W', 'W'},       {'K', 'E'},
};

std::string s_Clicks; // one character a frame: '*' when a left click was handled
int32_t s_Frame = 0;

// Writes at the current frame without a bounds check, so s_Clicks must already be as long as the
// key string. The click's position is ignored, and two clicks in one frame would still leave one
// star.
void RecordClick(int32_t, int32_t) {
    s_Clicks[static_cast<size_t>(s_Frame)] = '*';
}

// Brings the key table to the keys of frame code `held`, through the window procedure (which
// arms Enter on every release).
void HoldOnly(char held) {
    for (const KeyName& k : KEYS) {
        const bool want = k.code == held;
        // A key already in the wanted state makes no event, so "DDD" sends a single press and then
        // just stays down. Changes are queued in the order of KEYS, not releases first: going from
        // 'L' to 'N' queues Enter's press before Left's release.
        if (want == WindowKeyDown(k.key)) {
            continue;
        }
        WindowEvent ev;
        ev.type = want ? WEV_KEY_DOWN : WEV_KEY_UP;
        ev.a = k.key;
        WindowInjectEvent(ev);
    }
    WindowEvent ev;
    // The queue is emptied before the caller polls, so PollKeyboard sees the finished key table of
    // this frame.
    while (WindowPollEvent(&ev)) {
        MainWindowProc(ev);
    }
}

// Puts the globals used by the cases back to a plain message in an 800 by 600 window. It runs
// before each case as well as around the whole test, so a case states just what differs from this.
void ResetKeyState() {
    std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
    ClearMenuTables();
    ClearMessageHistory();
    WindowClearInputState();
    // Called for its side effect: it drops warps recorded earlier, which would otherwise count
    // towards the next case.
    WindowTakeWarps();
    g_GameMode = MODE_MESSAGE;
    g_ReturnMode = MODE_MESSAGE;
    g_ClickWait = 0;
    g_SkipMode = 0;
    g_AutoMode = 0;
    g_SkipReadOnly = 0;
    g_SystemLock = 0;
    // Together with the cleared read flags this makes the current text, script 3 message 4,
    // unread. The read-text case marks exactly this pair.
    g_ScriptNumber = 3;
    g_MessageIndex = 4;
    g_CallFrame = CallFrame{};
    // -1 means no keyboard cursor yet; from there Up goes to answer 0 and Down to answer 1.
    g_ChoiceCursor = -1;
    g_EnterRepeat = 0;
    g_EnterArmed = 1;
    g_KeyLatch = 1;
    // The pointer starts at (10, 10), left of the plates, which begin at x 68. The cases about a
    // pointer that left its plate depend on that.
    g_PointerX = 10;
    g_PointerY = 10;
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_LayerWidth = 800;
    g_LayerHeight = 600;
    g_FullScreen = 0;
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    g_WideScale = 1.0f;
    g_ClickUnlockTime = 0;
    g_LeftClickObserver = nullptr;
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
}

// Both parts matter: with the window slot set but no click wait, the text counts as still being
// revealed and Space does nothing.
void WaitingMessage() {
    g_ClickWait = 1;
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
}

// Four answer plates, 60 rows apart from y 100.
void ShowPanel() {
    g_EffectSlots[FX_CHOICE_PANEL].kind = 1;
    for (int i = 0; i < 4; ++i) {
        // The plates start at y 100, 160, 220 and 280 and span x 68 to 732. The expected warps are
        // at their middle, x 400, and 10 below their top: 110, 170, 230. Four are shown whatever
        // the mode, so the end of the list has to come from the mode's answer count.
        g_MenuObjects[i] = MenuObject{68, 100 + 60 * i, 664, 48, 0, 0, 0, 0, 1, 0, 0, 0};
    }
}

struct Warp {
    int x;
    int y;
};

// A case is set up after a full reset, run one character of keys per frame, and compared as a
// whole.
struct KeyCase {
    const char* name;
    std::function<void()> setup;
    const char* keys;   // a frame a character (KEYS), '.' none
    // Has to be as long as keys, since the two strings are compared in full.
    const char* clicks; // '*' at the frames where a left click is handled
    // The exact warps in order; a missing or an extra one fails the case.
    std::vector<Warp> warps;
    std::function<void()> check;
};

void Nothing() {}

// The manual clock is switched on before the reset and off after it, so the state is reset under
// the manual clock both times.
class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClockUseManual(true);
        ClockSetManual(NOW);
        ResetKeyState();
    }
    void TearDown() override {
        ResetKeyState();
        ClockUseManual(false);
    }
};

TEST_F(KeyboardTest, KeysActPerModeFrameByFrame) {
    // Frames count from 0. Seventeen frames of Enter are just enough to see clicks at 0, 8 and 16.
    // While skipping, the press at frame 0 is spent on ending skip, so the first click is the
    // repeat at frame 8. In a menu there is no repeat: the second click comes at frame 13, after
    // the release at 12.
    const std::vector<KeyCase> cases = {
        // Enter
        {"Enter held in a message clicks at once, then every 8 frames",
         Nothing,
         "NNNNNNNNNNNNNNNNN",
         "*.......*.......*",
         {},
         Nothing},
        {"Enter released for a frame clicks again at once",
         Nothing,
         "NNN.NN",
         "*...*.",
         {},
         Nothing},
        {"Enter held in a menu clicks once, again only after a release",
         [] { g_GameMode = MODE_MENU; },
         "NNNNNNNNNNNN.N",
         "*............*",
         {},
         Nothing},
        {"Enter while skipping only ends skip",
         [] { g_SkipMode = 1; },
         "NNNNNNNNN",
         "........*",
         {},
         [] { EXPECT_EQ(g_SkipMode, 0); }},
        {"W lets a held Enter click again", Nothing, "NWN", "*.*", {}, Nothing},
        {"Left lets a held Enter click again", Nothing, "NLN", "*.*", {}, Nothing},
        {"E on a window bar of type 2 lets Enter click again",
         [] {
             // E depends on the id of this bar. With id 2 the Enter after it clicks at once; the
             // next case differs just in the id of 1 and gets no second click.
             g_EffectSlots[FX_SECOND_OVERLAY].kind = 1;
             g_EffectSlots[FX_SECOND_OVERLAY].id = 2;
         },
         "NKN",
         "*.*",
         {},
         Nothing},
        {"E on another bar does nothing",
         [] {
             g_EffectSlots[FX_SECOND_OVERLAY].kind = 1;
             g_EffectSlots[FX_SECOND_OVERLAY].id = 1;
         },
         "NKN",
         "*..",
         {},
         Nothing},
        // Space
        {"Space held hides a waiting message's window once",
         WaitingMessage,
         "SSSS",
         "....",
         {},
         [] {
             // Four held frames must count as one press. Taken as four, they would hide and show
             // the window twice and end in MODE_MESSAGE.
             EXPECT_EQ(g_GameMode, MODE_WINDOW_HIDDEN);
             EXPECT_EQ(g_ReturnMode, MODE_MESSAGE);
         }},
        {"a second Space brings the window back",
         WaitingMessage,
         "SSSS.S",
         "......",
         {},
         [] { EXPECT_EQ(g_GameMode, MODE_MESSAGE); }},
        {"Space while skipping ends skip and hides the window in the same press",
         [] {
             WaitingMessage();
             g_SkipMode = 1;
         },
         "S",
         ".",
         {},
         [] {
             EXPECT_EQ(g_SkipMode, 0);
             EXPECT_EQ(g_GameMode, MODE_WINDOW_HIDDEN);
         }},
        {"Space during the reveal does nothing",
         [] { g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1; },
         "S.S",
         "...",
         {},
         [] { EXPECT_EQ(g_GameMode, MODE_MESSAGE); }},
        {"Space hides a choice and brings it back",
         [] { g_GameMode = MODE_CHOICE_3; },
         "SS.S",
         "....",
         {},
         [] { EXPECT_EQ(g_GameMode, MODE_CHOICE_3); }},
        {"Space does not bring back a window hidden from a menu",
         [] {
             // The mode is hidden as in the cases above, but the return mode is a menu, and that
             // alone keeps Space from bringing the window back.
             g_GameMode = MODE_WINDOW_HIDDEN;
             g_ReturnMode = MODE_MENU;
         },
         "S",
         ".",
         {},
         [] { EXPECT_EQ(g_GameMode, MODE_WINDOW_HIDDEN); }},
        // Esc
        {"Esc drops the keyboard cursor for the exit question",
         [] { g_ChoiceCursor = 1; },
         "X",
         ".",
         {},
         [] { EXPECT_EQ(g_ChoiceCursor, -1); }},
        {"Esc in the confirmation box does nothing",
         [] {
             // The cursor is set so that an Esc that did act would show, by dropping it to -1 as
             // in the case before.
             g_GameMode = MODE_CONFIRM;
             g_ChoiceCursor = 1;
         },
         "X",
         ".",
         {},
         [] { EXPECT_EQ(g_ChoiceCursor, 1); }},
        {"Esc while minimised does nothing",
         [] {
             g_ChoiceCursor = 1;
             WindowEvent ev;
             ev.type = WEV_ACTIVATE;
             ev.b = 1;
             WindowInjectEvent(ev);
             // The event is polled and dropped rather than given to MainWindowProc, so the window
             // is marked as minimised without the procedure's own reactions mixing into the case.
             while (WindowPollEvent(&ev)) {
             }
         },
         "X",
         ".",
         {},
         [] {
             EXPECT_EQ(g_ChoiceCursor, 1);
             // Activates the window again, so the cases after this one do not run with it
             // minimised.
             WindowEvent ev;
             ev.type = WEV_ACTIVATE;
             ev.a = 1;
             WindowInjectEvent(ev);
             while (WindowPollEvent(&ev)) {
             }
         }},
        // The keyboard cursor over the window's answer rows and over the plates.
        {"Down from no cursor goes to the second answer",
         [] { g_GameMode = MODE_CHOICE_2; },
         "D",
         ".",
         {{264, 534}},
         [] { EXPECT_EQ(g_ChoiceCursor, 1); }},
        {"Up from no cursor goes to the first answer",
         [] { g_GameMode = MODE_CHOICE_2; },
         "U",
         ".",
         {{264, 502}},
         [] { EXPECT_EQ(g_ChoiceCursor, 0); }},
        {"a held Down moves once and stops at the last row",
         [] { g_GameMode = MODE_CHOICE_3; },
         "DDD.D.D",
         ".......",
         {{264, 534}, {264, 566}},
         [] { EXPECT_EQ(g_ChoiceCursor, 2); }},
        {"Up in the 640 layout",
         [] {
             // The answer rows are closer together in this layout: 400 and 424, 24 apart, against
             // 502, 534 and 566, 32 apart, at 800 by 600.
             g_GameMode = MODE_CHOICE_4;
             g_ScreenWidth = 640;
             g_ScreenHeight = 480;
         },
         "U.D",
         "...",
         {{264, 400}, {264, 424}},
         [] { EXPECT_EQ(g_ChoiceCursor, 1); }},
        {"on the plates the last answer takes the pointer back",
         [] {
             // The third Down has nowhere to go, as the cursor is already at 2, yet it warps to
             // (400, 230) again. Over the window's rows, in the case of the held Down, the press
             // at the last row gives no warp.
             g_GameMode = MODE_CHOICE_3B;
             ShowPanel();
         },
         "D.D.D",
         ".....",
         {{400, 170}, {400, 230}, {400, 230}},
         [] { EXPECT_EQ(g_ChoiceCursor, 2); }},
        {"Up on the first plate moves only a pointer that left it",
         [] {
             g_GameMode = MODE_CHOICE_2;
             ShowPanel();
             g_ChoiceCursor = 0;
             // Moves x alone. The pointer is still at y 10, above the plate's top at 100, and no
             // warp is expected, so whether it left the plate is judged by x.
             g_PointerX = 400;
         },
         "U",
         ".",
         {},
         [] { EXPECT_EQ(g_ChoiceCursor, 0); }},
        {"Up on the first plate brings a pointer back",
         [] {
             g_GameMode = MODE_CHOICE_2;
             ShowPanel();
             // Same as the case before except that x stays at 10, outside the plate's 68 to 732,
             // so Up warps back to the first plate.
             g_ChoiceCursor = 0;
         },
         "U",
         ".",
         {{400, 110}},
         [] { EXPECT_EQ(g_ChoiceCursor, 0); }},
        {"a cursor past the answers after a load is clamped before Up",
         [] {
             // With two answers 7 is first cut to 1, and Up then moves to 0. Without the clamp Up
             // would leave the cursor at 6, past the answers.
             g_GameMode = MODE_CHOICE_2;
             g_ChoiceCursor = 7;
         },
         "U",
         ".",
         {{264, 502}},
         [] { EXPECT_EQ(g_ChoiceCursor, 0); }},
        {"a cursor past the answers after a load is clamped before Down",
         [] {
             g_GameMode = MODE_CHOICE_2;
             // Here the cut to 1 already lands on the last row, so Down neither moves nor warps.
             g_ChoiceCursor = 7;
         },
         "D",
         ".",
         {},
         [] { EXPECT_EQ(g_ChoiceCursor, 1); }},
        {"a single answer takes Down only on its plate",
         [] { g_GameMode = MODE_CHOICE_1; },
         "D.U",
         "...",
         {{400, 10}},
         [] { EXPECT_EQ(g_ChoiceCursor, 0); }},
        {"the wide full screen maps the cursor's point",
         [] {
             g_GameMode = MODE_CHOICE_2;
             g_FullScreen = 1;
             g_WideScreen = 1;
             // The second row's point (264, 534) is scaled and x is moved by the border: 264 * 1.2
             // + 160 = 476.8 and 534 * 1.2 = 640.8. Both are cut down, not rounded, giving (476,
             // 640).
             g_WideBorder = 160.0f;
             g_WideScale = 1.2f;
         },
         "D",
         ".",
         {{476, 640}},
         Nothing},
        {"the arrows in a menu do nothing",
         [] { g_GameMode = MODE_MENU; },
         "D.U",
         "...",
         {},
         [] { EXPECT_EQ(g_ChoiceCursor, -1); }},
        {"Up and Down do nothing in the confirmation box",
         [] { g_GameMode = MODE_CONFIRM; },
         "U.D",
         "...",
         {},
         Nothing},
        {"Left and Right point at Yes and No in the confirmation box",
         [] { g_GameMode = MODE_CONFIRM; },
         "LR",
         "..",
         {{295, 320}, {503, 320}},
         Nothing},
        {"at 640 the box's buttons sit 80 left and 60 up",
         [] {
             // The buttons keep their distance from the middle of the layout. Yes is 105 left of
             // it and 20 below: 400 - 105 = 295 and 300 + 20 = 320 at 800 by 600, 320 - 105 = 215
             // and 240 + 20 = 260 here.
             g_GameMode = MODE_CONFIRM;
             g_ScreenWidth = 640;
             g_ScreenHeight = 480;
             g_LayerWidth = 640; // the box follows the frame's layout
             g_LayerHeight = 480;
         },
         "L",
         ".",
         {{215, 260}},
         Nothing},
        // Ctrl: a synthesized click every frame, held back at unread scenario text only.
        {"Ctrl clicks every frame in a message", Nothing, "CCC", "***", {}, Nothing},
        {"Ctrl stops at unread scenario text with skip-read-only",
         [] { g_SkipReadOnly = 1; },
         "CCC",
         "...",
         {},
         Nothing},
        {"Ctrl goes on over read text",
         [] {
             g_SkipReadOnly = 1;
             // Marks the script and message set by ResetKeyState, so the current text is read and
             // skip-read-only has nothing to stop at.
             MarkMessageRead(3, 4);
         },
         "CC",
         "**",
         {},
         Nothing},
        {"Ctrl goes on over system text",
         [] {
             g_SkipReadOnly = 1;
             // The message stays unmarked; the selected image alone lets the clicks through. The
             // next reset selects the scenario image again.
             SelectScriptImage(SCRIPT_IMAGE_SYSTEM);
         },
         "CC",
         "**",
         {},
         Nothing},
        {"Ctrl goes on inside a called scene",
         [] {
             g_SkipReadOnly = 1;
             g_CallFrame.inCall = 1;
         },
         "CC",
         "**",
         {},
         Nothing},
        {"Ctrl in the replay mode ignores skip-read-only",
         [] {
             g_GameMode = MODE_REPLAY;
             g_SkipReadOnly = 1;
         },
         "CC",
         "**",
         {},
         Nothing},
        {"Ctrl clicks a timed wait", [] { g_GameMode = MODE_TIMED_WAIT; }, "C", "*", {}, Nothing},
        {"Ctrl holds back over a telop message",
         [] {
             // Skip-read-only is off here, so it is the p2 of this slot in the slide mode that
             // holds the clicks back.
             g_GameMode = MODE_CHOICE_SLIDE;
             g_EffectSlots[FX_WINDOW_TEXT_FADE].p2 = 1;
         },
         "CC",
         "..",
         {},
         Nothing},
        {"Ctrl does not click a menu", [] { g_GameMode = MODE_MENU; }, "CC", "..", {}, Nothing},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetKeyState();
        c.setup();
        const std::string keys = c.keys;
        // Sized before the observer is installed, because RecordClick writes into it by frame
        // number.
        s_Clicks.assign(keys.size(), '.');
        g_LeftClickObserver = &RecordClick;
        for (size_t f = 0; f < keys.size(); ++f) {
            s_Frame = static_cast<int32_t>(f);
            // Clock, then keys, then poll: the poll must see the time and the key table of the
            // same frame.
            ClockSetManual(NOW + FRAME_MS * static_cast<uint32_t>(f));
            HoldOnly(keys[f]);
            PollKeyboard();
        }
        g_LeftClickObserver = nullptr;
        EXPECT_EQ(s_Clicks, c.clicks);
        const std::vector<WindowPoint> warps = WindowTakeWarps();
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(warps.size(), c.warps.size());
        for (size_t i = 0; i < warps.size(); ++i) {
            EXPECT_EQ(warps[i].x, c.warps[i].x) << "warp " << i;
            EXPECT_EQ(warps[i].y, c.warps[i].y) << "warp " << i;
        }
        // Without a warp the pointer is wherever the setup left it, so there is nothing to
        // compare.
        if (!warps.empty()) {
            // The next Enter or click acts where the cursor put the pointer.
            EXPECT_EQ(g_PointerX, warps.back().x);
            EXPECT_EQ(g_PointerY, warps.back().y);
            int x = 0;
            int y = 0;
            WindowPointer(&x, &y);
            EXPECT_EQ(x, warps.back().x);
            EXPECT_EQ(y, warps.back().y);
        }
        // Runs while the last key of the case is still down; the release comes after it.
        c.check();
        HoldOnly('.');
    }
}

} // namespace

namespace {

// The demo up to its first choice, then the pointer over the first answer row, Down, and Enter:
// the cursor warps the pointer to the second row, the hover follows it, and Enter takes it.
TEST(KeyboardPlay, TheDemosFirstChoiceIsAnsweredByTheKeyboardCursor) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    std::string clicks;
    // Clicks at 20, 50 and so on up to 1880, to carry the demo through its messages without
    // knowing where the choice comes.
    for (int32_t f = 20; f <= 1900; f += 30) {
        clicks += std::to_string(f) + " left 400 300\n";
    }
    // Runs the demo from its start with the given inputs and returns the trace. Both runs go
    // through it, and the second relies on the same inputs leading to the same frames.
    const auto play = [&](const std::string& inputs, int32_t frames) {
        PlayOptions options;
        options.gameDir = dir / "game";
        options.frames = frames;
        options.lockFolder = dir.path();
        EXPECT_TRUE(ParsePlayInputs(inputs, &options.inputs, &error)) << error;
        std::string trace;
        EXPECT_EQ(PlayGame(options, &trace), 0);
        return trace;
    };
    // The frame the first choice starts at (the clicks there hit no answer).
    const std::string first = play(clicks, 1900);
    const size_t at = first.find(" choice mode=9 answers=2");
    ASSERT_NE(at, std::string::npos) << first;
    // Reads the frame number at the start of the line that holds the match. If that is the first
    // line, rfind gives npos, and adding 1 wraps to 0, which is still the start. stoi stops at the
    // space after the number.
    const int32_t c = std::stoi(first.substr(first.rfind('\n', at) + 1));
    std::string inputs;
    // The same clicks as in the first run but strictly before frame c, so the choice starts at the
    // same frame and no click falls on it.
    for (int32_t f = 20; f < c; f += 30) {
        inputs += std::to_string(f) + " left 400 300\n";
    }
    const auto at_ = [c](int32_t d) { return std::to_string(c + d); };
    // The pointer gets onto the first row a frame before Down, so its hover sound can be told from
    // the one the cursor causes. Down is held from 3 to 5 to show that it moves once, and Enter
    // follows after its release.
    inputs += at_(2) + " move 400 505\n" + at_(3) + " keydown down\n" + at_(5) + " keyup down\n" +
              at_(7) + " keydown return\n" + at_(9) + " keyup return\n";
    const std::string trace = play(inputs, c + 40);
    const std::string hover = " sound start kind=system1 entry=7";
    EXPECT_NE(trace.find(at_(2) + hover), std::string::npos) << "the first row under the pointer";
    // The same point as for Down from no cursor in the table above: hovering over the first row
    // does not set the keyboard cursor, so Down still goes to the second answer.
    const std::string warp = at_(3) + " warp 264 534\n";
    EXPECT_NE(trace.find(warp), std::string::npos) << trace;
    EXPECT_NE(trace.find(at_(3) + hover), std::string::npos) << "the second row under the cursor";
    // The search starts 10 characters into the line just found. The frame number has at most four
    // digits, so this is past that line's own " warp " and finds a later one.
    EXPECT_EQ(trace.find(" warp ", trace.find(warp) + 10), std::string::npos)
        << "a held Down moves once";
    // This line follows the second answer, so it shows that Enter took the row the cursor had
    // moved to.
    EXPECT_NE(trace.find("message index=10 text=\"左の道を選んだ。\""), std::string::npos);
}

} // namespace
