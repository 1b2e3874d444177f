#include "platform/present.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/sdl_window.h"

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
int g_TextureW = 0;
int g_TextureH = 0;
int g_LogicalW = 0;
int g_LogicalH = 0;
bool g_Smooth = false;

void ApplyScaleMode() {
    if (g_Texture != nullptr) {
        SDL_SetTextureScaleMode(g_Texture, g_Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

size_t FrameBytes(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 3u;
}

bool MakeTexture(int w, int h) {
    if (g_Texture != nullptr) {
        SDL_DestroyTexture(g_Texture);
        g_Texture = nullptr;
    }
    g_Texture =
        SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    g_TextureW = g_Texture != nullptr ? w : 0;
    g_TextureH = g_Texture != nullptr ? h : 0;
    ApplyScaleMode();
    return g_Texture != nullptr;
}

void ApplyLogicalSize() {
    if (g_Renderer == nullptr) {
        return;
    }
    const int w = g_LogicalW > 0 ? g_LogicalW : g_TextureW;
    const int h = g_LogicalH > 0 ? g_LogicalH : g_TextureH;
    if (w > 0 && h > 0) {
        SDL_RenderSetLogicalSize(g_Renderer, w, h);
    }
}

// Draws the texture fitted into the logical area, keeping its proportions and centred (the
// 800 x 600 frame in 1280 x 720 becomes 960 x 720 at x 160).
void DrawTexture() {
    int lw = g_LogicalW > 0 ? g_LogicalW : g_TextureW;
    int lh = g_LogicalH > 0 ? g_LogicalH : g_TextureH;
    SDL_Rect dst{0, 0, lw, lh};
    if (g_TextureW > 0 && g_TextureH > 0 && (lw != g_TextureW || lh != g_TextureH)) {
        const int64_t byWidth = static_cast<int64_t>(lw) * g_TextureH;
        const int64_t byHeight = static_cast<int64_t>(lh) * g_TextureW;
        if (byWidth <= byHeight) {
            dst.w = lw;
            dst.h = static_cast<int>(byWidth / g_TextureW);
        } else {
            dst.w = static_cast<int>(byHeight / g_TextureH);
            dst.h = lh;
        }
        dst.x = (lw - dst.w) / 2;
        dst.y = (lh - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_Renderer);
    SDL_RenderCopy(g_Renderer, g_Texture, nullptr, &dst);
    SDL_RenderPresent(g_Renderer);
}

bool Upload(const uint8_t* frame, int w, int h) {
    if ((w != g_TextureW || h != g_TextureH) && !MakeTexture(w, h)) {
        return false;
    }
    ApplyLogicalSize();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_Texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    ConvertFrameToUpright(frame, w, h, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(g_Texture);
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
        for (int x = 0; x < w; ++x) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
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
    SDL_Window* window = WindowSdlHandle();
    const bool dummy = WindowDummyDriver();
    if (window == nullptr) {
        // Headless: frames are still posted and counted.
        return dummy;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!dummy) {
        g_Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (g_Renderer == nullptr) {
        g_Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (g_Renderer == nullptr || !MakeTexture(w, h)) {
        PresentShutdown();
        return dummy;
    }
    ApplyLogicalSize();
    return true;
}

void PresentShutdown() {
    if (g_Texture != nullptr) {
        SDL_DestroyTexture(g_Texture);
        g_Texture = nullptr;
    }
    if (g_Renderer != nullptr) {
        SDL_DestroyRenderer(g_Renderer);
        g_Renderer = nullptr;
    }
    g_TextureW = 0;
    g_TextureH = 0;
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
    const bool redraw = g_Dirty.exchange(false, std::memory_order_relaxed);
    // The renderer lost its textures' contents: the shown frame goes up again.
    const bool reupload = g_Reupload.exchange(false, std::memory_order_relaxed);
    if (!fresh && !redraw && !reupload) {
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
