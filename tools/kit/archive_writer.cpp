/*
 * Packs byte strings into index archives, unpacks them again, and moves whole files between disk
 * and memory. The builders grow two strings side by side, index and data, and join them at the
 * end. The archive writers build everything in memory before KitWriteFile opens the output, and
 * kind B first puts its items through KitCheckPictureEntry. KitReadArchive works out the number of
 * entries from the index itself, since neither layout stores a count, and then cuts the items out.
 * Failures come back as false with a message in *error.
 */
#include "tools/kit/archive_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "render/layers.h"

std::string KitIndexEntry(const std::string& label, uint32_t offset) {
    char text[INDEX_ENTRY_BYTES + 1];
    // The format cuts a long label to 8 characters and pads a short one, so the entry length is
    // fixed: label "2" with offset 300 gives "2", seven spaces and "0000012c".
    std::snprintf(text, sizeof text, "%-8.8s%08x", label.c_str(), offset);
    return std::string(text, INDEX_ENTRY_BYTES);
}

namespace {

std::string Label(size_t n) {
    return std::to_string(n);
}

} // namespace

std::string KitBuildArchiveA(const std::vector<std::string>& items,
                             const KitArchiveAOptions& options) {
    std::string index;
    std::string data;
    for (size_t n = 0; n < items.size(); ++n) {
        // Read before the append, data.size() is the start of item n: items of 5 and 3 bytes get 0
        // and 5, and an end entry gets 8.
        index += KitIndexEntry(Label(n), static_cast<uint32_t>(data.size()));
        data += items[n];
    }
    if (options.endEntry) {
        index += KitIndexEntry("end", static_cast<uint32_t>(data.size()));
    }
    if (options.terminator) {
        index += std::string(8, ' ') + std::string(8, 'f');
    }
    return index + data;
}

std::string KitBuildArchiveB(const std::vector<std::string>& items) {
    // Offsets count the index too, so its length must be known before the first entry is written.
    // Items of 5 and 3 bytes need 3 entries, 48 bytes, and get offsets 48 and 53, with 56 closing.
    const size_t indexBytes = (items.size() + 1) * INDEX_ENTRY_BYTES;
    std::string index;
    std::string data;
    for (size_t n = 0; n < items.size(); ++n) {
        index += KitIndexEntry(Label(n), static_cast<uint32_t>(indexBytes + data.size()));
        data += items[n];
    }
    index += KitIndexEntry("end", static_cast<uint32_t>(indexBytes + data.size()));
    return index + data;
}

bool KitWriteFile(const std::string& path, const std::string& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and write does nothing, so this one test
    // reports that case too.
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool KitReadFile(const std::string& path, std::string* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::stringstream s;
    // An empty file inserts nothing and sets the fail bit of s only; the result is then an empty
    // string and true.
    s << in.rdbuf();
    *bytes = s.str();
    return true;
}

bool KitWriteArchiveA(const std::string& path, const std::vector<std::string>& items,
                      std::string* error, const KitArchiveAOptions& options) {
    return KitWriteFile(path, KitBuildArchiveA(items, options), error);
}

bool KitCheckPictureEntry(const std::string& what, size_t bytes, const KitArchiveBOptions& options,
                          std::string* error) {
    const int32_t w = options.screenWidth;
    const int32_t h = options.screenHeight;
    if (w <= 0 || h <= 0) {
        *error = "the screen size must be positive";
        return false;
    }
    const size_t limit = WideLayerBytes(w, h);
    // An entry of exactly the limit passes. By the formula in the message, 800 x 600 allows
    // 1,930,000 bytes.
    if (bytes <= limit) {
        return true;
    }
    *error = what + " is " + std::to_string(bytes) + " bytes, more than the " +
             std::to_string(limit) + " bytes the engine reads for a picture at " +
             std::to_string(w) + " x " + std::to_string(h) +
             " (W x H x 4 + 10000); it would never be shown";
    return false;
}

bool KitWriteArchiveB(const std::string& path, const std::vector<std::string>& items,
                      std::string* error, const KitArchiveBOptions& options) {
    // All items are checked before the file is opened, because opening truncates it; a refusal
    // leaves an existing archive as it was.
    for (size_t n = 0; n < items.size(); ++n) {
        if (!KitCheckPictureEntry(path + " entry " + std::to_string(n), items[n].size(), options,
                                  error)) {
            return false;
        }
    }
    return KitWriteFile(path, KitBuildArchiveB(items), error);
}

bool KitReadArchive(const std::string& bytes, ArchiveKind kind, std::vector<std::string>* items,
                    std::string* error) {
    items->clear();
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t count = 0;
    if (kind == ARCHIVE_KIND_A) {
        for (;; ++count) {
            const size_t at = count * INDEX_ENTRY_BYTES + INDEX_DIGITS_AT;
            // The bounds test must come before the digits are looked at, or an index without a
            // terminator would be read past the end.
            if (at + INDEX_DIGIT_COUNT > bytes.size()) {
                *error = "the index has no terminator entry";
                return false;
            }
            if (IsIndexTerminator(image + at)) {
                break;
            }
        }
    } else {
        if (bytes.size() < INDEX_ENTRY_BYTES) {
            *error = "the file is shorter than one index entry";
            return false;
        }
        const uint32_t first = ConvertIndexDigits(image + INDEX_DIGITS_AT);
        // The first item starts right after the index, so its offset gives the index length: 48 /
        // 16 is 3 entries, 2 of them items. The test for 0 below keeps the unsigned count from
        // wrapping.
        count = first / INDEX_ENTRY_BYTES;
        count = count > 0 ? count - 1 : 0;
    }
    for (size_t n = 0; n < count; ++n) {
        ArchiveItem item{};
        // On failure *items still holds the entries read so far, so use it only after true.
        if (!LocateMemoryItem(image, bytes.size(), kind, static_cast<uint32_t>(n), &item) ||
            item.clipped) {
            *error = "entry " + std::to_string(n) + " lies outside the file";
            return false;
        }
        items->push_back(bytes.substr(item.start, item.end - item.start));
    }
    return true;
}
