#pragma once
// Full-screen transitions: the slide (the new picture pushes the old one out), the background
// rule fade and the rule-overlay fade, both in the order a grey rule picture gives.
#include <cstdint>

// One frame of the slide of record 2 into `frame`; the compositor calls it while record 1's
// kind has the slide bit.
bool StepSlideTransition(uint8_t* frame);
// One step of the background rule fade of record 27 (main thread, under the lock).
bool StepRuleFade();
// One step of the rule-overlay fade of parameter record 10 (main thread, under the lock).
bool StepRuleFadeOverlay();
