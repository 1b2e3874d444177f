#pragma once
// The bytes of a save file and the plain values they stand for. Encoding and decoding touch
// nothing but a SaveRecord: gathering it from the game and rebuilding the game from it are
// save/save_files.cpp's business. Every field is written one by one, little-endian, with
// zero padding; no pointer is ever stored.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/window_buttons.h"
#include "platform/clock.h"
#include "render/animation.h"
#include "render/effects.h"
#include "screens/menu_records.h"
#include "shell/game_state.h"
#include "sound/sound_commands.h"

constexpr size_t SAVE_SLOT_BYTES = 159454;
constexpr size_t SAVE_QUICK_BYTES = 11982;
constexpr size_t SAVE_TIME_OFFSET = 10958;
constexpr size_t SAVE_TIME_BYTES = 16;
constexpr size_t SAVE_THUMB_OFFSET = 10974;
constexpr int32_t THUMB_WIDTH = 256;
constexpr int32_t THUMB_HEIGHT = 192;
constexpr size_t THUMB_BYTES = static_cast<size_t>(THUMB_WIDTH) * THUMB_HEIGHT * 3;
// Largest command count the two-byte count holds.
constexpr int32_t SAVE_COUNT_MAX = 255 * 255 + 254;
constexpr int SAVE_TITLE_SIZE = 50;
constexpr int SAVE_TITLE_HEAD = 30;
constexpr int SAVE_FLAG_COUNT = 100;
constexpr int SAVE_COUNTER_COUNT = 100;
constexpr int SAVE_RANDOM_SEQUENCE_SIZE = 100;
constexpr int SAVE_CHARA_RECORDS = 6;
constexpr int SAVE_CHARA_TIMING_BYTES = 192;
// The window record's kind carries this bit while the window option is shown.
constexpr int32_t SAVE_WINDOW_OPTION_BIT = 0x10;

// The local time of a save, as the slot list shows it.
using SaveTime = LocalTime;

// The movie scene's loop as saved: its loop-back position is an offset into the scenario
// image (0: none).
struct SavedMovieLoop {
    uint8_t active;
    int32_t scriptNumber;
    int32_t commandCounter;
    int32_t frameCounter;
    int32_t frameLimit;
    int32_t repeatLimit;
    int32_t repeats;
    int32_t framesInPass;
    int32_t framesPerPass;
    int32_t loopBackOffset;
    int32_t returnFrame;
};

// Everything a save file holds, as plain values. Flags, counters and title bytes are kept
// as the bytes they were before masking.
struct SaveRecord {
    uint8_t gameMode;
    uint8_t flags[SAVE_FLAG_COUNT];
    uint8_t counters[SAVE_COUNTER_COUNT];
    uint8_t scriptByte; // the low byte of the script number
    int32_t commandCount;
    uint8_t titleByte48;
    uint8_t titleHead[SAVE_TITLE_HEAD];
    int32_t background;
    uint8_t systemPicture;
    EffectSlot window;
    EffectSlot drawSlots[2];
    EffectSlot pictureMessage;
    ButtonLabel buttonLabels[BUTTON_LABEL_COUNT];
    AnimationSlot animationSlots[ANIMATION_SLOT_COUNT];
    MenuItem menuItems[MENU_ITEM_RECORDS];
    MenuObject menuObjects[MENU_OBJECT_COUNT];
    uint8_t bgm;
    uint8_t nameId;
    uint8_t menuSection;
    int32_t messageIndex;
    uint8_t voice;
    uint8_t voiceRewind;
    uint8_t windowBar; // bar type x 2 + bar kind
    SaveTime time;
    uint8_t thumbnail[THUMB_BYTES];
    uint8_t title[SAVE_TITLE_SIZE];
    int32_t scriptNumber;
    SavedMovieLoop movieLoop;
    uint8_t randomSequence[SAVE_RANDOM_SEQUENCE_SIZE];
    PartsAnimationCounters partsCounters[PARTS_ANIMATION_COUNT];
    RandomSeList randomSeList;
    EffectSlot objParts;
    EffectSlot windowEx;
    EffectSlot textReveal;
    EffectSlot freeSprite; // unmasked
    WindowButton namePosition;
    EffectSlot charaRecords[SAVE_CHARA_RECORDS];
    int32_t charaCounters[5][3];
    uint8_t charaTiming[SAVE_CHARA_TIMING_BYTES];
    int32_t charaPhases[3];
    uint8_t fontPositionSet;
    int32_t fontX;
    int32_t fontY;
};

// The file of a record: with the time and the thumbnail (a slot) or without (quick, auto).
// False, with `out` untouched, when a value cannot be stored (a b255 value outside 0..65,279).
bool EncodeSave(const SaveRecord& record, bool slotFile, std::vector<uint8_t>* out);
// The record of a file's bytes: false when the size is neither file's or a two-byte value
// is not one EncodeSave writes. `slotFile` tells which kind it was.
bool DecodeSave(const uint8_t* data, size_t size, SaveRecord* record, bool* slotFile);
