#pragma once
// The index of a sound archive: 24-byte text records, record k holding the offset of entry k
// and the length of its decoded 16-bit PCM. Entry k runs to the offset of record k + 1.
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr uint32_t SOUND_INDEX_RECORD_BYTES = 24;

struct SoundIndexEntry {
    uint32_t start = 0;
    uint32_t next = 0;
    uint32_t compressedSize = 0;
    uint32_t decodedLength = 0;
};

// Entry `index` of the archive in `data`. False unless record k + 1 exists and lies before
// the data, start <= next <= file size and the decoded length fits a buffer.
bool ReadSoundIndexFromMemory(const uint8_t* data, uint32_t size, int32_t index,
                              SoundIndexEntry* entry);
bool ReadSoundIndex(FILE* file, int32_t index, SoundIndexEntry* entry);
// The compressed entry into a store of its size plus zeroed slack; false on a short read.
bool ReadSoundEntry(FILE* file, const SoundIndexEntry& entry, std::vector<uint8_t>* store);
