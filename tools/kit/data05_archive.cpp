/*
 * Computes where raw frames can start behind an archive, appends them there and lists them again.
 * A frame is found by its number times the frame size, so the archive's length is rounded up to
 * whole frames both when writing and when listing. For listing, that length is recovered from the
 * archive's own index: the sound index is tried first, the picture index only when no sound entry
 * reads.
 */
#include "tools/kit/data05_archive.h"

#include <algorithm>
#include <cstdio>

#include "sound/sound_index.h"
#include "tools/kit/archive_writer.h"

int32_t KitFirstRawFrame(size_t contentBytes, size_t frameBytes) {
    // Without a frame size there is nothing to divide by, so the answer is frame 0.
    if (frameBytes == 0) {
        return 0;
    }
    // Rounds up: with frames of 12 bytes, 25 bytes of content give (25 + 11) / 12 = 3, 24 bytes
    // give 2, and empty content gives 0.
    return static_cast<int32_t>((contentBytes + frameBytes - 1) / frameBytes);
}

std::string KitAppendRawFrames(const std::string& content, const std::vector<std::string>& frames,
                               size_t frameBytes, int32_t* first) {
    const int32_t at = KitFirstRawFrame(content.size(), frameBytes);
    std::string out = content;
    // For a frame size above zero this only ever lengthens the string: 25 bytes of content with
    // 12-byte frames grow to 36, the offset of frame 3.
    out.resize(static_cast<size_t>(at) * frameBytes, '\0');
    for (const std::string& frame : frames) {
        // Each frame is brought to exactly one frame's length, short ones filled with zeros and
        // long ones cut, so that later frames stay on whole multiples.
        std::string whole = frame;
        whole.resize(frameBytes, '\0');
        out += whole;
    }
    if (first != nullptr) {
        *first = at;
    }
    return out;
}

namespace {

// The end of a kind-B picture archive: its index (entries and the closing one) and items.
size_t PictureArchiveEnd(const std::string& bytes, int32_t* entries) {
    std::vector<std::string> items;
    std::string error;
    if (!KitReadArchive(bytes, ARCHIVE_KIND_B, &items, &error) || items.empty()) {
        return 0;
    }
    // An index entry takes 16 bytes and one closing entry follows the last, with the items
    // straight after. Three items of 100 bytes end at 4 * 16 + 300 = 364.
    size_t end = (items.size() + 1) * 16;
    for (const std::string& item : items) {
        end += item.size();
    }
    *entries = static_cast<int32_t>(items.size());
    return end <= bytes.size() ? end : 0;
}

size_t SoundArchiveEnd(const std::string& bytes, int32_t* entries) {
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The index reader takes a 32-bit size, so a longer file is presented as UINT32_MAX bytes
    // instead of a wrapped, smaller number.
    const uint32_t size = static_cast<uint32_t>(std::min<size_t>(bytes.size(), UINT32_MAX));
    size_t end = 0;
    int32_t k = 0;
    SoundIndexEntry entry;
    // The index is walked until the reader refuses an entry; k is then the number of entries, and
    // 0 means this is no sound archive.
    while (ReadSoundIndexFromMemory(data, size, k, &entry)) {
        // The largest end counts, so the entries need not lie in index order. The sum is made in
        // size_t, where two 32-bit values cannot overflow on a 64-bit build.
        end = std::max<size_t>(end, static_cast<size_t>(entry.start) + entry.compressedSize);
        ++k;
    }
    *entries = k;
    return end;
}

} // namespace

size_t KitData05ContentBytes(const std::string& bytes) {
    int32_t entries = 0;
    if (const size_t end = SoundArchiveEnd(bytes, &entries); entries > 0) {
        return end;
    }
    return PictureArchiveEnd(bytes, &entries);
}

bool KitListData05(const std::string& bytes, int32_t width, int32_t height, std::string* report,
                   std::string* error) {
    if (width <= 0 || height <= 0) {
        *error = "the screen size must be positive";
        return false;
    }
    // At 800 x 600 a frame is 1,440,000 bytes.
    const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    int32_t sounds = 0;
    int32_t sprites = 0;
    const size_t soundEnd = SoundArchiveEnd(bytes, &sounds);
    // Skipping the picture index once sounds were found keeps sprites at 0, so the report
    // describes just one kind of content.
    const size_t pictureEnd = sounds > 0 ? 0 : PictureArchiveEnd(bytes, &sprites);
    const size_t content = sounds > 0 ? soundEnd : pictureEnd;
    char line[160];
    if (sounds > 0) {
        std::snprintf(line, sizeof line, "music entries=%d end=%zu\n", static_cast<int>(sounds),
                      content);
    } else if (sprites > 0) {
        std::snprintf(line, sizeof line, "sprites %d..%d end=%zu\n", 1502,
                      static_cast<int>(1502 + sprites - 1), content);
    } else {
        std::snprintf(line, sizeof line, "no index: raw frames only\n");
    }
    *report = line;
    // Only whole frames count; a tail shorter than a frame is not listed.
    const size_t frames = bytes.size() / frameBytes;
    // Starts at the first frame clear of the content. With a content end of 0 that is frame 0, so
    // the whole file is listed as raw frames.
    for (size_t n = static_cast<size_t>(KitFirstRawFrame(content, frameBytes)); n < frames; ++n) {
        std::snprintf(line, sizeof line, "raw %zu offset=%zu\n", n, n * frameBytes);
        *report += line;
    }
    return true;
}
