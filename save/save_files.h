#pragma once
// Save files: the 14 slot files "data\save00.odn" to "data\save13.odn" (with the local time
// and a 256 x 192 thumbnail), the quick save "data\save99.odn" and the auto save
// "data\Auto.odn". A file is built whole in memory and written by WriteDataFileAtomic, so a
// failed save leaves the old file as it was. A load checks the whole file before it changes
// anything.
#include <cstdint>
#include <cstdio>

#include "save/save_codec.h"

constexpr int32_t SAVE_SLOT_COUNT = 14;
constexpr const char* QUICK_SAVE_FILE = "data\\save99.odn";
constexpr const char* AUTO_SAVE_FILE = "data\\Auto.odn";

// The time of each slot's save as last read from its file.
extern SaveTime g_SlotTimes[SAVE_SLOT_COUNT];

// Called with each file a save writes or a load reads and whether it went through (the
// headless player traces them); null by default.
using SaveFileHook = void (*)(bool save, const char* name, bool ok);
extern SaveFileHook g_SaveFileHook;

// "data\save%.2d.odn" of a slot 0..13; false (and `name` empty) for any other slot.
bool SlotFileName(int32_t slot, char (&name)[32]);

// Writes the game in progress into slot 0..13 with the time and a thumbnail. False when the
// slot is outside 0..13, a value cannot be stored (a command count above 65,279) or the file
// cannot be written; the failure is logged to stderr and the old file is kept.
bool SaveSlot(int32_t slot);
// The same without the time and the thumbnail (quick and auto saves).
bool SaveToPath(const char* path);
// Reads a slot file back into the game and winds the script to the saved command; false,
// with nothing changed, when the slot is outside 0..13 or the file fails CheckSaveFile. The
// caller holds g_StateLock and sets g_GameMode from g_ReturnMode.
bool LoadSlot(int32_t slot);
// The same for a quick save.
bool LoadFromPath(const char* path);

// Reads the file `name` whole and checks it: exact size of a slot file (`slotFile`) or of a
// quick save, every two-byte value and padding as the writer writes them, picture words 0,
// indices and sizes inside their tables, the movie loop-back inside the scenario image, the
// free sprite inside its buffers. The decoded record goes to `record` when it is not null.
bool CheckSaveFile(const char* name, bool slotFile, SaveRecord* record);
// The same over bytes in memory.
bool CheckSaveBytes(const uint8_t* data, size_t size, bool slotFile, SaveRecord* record);

// Reads 16 bytes at the file's position into g_SlotTimes[slot]; false (nothing changed) for a
// slot outside 0..13 or a short read.
bool ReadSaveTime(FILE* file, int32_t slot);
// g_SlotTimes[slot] from the slot's file; nothing when it cannot be opened.
void ReadSlotTime(int32_t slot);
// The slot's thumbnail into g_ThumbImage (the first int32 of g_ThumbMask becomes -1), under
// g_StateLock. False, with the thumbnail zeroed, when the file is missing or short.
bool LoadSlotThumbnail(int32_t slot);
// The time and the thumbnail of a slot save: GetLocalTime, then under g_StateLock the screen
// composed again and reduced.
bool WriteSaveStamp(SaveRecord* record);
// Reduces the picture in g_DibBits (W x H x 3, bottom row first) to the 256 x 192 thumbnail.
bool WriteThumbnail(uint8_t* thumbnail);
// The date label of a slot from g_SlotTimes laid into `mask` over `image` filled with the
// label colour (both g_LayerWidth x 128 pixels at least), its cell count into the text
// reveal's p5, then LoadSlotThumbnail. True.
bool BuildSlotLabel(int32_t slot, uint8_t* image, uint8_t* mask);
// The label text of a time (Shift-JIS with "/s" and "/r"), for BuildSlotLabel and tests.
void FormatSlotLabel(const SaveTime& time, char (&text)[64]);

// The OK path of a slot load: when the slot's file passes CheckSaveFile, the load fade
// starts (the load itself runs at its end). False, with nothing changed, otherwise.
bool StartSlotLoad(int32_t slot);
// The confirmed quick load: the same for the quick save, with the quick-load fade.
bool StartQuickLoad();
