#pragma once
// The backlog: the history record under view and its voice.
#include <cstdint>

// Plays the voice of the viewed record again (nothing while the system is locked or when the
// record has no voice), over the pad when no music plays.
bool ReplayBacklogVoice();
// Plays voice `index` of `character`, as the full-screen log's rows do.
bool ReplayVoice(int32_t character, int32_t index);
int32_t GetBacklogView();
// Views history record `view` (0: the live message).
bool SetBacklogView(int32_t view);
// Back to the live message.
bool ResetBacklogView();
