// The archive index, kinds A and B, over memory images and files: the file and the memory
// search must agree with each other and with a plain reader of the index written here, and
// ReadArchiveItem must return exactly the item's bytes (cut at the buffer for an item that
// runs to the end) or refuse it.
#include <cstring>
#include <vector>

#include "archive/archive_index.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* ARCHIVE_NAME = "data09.odn";

// The eight digit characters of entry k, or false past the data.
bool ModelDigits(const std::string& data, uint64_t k, uint32_t* value, bool* terminator) {
    const uint64_t at = k * INDEX_ENTRY_BYTES + INDEX_DIGITS_AT;
    if (at + INDEX_DIGIT_COUNT > data.size()) {
        return false;
    }
    uint32_t v = 0;
    bool allF = true;
    for (uint32_t i = 0; i < INDEX_DIGIT_COUNT; ++i) {
        const uint8_t c = static_cast<uint8_t>(data[at + i]);
        v = v * 16 + (c < 'a' ? static_cast<uint32_t>(c - '0') : c - 'a' + 10u);
        allF = allF && c == 'f';
    }
    *value = v;
    *terminator = allF;
    return true;
}

// Item n as the index describes it: starts at entry n's offset, ends at entry n + 1's; kind A
// counts both from past the first terminator after entry n. An end of "ffffffff" (kind A), or
// one past the data or before the start, runs to the end of the data; a start past the data
// is no item.
bool ModelLocate(const std::string& data, ArchiveKind kind, uint32_t n, ArchiveItem* item) {
    uint32_t start = 0, end = 0;
    bool term = false;
    if (!ModelDigits(data, n, &start, &term) || !ModelDigits(data, uint64_t{n} + 1, &end, &term)) {
        return false;
    }
    uint64_t base = 0;
    if (kind == ARCHIVE_KIND_A) {
        uint64_t k = uint64_t{n} + 1;
        uint32_t ignored = 0;
        while (!term) {
            if (!ModelDigits(data, ++k, &ignored, &term)) {
                return false;
            }
        }
        base = (k + 1) * INDEX_ENTRY_BYTES;
    }
    item->start = base + start;
    if (item->start > data.size()) {
        return false;
    }
    const bool last = kind == ARCHIVE_KIND_A && end == INDEX_TERMINATOR_OFFSET;
    item->clipped = !last && (base + end < item->start || base + end > data.size());
    item->toEnd = last || item->clipped;
    item->end = item->toEnd ? data.size() : base + end;
    return true;
}

bool SameItem(const ArchiveItem& a, const ArchiveItem& b) {
    return a.start == b.start && a.end == b.end && a.toEnd == b.toEnd && a.clipped == b.clipped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const ArchiveKind kind = in.ConsumeBool() ? ARCHIVE_KIND_B : ARCHIVE_KIND_A;
    const int32_t n = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                       : in.ConsumeIntegralInRange<int32_t>(-1, 40);
    const size_t capacity = in.ConsumeIntegralInRange<size_t>(0, size + 64);
    const std::string image = in.ConsumeRemainingBytesAsString();
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());

    ArchiveItem memory{}, model{};
    const bool inMemory = n >= 0 && LocateMemoryItem(image.empty() ? nullptr : bytes, image.size(),
                                                     kind, static_cast<uint32_t>(n), &memory);
    const bool inModel = n >= 0 && ModelLocate(image, kind, static_cast<uint32_t>(n), &model);
    FuzzCheck(inMemory == inModel, "the memory search and the model find the same items");
    FuzzCheck(!inMemory || SameItem(memory, model), "the memory search and the model agree");

    FuzzWriteFile(ARCHIVE_NAME, image);
    if (n >= 0) {
        FILE* file = OpenDataFile(ARCHIVE_NAME, "rb");
        FuzzCheck(file != nullptr, "the archive opens");
        ArchiveItem onDisk{};
        const uint64_t fileSize = ArchiveFileSize(file);
        FuzzCheck(fileSize == image.size(), "the file size is the image size");
        const bool inFile =
            LocateArchiveItem(file, fileSize, kind, static_cast<uint32_t>(n), &onDisk);
        std::fclose(file);
        FuzzCheck(inFile == inMemory, "the file and memory searches find the same items");
        FuzzCheck(!inFile || SameItem(onDisk, memory), "the file and memory searches agree");
    }

    // An exactly sized buffer, so a write past capacity is caught.
    std::vector<uint8_t> buffer(capacity);
    uint8_t spare = 0;
    size_t length = 1;
    const ArchiveReadResult read = ReadArchiveItem(
        ARCHIVE_NAME, kind, n, capacity == 0 ? &spare : buffer.data(), capacity, &length);
    FuzzCheck(read != ARCHIVE_NOT_OPENED, "the archive opens by name");
    if (read == ARCHIVE_READ_OK) {
        FuzzCheck(inModel, "only a listed item is read");
        const uint64_t want = model.end - model.start;
        FuzzCheck(length == want || (model.toEnd && want > capacity && length == capacity),
                  "the read length is the item's (or the buffer's for an item to the end)");
        FuzzCheck(length == 0 || std::memcmp(buffer.data(), bytes + model.start, length) == 0,
                  "the read bytes are the item's");
    } else {
        FuzzCheck(length == 0, "a refused item reads nothing");
        FuzzCheck(!inModel || (model.end - model.start > capacity && !model.toEnd),
                  "only an unlisted or too long item is refused");
    }
    return 0;
}
