#pragma once
// Ogg Vorbis from memory into 16-bit PCM, one Ogg page per call. Each copy (music, voice,
// the five ambient channels, the five effect decoders) is one OggMemoryDecoder record; the
// music copy may read its headers from any number of 4096-byte chunks, the others need all
// three headers in the first chunk.
#include <cstdint>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

constexpr int32_t OGG_CHUNK_BYTES = 4096;
constexpr int32_t OGG_STAGING_SAMPLES = 4096;
// A compressed store holds the entry and this much zeroed slack behind it.
constexpr int32_t OGG_STORE_SLACK = 8192;

enum OggHeaderSearch {
    OGG_HEADERS_IN_FIRST_CHUNK, // voices, ambient sounds and effects
    OGG_HEADERS_ANYWHERE,       // music
};

struct OggMemoryDecoder {
    ogg_sync_state sync;
    ogg_page page;
    ogg_stream_state stream;
    ogg_packet packet;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    char* syncBuffer;
    const uint8_t* data;  // the compressed entry
    uint8_t* destination; // start of the buffer memory; null only counts the bytes
    int32_t written;
    int32_t compressedSize;
    int32_t destinationSize;
    int32_t fed;
    int32_t lastChunk;
    int32_t samplesPerChunk;
    int16_t staging[OGG_STAGING_SAMPLES];
    uint8_t active;
    uint8_t finished;
    // Which library records hold state, so Close clears exactly those.
    uint8_t syncReady;
    uint8_t streamReady;
    uint8_t infoReady;
    uint8_t synthesisReady;
};

// 1 ready; 0 the sync layer gave no buffer; -1 not an Ogg Vorbis stream whose headers this
// copy can read. An active decoder is closed first; after 0 or -1 the decoder is closed.
int OggOpen(OggMemoryDecoder& d, const uint8_t* data, int32_t compressedSize,
            int32_t destinationSize, OggHeaderSearch search);
// Decodes at most one page into `destination` and feeds at most one chunk. 1 finished (or
// not active), 0 more to do.
int OggDecode(OggMemoryDecoder& d, uint8_t* destination);
// Clears every record and marks the decoder inactive; closing a closed decoder is harmless.
void OggClose(OggMemoryDecoder& d);

// One float sample as 16 bits: x 32767, clamped as a float, truncated toward zero; NaN is 0.
int16_t OggSampleToPcm(float sample);

// Decodes a whole entry into `destination` (null: only counts). The stream's channels and
// rate are returned; false when it does not open.
struct OggWholeResult {
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t written = 0;
};
bool OggDecodeWhole(const uint8_t* data, int32_t compressedSize, uint8_t* destination,
                    int32_t destinationSize, OggHeaderSearch search, OggWholeResult* result);
