// Presentation of the composed frame through the platform's presenter: the renderer's life,
// the three display modes with the wide mode's scale and letterbox, the mappings input uses,
// and the movie layer.
#include "render/present3d.h"

#include "movie/texture_movie.h"
#include "platform/present.h"
#include "platform/window.h"
#include "render/effects.h"
#include "save/settings.h"
#include "shell/display.h"
#include "shell/game_state.h"

float g_WideBorder = 0.0f;
float g_WideScale = 1.0f;
int32_t g_ScaledWidth = 800;
int32_t g_ScaledHeight = 600;
void (*g_DisplayModeHook)(DisplayModeKind, int32_t, int32_t, int32_t) = nullptr;

namespace {

constexpr int32_t MOVIE_TEXTURE_W = 512;
constexpr int32_t MOVIE_TEXTURE_H = 256;
constexpr int32_t INLINE_MOVIE_W = 320;
constexpr int32_t INLINE_MOVIE_H = 240;

// The logical size of the wide mode, and game pixels per window pixel in it at 800 x 600.
constexpr float WIDE_WIDTH = 1280.0f;
constexpr float WIDE_HEIGHT = 720.0f;
constexpr float WIDE_INVERSE_800 = 0.8333333f;
// The movie texture's size and whether it is the full-screen movie's.
int32_t s_MovieW = 0;
int32_t s_MovieH = 0;
bool s_MovieFull = false;

int32_t LayoutW() {
    return g_ScreenWidth > 0 ? g_ScreenWidth : 800;
}
int32_t LayoutH() {
    return g_ScreenHeight > 0 ? g_ScreenHeight : 600;
}

void ResetWideState() {
    g_WideScreen = 0;
    g_WideBorder = 0.0f;
    g_WideScale = 1.0f;
    g_ScaledWidth = LayoutW();
    g_ScaledHeight = LayoutH();
}

bool WideMode() {
    return g_FullScreen != 0 && g_WideScreen != 0;
}

// The frame is scaled on the screen unless the screen is exactly its size.
bool ScaledOnDesktop() {
    int w = 0;
    int h = 0;
    return !WindowDesktopSize(&w, &h) || w != LayoutW() || h != LayoutH();
}

void Announce(DisplayModeKind mode, int32_t w, int32_t h, int32_t border) {
    if (g_DisplayModeHook != nullptr) {
        g_DisplayModeHook(mode, w, h, border);
    }
}

} // namespace

bool MapWindowToGame(int32_t* x, int32_t* y) {
    if (g_FullScreen == 0) {
        return true;
    }
    if (!WideMode()) {
        // The picture fills the logical area; what lies outside it is a bar.
        return *x >= 0 && *y >= 0 && *x < LayoutW() && *y < LayoutH();
    }
    const float border = g_WideBorder;
    const float px = static_cast<float>(*x);
    const float py = static_cast<float>(*y);
    if (px < border || px > WIDE_WIDTH - border || py < 0.0f || py > WIDE_HEIGHT) {
        return false;
    }
    // 1 / 1.2 at 800 x 600 (1 / 1.5 at 640 x 480); a wide state set without its scale takes
    // the 800 x 600 layout's.
    const float inverse = g_WideScale > 1.0f ? 1.0f / g_WideScale : WIDE_INVERSE_800;
    *x = static_cast<int32_t>((px - border) * inverse);
    *y = static_cast<int32_t>(py * inverse);
    return true;
}

bool MapGameToWindow(int32_t* x, int32_t* y) {
    if (!WideMode()) {
        return true;
    }
    *x = static_cast<int32_t>(static_cast<float>(*x) * g_WideScale + g_WideBorder);
    *y = static_cast<int32_t>(static_cast<float>(*y) * g_WideScale);
    return true;
}

int32_t CreateDirect3D(int32_t width, int32_t height, bool) {
    StateLockGuard lock(g_StateLock);
    if (!PresentInit(width, height)) {
        return PRESENT_NO_RENDERER;
    }
    // With the frame in a larger texture the wide mode is never offered.
    ForceDesktop4by3(PresentUsesFallbackTexture());
    CreateMovieTexture(MOVIE_TEXTURE_W, MOVIE_TEXTURE_H);
    ResetWideState();
    // Made windowed: the frame 1:1 in the client area.
    PresentSetLogicalSize(0, 0);
    PresentSetSmoothScaling(false);
    return PRESENT_CREATED;
}

bool ReleaseDirect3D() {
    StateLockGuard lock(g_StateLock);
    PresentShutdown();
    s_MovieW = 0;
    s_MovieH = 0;
    return true;
}

bool SetDisplayMode(bool windowed, bool wide, int32_t width, int32_t height) {
    StateLockGuard lock(g_StateLock);
    if (windowed) {
        if (!WindowSetFullScreen(false)) {
            return false;
        }
        ResetWideState();
        WindowSetClientSize(LayoutW(), LayoutH());
        PresentSetLogicalSize(0, 0);
        PresentSetSmoothScaling(false);
        Announce(DISPLAY_WINDOW, LayoutW(), LayoutH(), 0);
        return true;
    }
    if (wide) {
        if (width <= 0 || height <= 0 || !WindowSetFullScreen(true)) {
            return false;
        }
        // The layout's picture at the screen's height, centred between two black bars.
        g_WideScale = static_cast<float>(height) / static_cast<float>(LayoutH());
        g_ScaledHeight = height;
        g_ScaledWidth = static_cast<int32_t>(static_cast<float>(LayoutW()) * g_WideScale);
        g_WideBorder = static_cast<float>(width - g_ScaledWidth) / 2.0f;
        g_WideScreen = 1;
        PresentSetLogicalSize(width, height);
        PresentSetSmoothScaling(true);
        Announce(DISPLAY_WIDE, width, height, static_cast<int32_t>(g_WideBorder));
        return true;
    }
    if (!WindowSetFullScreen(true)) {
        return false;
    }
    ResetWideState();
    PresentSetLogicalSize(LayoutW(), LayoutH());
    PresentSetSmoothScaling(ScaledOnDesktop());
    Announce(DISPLAY_FULL, LayoutW(), LayoutH(), 0);
    return true;
}

bool RestoreLostDevice() {
    if (!PresentDeviceLost()) {
        return true;
    }
    return RecreateDirect3D();
}

bool RecreateDirect3D() {
    StateLockGuard lock(g_StateLock);
    if (!PresentRecreate()) {
        return false;
    }
    if (PresentUsesFallbackTexture()) {
        ForceDesktop4by3();
    }
    if (g_FullScreen != 0) {
        if (g_WideOption != 0 && !IsDesktop4by3()) {
            SetDisplayMode(false, true, 1280, 720);
        } else {
            SetDisplayMode(false, false, LayoutW(), LayoutH());
        }
    }
    return true;
}

bool CreateMovieTexture(int32_t width, int32_t height) {
    s_MovieFull = false;
    s_MovieW = width;
    s_MovieH = height;
    return PresentCreateMovieTexture(width, height);
}

bool CreateFullMovieTexture(int32_t width, int32_t height) {
    s_MovieFull = true;
    s_MovieW = width;
    s_MovieH = height;
    PresentCreateMovieTexture(width, height);
    return true;
}

void PostMoviePicture(const uint8_t* bgra, int32_t width, int32_t height, int32_t pitch) {
    PresentPostMovieFrame(bgra, width, height, pitch);
}

bool PresentFrameDirect3D() {
    const int32_t flags = LoadField(g_MovieFlags);
    PresentRect source;
    PresentRect dest;
    if ((flags & MOVIE_INLINE) != 0 && !s_MovieFull) {
        const EffectSlot& movie = g_EffectSlots[FX_MOVIE];
        source = {0, 0, INLINE_MOVIE_W, INLINE_MOVIE_H};
        dest = {LoadField(movie.p0), LoadField(movie.p1), INLINE_MOVIE_W, INLINE_MOVIE_H};
    } else if ((flags & MOVIE_FULL_SCREEN) != 0 && s_MovieFull) {
        source = {0, 0, s_MovieW, s_MovieH};
        dest = {0, 0, LayoutW(), LayoutH()};
    }
    static PresentRect s_Source;
    static PresentRect s_Dest;
    if (source.w != s_Source.w || source.h != s_Source.h || dest.x != s_Dest.x ||
        dest.y != s_Dest.y || dest.w != s_Dest.w || dest.h != s_Dest.h) {
        s_Source = source;
        s_Dest = dest;
        PresentSetMovieLayer(source, dest);
    }
    return PresentPump();
}
