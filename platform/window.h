#pragma once
// The one game window and its events (SDL2 underneath, on the main thread).
// Key codes are the engine's own table (the classic virtual-key numbers).
#include <cstdint>
#include <string>
#include <vector>

enum KeyCode {
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_MENU = 0x12, // Alt
    KEY_PAUSE = 0x13,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_PRIOR = 0x21, // PgUp
    KEY_NEXT = 0x22,  // PgDn
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_LWIN = 0x5B, // the left and right Windows (Super) keys
    KEY_RWIN = 0x5C,
    KEY_F1 = 0x70,
    KEY_F4 = 0x73,
    KEY_COUNT = 256
};

enum WindowEventType {
    WEV_NONE = 0,
    WEV_CLOSE,       // the close button / Alt+F4
    WEV_QUIT,        // the session asks the program to end
    WEV_ACTIVATE,    // a: 1 active, 0 inactive; b: 1 minimized
    WEV_MOUSE_MOVE,  // x, y in window coordinates
    WEV_BUTTON_DOWN, // a: 1 left, 2 right, 3 middle; x, y
    WEV_BUTTON_UP,   // a, x, y
    WEV_WHEEL,       // a: delta (positive away from the user)
    WEV_KEY_DOWN,    // a: KeyCode
    WEV_KEY_UP,      // a: KeyCode
    WEV_COMMAND,     // a: command identifier (window commands)
    WEV_DISPLAY,     // the window moved to another display, or a display changed
};

struct WindowEvent {
    int type = WEV_NONE;
    int a = 0;
    int b = 0;
    int x = 0;
    int y = 0;
};

// True when a display can be opened (SDL video initialises and is not the dummy driver,
// or the dummy driver was asked for explicitly).
bool WindowDisplayAvailable();
// Opens the window centred, with a client area of w x h; title is UTF-8.
bool WindowCreate(const std::string& title, int w, int h);
void WindowDestroy();
bool WindowExists();
void WindowSetTitle(const std::string& title);
void WindowShow(bool minimized);
// Desktop full screen on or off; false (nothing changed) when the window system refuses.
bool WindowSetFullScreen(bool on);
// Test seam: while set, every full-screen change is refused.
void WindowRefuseSwitches(bool refuse);
// The window's position on the desktop (its frame's top left), and moving it there.
bool WindowGetPosition(int* x, int* y);
void WindowSetPosition(int x, int y);
// Raises the window and gives it the keyboard focus.
void WindowRaise();
// True while the window has the keyboard focus (without a window system, what the last
// activation event said).
bool WindowHasFocus();
// Sends every key to the window, the desktop's own shortcuts included, while on.
void WindowSetKeyboardGrab(bool on);
// The window's client size (windowed), without moving it.
void WindowSetClientSize(int w, int h);
// What the display switches asked for last, kept with or without a window (the headless
// player and tests read it).
struct WindowModeLog {
    bool fullScreen = false;
    int clientWidth = 0;
    int clientHeight = 0;
    uint64_t switches = 0; // full-screen changes made
    uint64_t refused = 0;  // full-screen changes refused
    bool keyboardGrab = false;
    int positionX = 0; // the last position the window was moved to
    int positionY = 0;
    uint64_t moves = 0;
    bool minimised = false; // as the window was last shown
};
WindowModeLog WindowMode();
// Desktop size of the display that holds the window (or the first display).
bool WindowDesktopSize(int* w, int* h);
// Test and headless seam: the desktop size reported from now on (0 x 0 goes back to the
// window system's). Setting it reports a display change event.
void WindowSetDesktopSize(int w, int h);

// The keyboard filter sees, ahead of the key table, every key event that carries Alt, Ctrl
// or a Windows key (the Windows keys themselves included) and decides whether the engine
// sees it. There is one filter: setting it again replaces it.
struct KeyFilterEvent {
    bool down = false;
    int key = 0; // KeyCode
    bool alt = false;
    bool ctrl = false;
    bool win = false;
};
// Returns false to swallow the key (the key table never sees it).
using KeyFilter = bool (*)(const KeyFilterEvent& key);
void WindowSetKeyFilter(KeyFilter filter); // nullptr: every key reaches the table
KeyFilter WindowKeyFilter();

// Next pending event (injected events first, then the system's); false when none waits.
bool WindowPollEvent(WindowEvent* ev);
// Test and headless seam: queue an event as if it came from the window system.
void WindowInjectEvent(const WindowEvent& ev);
// Current pointer position in window coordinates, as the last events left it.
void WindowPointer(int* x, int* y);
// Key and button state as the events so far left it (the engine's own key table).
bool WindowKeyDown(int key);
bool WindowButtonDown(int button);
// Forget all pressed keys and buttons (focus loss, tests).
void WindowClearInputState();
// True while the window is minimized (the window system's flag; without a window, what the
// last activation event said).
bool WindowMinimized();

// Moves the mouse pointer to window point (x, y) (the logical coordinates that the events
// report). The pointer state takes the point at once; every warp is also recorded, with or
// without a window, until WindowTakeWarps collects the record.
void WindowWarpPointer(int x, int y);
struct WindowPoint {
    int x = 0;
    int y = 0;
};
std::vector<WindowPoint> WindowTakeWarps();

// Pictures are rows top-down, 4 bytes a pixel R, G, B, A; each side 1..256 pixels (other sizes
// and a null picture are ignored). The window layer keeps a copy of each.
// Main thread: the window's icon, now on an open window and at every later WindowCreate.
void WindowSetIcon(const uint8_t* rgba, int w, int h);
// Main thread: the pointer's picture over the window (a colour cursor), with its hot spot
// (held inside the picture). It is made and shown at once when the video system is up, else
// when the window is created.
void WindowSetCursorImage(const uint8_t* rgba, int w, int h, int hotX, int hotY);
// Any thread: asks that the cursor picture set last be put up again. Only a flag is raised;
// the main thread does the window call at its next PresentPump.
void WindowRequestCursor();

// Test seam: what the window layer was given and what it did with it (kept with or without a
// window, and across WindowDestroy).
struct WindowPictureLog {
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<uint8_t> iconRgba;
    uint64_t iconsOnWindow = 0; // times an icon was put on an open window
    int cursorWidth = 0;
    int cursorHeight = 0;
    int cursorHotX = 0;
    int cursorHotY = 0;
    std::vector<uint8_t> cursorRgba;
    uint64_t cursorSets = 0;     // pictures taken by WindowSetCursorImage
    uint64_t cursorRequests = 0; // WindowRequestCursor calls
    uint64_t cursorsPutUp = 0;   // times the main thread put the cursor picture up
};
WindowPictureLog WindowPictures();
