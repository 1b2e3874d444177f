#pragma once
// The effect engine: advances the active effect record by elapsed time, and finishes it at
// once for a click or for skipping.
#include <cstdint>

struct EffectSlot;

// Steps the active effect once a frame: 0 when none is active, 1 while it runs (or ended in
// a way that lets the frame go on), 2 when it ended this frame or for kinds that hold the
// frame tick while they wait (the tick then skips the overlays).
int32_t UpdateEffect();
// A click while the message is revealed or an effect runs: finishes it. True when there was
// something to finish.
bool CompleteEffectOnClick();
// Skip mode and the instant-effects option: finishes the running effect, except the text
// reveal, which skipping does not shorten.
bool CompleteEffectOnSkip();
// A click in the window-fade text mode: shows the whole text and ends the window and text
// fades. Always true.
bool CompleteTextReveal();
// Ends the pending body change of records 46 and 47: the prepared set goes into its layer
// with the change's rectangles (a change naming no layer is dropped); the script resumes.
void CommitCharaChange();
// One step of a plain fade of any record (bit 0x2 in, 0x4 out). Always true.
bool FadeRecord(EffectSlot& slot);
// The free-sprite fade (g_ActiveEffect 100). Always true.
bool UpdateFreeSpriteFade();
