#include "archive/archive_index.h"

#include "platform/paths.h"

uint32_t ConvertIndexDigits(const uint8_t* digits) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < INDEX_DIGIT_COUNT; ++i) {
        const uint8_t c = digits[i];
        const uint32_t digit = c < 'a' ? static_cast<uint32_t>(c - '0') : c - 'a' + 10u;
        v = v * 16 + digit;
    }
    return v;
}

bool IsIndexTerminator(const uint8_t* digits) {
    for (uint32_t i = 0; i < INDEX_DIGIT_COUNT; ++i) {
        if (digits[i] != 'f') {
            return false;
        }
    }
    return true;
}

namespace {

// The search shared by files and images. readDigits(position, out) fills the eight digit
// characters of the entry that starts at position, false past the end of the data.
template <typename ReadDigits>
bool Locate(uint64_t size, ArchiveKind kind, uint32_t n, ArchiveItem* item, ReadDigits readDigits) {
    uint8_t digits[INDEX_DIGIT_COUNT];
    const uint64_t entry = static_cast<uint64_t>(n) * INDEX_ENTRY_BYTES;
    if (!readDigits(entry, digits)) {
        return false;
    }
    const uint32_t startOffset = ConvertIndexDigits(digits);
    uint64_t next = entry + INDEX_ENTRY_BYTES;
    if (!readDigits(next, digits)) {
        return false;
    }
    const uint32_t endOffset = ConvertIndexDigits(digits);
    uint64_t base = 0;
    if (kind == ARCHIVE_KIND_A) {
        // The terminator is looked for from entry n + 1 on; an index without one ends the
        // search at the end of the data.
        while (!IsIndexTerminator(digits)) {
            next += INDEX_ENTRY_BYTES;
            if (!readDigits(next, digits)) {
                return false;
            }
        }
        base = next + INDEX_ENTRY_BYTES;
    }
    item->start = base + startOffset;
    if (item->start > size) {
        return false;
    }
    // An end past the data or before the start tells nothing: the item then runs to the end
    // of the data, like the one before the kind-A terminator.
    const bool last = kind == ARCHIVE_KIND_A && endOffset == INDEX_TERMINATOR_OFFSET;
    const uint64_t end = base + endOffset;
    item->clipped = !last && (end < item->start || end > size);
    item->toEnd = last || item->clipped;
    item->end = item->toEnd ? size : end;
    return true;
}

} // namespace

bool LocateArchiveItem(FILE* file, uint64_t fileSize, ArchiveKind kind, uint32_t n,
                       ArchiveItem* item) {
    return Locate(fileSize, kind, n, item, [&](uint64_t position, uint8_t* digits) {
        const uint64_t at = position + INDEX_DIGITS_AT;
        if (at + INDEX_DIGIT_COUNT > fileSize || at > static_cast<uint64_t>(LONG_MAX)) {
            return false;
        }
        return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(digits, 1, INDEX_DIGIT_COUNT, file) == INDEX_DIGIT_COUNT;
    });
}

bool LocateMemoryItem(const uint8_t* image, size_t size, ArchiveKind kind, uint32_t n,
                      ArchiveItem* item) {
    return Locate(size, kind, n, item, [&](uint64_t position, uint8_t* digits) {
        const uint64_t at = position + INDEX_DIGITS_AT;
        if (image == nullptr || at + INDEX_DIGIT_COUNT > size) {
            return false;
        }
        for (uint32_t i = 0; i < INDEX_DIGIT_COUNT; ++i) {
            digits[i] = image[at + i];
        }
        return true;
    });
}

uint64_t ArchiveFileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

ArchiveReadResult ReadArchiveItem(const char* name, ArchiveKind kind, int32_t n, uint8_t* buffer,
                                  size_t capacity, size_t* length) {
    *length = 0;
    FILE* file = OpenDataFile(name, "rb");
    if (file == nullptr) {
        return ARCHIVE_NOT_OPENED;
    }
    ArchiveReadResult result = ARCHIVE_BAD_ITEM;
    ArchiveItem item{};
    const uint64_t size = ArchiveFileSize(file);
    if (n >= 0 && buffer != nullptr &&
        LocateArchiveItem(file, size, kind, static_cast<uint32_t>(n), &item)) {
        uint64_t bytes = item.end - item.start;
        if (bytes > capacity && item.toEnd) {
            bytes = capacity;
        }
        // A read that comes up short gives what it got.
        if (bytes <= capacity && std::fseek(file, static_cast<long>(item.start), SEEK_SET) == 0) {
            *length = std::fread(buffer, 1, bytes, file);
            result = ARCHIVE_READ_OK;
        }
    }
    std::fclose(file);
    return result;
}
