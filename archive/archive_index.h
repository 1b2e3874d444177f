#pragma once
// The 16-byte text index at the head of the ".odn" archives. Entry n is 16 bytes at 16 x n:
// bytes 0..7 are never read, bytes 8..15 are eight lower-case hexadecimal digits of an
// offset. Kind A: a terminator entry of eight "f" follows the entries and offsets count from
// just past it; kind B: offsets count from the start of the file. Item n ends where item
// n + 1 begins. Nothing is cached: each request reads the digits it needs.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t INDEX_ENTRY_BYTES = 16;
constexpr uint32_t INDEX_DIGITS_AT = 8;
constexpr uint32_t INDEX_DIGIT_COUNT = 8;
constexpr uint32_t INDEX_TERMINATOR_OFFSET = 0xFFFFFFFFu;

enum ArchiveKind { ARCHIVE_KIND_A = 0, ARCHIVE_KIND_B = 1 };

// Each character c counts as c - '0' below 'a', else c - 'a' + 10; v = v * 16 + digit.
// Nothing is checked: an upper-case letter reads as 17..22.
uint32_t ConvertIndexDigits(const uint8_t* digits);
// The eight characters as stored are all 'f'.
bool IsIndexTerminator(const uint8_t* digits);

// Where an item lies: bytes [start, end) of the file or image. toEnd: the item runs to the end
// of the data, because the kind-A terminator follows it or because its stored end lies past
// the data or before its start (clipped); a reader then bounds it by its buffer.
struct ArchiveItem {
    uint64_t start;
    uint64_t end;
    bool toEnd;
    bool clipped;
};

// Finds item n. False when the index ends first (a kind-A index without a terminator, an
// entry beyond the data) or when the item starts past the end of the data.
bool LocateArchiveItem(FILE* file, uint64_t fileSize, ArchiveKind kind, uint32_t n,
                       ArchiveItem* item);
bool LocateMemoryItem(const uint8_t* image, size_t size, ArchiveKind kind, uint32_t n,
                      ArchiveItem* item);

// Size of an open file (its position is left at the start).
uint64_t ArchiveFileSize(FILE* file);

enum ArchiveReadResult {
    ARCHIVE_READ_OK = 0,
    ARCHIVE_NOT_OPENED = 1, // the file is missing: the caller shows its error box
    ARCHIVE_BAD_ITEM = 2,   // no such item, an item past the file, longer than the buffer
};

// Opens the data file `name`, reads item n into buffer (at most capacity bytes), closes it.
// An item longer than capacity is refused, except one that runs to the end of the file (see
// ArchiveItem), which is read as far as the buffer goes. *length receives the bytes read,
// fewer than the item's when the read comes up short.
ArchiveReadResult ReadArchiveItem(const char* name, ArchiveKind kind, int32_t n, uint8_t* buffer,
                                  size_t capacity, size_t* length);
