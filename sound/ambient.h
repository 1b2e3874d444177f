#pragma once
// The five ambient channels of the movie scenes.
#include <cstdint>

constexpr int AMBIENT_CHANNEL_COUNT = 5;

bool StopAmbientChannel(int32_t channel);
// Refills the finished ambient channels (once a frame while a movie scene loops).
bool TickAmbientChannels();
// Pauses (false) or resumes (true) every ambient channel, as while a screen covers the scene.
bool SetAmbientChannelsRunning(bool running);
