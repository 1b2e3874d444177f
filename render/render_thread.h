#pragma once
// The render thread: started by CreateLayerBuffers, ended by DestroyLayerBuffers with its
// stop flag and a join (never killed). Every 33 ms, while g_RenderEnabled is 1, it takes
// g_StateLock, draws the current mode into g_FrameBuffer and posts the frame to the
// presenter's mailbox; the main thread shows it.
//
// The body returns soon after g_RenderThreadStop turns true and never blocks on
// g_StateLock while it waits: the shut-down path holds the lock while it joins, so the body
// takes the lock with try_lock and checks the flag between tries.
#include <atomic>
#include <cstdint>

constexpr uint32_t RENDER_INTERVAL_MS = 33;
// The grid the thread paces itself on (tests that race it against the main thread shorten it).
extern std::atomic<uint32_t> g_RenderIntervalMs;

extern std::atomic<bool> g_RenderThreadStop;
// The loop the render thread runs (RenderThreadProc); null: no thread is started (the
// headless player and tests compose on their own thread with ComposeFrameNow).
extern void (*g_RenderThreadBody)();
// Frames the render thread has composed and posted.
extern std::atomic<uint64_t> g_RenderedFrames;

// The render thread's loop.
void RenderThreadProc();
// Clears the stop flag and starts the body on its own thread (when there is a body and no
// thread runs yet). Returns true.
bool StartRenderThread();
// Sets the stop flag and joins the thread when one runs.
void StopRenderThread();
bool RenderThreadRunning();
