#pragma once
// The one game window and its events (SDL2 underneath, on the main thread).
// Key codes are the engine's own table (the classic virtual-key numbers).
#include <cstdint>
#include <string>

enum KeyCode {
    KEY_BACK = 0x08,
    KEY_TAB = 0x09,
    KEY_RETURN = 0x0D,
    KEY_SHIFT = 0x10,
    KEY_CONTROL = 0x11,
    KEY_MENU = 0x12, // Alt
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
void WindowSetFullScreen(bool on);
// Desktop size of the display that holds the window (or the first display).
bool WindowDesktopSize(int* w, int* h);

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
