#pragma once
// Hover dispatch: once a frame the pointer is polled and stored for the clicks, and what lies
// under it lights: the message window's buttons, the answers of a choice, the menu entries,
// and the screens through their own hover routines.
#include <cstdint>

#include "input/click_dispatch.h"
#include "render/effects.h"

// The pointer in window coordinates as the last hover polled it.
extern int32_t g_PointerX;
extern int32_t g_PointerY;
// The last menu entry or answer under the pointer (-1 none): the hover sound plays when it
// changes.
extern int32_t g_LastHoverItem;
// The lit window button (and the skip indicator): x, y, source x, source y, w, h, alpha in
// the level field, on in the kind field. Written without the lock: every field goes through
// StoreField, and the compositor reads them with LoadField.
inline EffectSlot& g_HoverHighlight = g_EffectSlots[FX_HOVER];

// Always true.
bool UpdateHover();

// The screens' own hover routines, at game coordinates (a null routine: the screen has no
// hover yet).
constexpr int SCREEN_HOVER_COUNT = 12;
extern ScreenClickEntry g_ScreenHoverTable[SCREEN_HOVER_COUNT];
