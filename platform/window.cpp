/*
 * Owns the one SDL window and feeds the engine its input. WindowPollEvent takes injected events
 * first, then SDL's, which it translates; an event that passes the keyboard filter updates the
 * stored key, button and pointer state and is returned. Without a window, setters such as
 * WindowSetPosition record what was asked, so the logs still answer. Icon and cursor pictures are
 * kept as copies and put up once the window or the video system exists. SDL calls belong to the
 * main thread; other threads may inject events, request the cursor and read the atomic input
 * state.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/present.h"
#include "platform/sdl_window.h"

namespace {

// Null is a valid state, not an error: the functions below then record, answer from stored state
// or do nothing.
SDL_Window* g_SdlWindow = nullptr;
bool g_VideoStarted = false; // SDL video initialised by this layer

// What the display switches asked for (see WindowMode).
WindowModeLog g_ModeLog;

// Guards g_Injected, which any thread may fill and WindowPollEvent empties.
std::mutex g_InjectLock;
std::deque<WindowEvent> g_Injected;

// Key, button and pointer state as the polled events left it. Atomics, so that any thread
// may read what the main thread's polling wrote.
std::array<std::atomic<bool>, KEY_COUNT> g_KeyDown{};
// Indexed by the engine's button numbers 1 to 3; slot 0 stands for no known button and stays
// false.
std::array<std::atomic<bool>, 4> g_ButtonDown{};
std::atomic<int> g_PointerX{0};
std::atomic<int> g_PointerY{0};
std::atomic<bool> g_Minimized{false};
std::mutex g_WarpLock;
std::vector<WindowPoint> g_Warps;
// Sides of the doubled modifier keys, so that releasing one Ctrl while the other is held
// leaves Ctrl down.
enum ModifierSide { SIDE_LCTRL, SIDE_RCTRL, SIDE_LSHIFT, SIDE_RSHIFT, SIDE_LALT, SIDE_RALT };
std::array<std::atomic<bool>, 6> g_SideDown{};
constexpr int SIDE_KEYS[3] = {KEY_CONTROL, KEY_SHIFT, KEY_MENU}; // sides 2n and 2n + 1

// The keyboard filter, and Alt, Ctrl and the Windows keys as injected events pressed them
// (before the filter: a swallowed Windows key still counts as held). Main thread only.
KeyFilter g_KeyFilter = nullptr;
bool g_RawAlt = false;
bool g_RawCtrl = false;
bool g_RawWin[2] = {false, false};
// Focus as the last WEV_ACTIVATE left it. WindowHasFocus uses it when there is no window or the
// dummy driver runs.
std::atomic<bool> g_Focused{true};
bool g_RefuseSwitches = false;
// Both are 0 while no override is set; WindowSetDesktopSize keeps them zero or positive together.
int g_DesktopOverrideW = 0;
int g_DesktopOverrideH = 0;

// The icon and cursor pictures as last given, and the SDL cursor made from the cursor picture.
struct KeptPicture {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    int hotX = 0;
    int hotY = 0;
};
constexpr int MAX_PICTURE_SIDE = 256;
KeptPicture g_Icon;
KeptPicture g_Cursor;
std::unique_ptr<SDL_Cursor, decltype(&SDL_FreeCursor)> g_SdlCursor{nullptr, SDL_FreeCursor};
bool g_CursorStale = false; // the picture changed since g_SdlCursor was made
// Flag and counter differ on purpose: several requests before the next pump put the cursor up
// once, while the counter below counts each request.
std::atomic<bool> g_CursorRequested{false};
std::atomic<uint64_t> g_CursorRequests{0};
uint64_t g_IconsOnWindow = 0;
uint64_t g_CursorSets = 0;
uint64_t g_CursorsPutUp = 0;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Copies w * h * 4 bytes, so the caller's buffer may go afterwards. A null, empty or oversized
// picture returns false and leaves the kept one as it was. The hot spot is not touched here;
// WindowSetCursorImage sets it.
bool KeepPicture(const uint8_t* rgba, int w, int h, KeptPicture* kept) {
    if (rgba == nullptr || w <= 0 || h <= 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) {
        return false;
    }
    kept->rgba.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    kept->w = w;
    kept->h = h;
    return true;
}

// An SDL surface over a kept picture's pixels (they stay owned by the picture).
SurfacePtr SurfaceOf(KeptPicture& picture) {
    // The pitch is w * 4 bytes, 128 for a picture 32 wide. The surface points into picture.rgba,
    // so the vector must not change or go while the surface is in use.
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(picture.rgba.data(), picture.w, picture.h,
                                                         32, picture.w * 4, SDL_PIXELFORMAT_RGBA32),
                      SDL_FreeSurface);
}

void PutIconOnWindow() {
    // Called both when an icon is given and when a window is made, so the two may come in either
    // order.
    if (g_SdlWindow == nullptr || g_Icon.rgba.empty()) {
        return;
    }
    const SurfacePtr surface = SurfaceOf(g_Icon);
    if (surface != nullptr) {
        SDL_SetWindowIcon(g_SdlWindow, surface.get());
        ++g_IconsOnWindow;
    }
}

// Shows the kept cursor picture, making its SDL cursor first when it is missing or out of
// date. Needs the video system; without one the picture waits for the window.
void PutCursorUp() {
    if (g_Cursor.rgba.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (g_CursorStale) {
        // Cleared before the attempt, so a cursor that cannot be made is not tried again on every
        // request. A new picture or WindowDestroy sets the flag again.
        g_CursorStale = false;
        const SurfacePtr surface = SurfaceOf(g_Cursor);
        // The dummy driver has no cursors: the picture is then only recorded.
        g_SdlCursor.reset(surface != nullptr
                              ? SDL_CreateColorCursor(surface.get(), g_Cursor.hotX, g_Cursor.hotY)
                              : nullptr);
    }
    // A cursor that is already showing is not set a second time.
    if (g_SdlCursor != nullptr && SDL_GetCursor() != g_SdlCursor.get()) {
        SDL_SetCursor(g_SdlCursor.get());
    }
    // Counts also when no SDL cursor could be made, so the log works under the dummy driver.
    ++g_CursorsPutUp;
}

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != 0;
}

bool DummyRequested() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    return driver != nullptr && SDL_strcasecmp(driver, "dummy") == 0;
}

bool StartVideo() {
    // When something else has already started SDL video, g_VideoStarted stays as it was, so
    // WindowDestroy does not shut down a system this layer did not start.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    // The close button reports itself; it does not end the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Polling answers "none waits" only when the queue is empty, not at a sentinel.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    g_VideoStarted = true;
    return true;
}

// Gives the engine's key code, or 0 for a key it does not know. side gets a ModifierSide for Ctrl,
// Shift and Alt and is -1 otherwise. Letters, digits and F keys are mapped by offset, so SDLK_c
// gives 'A' + 2 = 'C' and SDLK_F5 gives KEY_F1 + 4. The Windows keys need no side, since left and
// right have codes of their own.
int TranslateKey(SDL_Keycode key, int* side) {
    *side = -1;
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return KEY_F1 + (key - SDLK_F1);
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEY_RETURN;
    case SDLK_LCTRL:
        *side = SIDE_LCTRL;
        return KEY_CONTROL;
    case SDLK_RCTRL:
        *side = SIDE_RCTRL;
        return KEY_CONTROL;
    case SDLK_LSHIFT:
        *side = SIDE_LSHIFT;
        return KEY_SHIFT;
    case SDLK_RSHIFT:
        *side = SIDE_RSHIFT;
        return KEY_SHIFT;
    case SDLK_LALT:
        *side = SIDE_LALT;
        return KEY_MENU;
    case SDLK_RALT:
        *side = SIDE_RALT;
        return KEY_MENU;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_SPACE:
        return KEY_SPACE;
    case SDLK_PAGEUP:
        return KEY_PRIOR;
    case SDLK_PAGEDOWN:
        return KEY_NEXT;
    case SDLK_BACKSPACE:
        return KEY_BACK;
    case SDLK_TAB:
        return KEY_TAB;
    case SDLK_LEFT:
        return KEY_LEFT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_RIGHT:
        return KEY_RIGHT;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_HOME:
        return KEY_HOME;
    case SDLK_END:
        return KEY_END;
    case SDLK_LGUI:
        return KEY_LWIN;
    case SDLK_RGUI:
        return KEY_RWIN;
    case SDLK_PAUSE:
        return KEY_PAUSE;
    default:
        return 0;
    }
}

// SDL counts left, middle, right as 1, 2, 3, while the engine counts left, right, middle, so the
// number cannot be passed through. Other buttons give 0 and their events are dropped.
int TranslateButton(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

// The engine's event for an SDL event; false for events the engine does not see.
bool TranslateEvent(const SDL_Event& in, WindowEvent* out, int* side) {
    *out = WindowEvent{};
    *side = -1;
    switch (in.type) {
    case SDL_QUIT:
        out->type = WEV_QUIT;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out->type = WEV_CLOSE;
            return true;
        // In WEV_ACTIVATE, a is 1 when the window becomes active and b is 1 when it was minimised.
        // A plain loss of focus leaves both at 0.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            out->type = WEV_ACTIVATE;
            out->a = 1;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out->type = WEV_ACTIVATE;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            out->type = WEV_ACTIVATE;
            out->b = 1;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Exposure and resizing concern the picture alone: they are passed to the presentation
            // code, and false makes WindowPollEvent go on to the next event.
            PresentMarkDirty();
            return false;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            out->type = WEV_DISPLAY;
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            // The pointer left the window: no point of it is under the pointer.
            out->type = WEV_MOUSE_MOVE;
            out->x = -1;
            out->y = -1;
            return true;
        default:
            return false;
        }
    case SDL_DISPLAYEVENT:
        out->type = WEV_DISPLAY;
        return true;
    case SDL_RENDER_TARGETS_RESET:
        PresentMarkTexturesLost();
        return false;
    case SDL_RENDER_DEVICE_RESET:
        PresentMarkDeviceLost();
        return false;
    case SDL_MOUSEMOTION:
        out->type = WEV_MOUSE_MOVE;
        out->x = in.motion.x;
        out->y = in.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out->a = TranslateButton(in.button.button);
        if (out->a == 0) {
            return false;
        }
        out->type = in.type == SDL_MOUSEBUTTONDOWN ? WEV_BUTTON_DOWN : WEV_BUTTON_UP;
        out->x = in.button.x;
        out->y = in.button.y;
        return true;
    case SDL_MOUSEWHEEL: {
        int notches = in.wheel.y;
        // With a flipped direction SDL reports the opposite sign, so y = -2 becomes 2 notches and
        // a = 240.
        if (in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        // A purely sideways turn has y = 0 and is dropped.
        if (notches == 0) {
            return false;
        }
        out->type = WEV_WHEEL;
        out->a = notches * 120; // one notch is 120, as the classic wheel message counts
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->a = TranslateKey(in.key.keysym.sym, side);
        if (out->a == 0) {
            return false;
        }
        out->type = in.type == SDL_KEYDOWN ? WEV_KEY_DOWN : WEV_KEY_UP;
        return true;
    default:
        return false;
    }
}

// Records one key press or release. With a side, the key counts as down while either of its two
// sides is down; without one, the key's state is set directly. Codes outside 1 to KEY_COUNT - 1
// are ignored, as they would index past the array or name no key.
void SetKey(int key, int side, bool down) {
    if (key <= 0 || key >= KEY_COUNT) {
        return;
    }
    if (side < 0) {
        g_KeyDown[key].store(down, std::memory_order_relaxed);
        if (!down) {
            // A release without a side (an injected one) releases both sides.
            for (int pair = 0; pair < 3; ++pair) {
                if (SIDE_KEYS[pair] == key) {
                    g_SideDown[pair * 2].store(false, std::memory_order_relaxed);
                    g_SideDown[pair * 2 + 1].store(false, std::memory_order_relaxed);
                }
            }
        }
        return;
    }
    g_SideDown[side].store(down, std::memory_order_relaxed);
    // Clearing the lowest bit gives the left side of the pair: SIDE_RSHIFT is 3, so pair is 2 and
    // sides 2 and 3 are looked at. This rests on the order of ModifierSide.
    const int pair = side & ~1;
    const bool either = g_SideDown[pair].load(std::memory_order_relaxed) ||
                        g_SideDown[pair + 1].load(std::memory_order_relaxed);
    g_KeyDown[key].store(either, std::memory_order_relaxed);
}

// Brings the key, button and pointer state up to date with one event.
void ApplyEvent(const WindowEvent& ev, int side) {
    switch (ev.type) {
    case WEV_KEY_DOWN:
        SetKey(ev.a, side, true);
        break;
    case WEV_KEY_UP:
        SetKey(ev.a, side, false);
        break;
    case WEV_BUTTON_DOWN:
    case WEV_BUTTON_UP:
        // Injected events can carry any number here, so it is checked before it is used as an
        // index.
        if (ev.a >= 1 && ev.a <= 3) {
            g_ButtonDown[ev.a].store(ev.type == WEV_BUTTON_DOWN, std::memory_order_relaxed);
        }
        g_PointerX.store(ev.x, std::memory_order_relaxed);
        g_PointerY.store(ev.y, std::memory_order_relaxed);
        break;
    case WEV_MOUSE_MOVE:
        g_PointerX.store(ev.x, std::memory_order_relaxed);
        g_PointerY.store(ev.y, std::memory_order_relaxed);
        break;
    case WEV_ACTIVATE:
        g_Minimized.store(ev.b != 0, std::memory_order_relaxed);
        // Focus needs a set and b clear, so an event that reports minimising counts as unfocused
        // whatever a says.
        g_Focused.store(ev.a != 0 && ev.b == 0, std::memory_order_relaxed);
        // Keys released while another window has the focus never report their release.
        if (ev.a == 0 || ev.b != 0) {
            WindowClearInputState();
        }
        break;
    default:
        break;
    }
}

bool IsWinKey(int key) {
    return key == KEY_LWIN || key == KEY_RWIN;
}

// Runs a key event past the filter; false when the filter swallows it. sdlMod is the SDL
// event's modifier state, or -1 for an injected event (its modifiers are the injected ones).
bool PassesKeyFilter(const WindowEvent& ev, int sdlMod) {
    if (ev.type != WEV_KEY_DOWN && ev.type != WEV_KEY_UP) {
        return true;
    }
    const bool down = ev.type == WEV_KEY_DOWN;
    if (sdlMod < 0) {
        if (ev.a == KEY_MENU) {
            g_RawAlt = down;
        } else if (ev.a == KEY_CONTROL) {
            g_RawCtrl = down;
        } else if (IsWinKey(ev.a)) {
            // The index is 0 for the left key and 1 for the right one, which needs KEY_RWIN to
            // follow KEY_LWIN directly.
            g_RawWin[ev.a - KEY_LWIN] = down;
        }
    }
    KeyFilterEvent key;
    key.down = down;
    key.key = ev.a;
    key.alt = sdlMod >= 0 ? (sdlMod & KMOD_ALT) != 0 : g_RawAlt;
    key.ctrl = sdlMod >= 0 ? (sdlMod & KMOD_CTRL) != 0 : g_RawCtrl;
    key.win = sdlMod >= 0 ? (sdlMod & KMOD_GUI) != 0 : g_RawWin[0] || g_RawWin[1];
    // A Windows key counts as held in its own event too, even on release, when the modifier state
    // may no longer show it. The filter therefore sees both its press and its release.
    key.win = key.win || IsWinKey(ev.a);
    // Plain keys pass without a call: the filter is asked only when Alt, Ctrl or a Windows key is
    // involved.
    if (g_KeyFilter == nullptr || !(key.alt || key.ctrl || key.win)) {
        return true;
    }
    return g_KeyFilter(key);
}

} // namespace

SDL_Window* WindowSdlHandle() {
    return g_SdlWindow;
}

// Before video is up the answer comes from the environment, afterwards from the driver SDL really
// chose.
bool WindowDummyDriver() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return DummyRequested();
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

// May start SDL video and leave it running, and WindowCreate then builds on it. A requested dummy
// driver counts as available without starting anything; with no driver, X11 or Wayland variable
// set, SDL is not tried at all.
bool WindowDisplayAvailable() {
    if (DummyRequested()) {
        return true;
    }
    if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
        return false;
    }
    if (!StartVideo()) {
        return false;
    }
    return !WindowDummyDriver();
}

bool WindowCreate(const std::string& title, int w, int h) {
    // A second call keeps the open window and ignores the new title and size.
    if (g_SdlWindow != nullptr) {
        return true;
    }
    if (w <= 0 || h <= 0 || !StartVideo()) {
        return false;
    }
    g_SdlWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_SHOWN);
    if (g_SdlWindow == nullptr) {
        return false;
    }
    // The game reads keys, never composed text: no input method over the window.
    SDL_StopTextInput();
    // Where the pointer already stands over the new window, before any motion is reported.
    int gx = 0;
    int gy = 0;
    int wx = 0;
    int wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(g_SdlWindow, &wx, &wy);
    // Screen position minus window position: a pointer at 700 over a window at 500 stands at 200.
    // It can be negative or past the edge when the pointer is outside.
    g_PointerX.store(gx - wx, std::memory_order_relaxed);
    g_PointerY.store(gy - wy, std::memory_order_relaxed);
    // Pictures given before there was a window are put up now.
    PutIconOnWindow();
    PutCursorUp();
    return true;
}

void WindowDestroy() {
    if (g_SdlWindow == nullptr) {
        return;
    }
    // The renderer belongs to the window and goes first.
    PresentShutdown();
    SDL_DestroyWindow(g_SdlWindow);
    g_SdlWindow = nullptr;
    // The cursor goes with the video system; a later window makes it again.
    g_SdlCursor.reset();
    g_CursorStale = true;
    // Video is shut down only when StartVideo brought it up, and after the window and cursor that
    // depend on it are gone.
    if (g_VideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_VideoStarted = false;
    }
}

bool WindowExists() {
    return g_SdlWindow != nullptr;
}

void WindowSetTitle(const std::string& title) {
    if (g_SdlWindow != nullptr) {
        SDL_SetWindowTitle(g_SdlWindow, title.c_str());
    }
}

void WindowShow(bool minimized) {
    // Recorded before the window check, so WindowMode shows the request without a window as well.
    g_ModeLog.minimised = minimized;
    if (g_SdlWindow == nullptr) {
        return;
    }
    if (minimized) {
        SDL_MinimizeWindow(g_SdlWindow);
    } else {
        // Showing ends a hidden state, restoring ends a minimised one, and raising then brings the
        // window to the front.
        SDL_ShowWindow(g_SdlWindow);
        SDL_RestoreWindow(g_SdlWindow);
        SDL_RaiseWindow(g_SdlWindow);
    }
}

// Returns false and counts a refusal when the switch is refused or SDL fails; the recorded mode
// then stays as it was. Without a window the mode is only recorded and the call succeeds. Asking
// for the mode already in force succeeds too but does not add to switches.
bool WindowSetFullScreen(bool on) {
    if (g_RefuseSwitches) {
        ++g_ModeLog.refused;
        return false;
    }
    if (g_SdlWindow != nullptr) {
        // The desktop variant covers the screen at its present resolution and changes no display
        // mode.
        if (SDL_SetWindowFullscreen(g_SdlWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            ++g_ModeLog.refused;
            return false;
        }
        PresentMarkDirty();
    }
    if (g_ModeLog.fullScreen != on) {
        ++g_ModeLog.switches;
    }
    g_ModeLog.fullScreen = on;
    return true;
}

void WindowRefuseSwitches(bool refuse) {
    g_RefuseSwitches = refuse;
}

// Returns true in both cases. x and y must both be given, since the windowless branch writes
// through them.
bool WindowGetPosition(int* x, int* y) {
    if (g_SdlWindow == nullptr) {
        // Without a window the position is the one it was last given.
        *x = g_ModeLog.positionX;
        *y = g_ModeLog.positionY;
        return true;
    }
    SDL_GetWindowPosition(g_SdlWindow, x, y);
    return true;
}

void WindowSetPosition(int x, int y) {
    g_ModeLog.positionX = x;
    g_ModeLog.positionY = y;
    ++g_ModeLog.moves;
    if (g_SdlWindow != nullptr) {
        SDL_SetWindowPosition(g_SdlWindow, x, y);
    }
}

void WindowRaise() {
    if (g_SdlWindow != nullptr) {
        SDL_RaiseWindow(g_SdlWindow);
    }
}

bool WindowHasFocus() {
    // The dummy driver has no desktop to hand out focus, so there the answer follows the polled
    // events, injected ones included.
    if (g_SdlWindow != nullptr && !WindowDummyDriver()) {
        return (SDL_GetWindowFlags(g_SdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    return g_Focused.load(std::memory_order_relaxed);
}

void WindowSetKeyboardGrab(bool on) {
    g_ModeLog.keyboardGrab = on;
    if (g_SdlWindow != nullptr) {
        SDL_SetWindowKeyboardGrab(g_SdlWindow, on ? SDL_TRUE : SDL_FALSE);
    }
}

void WindowSetKeyFilter(KeyFilter filter) {
    g_KeyFilter = filter;
}

KeyFilter WindowKeyFilter() {
    return g_KeyFilter;
}

void WindowSetClientSize(int w, int h) {
    // A size that is not positive changes neither the window nor the log.
    if (w <= 0 || h <= 0) {
        return;
    }
    g_ModeLog.clientWidth = w;
    g_ModeLog.clientHeight = h;
    if (g_SdlWindow != nullptr) {
        // A plain window again: framed and not kept above the others.
        SDL_SetWindowBordered(g_SdlWindow, SDL_TRUE);
        SDL_SetWindowAlwaysOnTop(g_SdlWindow, SDL_FALSE);
        SDL_SetWindowSize(g_SdlWindow, w, h);
        PresentMarkDirty();
    }
}

WindowModeLog WindowMode() {
    return g_ModeLog;
}

void WindowSetDesktopSize(int w, int h) {
    // One bad side clears both, so WindowDesktopSize need only test the width; 0 x 0 removes the
    // override.
    g_DesktopOverrideW = w > 0 && h > 0 ? w : 0;
    g_DesktopOverrideH = w > 0 && h > 0 ? h : 0;
}

// The override answers first and needs no video system. Otherwise the size is that of the display
// the window is on, or of display 0 without a window or when SDL cannot tell. Either pointer may
// be null.
bool WindowDesktopSize(int* w, int* h) {
    if (g_DesktopOverrideW > 0) {
        if (w != nullptr) {
            *w = g_DesktopOverrideW;
        }
        if (h != nullptr) {
            *h = g_DesktopOverrideH;
        }
        return true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    int display = g_SdlWindow != nullptr ? SDL_GetWindowDisplayIndex(g_SdlWindow) : 0;
    if (display < 0) {
        display = 0;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return false;
    }
    if (w != nullptr) {
        *w = mode.w;
    }
    if (h != nullptr) {
        *h = mode.h;
    }
    return true;
}

// Main thread: returns the next event the engine should see, or false when none waits. Injected
// events come before SDL's. A swallowed event is consumed and the search goes on, so false never
// means that an event was filtered. On false, ev may have been overwritten.
bool WindowPollEvent(WindowEvent* ev) {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(g_InjectLock);
            if (g_Injected.empty()) {
                break;
            }
            *ev = g_Injected.front();
            g_Injected.pop_front();
        }
        // The filter runs outside the queue's lock: it may queue events of its own.
        if (PassesKeyFilter(*ev, -1)) {
            ApplyEvent(*ev, -1);
            return true;
        }
    }
    // Without video, injected events are the whole input.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0) {
        int side = -1;
        if (TranslateEvent(sdl, ev, &side)) {
            // The key fields hold a modifier state only in key events. Others get 0, which is not
            // used, since the filter lets them through first.
            const int mod =
                sdl.type == SDL_KEYDOWN || sdl.type == SDL_KEYUP ? sdl.key.keysym.mod : 0;
            if (!PassesKeyFilter(*ev, mod)) {
                // Skipping ApplyEvent here means that WindowKeyDown does not see a swallowed press
                // either.
                continue;
            }
            ApplyEvent(*ev, side);
            return true;
        }
    }
    return false;
}

// Only queues the event: key, button and pointer state change when WindowPollEvent takes it out.
void WindowInjectEvent(const WindowEvent& ev) {
    std::lock_guard<std::mutex> guard(g_InjectLock);
    g_Injected.push_back(ev);
}

void WindowPointer(int* x, int* y) {
    if (x != nullptr) {
        *x = g_PointerX.load(std::memory_order_relaxed);
    }
    if (y != nullptr) {
        *y = g_PointerY.load(std::memory_order_relaxed);
    }
}

bool WindowKeyDown(int key) {
    // The range test comes first, so an unknown code reads as not held instead of indexing outside
    // the array.
    return key > 0 && key < KEY_COUNT && g_KeyDown[key].load(std::memory_order_relaxed);
}

bool WindowButtonDown(int button) {
    return button >= 1 && button <= 3 && g_ButtonDown[button].load(std::memory_order_relaxed);
}

// Marks keys, buttons and modifier sides as up. The sides must go too, or a side left set would
// keep its key down after the other side is released. The pointer position stays.
void WindowClearInputState() {
    for (auto& key : g_KeyDown) {
        key.store(false, std::memory_order_relaxed);
    }
    for (auto& button : g_ButtonDown) {
        button.store(false, std::memory_order_relaxed);
    }
    for (auto& side : g_SideDown) {
        side.store(false, std::memory_order_relaxed);
    }
}

bool WindowMinimized() {
    // A real window is asked directly; the stored flag, set by WEV_ACTIVATE, serves when there is
    // none.
    if (g_SdlWindow != nullptr) {
        return (SDL_GetWindowFlags(g_SdlWindow) & SDL_WINDOW_MINIMIZED) != 0;
    }
    return g_Minimized.load(std::memory_order_relaxed);
}

void WindowWarpPointer(int x, int y) {
    // Stored at once, so WindowPointer gives the new place without waiting for a motion event. The
    // warp is also noted for WindowTakeWarps, whether or not a real pointer moves.
    g_PointerX.store(x, std::memory_order_relaxed);
    g_PointerY.store(y, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> guard(g_WarpLock);
        g_Warps.push_back(WindowPoint{x, y});
    }
    if (g_SdlWindow == nullptr || WindowDummyDriver()) {
        return;
    }
    int wx = x;
    int wy = y;
    // x and y are logical coordinates, while SDL warps in window coordinates. With a 640 x 480
    // logical size filling a 1280 x 960 window, (100, 50) becomes (200, 100). Without a renderer
    // they are used unchanged.
    if (SDL_Renderer* renderer = SDL_GetRenderer(g_SdlWindow); renderer != nullptr) {
        SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    }
    SDL_WarpMouseInWindow(g_SdlWindow, wx, wy);
}

std::vector<WindowPoint> WindowTakeWarps() {
    std::lock_guard<std::mutex> guard(g_WarpLock);
    std::vector<WindowPoint> taken;
    // The swap empties the list under the lock, so each warp is handed out once.
    taken.swap(g_Warps);
    return taken;
}

void WindowSetIcon(const uint8_t* rgba, int w, int h) {
    if (KeepPicture(rgba, w, h, &g_Icon)) {
        PutIconOnWindow();
    }
}

void WindowSetCursorImage(const uint8_t* rgba, int w, int h, int hotX, int hotY) {
    if (!KeepPicture(rgba, w, h, &g_Cursor)) {
        return;
    }
    // Kept inside the picture: for a width of 32, a hotX of 40 becomes 31 and -3 becomes 0.
    g_Cursor.hotX = std::clamp(hotX, 0, w - 1);
    g_Cursor.hotY = std::clamp(hotY, 0, h - 1);
    // Must be set before PutCursorUp, which would otherwise show the cursor made from the previous
    // picture.
    g_CursorStale = true;
    ++g_CursorSets;
    PutCursorUp();
}

// Makes no SDL call, so any thread may use it; the main thread does the work in
// WindowApplyCursorRequest.
void WindowRequestCursor() {
    g_CursorRequests.fetch_add(1, std::memory_order_relaxed);
    g_CursorRequested.store(true, std::memory_order_relaxed);
}

void WindowApplyCursorRequest() {
    // Reading and clearing are one step, so a request that arrives just afterwards is kept for the
    // next pump.
    if (g_CursorRequested.exchange(false, std::memory_order_relaxed)) {
        PutCursorUp();
    }
}

// The pixels are copied, so the log stays valid when the pictures change. Apart from
// cursorRequests the values come from plain variables, so call this on the thread that sets the
// pictures.
WindowPictureLog WindowPictures() {
    WindowPictureLog log;
    log.iconWidth = g_Icon.w;
    log.iconHeight = g_Icon.h;
    log.iconRgba = g_Icon.rgba;
    log.iconsOnWindow = g_IconsOnWindow;
    log.cursorWidth = g_Cursor.w;
    log.cursorHeight = g_Cursor.h;
    log.cursorHotX = g_Cursor.hotX;
    log.cursorHotY = g_Cursor.hotY;
    log.cursorRgba = g_Cursor.rgba;
    log.cursorSets = g_CursorSets;
    log.cursorRequests = g_CursorRequests.load(std::memory_order_relaxed);
    log.cursorsPutUp = g_CursorsPutUp;
    return log;
}
