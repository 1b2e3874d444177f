// Sound archives and their Ogg Vorbis entries, read the way the loaders read them: the index
// record of an entry from memory and from the file (both must agree), the compressed entry
// into a store with its zeroed slack, then the decode whole into an exactly sized buffer and
// again counting only. The decode must stay inside its buffer, finish, and write as many
// bytes as the counting run counts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/paths.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_index.h"

namespace {

constexpr const char* ARCHIVE_NAME = "data04.odn";
// Decoded buffers are held to this size, so the target stays within its memory limit.
constexpr int32_t MAX_DECODED_BYTES = 4 << 20;

void CheckDecode(const std::vector<uint8_t>& store, int32_t compressedSize, int32_t destinationSize,
                 OggHeaderSearch search) {
    std::vector<uint8_t> destination(static_cast<size_t>(destinationSize));
    OggWholeResult filled{};
    const bool opened = OggDecodeWhole(store.data(), compressedSize,
                                       destination.empty() ? nullptr : destination.data(),
                                       destinationSize, search, &filled);
    OggWholeResult counted{};
    const bool countOpened =
        OggDecodeWhole(store.data(), compressedSize, nullptr, destinationSize, search, &counted);
    FuzzCheck(opened == countOpened, "the counting run opens what the filling run opens");
    if (!opened) {
        return;
    }
    FuzzCheck(filled.written >= 0 && filled.written <= destinationSize,
              "the decode stays inside its buffer");
    FuzzCheck(filled.written == counted.written, "the counting run counts what is written");
    FuzzCheck(filled.channels == counted.channels && filled.rate == counted.rate,
              "both runs read the same headers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUpEngine();
    FuzzResetRun();
    FuzzedDataProvider in(data, size);
    const bool wholeArchive = in.ConsumeBool();
    const OggHeaderSearch search =
        in.ConsumeBool() ? OGG_HEADERS_ANYWHERE : OGG_HEADERS_IN_FIRST_CHUNK;
    const int32_t index = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                           : in.ConsumeIntegralInRange<int32_t>(-1, 16);
    const int32_t wanted = in.ConsumeIntegralInRange<int32_t>(0, MAX_DECODED_BYTES);
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data());

    if (!wholeArchive) {
        // A bare entry, as a loader holds it after the index read.
        const int32_t compressed = static_cast<int32_t>(std::min<size_t>(bytes.size(), 1 << 20));
        std::vector<uint8_t> store(static_cast<size_t>(compressed) + OGG_STORE_SLACK, 0);
        if (compressed > 0) {
            std::memcpy(store.data(), image, static_cast<size_t>(compressed));
        }
        CheckDecode(store, compressed, wanted, search);
        return 0;
    }

    SoundIndexEntry inMemory{};
    const bool found = ReadSoundIndexFromMemory(
        bytes.empty() ? nullptr : image, static_cast<uint32_t>(bytes.size()), index, &inMemory);
    FuzzWriteFile(ARCHIVE_NAME, bytes);
    FILE* file = OpenDataFile(ARCHIVE_NAME, "rb");
    FuzzCheck(file != nullptr, "the archive opens");
    SoundIndexEntry onDisk{};
    const bool foundOnDisk = ReadSoundIndex(file, index, &onDisk);
    FuzzCheck(found == foundOnDisk, "the file and memory index reads find the same entries");
    if (!found) {
        std::fclose(file);
        return 0;
    }
    FuzzCheck(onDisk.start == inMemory.start && onDisk.next == inMemory.next &&
                  onDisk.compressedSize == inMemory.compressedSize &&
                  onDisk.decodedLength == inMemory.decodedLength,
              "the file and memory index reads agree");
    FuzzCheck(inMemory.start <= inMemory.next && inMemory.next <= bytes.size(),
              "an entry lies inside the archive");
    std::vector<uint8_t> store;
    const bool read = ReadSoundEntry(file, inMemory, &store);
    std::fclose(file);
    if (!read) {
        return 0;
    }
    FuzzCheck(store.size() >= inMemory.compressedSize, "the store holds the entry");
    FuzzCheck(std::memcmp(store.data(), image + inMemory.start, inMemory.compressedSize) == 0,
              "the store holds the entry's bytes");
    const int32_t destinationSize =
        static_cast<int32_t>(std::min<uint32_t>(inMemory.decodedLength, MAX_DECODED_BYTES));
    CheckDecode(store, static_cast<int32_t>(inMemory.compressedSize), destinationSize, search);
    return 0;
}
