#pragma once
// Writers and readers of the 16-byte text-index archives, kind A (offsets from just past a
// terminator entry of eight "f") and kind B (offsets from the start of the file).
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_index.h"

// One 16-byte entry: an 8-byte label (padded with spaces, never read by the engine) and
// eight lower-case hexadecimal digits of the offset.
std::string KitIndexEntry(const std::string& label, uint32_t offset);

struct KitArchiveAOptions {
    // Write the terminator entry (an archive without one is broken, for tests).
    bool terminator = true;
    // Write an extra entry holding the end of the last item before the terminator, so every
    // item has an explicit end (without it the last item runs to the end of the file).
    bool endEntry = false;
};

// Entries 0..N-1 (then the end entry) and the terminator, then the items back to back.
std::string KitBuildArchiveA(const std::vector<std::string>& items,
                             const KitArchiveAOptions& options = {});
// N + 1 entries (the last one holds the end of the last item), then the items.
std::string KitBuildArchiveB(const std::vector<std::string>& items);

// The screen size of the game a kind-B archive is for. Every kind-B item is a colour+alpha
// picture that the engine reads whole into its read buffer of W x H x 4 + 10,000 bytes, and an
// item larger than that buffer is never shown.
struct KitArchiveBOptions {
    int32_t screenWidth = 800;
    int32_t screenHeight = 600;
};
// False, with a message naming the entry and both sizes, when a colour+alpha entry of
// `bytes` does not fit the engine's read buffer at that screen size.
bool KitCheckPictureEntry(const std::string& what, size_t bytes, const KitArchiveBOptions& options,
                          std::string* error);

bool KitWriteArchiveA(const std::string& path, const std::vector<std::string>& items,
                      std::string* error, const KitArchiveAOptions& options = {});
// Refuses (writing nothing) when an item does not fit the engine's read buffer.
bool KitWriteArchiveB(const std::string& path, const std::vector<std::string>& items,
                      std::string* error, const KitArchiveBOptions& options = {});

// The items of an archive, read through the engine's own index reader. Kind A: every entry
// before the terminator (an end entry reads as one more, empty item); kind B: the entries before
// the first item, less the closing one.
bool KitReadArchive(const std::string& bytes, ArchiveKind kind, std::vector<std::string>* items,
                    std::string* error);

bool KitWriteFile(const std::string& path, const std::string& bytes, std::string* error);
bool KitReadFile(const std::string& path, std::string* bytes, std::string* error);
