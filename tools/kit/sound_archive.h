#pragma once
// Sound archives: 24-byte text records (8 bytes not read, the entry's offset and its decoded
// length in 16-bit PCM bytes, 8 lower-case hexadecimal digits each) and a closing record, then
// the Ogg Vorbis entries back to back. Entries come from WAV files (encoded with libvorbisenc),
// from Ogg Vorbis files taken as they are, or from generated tones.
#include <cstdint>
#include <string>
#include <vector>

enum KitSoundKind {
    KIT_SOUND_MUSIC, // stereo, headers anywhere
    KIT_SOUND_MONO,  // voices and effects: mono, all headers within the first 4096 bytes
};

// Interleaved 16-bit PCM at 44.1 kHz.
struct KitPcm {
    int32_t channels = 1;
    int32_t rate = 44100;
    std::vector<int16_t> samples;
};

// `commentBytes` adds a comment of that many bytes (tests push the headers past 4096 with it).
bool KitEncodeVorbis(const KitPcm& pcm, float quality, std::string* ogg, std::string* error,
                     int32_t commentBytes = 0);
bool KitReadWav(const std::string& bytes, KitPcm* pcm, std::string* error);
std::string KitWavBytes(const KitPcm& pcm);

// Tones: each frequency in turn for `seconds` with a soft start and end, at `amplitude`
// (0..1); a frequency of 0 is a rest. Stereo copies it to both sides, the right a little
// quieter so the sides differ.
KitPcm KitTones(const std::vector<double>& frequencies, double seconds, int32_t channels,
                double amplitude = 0.4);

// What the engine's decoder makes of one Ogg entry.
struct KitSoundInfo {
    bool opens = false; // opens as the kind asks (mono: headers within 4096 bytes)
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t decodedBytes = 0;
    int32_t headerEnd = 0; // bytes up to the end of the page holding the third header
};
KitSoundInfo KitInspectOgg(const std::string& ogg, KitSoundKind kind);

// Checks every entry (opens, 44100 Hz, the kind's channels) and builds the archive with the
// decoded lengths the engine's decoder gives.
bool KitBuildSoundArchive(KitSoundKind kind, const std::vector<std::string>& oggs,
                          std::string* archive, std::string* error);
// Entry i from a WAV file (encoded) or an Ogg file (as is).
bool KitSoundFromFile(const std::string& bytes, std::string* ogg, std::string* error);

// One line per entry: index, offset, compressed size, index length, channels, header end,
// decoded length, and "mismatch" when the index length differs from the decoded one.
bool KitListSoundArchive(const std::string& archive, std::string* report, std::string* error);
// The buffer of entry `index` as the engine fills it (music stereo at the index length, the
// rest mono at the length + 16), as PCM.
bool KitDecodeSoundEntry(const std::string& archive, int32_t index, KitPcm* pcm,
                         std::string* error);
