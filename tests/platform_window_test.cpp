// Window events: injected events, the key and button table, and SDL events translated to the
// engine's key codes (SDL's dummy video driver, no display needed).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window.h"

namespace {

// Exercises the window event queue and the record of held keys, held buttons and pointer position
// that goes with it. Events enter either through WindowInjectEvent or through SDL's own queue, and
// both come out of WindowPollEvent, injected ones first. The held state changes when an event is
// polled, not when it is queued, so the tests poll one event and then query the state. Queue and
// state outlive a single test, so the fixtures drain the one and clear the other.
class WindowInjectTest : public ::testing::Test {
  protected:
    void SetUp() override { Drain(); }
    void TearDown() override {
        // Draining comes first because polling a leftover key or button press marks it as held
        // again; clearing before that would let the state leak into the next test.
        Drain();
        WindowClearInputState();
    }
    static void Drain() {
        WindowEvent ev;
        while (WindowPollEvent(&ev)) {
        }
    }
};

TEST_F(WindowInjectTest, InjectedEventsComeBackInOrderAndUpdateTheState) {
    WindowInjectEvent({WEV_MOUSE_MOVE, 0, 0, 120, 45});
    WindowInjectEvent({WEV_BUTTON_DOWN, 1, 0, 130, 50});
    WindowInjectEvent({WEV_KEY_DOWN, KEY_CONTROL, 0, 0, 0});
    WindowInjectEvent({WEV_BUTTON_UP, 1, 0, 131, 51});
    WindowInjectEvent({WEV_KEY_UP, KEY_CONTROL, 0, 0, 0});
    WindowEvent ev;
    int x = -1;
    int y = -1;

    // All five events are already queued, yet only the first may have taken effect here: the
    // pointer is at 120, 45 and button 1 still counts as up.
    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_EQ(ev.type, WEV_MOUSE_MOVE);
    WindowPointer(&x, &y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    EXPECT_FALSE(WindowButtonDown(1));

    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_EQ(ev.type, WEV_BUTTON_DOWN);
    EXPECT_TRUE(WindowButtonDown(1));
    EXPECT_FALSE(WindowButtonDown(2));
    // Button events carry their own position and move the pointer as well, here from 120 to 130
    // without a separate move event.
    WindowPointer(&x, &y);
    EXPECT_EQ(x, 130);

    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_EQ(ev.a, KEY_CONTROL);
    EXPECT_TRUE(WindowKeyDown(KEY_CONTROL));

    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_FALSE(WindowButtonDown(1));
    // A release moves the pointer too, from 50 to 51.
    WindowPointer(&x, &y);
    EXPECT_EQ(y, 51);

    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_FALSE(WindowKeyDown(KEY_CONTROL));
    EXPECT_FALSE(WindowPollEvent(&ev));
}

TEST_F(WindowInjectTest, FocusLossAndClearingForgetPressedKeys) {
    WindowInjectEvent({WEV_KEY_DOWN, KEY_RETURN, 0, 0, 0});
    WindowInjectEvent({WEV_BUTTON_DOWN, 2, 0, 1, 1});
    // An activation event whose first value is 0 reports the loss of focus. The matching releases
    // may never arrive after that, so polling it has to drop everything held.
    WindowInjectEvent({WEV_ACTIVATE, 0, 0, 0, 0});
    WindowEvent ev;
    ASSERT_TRUE(WindowPollEvent(&ev));
    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_TRUE(WindowKeyDown(KEY_RETURN));
    EXPECT_TRUE(WindowButtonDown(2));
    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_EQ(ev.type, WEV_ACTIVATE);
    EXPECT_FALSE(WindowKeyDown(KEY_RETURN));
    EXPECT_FALSE(WindowButtonDown(2));

    WindowInjectEvent({WEV_KEY_DOWN, KEY_SPACE, 0, 0, 0});
    ASSERT_TRUE(WindowPollEvent(&ev));
    EXPECT_TRUE(WindowKeyDown(KEY_SPACE));
    // Clearing works at once and queues no event.
    WindowClearInputState();
    EXPECT_FALSE(WindowKeyDown(KEY_SPACE));
    // Out-of-range keys and buttons are never down and never written.
    WindowInjectEvent({WEV_KEY_DOWN, 999, 0, 0, 0});
    WindowInjectEvent({WEV_KEY_DOWN, -3, 0, 0, 0});
    WindowInjectEvent({WEV_BUTTON_DOWN, 9, 0, 0, 0});
    // Polling is what would store the presses, so the queue has to be emptied before the queries
    // below mean anything.
    Drain();
    EXPECT_FALSE(WindowKeyDown(999));
    EXPECT_FALSE(WindowKeyDown(-3));
    EXPECT_FALSE(WindowButtonDown(9));
    EXPECT_FALSE(WindowButtonDown(0));
}

// With no window open these calls must simply return, and none of them may create one. The test
// relies on every earlier test having destroyed its window.
TEST_F(WindowInjectTest, NoWindowMeansNoWindowCalls) {
    EXPECT_FALSE(WindowExists());
    WindowSetTitle("t");
    WindowShow(true);
    WindowSetFullScreen(true);
    EXPECT_FALSE(WindowExists());
}

TEST(WindowDisplayTest, DisplayNeedsADriverOrADisplay) {
    // An empty optional records that the variable was unset, which is kept apart from a variable
    // set to an empty string when the environment is restored.
    std::optional<std::string> saved[3];
    const char* names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 3; ++i) {
        if (const char* v = getenv(names[i])) {
            saved[i] = v;
        }
        unsetenv(names[i]);
    }
    // The negative case is checked only while SDL video is not running, since another test in the
    // same process may have started it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_FALSE(WindowDisplayAvailable());
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(WindowDisplayAvailable());
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

// SDL events pushed into SDL's queue arrive translated, after any injected events.
class WindowSdlTest : public ::testing::Test {
  protected:
    // The driver variable must be set before the window is created, because SDL reads it when its
    // video part starts. Creating a window can queue events of its own; they are drained so that
    // each test sees only what it pushes.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(WindowCreate("window test", 32, 24));
        WindowEvent ev;
        while (WindowPollEvent(&ev)) {
        }
        WindowClearInputState();
    }
    void TearDown() override {
        WindowDestroy();
        WindowClearInputState();
        unsetenv("SDL_VIDEODRIVER");
    }
    // SDL_PushEvent copies the event, so a local variable is enough. The modifier field stays
    // zero, so a key pushed this way carries no Alt, Ctrl or Win modifier.
    static void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    // Uses EXPECT because the ASSERT macros can only be used in functions that return void.
    static WindowEvent Next() {
        WindowEvent ev;
        EXPECT_TRUE(WindowPollEvent(&ev));
        return ev;
    }
};

TEST_F(WindowSdlTest, KeysMapToTheEngineTable) {
    // Left and right variants share one code, as do Return and the keypad's Enter. Letters are
    // reported in upper case although SDL's key codes for them are lower case.
    const struct {
        SDL_Keycode sdl;
        int key;
    } cases[] = {
        {SDLK_RETURN, KEY_RETURN},
        {SDLK_KP_ENTER, KEY_RETURN},
        {SDLK_LCTRL, KEY_CONTROL},
        {SDLK_RCTRL, KEY_CONTROL},
        {SDLK_LSHIFT, KEY_SHIFT},
        {SDLK_RSHIFT, KEY_SHIFT},
        {SDLK_LALT, KEY_MENU},
        {SDLK_RALT, KEY_MENU},
        {SDLK_ESCAPE, KEY_ESCAPE},
        {SDLK_SPACE, KEY_SPACE},
        {SDLK_PAGEUP, KEY_PRIOR},
        {SDLK_PAGEDOWN, KEY_NEXT},
        {SDLK_BACKSPACE, KEY_BACK},
        {SDLK_TAB, KEY_TAB},
        {SDLK_LEFT, KEY_LEFT},
        {SDLK_UP, KEY_UP},
        {SDLK_RIGHT, KEY_RIGHT},
        {SDLK_DOWN, KEY_DOWN},
        {SDLK_HOME, KEY_HOME},
        {SDLK_END, KEY_END},
        {SDLK_F1, KEY_F1},
        {SDLK_F4, KEY_F4},
        {SDLK_F12, 0x7B},
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_LGUI, KEY_LWIN},
        {SDLK_RGUI, KEY_RWIN},
        {SDLK_PAUSE, KEY_PAUSE},
    };
    for (const auto& c : cases) {
        PushKey(c.sdl, true);
        WindowEvent ev = Next();
        EXPECT_EQ(ev.type, WEV_KEY_DOWN) << c.key;
        EXPECT_EQ(ev.a, c.key);
        EXPECT_TRUE(WindowKeyDown(c.key)) << c.key;
        // Each key is released before the next entry, since several entries share a code and a key
        // still held would blur the check that follows.
        PushKey(c.sdl, false);
        ev = Next();
        EXPECT_EQ(ev.type, WEV_KEY_UP);
        EXPECT_EQ(ev.a, c.key);
        EXPECT_FALSE(WindowKeyDown(c.key)) << c.key;
    }
    // Keys outside the table are not reported.
    PushKey(SDLK_CAPSLOCK, true);
    WindowEvent ev;
    // Also shows that the loop above left nothing behind in the queue.
    EXPECT_FALSE(WindowPollEvent(&ev));
}

// Both Ctrl keys map to KEY_CONTROL, so a single flag cleared on any release would be wrong here:
// after left down, right down, left up, the right key is still held. Only the second release may
// clear the state.
TEST_F(WindowSdlTest, CtrlStaysDownWhileEitherSideIsHeld) {
    PushKey(SDLK_LCTRL, true);
    PushKey(SDLK_RCTRL, true);
    PushKey(SDLK_LCTRL, false);
    Next();
    Next();
    Next();
    EXPECT_TRUE(WindowKeyDown(KEY_CONTROL));
    PushKey(SDLK_RCTRL, false);
    Next();
    EXPECT_FALSE(WindowKeyDown(KEY_CONTROL));
}

// Kept outside the fixture because the filter is a plain function and has no object to record
// into.
std::vector<KeyFilterEvent> s_Filtered;
// Returning false swallows the key, so WindowPollEvent does not report it.
bool SwallowEveryKey(const KeyFilterEvent& key) {
    s_Filtered.push_back(key);
    return false;
}

TEST_F(WindowSdlTest, TheFilterSeesOnlyKeysWithAltCtrlOrWin) {
    s_Filtered.clear();
    WindowSetKeyFilter(&SwallowEveryKey);
    // The Win key itself counts as a Win combination even with no modifier set, while Shift alone
    // does not bring in the filter.
    const struct {
        SDL_Keycode sdl;
        uint16_t mod;
        bool filtered;
        bool alt, ctrl, win;
    } cases[] = {
        {SDLK_TAB, KMOD_NONE, false, false, false, false},
        {SDLK_TAB, KMOD_LALT, true, true, false, false},
        {SDLK_ESCAPE, KMOD_RCTRL, true, false, true, false},
        {SDLK_d, KMOD_LGUI, true, false, false, true},
        {SDLK_LGUI, KMOD_NONE, true, false, false, true},
        {SDLK_a, KMOD_LSHIFT, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sdl);
        s_Filtered.clear();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = c.sdl;
        e.key.keysym.mod = c.mod;
        SDL_PushEvent(&e);
        WindowEvent ev;
        EXPECT_EQ(WindowPollEvent(&ev), !c.filtered) << "a swallowed key is never reported";
        // Stops the test on a wrong count, since the checks below read the first element.
        ASSERT_EQ(s_Filtered.size(), c.filtered ? 1u : 0u);
        if (c.filtered) {
            EXPECT_TRUE(s_Filtered[0].down);
            EXPECT_EQ(s_Filtered[0].alt, c.alt);
            EXPECT_EQ(s_Filtered[0].ctrl, c.ctrl);
            EXPECT_EQ(s_Filtered[0].win, c.win);
        }
    }
    // The filter would otherwise go on swallowing keys in later tests. The state is cleared as
    // well because the reported presses, Tab and A, were never released.
    WindowSetKeyFilter(nullptr);
    WindowClearInputState();
}

TEST_F(WindowSdlTest, MouseWindowAndQuitEventsTranslate) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 17;
    e.motion.y = 9;
    SDL_PushEvent(&e);
    // Starting from a zeroed event each time keeps fields of the previous kind from showing
    // through, as SDL_Event is a union.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 18;
    e.button.y = 10;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    // Only the window event's subtype changes; the type set above still applies.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // An injected event comes before the system's.
    WindowInjectEvent({WEV_COMMAND, 40001, 0, 0, 0});

    // The command was queued last but is expected first; the SDL events then follow in the order
    // they were pushed.
    WindowEvent ev = Next();
    EXPECT_EQ(ev.type, WEV_COMMAND);
    EXPECT_EQ(ev.a, 40001);
    ev = Next();
    EXPECT_EQ(ev.type, WEV_MOUSE_MOVE);
    EXPECT_EQ(ev.x, 17);
    EXPECT_EQ(ev.y, 9);
    ev = Next();
    EXPECT_EQ(ev.type, WEV_BUTTON_DOWN);
    // SDL numbers the right button 3, while the engine's number for it is 2.
    EXPECT_EQ(ev.a, 2);
    EXPECT_TRUE(WindowButtonDown(2));
    int x = 0;
    int y = 0;
    WindowPointer(&x, &y);
    EXPECT_EQ(x, 18);
    EXPECT_EQ(y, 10);
    ev = Next();
    EXPECT_EQ(ev.type, WEV_WHEEL);
    // Only the sign is fixed: a wheel.y of -1 must give a negative amount.
    EXPECT_LT(ev.a, 0);
    ev = Next();
    EXPECT_EQ(ev.type, WEV_ACTIVATE);
    // Minimizing arrives as an activation event with the second value set to 1.
    EXPECT_EQ(ev.b, 1);
    EXPECT_FALSE(WindowButtonDown(2)); // minimizing forgets held buttons
    ev = Next();
    EXPECT_EQ(ev.type, WEV_CLOSE);
    ev = Next();
    EXPECT_EQ(ev.type, WEV_QUIT);
}

TEST_F(WindowSdlTest, WindowCallsWorkOnTheDummyDriver) {
    EXPECT_TRUE(WindowExists());
    // The title is UTF-8: two characters of three bytes each.
    WindowSetTitle("\xe9\x9f\xb3\xe5\xa3\xb0");
    int w = 0;
    int h = 0;
    EXPECT_TRUE(WindowDesktopSize(&w, &h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // Nothing is checked after these calls; they only have to return with the dummy driver, which
    // has no real screen to switch.
    WindowSetFullScreen(true);
    WindowSetFullScreen(false);
    WindowShow(false);
}

} // namespace
