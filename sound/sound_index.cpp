/*
 * Turns an entry number into the byte range of its compressed sound and reads that range. Both
 * index readers, one over memory and one over a file, hand two neighbouring records to the same
 * check, because an entry ends where the next one starts. ReadSoundEntry then uses the range that
 * passed without checking it again.
 */
#include "sound/sound_index.h"

#include "platform/audio.h"
#include "sound/ogg_decoder.h"

namespace {

// Eight hexadecimal digits; a byte below 'a' counts as a decimal digit.
uint32_t ReadHex8(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        const uint32_t c = p[i];
        // The first digit weighs most: "0000001f" gives 1 * 16 + 15 = 31.
        v = v * 16u + (c < 'a' ? c - '0' : c - 'a' + 10u);
    }
    return v;
}

bool Check(uint64_t fileSize, int32_t index, const uint8_t* records, SoundIndexEntry* entry) {
    SoundIndexEntry e;
    e.start = ReadHex8(records + 8);
    e.decodedLength = ReadHex8(records + 16);
    e.next = ReadHex8(records + SOUND_INDEX_RECORD_BYTES + 8);
    // A sound may not start inside the records up to and including the next one: for index 0 the
    // limit is byte 48, for index 3 byte 120.
    const uint64_t recordsEnd = (static_cast<uint64_t>(index) + 2) * SOUND_INDEX_RECORD_BYTES;
    // The order matters: start <= next is settled before the subtraction, which could wrap
    // otherwise. The 16 bytes are the spare room a mono buffer gets on top, and the last test
    // keeps compressed size plus slack within a signed 32-bit int.
    if (e.start < recordsEnd || e.start > e.next || e.next > fileSize ||
        e.decodedLength > AUDIO_BUFFER_MAX_BYTES - 16 ||
        e.next - e.start > static_cast<uint32_t>(0x7FFFFFFF - OGG_STORE_SLACK)) {
        return false;
    }
    e.compressedSize = e.next - e.start;
    *entry = e;
    return true;
}

} // namespace

bool ReadSoundIndexFromMemory(const uint8_t* data, uint32_t size, int32_t index,
                              SoundIndexEntry* entry) {
    if (index < 0 || (static_cast<uint64_t>(index) + 2) * SOUND_INDEX_RECORD_BYTES > size) {
        return false;
    }
    return Check(size, index, data + static_cast<size_t>(index) * SOUND_INDEX_RECORD_BYTES, entry);
}

bool ReadSoundIndex(FILE* file, int32_t index, SoundIndexEntry* entry) {
    if (file == nullptr || index < 0 || std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long fileSize = std::ftell(file);
    const uint64_t at = static_cast<uint64_t>(index) * SOUND_INDEX_RECORD_BYTES;
    if (fileSize < 0 || at + 2 * SOUND_INDEX_RECORD_BYTES > static_cast<uint64_t>(fileSize) ||
        std::fseek(file, static_cast<long>(at), SEEK_SET) != 0) {
        return false;
    }
    uint8_t records[2 * SOUND_INDEX_RECORD_BYTES];
    if (std::fread(records, 1, sizeof records, file) != sizeof records) {
        return false;
    }
    return Check(static_cast<uint64_t>(fileSize), index, records, entry);
}

bool ReadSoundEntry(FILE* file, const SoundIndexEntry& entry, std::vector<uint8_t>* store) {
    store->assign(static_cast<size_t>(entry.compressedSize) + OGG_STORE_SLACK, 0);
    if (std::fseek(file, static_cast<long>(entry.start), SEEK_SET) != 0 ||
        std::fread(store->data(), 1, entry.compressedSize, file) != entry.compressedSize) {
        store->clear();
        return false;
    }
    return true;
}
