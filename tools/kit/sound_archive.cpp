/*
 * Turns WAV or Ogg input into sound archives and reads such archives back for checking.
 * KitSoundFromFile passes Ogg bytes through and sends WAV bytes by way of KitReadWav to
 * KitEncodeVorbis; KitBuildSoundArchive then measures the results with KitInspectOgg and puts the
 * decoded lengths in the index. KitListSoundArchive and KitDecodeSoundEntry go the other way,
 * finding entries through ReadSoundIndexFromMemory. PCM travels as KitPcm, files and archives as
 * byte strings, and nothing is kept between calls.
 */
#include "tools/kit/sound_archive.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vorbis/vorbisenc.h>

#include "sound/ogg_decoder.h"
#include "sound/sound_index.h"

namespace {

constexpr double PI = 3.14159265358979323846;

void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void Put16(std::string* s, uint32_t v) {
    s->push_back(static_cast<char>(v & 0xFF));
    s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Little-endian; the caller makes sure that four bytes are there. The uint8_t cast keeps bytes of
// 0x80 and up from turning negative.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    }
    return v;
}
uint32_t Get16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8);
}

// The page only points into the stream's own buffers, which later libogg calls on that stream may
// reuse, so it is copied at once.
void AppendPage(std::string* out, const ogg_page& page) {
    out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

std::string Hex8(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Bytes up to the end of the page that completes the third header, 0 when none does.
int32_t HeaderEnd(const std::string& ogg) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(ogg.size()));
    std::memcpy(buffer, ogg.data(), ogg.size());
    ogg_sync_wrote(&sync, static_cast<long>(ogg.size()));
    ogg_page page;
    int32_t end = 0;
    int packets = 0;
    int32_t result = 0;
    // A result other than 1 ends the scan: 0 means no further whole page, -1 that bytes were
    // skipped. Pages must therefore follow each other from byte 0, which makes `end` a true
    // offset.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        end += static_cast<int32_t>(page.header_len + page.body_len);
        // Packets completed on this page: segments shorter than 255 end a packet.
        const int segments = page.header[26];
        // A 600-byte packet is laced as 255, 255, 90 and counts once, at the 90; a 510-byte one as
        // 255, 255, 0, at the 0.
        for (int i = 0; i < segments; ++i) {
            if (page.header[27 + i] < 255) {
                ++packets;
            }
        }
        if (packets >= 3) {
            result = end;
            break;
        }
    }
    ogg_sync_clear(&sync);
    return result;
}

} // namespace

// Runs the samples through libvorbisenc at a variable bitrate and collects the Ogg pages in *ogg,
// headers first. Samples of an incomplete last frame are dropped, and empty PCM still gives a
// closed stream.
bool KitEncodeVorbis(const KitPcm& pcm, float quality, std::string* ogg, std::string* error,
                     int32_t commentBytes) {
    if (pcm.channels < 1 || pcm.channels > 2) {
        *error = "only mono and stereo can be encoded";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        *error = "the Vorbis encoder refused the format";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    // The comment header is the second of three, so padding it moves the end of the third further
    // back.
    if (commentBytes > 0) {
        const std::string padding(static_cast<size_t>(commentBytes), 'x');
        vorbis_comment_add_tag(&vc, "PADDING", padding.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x48414E41);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg->clear();
    ogg_page og;
    // Flushing forces the headers out even when they don't fill a page, so that audio begins on a
    // fresh page as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &og) != 0) {
        AppendPage(ogg, og);
    }
    const size_t frames = pcm.samples.size() / static_cast<size_t>(pcm.channels);
    size_t at = 0;
    bool eos = false;
    // Ends on the page marked end of stream, not on the last sample, as the encoder holds some
    // audio back. With 2500 frames the rounds pass 1024, 1024, 452 and then 0 frames; the 0 tells
    // libvorbis that the input is over.
    while (!eos) {
        const size_t n = std::min<size_t>(1024, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < pcm.channels; ++c) {
                    // libvorbis takes one float array per channel, so the interleaved samples are
                    // split and scaled: -32768 becomes -1.0 and 16384 becomes 0.5.
                    buffer[c][i] = pcm.samples[(at + i) * static_cast<size_t>(pcm.channels) +
                                               static_cast<size_t>(c)] /
                                   32768.0f;
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    AppendPage(ogg, og);
                    if (ogg_page_eos(&og)) {
                        eos = true;
                    }
                }
            }
        }
    }
    // The block and analysis state refer to vi, so vorbis_info_clear comes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// Walks the chunks by id and size and stops at the first data chunk that follows a format. A data
// chunk ahead of the format is skipped like an unknown one.
bool KitReadWav(const std::string& bytes, KitPcm* pcm, std::string* error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        *error = "not a WAV file";
        return false;
    }
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = Get32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within bytes.size(), so this subtraction can't wrap,
        // whatever size the chunk claims.
        if (size > bytes.size() - body) {
            *error = "a WAV chunk runs past the end";
            return false;
        }
        if (id == "fmt " && size >= 16) {
            // Offset 0 holds the format tag, 1 for PCM, and offset 14 the bits per sample.
            if (Get16(bytes, body) != 1 || Get16(bytes, body + 14) != 16) {
                *error = "only 16-bit PCM WAV files are read";
                return false;
            }
            pcm->channels = static_cast<int32_t>(Get16(bytes, body + 2));
            pcm->rate = static_cast<int32_t>(Get32(bytes, body + 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            pcm->samples.resize(size / 2);
            std::memcpy(pcm->samples.data(), bytes.data() + body, pcm->samples.size() * 2);
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on
        // by 6.
        at = body + size + (size & 1);
    }
    *error = "the WAV file has no format or data";
    return false;
}

std::string KitWavBytes(const KitPcm& pcm) {
    const uint32_t data = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36.
    Put32(&s, 36 + data);
    s += "WAVEfmt ";
    Put32(&s, 16);
    Put16(&s, 1);
    Put16(&s, static_cast<uint32_t>(pcm.channels));
    Put32(&s, static_cast<uint32_t>(pcm.rate));
    Put32(&s, static_cast<uint32_t>(pcm.rate * pcm.channels * 2));
    Put16(&s, static_cast<uint32_t>(pcm.channels * 2));
    Put16(&s, 16);
    s += "data";
    Put32(&s, data);
    s.append(reinterpret_cast<const char*>(pcm.samples.data()), data);
    return s;
}

KitPcm KitTones(const std::vector<double>& frequencies, double seconds, int32_t channels,
                double amplitude) {
    KitPcm pcm;
    pcm.channels = channels;
    const size_t each = static_cast<size_t>(seconds * pcm.rate);
    // 441 samples are 10 ms at 44.1 kHz. Tones under 1764 samples fade over a quarter of their
    // length instead, so the two fades never meet: 800 samples get fades of 200.
    const size_t ramp = std::min<size_t>(each / 4, 441);
    for (double f : frequencies) {
        for (size_t i = 0; i < each; ++i) {
            double envelope = 1.0;
            if (i < ramp) {
                envelope = static_cast<double>(i) / static_cast<double>(ramp);
            } else if (each - i <= ramp) {
                envelope = static_cast<double>(each - i) / static_cast<double>(ramp);
            }
            const double t = static_cast<double>(i) / pcm.rate;
            const double v = f > 0 ? std::sin(2 * PI * f * t) * amplitude * envelope : 0.0;
            for (int32_t c = 0; c < channels; ++c) {
                pcm.samples.push_back(static_cast<int16_t>(v * (c == 0 ? 32000 : 24000)));
            }
        }
    }
    return pcm;
}

KitSoundInfo KitInspectOgg(const std::string& ogg, KitSoundKind kind) {
    KitSoundInfo info;
    // Filled in before the decode can fail, so that a caller can tell headers that come too late
    // from bytes that are no Ogg stream.
    info.headerEnd = HeaderEnd(ogg);
    OggWholeResult whole;
    const OggHeaderSearch search =
        kind == KIT_SOUND_MUSIC ? OGG_HEADERS_ANYWHERE : OGG_HEADERS_IN_FIRST_CHUNK;
    if (ogg.size() > 0x7FFFFFFF ||
        !OggDecodeWhole(reinterpret_cast<const uint8_t*>(ogg.data()),
                        static_cast<int32_t>(ogg.size()), nullptr, 0x7FFFFFFF, search, &whole)) {
        return info;
    }
    info.opens = true;
    info.channels = whole.channels;
    info.rate = whole.rate;
    info.decodedBytes = whole.written;
    return info;
}

// The index stands before the data and needs the decoded lengths, so a first pass checks and
// measures the entries and a second writes the records. *archive is not touched until every entry
// has passed.
bool KitBuildSoundArchive(KitSoundKind kind, const std::vector<std::string>& oggs,
                          std::string* archive, std::string* error) {
    const int32_t wantChannels = kind == KIT_SOUND_MUSIC ? 2 : 1;
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < oggs.size(); ++i) {
        const KitSoundInfo info = KitInspectOgg(oggs[i], kind);
        const std::string which = "entry " + std::to_string(i) + ": ";
        if (!info.opens) {
            *error = which + (kind == KIT_SOUND_MONO && info.headerEnd > OGG_CHUNK_BYTES
                                  ? "its headers end after byte 4096"
                                  : "not an Ogg Vorbis stream the engine opens");
            return false;
        }
        if (info.rate != 44100 || info.channels != wantChannels) {
            *error = which + "needs 44100 Hz " + (wantChannels == 2 ? "stereo" : "mono");
            return false;
        }
        lengths.push_back(static_cast<uint32_t>(info.decodedBytes));
    }
    // Data starts behind the records, one per entry plus the closing one. Two entries of 5000 and
    // 7000 bytes get offsets 72 and 5072, and the END record carries 12072, the archive's size.
    uint32_t offset = static_cast<uint32_t>((oggs.size() + 1) * SOUND_INDEX_RECORD_BYTES);
    archive->clear();
    for (size_t i = 0; i < oggs.size(); ++i) {
        *archive += "SOUND   " + Hex8(offset) + Hex8(lengths[i]);
        offset += static_cast<uint32_t>(oggs[i].size());
    }
    *archive += "END     " + Hex8(offset) + Hex8(0);
    for (const std::string& ogg : oggs) {
        *archive += ogg;
    }
    return true;
}

bool KitSoundFromFile(const std::string& bytes, std::string* ogg, std::string* error) {
    if (bytes.compare(0, 4, "OggS") == 0) {
        *ogg = bytes;
        return true;
    }
    KitPcm pcm;
    return KitReadWav(bytes, &pcm, error) && KitEncodeVorbis(pcm, 0.3f, ogg, error);
}

bool KitListSoundArchive(const std::string& archive, std::string* report, std::string* error) {
    report->clear();
    const uint8_t* data = reinterpret_cast<const uint8_t*>(archive.data());
    const uint32_t size = static_cast<uint32_t>(archive.size());
    // No entry count is read: the first index that fails ends the list, and only a failure at 0 is
    // an error.
    for (int32_t k = 0;; ++k) {
        SoundIndexEntry entry;
        if (!ReadSoundIndexFromMemory(data, size, k, &entry)) {
            if (k == 0) {
                *error = "no entry reads through the sound index";
                return false;
            }
            return true;
        }
        const std::string ogg = archive.substr(entry.start, entry.compressedSize);
        // Inspected under both header rules: an entry that opens as music but not as mono is
        // tagged "music-only". The printed figures come from the music pass, which takes headers
        // anywhere.
        const KitSoundInfo mono = KitInspectOgg(ogg, KIT_SOUND_MONO);
        const KitSoundInfo music = KitInspectOgg(ogg, KIT_SOUND_MUSIC);
        char line[256];
        std::snprintf(
            line, sizeof line,
            "%d offset=%u size=%u length=%u channels=%d header-end=%d decoded=%d%s%s\n",
            static_cast<int>(k), entry.start, entry.compressedSize, entry.decodedLength,
            static_cast<int>(music.channels), static_cast<int>(music.headerEnd),
            static_cast<int>(music.decodedBytes),
            music.opens && static_cast<uint32_t>(music.decodedBytes) != entry.decodedLength
                ? " mismatch"
                : "",
            music.opens && !mono.opens ? " music-only" : (!music.opens ? " unreadable" : ""));
        *report += line;
    }
}

bool KitDecodeSoundEntry(const std::string& archive, int32_t index, KitPcm* pcm,
                         std::string* error) {
    SoundIndexEntry entry;
    if (!ReadSoundIndexFromMemory(reinterpret_cast<const uint8_t*>(archive.data()),
                                  static_cast<uint32_t>(archive.size()), index, &entry)) {
        *error = "entry " + std::to_string(index) + " is not in the sound index";
        return false;
    }
    const std::string ogg = archive.substr(entry.start, entry.compressedSize);
    const KitSoundInfo info = KitInspectOgg(ogg, KIT_SOUND_MUSIC);
    if (!info.opens) {
        *error = "entry " + std::to_string(index) + " does not decode";
        return false;
    }
    // Two channels are taken to mean music; this picks both the buffer size and the header rule.
    const bool music = info.channels == 2;
    const uint32_t bytes = entry.decodedLength + (music ? 0u : 16u);
    // A mono entry with an index length of 1000 gets 1016 bytes, or 508 samples. The vector starts
    // zeroed, so whatever the decoder doesn't fill stays silent.
    std::vector<uint8_t> buffer(bytes);
    OggWholeResult whole;
    OggDecodeWhole(reinterpret_cast<const uint8_t*>(ogg.data()), static_cast<int32_t>(ogg.size()),
                   buffer.data(), static_cast<int32_t>(bytes),
                   music ? OGG_HEADERS_ANYWHERE : OGG_HEADERS_IN_FIRST_CHUNK, &whole);
    pcm->channels = info.channels;
    pcm->rate = 44100;
    pcm->samples.resize(bytes / 2);
    std::memcpy(pcm->samples.data(), buffer.data(), pcm->samples.size() * 2);
    return true;
}
