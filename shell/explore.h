#pragma once
// Opening the bonus folder of the game's disc, and the title-menu item label.
#include <cstdint>

// The label of the disc that carries the bonus folders.
constexpr const char* BONUS_VOLUME_LABEL = "TORMELIN";

extern int32_t g_ButtonLabelIndex;

// Finds the volume labelled BONUS_VOLUME_LABEL and opens `folder` (relative to its root,
// CP932, '\' separated) in the file manager. False when no volume carries the label or the
// folder would leave the volume; without the disc the confirmation box then asks whether to
// try again (not from the box itself).
bool OpenExplore(const char* folder);
// The desktop cannot show a folder or a page over a full-screen game: leave full screen for a
// minimized window first (nothing when windowed).
void LeaveFullScreenForShell();
bool SetTitleMenuItem(const char* text, int32_t value);
