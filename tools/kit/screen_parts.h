#pragma once
// Screen parts drawn into one screen-size picture (the option and save screens' parts): raised
// buttons with a label, round slider knobs, a strip of the digits 0 to 9, and bare labels.
// Source form, one part a word:
//   button:X,Y,W,H,R,G,B[,LABEL]   a raised button, its label white at the centre
//   knob:X,Y,W,H,R,G,B             a round knob filling its box, lit from the top left
//   digits:X,Y,W,H,R,G,B           ten cells of W x H from X, "0" to "9", on a clear ground
//   label:X,Y,W,H,R,G,B,LABEL      the label alone in the colour, centred in its box
//   box:X,Y,W,H,R,G,B,A            a plain box at opacity A (a look laid over another)
// Labels use capitals, digits, "<" and ">"; "_" stands for a space. Later parts lie on top.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/picture_codec.h"

enum KitScreenPartKind { PART_BUTTON, PART_KNOB, PART_DIGITS, PART_LABEL, PART_BOX };

struct KitScreenPart {
    KitScreenPartKind kind = PART_BUTTON;
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint8_t r = 0, g = 0, b = 0;
    uint8_t alpha = 255; // boxes only
    std::string label;
};

// One source word to a part; false (with the reason) when it is not one.
bool KitParseScreenPart(const std::string& word, KitScreenPart* part, std::string* error);
// The parts drawn into a clear width x height picture.
KitPicture KitDrawScreenParts(int32_t width, int32_t height,
                              const std::vector<KitScreenPart>& parts);
