#pragma once
// The render thread's life: started by CreateLayerBuffers, ended by DestroyLayerBuffers with
// its stop flag and a join (never killed). Until the compositor's loop is set as the body,
// starting runs nothing.
//
// The body must return soon after g_RenderThreadStop turns true, and must not block on
// g_StateLock while it waits: the shut-down path holds the lock while it joins, so the body
// takes the lock with try_lock and checks the flag between tries.
#include <atomic>

extern std::atomic<bool> g_RenderThreadStop;
// The loop the render thread runs; null: no thread is started.
extern void (*g_RenderThreadBody)();

// Clears the stop flag and starts the body on its own thread (when there is a body and no
// thread runs yet). Returns true.
bool StartRenderThread();
// Sets the stop flag and joins the thread when one runs.
void StopRenderThread();
bool RenderThreadRunning();
