/*
 * Decodes a complete Ogg Vorbis string to interleaved 16-bit samples. The whole string is handed
 * to libogg at once; pages are then split into packets, the first three packets set up the
 * decoder, and each later one yields samples that are converted and appended.
 */
#pragma once
// A plain whole-stream Vorbis decode (every page and packet of the stream in order, as a
// file reader decodes it), with the engine's float-to-16-bit conversion: the reference the
// engine's page-at-a-time decoder must equal.
#include <cstring>
#include <ogg/ogg.h>
#include <string>
#include <vector>
#include <vorbis/codec.h>

#include "sound/ogg_decoder.h"

inline std::vector<int16_t> ReferenceDecode(const std::string& ogg, int* channelsOut = nullptr) {
    std::vector<int16_t> out;
    ogg_sync_state oy;
    ogg_stream_state os;
    ogg_page og;
    ogg_packet op;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_sync_init(&oy);
    char* buffer = ogg_sync_buffer(&oy, static_cast<long>(ogg.size()));
    std::memcpy(buffer, ogg.data(), ogg.size());
    ogg_sync_wrote(&oy, static_cast<long>(ogg.size()));
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    bool stream = false;
    int headers = 0;
    while (ogg_sync_pageout(&oy, &og) == 1) {
        if (!stream) {
            // The stream state is bound to the serial number of the first page; ogg_stream_pagein
            // rejects pages with another one.
            ogg_stream_init(&os, ogg_page_serialno(&og));
            stream = true;
        }
        ogg_stream_pagein(&os, &og);
        while (ogg_stream_packetout(&os, &op) == 1) {
            if (headers < 3) {
                if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) {
                    break;
                }
                // The synthesis state can be built only once the identification, comment and setup
                // headers are all in `vi`.
                if (++headers == 3) {
                    vorbis_synthesis_init(&vd, &vi);
                    vorbis_block_init(&vd, &vb);
                }
                continue;
            }
            if (vorbis_synthesis(&vb, &op) == 0) {
                vorbis_synthesis_blockin(&vd, &vb);
            }
            float** pcm = nullptr;
            int n = 0;
            while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
                for (int i = 0; i < n; ++i) {
                    for (int c = 0; c < vi.channels; ++c) {
                        // libvorbis gives one array per channel; the output alternates them, so
                        // stereo comes out as left 0, right 0, left 1, right 1.
                        out.push_back(OggSampleToPcm(pcm[c][i]));
                    }
                }
                // Marks the n samples as consumed; without it pcmout would return the same ones
                // again and the loop would not end.
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
    if (channelsOut != nullptr) {
        *channelsOut = vi.channels;
    }
    // `vb` and `vd` are initialised only after the third header, so they may be cleared only then,
    // and before the `vi` they refer to.
    if (headers == 3) {
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    if (stream) {
        ogg_stream_clear(&os);
    }
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&oy);
    return out;
}
