#pragma once
// The backlog: the history record under view and its voice.
#include <cstdint>

// Plays the voice of the viewed record again.
bool ReplayBacklogVoice();
// Views history record `view` (0: the live message).
bool SetBacklogView(int32_t view);
// Back to the live message.
bool ResetBacklogView();
