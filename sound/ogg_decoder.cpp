/*
 * Turns a compressed Ogg Vorbis entry held in memory into interleaved 16-bit samples. Opening
 * feeds one chunk, reads the three Vorbis headers, feeding more where the search mode allows it,
 * and sets up the synthesis; after that each decode call takes one page out of the sync layer,
 * drains its packets into the destination and feeds the next chunk. The record carries all state
 * between calls, so a decoder must be opened before it decodes. Closing undoes whatever part of
 * the setup was reached.
 */
#include "sound/ogg_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Feeds the next chunk of the entry (never past its end); returns the bytes fed, or -1 when
// the sync layer gave no buffer.
int32_t Feed(OggMemoryDecoder& d) {
    // An entry of 10000 bytes is fed as 4096, 4096 and 1808 bytes; after that each call feeds 0,
    // which the callers read as the end of the entry.
    const int32_t bytes = std::min(OGG_CHUNK_BYTES, d.compressedSize - d.fed);
    d.syncBuffer = ogg_sync_buffer(&d.sync, OGG_CHUNK_BYTES);
    if (d.syncBuffer == nullptr) {
        return -1;
    }
    if (bytes > 0) {
        std::memcpy(d.syncBuffer, d.data + d.fed, static_cast<size_t>(bytes));
    }
    ogg_sync_wrote(&d.sync, bytes);
    d.fed += bytes;
    return bytes;
}

// Takes the packets of the page just read through the header parser until `*count` reaches
// two; false on a bad packet.
bool TakeHeaderPackets(OggMemoryDecoder& d, int* count) {
    // The count belongs to the caller and survives from page to page, so the comment and setup
    // headers may share a page or spread over several. A result of 0 means that the next packet
    // needs another page.
    while (*count < 2) {
        const int r = ogg_stream_packetout(&d.stream, &d.packet);
        if (r == 0) {
            return true;
        }
        if (r < 0 || vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) != 0) {
            return false;
        }
        ++*count;
    }
    return true;
}

// Each ready flag is set right after its library records are initialised, so a return from the
// middle leaves a state that OggClose can clear. The cleanup itself is left to OggOpen.
int ReadHeaders(OggMemoryDecoder& d, OggHeaderSearch search) {
    ogg_sync_init(&d.sync);
    d.syncReady = 1;
    const int32_t first = Feed(d);
    if (first < 0) {
        return 0;
    }
    d.lastChunk = first;
    if (ogg_sync_pageout(&d.sync, &d.page) != 1) {
        return -1;
    }
    ogg_stream_init(&d.stream, ogg_page_serialno(&d.page));
    d.streamReady = 1;
    vorbis_info_init(&d.info);
    vorbis_comment_init(&d.comment);
    d.infoReady = 1;
    // The first page must deliver the identification header before the loop below looks for the
    // other two.
    if (ogg_stream_pagein(&d.stream, &d.page) != 0 ||
        ogg_stream_packetout(&d.stream, &d.packet) != 1 ||
        vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) != 0) {
        return -1;
    }
    int count = 0;
    while (count < 2) {
        const int r = ogg_sync_pageout(&d.sync, &d.page);
        if (r > 0) {
            if (ogg_stream_pagein(&d.stream, &d.page) != 0 || !TakeHeaderPackets(d, &count)) {
                return -1;
            }
            continue;
        }
        if (r < 0) {
            continue; // bytes skipped to the next page
        }
        if (search == OGG_HEADERS_IN_FIRST_CHUNK) {
            return -1;
        }
        const int32_t bytes = Feed(d);
        if (bytes < 0) {
            return 0;
        }
        if (bytes == 0) {
            return -1; // the entry ended inside the headers
        }
    }
    // Only mono and stereo pass. The check also keeps the division below away from zero channels.
    if (d.info.channels < 1 || d.info.channels > 2 || d.info.rate <= 0) {
        return -1;
    }
    // Feeds ahead, because OggDecode looks for a page before it feeds. At the end of the entry
    // this adds 0 bytes, which is no failure.
    if (Feed(d) < 0) {
        return 0;
    }
    // Sample frames that fit the staging array in one pass: 4096 for mono, 2048 for stereo.
    d.samplesPerChunk = OGG_STAGING_SAMPLES / d.info.channels;
    if (vorbis_synthesis_init(&d.dsp, &d.info) != 0) {
        return -1;
    }
    vorbis_block_init(&d.dsp, &d.block);
    d.synthesisReady = 1;
    return 1;
}

// Converts and stores the samples the synthesis holds, m at a time.
void TakePcm(OggMemoryDecoder& d) {
    float** pcm = nullptr;
    const int channels = d.info.channels;
    int n = 0;
    while ((n = vorbis_synthesis_pcmout(&d.dsp, &pcm)) > 0) {
        const int m = std::min(n, d.samplesPerChunk);
        for (int c = 0; c < channels; ++c) {
            const float* src = pcm[c];
            for (int i = 0; i < m; ++i) {
                // The library delivers one array per channel and the output is interleaved: in
                // stereo, frame 5 of channel 1 lands at index 11.
                d.staging[i * channels + c] = OggSampleToPcm(src[i]);
            }
        }
        const int32_t bytes = m * channels * 2;
        // Samples beyond the destination size are dropped, and `written` never passes that size,
        // even when there is no destination and bytes are only counted.
        const int32_t room = std::max(0, d.destinationSize - d.written);
        const int32_t take = std::min(bytes, room);
        if (d.destination != nullptr && take > 0) {
            std::memcpy(d.destination + d.written, d.staging, static_cast<size_t>(take));
        }
        d.written += take;
        // Consumes the samples even when they were dropped; without this the loop would get the
        // same ones again and never end.
        vorbis_synthesis_read(&d.dsp, m);
    }
}

} // namespace

// The range tests come before the cast because converting an out-of-range float to an integer is
// undefined. For example 0.5 gives 16383.5 and so 16383, while -1.0 gives -32767.
int16_t OggSampleToPcm(float sample) {
    const float s = sample * 32767.0f;
    if (s != s) {
        return 0;
    }
    if (s >= 32767.0f) {
        return 32767;
    }
    if (s <= -32768.0f) {
        return -32768;
    }
    return static_cast<int16_t>(s);
}

int OggOpen(OggMemoryDecoder& d, const uint8_t* data, int32_t compressedSize,
            int32_t destinationSize, OggHeaderSearch search) {
    // Reads the ready flags, so a new record must be zeroed before its first open.
    OggClose(d);
    d.active = 1;
    d.written = 0;
    d.fed = 0;
    d.lastChunk = 0;
    d.data = data;
    // Null data counts as an empty entry: no page is found and the open returns -1.
    d.compressedSize = data != nullptr ? std::max(0, compressedSize) : 0;
    d.destinationSize = std::max(0, destinationSize);
    d.finished = 0;
    std::memset(d.staging, 0, sizeof d.staging);
    const int result = ReadHeaders(d, search);
    if (result != 1) {
        OggClose(d); // nothing may run over a half-built synthesis state
    }
    return result;
}

int OggDecode(OggMemoryDecoder& d, uint8_t* destination) {
    if (!d.active) {
        return 1;
    }
    d.destination = destination;
    const int r = ogg_sync_pageout(&d.sync, &d.page);
    // A negative result means bytes were skipped to find a page. It counts as progress, so the
    // entry is not declared finished while the sync layer may still hold data.
    const bool tookPage = r != 0;
    if (r > 0) {
        ogg_stream_pagein(&d.stream, &d.page);
        for (;;) {
            const int p = ogg_stream_packetout(&d.stream, &d.packet);
            if (p == 0) {
                break;
            }
            // A gap in the packet sequence is passed over and decoding goes on with the next
            // packet.
            if (p < 0) {
                continue;
            }
            if (vorbis_synthesis(&d.block, &d.packet) == 0) {
                vorbis_synthesis_blockin(&d.dsp, &d.block);
            }
            TakePcm(d);
        }
        // The stream's own last-page mark ends decoding, even if bytes of the entry are still
        // unfed.
        if (ogg_page_eos(&d.page)) {
            d.finished = 1;
            return 1;
        }
    }
    if (!d.finished) {
        const int32_t bytes = Feed(d);
        d.lastChunk = std::max(0, bytes);
        // Pages already fed may still wait in the sync layer: the entry is done only when
        // nothing is left to feed and this call found no page.
        if (bytes <= 0 && !tookPage) {
            d.finished = 1;
        }
    }
    return d.finished;
}

// Clears in reverse order of setup: the block and synthesis state go before the stream info they
// were built on.
void OggClose(OggMemoryDecoder& d) {
    if (d.synthesisReady) {
        vorbis_block_clear(&d.block);
        vorbis_dsp_clear(&d.dsp);
    }
    if (d.infoReady) {
        vorbis_comment_clear(&d.comment);
        vorbis_info_clear(&d.info);
    }
    if (d.streamReady) {
        ogg_stream_clear(&d.stream);
    }
    if (d.syncReady) {
        ogg_sync_clear(&d.sync);
    }
    d.synthesisReady = 0;
    d.infoReady = 0;
    d.streamReady = 0;
    d.syncReady = 0;
    d.syncBuffer = nullptr;
    std::memset(d.staging, 0, sizeof d.staging);
    d.active = 0;
}

bool OggDecodeWhole(const uint8_t* data, int32_t compressedSize, uint8_t* destination,
                    int32_t destinationSize, OggHeaderSearch search, OggWholeResult* result) {
    // The record holds a staging array of 8192 bytes, so it lives on the heap; make_unique also
    // zeroes it, as OggOpen needs.
    auto d = std::make_unique<OggMemoryDecoder>();
    if (OggOpen(*d, data, compressedSize, destinationSize, search) != 1) {
        return false;
    }
    result->channels = d->info.channels;
    result->rate = static_cast<int32_t>(d->info.rate);
    while (OggDecode(*d, destination) == 0) {
    }
    result->written = d->written;
    OggClose(*d);
    return true;
}
