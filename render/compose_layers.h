#pragma once
// Layers and screens that the compositor calls but that other parts of the renderer draw.
// Each is a weak reference: until its owner links a definition, the call is skipped and the
// step draws nothing (its records stay empty until then too). A weak reference does not pull
// a definition out of the engine library by itself, so when an owner lands, its header
// replaces the declaration here and the compositor calls it directly.
#include <cstdint>

#include "render/effects.h"

#define HANAMI_WEAK __attribute__((weak))

// Scene layers.
HANAMI_WEAK bool DrawCharaLayers(); // false: character mode off, the draw slots are drawn
HANAMI_WEAK bool StepPartsAnimation(EffectSlot& record, int32_t slot, uint8_t* picture,
                                    uint8_t* mask);
// Frame sequences: decodes frame `frame` and returns the next frame number (0: clip ended).
HANAMI_WEAK int32_t DecodeSequenceFrame(uint8_t* destination, int32_t frame);
HANAMI_WEAK bool CountMovieLoopRepeat();
HANAMI_WEAK bool OpenSequenceClip(int32_t clip, const char* fileName);

// The choice panel and its animation, drawn after the menu pages.
HANAMI_WEAK bool DrawChoiceLayers();

// Screens of the modes 50 and above.
HANAMI_WEAK bool DrawOptionScreen();
HANAMI_WEAK bool DrawSaveScreen();
HANAMI_WEAK bool DrawChartScreen();
HANAMI_WEAK bool DrawFullLog();
HANAMI_WEAK bool DrawModeEx();
HANAMI_WEAK bool DrawSelectWindow();
HANAMI_WEAK bool DrawCustomMenu();
HANAMI_WEAK bool DrawRChart();
HANAMI_WEAK bool DrawConfirmBox();
