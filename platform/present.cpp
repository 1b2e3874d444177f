#include "platform/present.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/sdl_window.h"
#include "platform/window.h"

namespace {

// The mailbox: the render thread writes g_Pending, the main thread swaps it into g_Shown and
// uploads g_Shown outside the lock, so neither thread waits for the other's copy.
std::mutex g_MailLock;
std::vector<uint8_t> g_Pending;
std::vector<uint8_t> g_Shown;
int g_PendingW = 0;
int g_PendingH = 0;
int g_ShownW = 0;
int g_ShownH = 0;
bool g_PendingFresh = false;
uint64_t g_PostedCount = 0;
std::atomic<uint64_t> g_ShownCount{0};
std::atomic<bool> g_Dirty{false};
std::atomic<bool> g_Reupload{false};

SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_Texture = nullptr;
int g_TextureW = 0; // the texture's own size (1024 x 1024 when it is the fallback)
int g_TextureH = 0;
int g_FrameW = 0; // the frame size the texture was made for
int g_FrameH = 0;
bool g_Fallback = false;
int g_LogicalW = 0;
int g_LogicalH = 0;
bool g_Smooth = false;
bool g_VSync = false;
std::atomic<bool> g_DeviceLost{false};
uint64_t g_Rebuilds = 0;
int g_RefusedW = 0;
int g_RefusedH = 0;
constexpr int FALLBACK_SIDE = 1024;

// The movie layer: its texture, where it is drawn, and its own mailbox, which any thread
// fills without the engine's lock.
SDL_Texture* g_MovieTexture = nullptr;
int g_MovieTextureW = 0;
int g_MovieTextureH = 0;
PresentRect g_MovieSource;
PresentRect g_MovieDest;
std::mutex g_MovieLock;
std::vector<uint8_t> g_MoviePending;
int g_MoviePendingW = 0;
int g_MoviePendingH = 0;
bool g_MovieFresh = false;

bool g_KeepScreen = false;
std::vector<uint8_t> g_KeptScreen;
int g_KeptW = 0;
int g_KeptH = 0;

SDL_ScaleMode FrameScaleMode() {
    return g_Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

void ApplyScaleMode() {
    if (g_Texture != nullptr) {
        SDL_SetTextureScaleMode(g_Texture, FrameScaleMode());
    }
    if (g_MovieTexture != nullptr) {
        SDL_SetTextureScaleMode(g_MovieTexture, FrameScaleMode());
    }
}

size_t FrameBytes(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 3u;
}

SDL_Texture* NewStreamingTexture(int w, int h) {
    if (w == g_RefusedW && h == g_RefusedH) {
        return nullptr;
    }
    return SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w,
                             h);
}

void DestroyTexture(SDL_Texture** texture) {
    if (*texture != nullptr) {
        SDL_DestroyTexture(*texture);
        *texture = nullptr;
    }
}

// The frame texture for w x h frames: that size, else the 1024 x 1024 fallback when the
// frame fits in it.
bool MakeTexture(int w, int h) {
    DestroyTexture(&g_Texture);
    g_Fallback = false;
    g_Texture = NewStreamingTexture(w, h);
    if (g_Texture == nullptr && w <= FALLBACK_SIDE && h <= FALLBACK_SIDE) {
        g_Texture = NewStreamingTexture(FALLBACK_SIDE, FALLBACK_SIDE);
        g_Fallback = g_Texture != nullptr;
    }
    g_TextureW = g_Texture != nullptr ? (g_Fallback ? FALLBACK_SIDE : w) : 0;
    g_TextureH = g_Texture != nullptr ? (g_Fallback ? FALLBACK_SIDE : h) : 0;
    g_FrameW = g_Texture != nullptr ? w : 0;
    g_FrameH = g_Texture != nullptr ? h : 0;
    ApplyScaleMode();
    return g_Texture != nullptr;
}

bool MakeMovieTexture(int w, int h) {
    DestroyTexture(&g_MovieTexture);
    g_MovieTexture = g_Renderer != nullptr ? NewStreamingTexture(w, h) : nullptr;
    g_MovieTextureW = g_MovieTexture != nullptr ? w : 0;
    g_MovieTextureH = g_MovieTexture != nullptr ? h : 0;
    ApplyScaleMode();
    return g_MovieTexture != nullptr;
}

int LogicalW() {
    return g_LogicalW > 0 ? g_LogicalW : g_FrameW;
}
int LogicalH() {
    return g_LogicalH > 0 ? g_LogicalH : g_FrameH;
}

void ApplyLogicalSize() {
    if (g_Renderer == nullptr) {
        return;
    }
    const int w = LogicalW();
    const int h = LogicalH();
    if (w > 0 && h > 0) {
        SDL_RenderSetLogicalSize(g_Renderer, w, h);
    }
}

// The frame's w x h fitted into the logical lw x lh area, keeping its proportions and
// centred (the 800 x 600 frame in 1280 x 720 becomes 960 x 720 at x 160).
SDL_Rect FitInto(int w, int h, int lw, int lh) {
    SDL_Rect dst{0, 0, lw, lh};
    if (w > 0 && h > 0 && (lw != w || lh != h)) {
        const int64_t byWidth = static_cast<int64_t>(lw) * h;
        const int64_t byHeight = static_cast<int64_t>(lh) * w;
        if (byWidth <= byHeight) {
            dst.w = lw;
            dst.h = static_cast<int>(byWidth / w);
        } else {
            dst.w = static_cast<int>(byHeight / h);
            dst.h = lh;
        }
        dst.x = (lw - dst.w) / 2;
        dst.y = (lh - dst.h) / 2;
    }
    return dst;
}

// Area (x, y, w, h) of a frame of fw x fh placed at `picture` (logical pixels).
SDL_Rect FrameAreaIn(const SDL_Rect& picture, int fw, int fh, const PresentRect& area) {
    SDL_Rect r{picture.x, picture.y, 0, 0};
    if (fw > 0 && fh > 0) {
        r.x = picture.x + static_cast<int>(static_cast<int64_t>(area.x) * picture.w / fw);
        r.y = picture.y + static_cast<int>(static_cast<int64_t>(area.y) * picture.h / fh);
        r.w = static_cast<int>(static_cast<int64_t>(area.w) * picture.w / fw);
        r.h = static_cast<int>(static_cast<int64_t>(area.h) * picture.h / fh);
    }
    return r;
}

bool MovieLayerOn() {
    return g_MovieSource.w > 0 && g_MovieSource.h > 0 && g_MovieDest.w > 0 && g_MovieDest.h > 0;
}

void KeepScreen() {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(g_Renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    // Read in output pixels, whatever the logical size.
    SDL_Rect viewport;
    float sx = 1.0f;
    float sy = 1.0f;
    SDL_RenderGetViewport(g_Renderer, &viewport);
    SDL_RenderGetScale(g_Renderer, &sx, &sy);
    SDL_RenderSetLogicalSize(g_Renderer, 0, 0);
    SDL_RenderSetViewport(g_Renderer, nullptr);
    SDL_RenderSetScale(g_Renderer, 1.0f, 1.0f);
    if (SDL_RenderReadPixels(g_Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) ==
        0) {
        g_KeptScreen.swap(pixels);
        g_KeptW = w;
        g_KeptH = h;
    }
    ApplyLogicalSize();
}

void DrawTexture() {
    const SDL_Rect dst = FitInto(g_FrameW, g_FrameH, LogicalW(), LogicalH());
    SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_Renderer);
    const SDL_Rect src{0, 0, g_FrameW, g_FrameH};
    SDL_RenderCopy(g_Renderer, g_Texture, &src, &dst);
    if (g_MovieTexture != nullptr && MovieLayerOn()) {
        const SDL_Rect msrc{g_MovieSource.x, g_MovieSource.y, g_MovieSource.w, g_MovieSource.h};
        const SDL_Rect mdst = FrameAreaIn(dst, g_FrameW, g_FrameH, g_MovieDest);
        SDL_RenderCopy(g_Renderer, g_MovieTexture, &msrc, &mdst);
    }
    if (g_KeepScreen) {
        KeepScreen();
    }
    SDL_RenderPresent(g_Renderer);
}

bool Upload(const uint8_t* frame, int w, int h) {
    if ((w != g_FrameW || h != g_FrameH) && !MakeTexture(w, h)) {
        return false;
    }
    ApplyLogicalSize();
    void* pixels = nullptr;
    int pitch = 0;
    const SDL_Rect area{0, 0, w, h};
    if (SDL_LockTexture(g_Texture, &area, &pixels, &pitch) != 0) {
        // A texture that cannot be locked belongs to a lost renderer: it is made again next.
        g_DeviceLost.store(true, std::memory_order_relaxed);
        return false;
    }
    ConvertFrameToUpright(frame, w, h, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(g_Texture);
    return true;
}

// Takes the newest movie picture from its mailbox into the movie texture; true when one came.
bool UploadMovie() {
    std::lock_guard<std::mutex> guard(g_MovieLock);
    if (!g_MovieFresh) {
        return false;
    }
    g_MovieFresh = false;
    if (g_MovieTexture == nullptr) {
        return false;
    }
    const int w = std::min(g_MoviePendingW, g_MovieTextureW);
    const int h = std::min(g_MoviePendingH, g_MovieTextureH);
    if (w <= 0 || h <= 0) {
        return false;
    }
    const SDL_Rect area{0, 0, w, h};
    SDL_UpdateTexture(g_MovieTexture, &area, g_MoviePending.data(), g_MoviePendingW * 4);
    return true;
}

SDL_Renderer* NewRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = nullptr;
    if (!WindowDummyDriver()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

void DestroyRenderer() {
    DestroyTexture(&g_Texture);
    DestroyTexture(&g_MovieTexture);
    if (g_Renderer != nullptr) {
        SDL_DestroyRenderer(g_Renderer);
        g_Renderer = nullptr;
    }
}

// The renderer and its textures on the current window, in the presentation's current
// state (logical size, filter, movie texture size).
bool BuildRenderer(int w, int h) {
    SDL_Window* window = WindowSdlHandle();
    if (window == nullptr) {
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    g_Renderer = NewRenderer(window);
    if (g_Renderer == nullptr) {
        return false;
    }
    // Shown at the vertical blank where the renderer can wait for it; else at once.
    g_VSync = SDL_RenderSetVSync(g_Renderer, 1) == 0;
    if (!MakeTexture(w, h)) {
        return false;
    }
    ApplyLogicalSize();
    return true;
}

} // namespace

void ConvertFrameToUpright(const uint8_t* src, int w, int h, uint8_t* dst, int dstPitch) {
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const size_t srcPitch = static_cast<size_t>(w) * 3u;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = src + static_cast<size_t>(h - 1 - y) * srcPitch;
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        // One 32-bit store a pixel (B, G, R, 255 in memory on a little-endian machine).
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(in[0]) |
                                   static_cast<uint32_t>(in[1]) << 8 |
                                   static_cast<uint32_t>(in[2]) << 16;
            std::memcpy(out, &pixel, sizeof pixel);
            in += 3;
            out += 4;
        }
    }
}

bool PresentInit(int w, int h) {
    PresentShutdown();
    if (w <= 0 || h <= 0) {
        return false;
    }
    const bool dummy = WindowDummyDriver();
    if (WindowSdlHandle() == nullptr) {
        // Headless: frames are still posted and counted.
        return dummy;
    }
    if (!BuildRenderer(w, h)) {
        PresentShutdown();
        return dummy;
    }
    // A new renderer starts empty: the last frame goes up at the next pump.
    g_Reupload.store(true, std::memory_order_relaxed);
    return true;
}

void PresentShutdown() {
    DestroyRenderer();
    g_TextureW = 0;
    g_TextureH = 0;
    g_FrameW = 0;
    g_FrameH = 0;
    g_MovieTextureW = 0;
    g_MovieTextureH = 0;
    g_Fallback = false;
    g_DeviceLost.store(false, std::memory_order_relaxed);
}

bool PresentUsesFallbackTexture() {
    return g_Fallback;
}

bool PresentRecreate() {
    const int w = g_FrameW;
    const int h = g_FrameH;
    const int movieW = g_MovieTextureW;
    const int movieH = g_MovieTextureH;
    DestroyRenderer();
    g_DeviceLost.store(false, std::memory_order_relaxed);
    ++g_Rebuilds;
    if (w <= 0 || h <= 0 || !BuildRenderer(w, h)) {
        // Still lost: the next present tries again.
        g_DeviceLost.store(w > 0 && h > 0, std::memory_order_relaxed);
        return false;
    }
    if (movieW > 0 && movieH > 0) {
        MakeMovieTexture(movieW, movieH);
    }
    // The new textures are empty: the last frame goes up again at the next pump.
    g_Reupload.store(true, std::memory_order_relaxed);
    return true;
}

bool PresentDeviceLost() {
    return g_DeviceLost.load(std::memory_order_relaxed);
}

void PresentSimulateDeviceLoss() {
    PresentMarkDeviceLost();
}

void PresentRefuseTextureSize(int w, int h) {
    g_RefusedW = w;
    g_RefusedH = h;
}

bool PresentCreateMovieTexture(int w, int h) {
    if (w <= 0 || h <= 0) {
        return false;
    }
    return MakeMovieTexture(w, h);
}

void PresentReleaseMovieTexture() {
    DestroyTexture(&g_MovieTexture);
    g_MovieTextureW = 0;
    g_MovieTextureH = 0;
    g_Dirty.store(true, std::memory_order_relaxed);
}

void PresentSetMovieLayer(const PresentRect& source, const PresentRect& dest) {
    g_MovieSource = source;
    g_MovieDest = dest;
    g_Dirty.store(true, std::memory_order_relaxed);
}

void PresentPostMovieFrame(const uint8_t* bgra, int w, int h, int pitch) {
    if (bgra == nullptr || w <= 0 || h <= 0 || pitch < w * 4) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_MovieLock);
    g_MoviePending.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    for (int y = 0; y < h; ++y) {
        std::memcpy(g_MoviePending.data() + static_cast<size_t>(y) * w * 4,
                    bgra + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                    static_cast<size_t>(w) * 4u);
    }
    g_MoviePendingW = w;
    g_MoviePendingH = h;
    g_MovieFresh = true;
}

void PresentSetLogicalSize(int w, int h) {
    g_LogicalW = w > 0 && h > 0 ? w : 0;
    g_LogicalH = w > 0 && h > 0 ? h : 0;
    ApplyLogicalSize();
    g_Dirty.store(true, std::memory_order_relaxed);
}

void PresentSetSmoothScaling(bool smooth) {
    g_Smooth = smooth;
    ApplyScaleMode();
    g_Dirty.store(true, std::memory_order_relaxed);
}

void PresentPostFrame(const uint8_t* frame, int w, int h) {
    if (frame == nullptr || w <= 0 || h <= 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(g_MailLock);
    ++g_PostedCount;
    // A frame byte for byte the newest posted one is neither uploaded nor presented again:
    // an idle screen costs a comparison a frame. (The main thread only reads g_Shown outside
    // the lock; it is swapped under it.)
    const std::vector<uint8_t>& newest = g_PendingFresh ? g_Pending : g_Shown;
    const int newestW = g_PendingFresh ? g_PendingW : g_ShownW;
    const int newestH = g_PendingFresh ? g_PendingH : g_ShownH;
    const size_t bytes = FrameBytes(w, h);
    if (newestW == w && newestH == h && newest.size() == bytes &&
        std::memcmp(newest.data(), frame, bytes) == 0) {
        return;
    }
    g_Pending.assign(frame, frame + bytes);
    g_PendingW = w;
    g_PendingH = h;
    g_PendingFresh = true;
}

bool PresentPump() {
    WindowApplyCursorRequest();
    bool fresh = false;
    {
        std::lock_guard<std::mutex> guard(g_MailLock);
        if (g_PendingFresh) {
            g_Shown.swap(g_Pending);
            g_ShownW = g_PendingW;
            g_ShownH = g_PendingH;
            g_PendingFresh = false;
            fresh = true;
        }
    }
    // A lost renderer is made again first; then the last frame goes up into it.
    if (g_DeviceLost.load(std::memory_order_relaxed) && g_FrameW > 0) {
        PresentRecreate();
    }
    const bool movie = UploadMovie();
    const bool redraw = g_Dirty.exchange(false, std::memory_order_relaxed);
    // The renderer lost its textures' contents: the shown frame goes up again.
    const bool reupload = g_Reupload.exchange(false, std::memory_order_relaxed);
    if (!fresh && !redraw && !reupload && !movie) {
        return false;
    }
    if (g_Renderer != nullptr && !g_Shown.empty()) {
        if ((fresh || reupload) && !Upload(g_Shown.data(), g_ShownW, g_ShownH)) {
            return false;
        }
        if (g_Texture != nullptr) {
            DrawTexture();
        }
    }
    if (!fresh) {
        return false;
    }
    g_ShownCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

uint64_t PresentPostedCount() {
    std::lock_guard<std::mutex> guard(g_MailLock);
    return g_PostedCount;
}

uint64_t PresentShownCount() {
    return g_ShownCount.load(std::memory_order_relaxed);
}

std::vector<uint8_t> PresentLastFrame(int* w, int* h) {
    std::lock_guard<std::mutex> guard(g_MailLock);
    // The newest frame is the pending one, or, once the main thread took it, the shown one.
    const bool pending = g_PendingFresh;
    if (w != nullptr) {
        *w = pending ? g_PendingW : g_ShownW;
    }
    if (h != nullptr) {
        *h = pending ? g_PendingH : g_ShownH;
    }
    return pending ? g_Pending : g_Shown;
}

void PresentMarkDirty() {
    g_Dirty.store(true, std::memory_order_relaxed);
}

void PresentMarkTexturesLost() {
    g_Reupload.store(true, std::memory_order_relaxed);
}

void PresentMarkDeviceLost() {
    g_DeviceLost.store(true, std::memory_order_relaxed);
}

PresentModeLog PresentMode() {
    PresentModeLog log;
    log.logicalWidth = g_LogicalW;
    log.logicalHeight = g_LogicalH;
    log.smooth = g_Smooth;
    log.vsync = g_VSync;
    log.fallbackTexture = g_Fallback;
    log.rebuilds = g_Rebuilds;
    // The output: the desktop in full screen, the client area (or the frame) windowed.
    const WindowModeLog window = WindowMode();
    int frameW = g_FrameW;
    int frameH = g_FrameH;
    if (frameW <= 0 || frameH <= 0) {
        std::lock_guard<std::mutex> guard(g_MailLock);
        frameW = g_PendingFresh ? g_PendingW : g_ShownW;
        frameH = g_PendingFresh ? g_PendingH : g_ShownH;
    }
    int outW = window.clientWidth > 0 ? window.clientWidth : frameW;
    int outH = window.clientHeight > 0 ? window.clientHeight : frameH;
    if (window.fullScreen) {
        WindowDesktopSize(&outW, &outH);
    }
    const int lw = g_LogicalW > 0 ? g_LogicalW : frameW;
    const int lh = g_LogicalH > 0 ? g_LogicalH : frameH;
    if (outW <= 0 || outH <= 0 || lw <= 0 || lh <= 0) {
        return log;
    }
    // The logical area letterboxed into the output as the renderer does it, then the frame
    // fitted into the logical area.
    const float wantAspect = static_cast<float>(lw) / static_cast<float>(lh);
    const float realAspect = static_cast<float>(outW) / static_cast<float>(outH);
    float scale = 1.0f;
    SDL_Rect viewport{0, 0, outW, outH};
    if (std::fabs(wantAspect - realAspect) < 0.0001f) {
        scale = static_cast<float>(outW) / static_cast<float>(lw);
    } else if (wantAspect > realAspect) {
        scale = static_cast<float>(outW) / static_cast<float>(lw);
        viewport.h = static_cast<int>(SDL_floor(lh * scale));
        viewport.y = (outH - viewport.h) / 2;
    } else {
        scale = static_cast<float>(outH) / static_cast<float>(lh);
        viewport.w = static_cast<int>(SDL_floor(lw * scale));
        viewport.x = (outW - viewport.w) / 2;
    }
    const SDL_Rect fit = FitInto(frameW, frameH, lw, lh);
    log.picture.x = viewport.x + static_cast<int>(static_cast<float>(fit.x) * scale);
    log.picture.y = viewport.y + static_cast<int>(static_cast<float>(fit.y) * scale);
    log.picture.w = static_cast<int>(static_cast<float>(fit.w) * scale);
    log.picture.h = static_cast<int>(static_cast<float>(fit.h) * scale);
    return log;
}

void PresentKeepScreen(bool on) {
    g_KeepScreen = on;
    if (!on) {
        g_KeptScreen.clear();
        g_KeptW = 0;
        g_KeptH = 0;
    }
}

std::vector<uint8_t> PresentKeptScreen(int* w, int* h) {
    if (w != nullptr) {
        *w = g_KeptW;
    }
    if (h != nullptr) {
        *h = g_KeptH;
    }
    return g_KeptScreen;
}
