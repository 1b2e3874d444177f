// The page-at-a-time memory decoder against a whole-stream reference decode, the index reader,
// and broken entries.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/random.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_index.h"
#include "tests/support/av_vorbis.h"
#include "tests/support/ogg_reference.h"
#include "tools/kit/sound_archive.h"

namespace {

// Encodes generated tones to Ogg Vorbis and checks that the engine's stepwise decoder gives the
// same samples as a reference decode of the whole stream. DecodeInto drives the usual order of
// calls: OggOpen, then OggDecode until it returns nonzero, then OggClose. Further tests cover
// streams that are short, damaged or reopened, the conversion of single samples, and index records
// read from memory and from a file. The last ones send sounds through the archive tools and back.
std::string Encode(const KitPcm& pcm, int32_t commentBytes = 0, float quality = 0.3f) {
    std::string ogg;
    std::string error;
    EXPECT_TRUE(KitEncodeVorbis(pcm, quality, &ogg, &error, commentBytes)) << error;
    return ogg;
}

// A 1.3 s effect with a noisy attack, dense enough that its last pages arrive together in
// the last chunk of the entry.
KitPcm NoisyEffect() {
    // A fixed seed gives the same noise, and so the same stream, on each run.
    SRand(1);
    KitPcm pcm = KitTones({700}, 1.3, 1);
    for (int16_t& s : pcm.samples) {
        // The noise runs from -1024 to 1023. Halving the tone first leaves room for it: at most
        // 16383 + 1023 = 17406, well within 16 bits.
        s = static_cast<int16_t>(s / 2 + (Rand() - 16384) / 16);
    }
    return pcm;
}

// Only a view of the string, so the string must outlive the use of the pointer.
const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Decodes page by page into a buffer of `bytes`, as a loader and its worker do.
std::vector<int16_t> DecodeInto(const std::string& ogg, int32_t bytes, OggHeaderSearch search,
                                int* openResult = nullptr) {
    auto d = std::make_unique<OggMemoryDecoder>();
    std::vector<uint8_t> store(ogg.begin(), ogg.end());
    // Zero bytes are added behind the stream, as ReadSoundEntry does for its stores, but OggOpen
    // is still told the size without them.
    store.resize(ogg.size() + OGG_STORE_SLACK, 0);
    // Starts as silence, so whatever the decoder does not reach reads as 0.
    std::vector<uint8_t> buffer(static_cast<size_t>(bytes), 0);
    const int r = OggOpen(*d, store.data(), static_cast<int32_t>(ogg.size()), bytes, search);
    if (openResult != nullptr) {
        *openResult = r;
    }
    int calls = 0;
    // Zero means there is more to do. After a failed open the first call already returns 1 and the
    // buffer stays silent.
    while (OggDecode(*d, buffer.data()) == 0) {
        EXPECT_LT(++calls, 1000000) << "the decoder must finish";
        // The limit makes a decoder that never finishes fail the test instead of hanging it.
        if (calls >= 1000000) {
            break;
        }
    }
    OggClose(*d);
    OggClose(*d); // a second close is harmless
    std::vector<int16_t> samples(buffer.size() / 2);
    // Copied rather than cast, which reads the bytes as samples without alignment or aliasing
    // trouble; an odd last byte is dropped.
    std::memcpy(samples.data(), buffer.data(), samples.size() * 2);
    return samples;
}

TEST(OggDecoderTest, EqualsTheWholeStreamDecode) {
    struct Case {
        const char* name;
        KitPcm pcm;
        OggHeaderSearch search;
        float quality;
    } cases[] = {
        {"kit mono", KitTones({440, 660}, 0.5, 1), OGG_HEADERS_IN_FIRST_CHUNK, 0.3f},
        {"kit stereo", KitTones({220, 330, 0, 440}, 0.6, 2), OGG_HEADERS_ANYWHERE, 0.3f},
        // An effect of 1.3 s: its last pages arrive in one chunk and must all be decoded.
        {"1.3 s effect", NoisyEffect(), OGG_HEADERS_IN_FIRST_CHUNK, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string ogg = Encode(c.pcm, 0, c.quality);
        int channels = 0;
        const std::vector<int16_t> reference = ReferenceDecode(ogg, &channels);
        ASSERT_EQ(channels, c.pcm.channels) << c.name;
        // The reference must hold more than nine tenths of the source samples, otherwise two
        // nearly empty decodes would count as equal.
        ASSERT_GT(reference.size(), c.pcm.samples.size() * 9 / 10) << c.name;
        int open = 0;
        const std::vector<int16_t> ours =
            DecodeInto(ogg, static_cast<int32_t>(reference.size() * 2), c.search, &open);
        EXPECT_EQ(open, 1) << c.name;
        EXPECT_EQ(ours.size(), reference.size()) << c.name;
        EXPECT_TRUE(ours == reference) << c.name << ": the decode differs from the reference";
        KitSoundInfo info =
            KitInspectOgg(ogg, c.pcm.channels == 2 ? KIT_SOUND_MUSIC : KIT_SOUND_MONO);
        // The inspected size is in bytes over all channels, hence two for each reference sample.
        EXPECT_EQ(info.decodedBytes, static_cast<int32_t>(reference.size() * 2)) << c.name;
    }
}

// A stream laid out by another encoder and muxer decodes the same.
TEST(OggDecoderTest, AnotherEncodersStreamEqualsTheWholeStreamDecode) {
    std::string ogg;
    ASSERT_TRUE(AvEncodeVorbisStereo(KitTones({220, 440, 330}, 0.7, 2).samples, &ogg));
    int channels = 0;
    const std::vector<int16_t> reference = ReferenceDecode(ogg, &channels);
    ASSERT_EQ(channels, 2);
    // One second of stereo at 44100 Hz, so the comparison below covers a stream of real length.
    ASSERT_GT(reference.size(), 44100u * 2);
    int open = 0;
    const std::vector<int16_t> ours =
        DecodeInto(ogg, static_cast<int32_t>(reference.size() * 2), OGG_HEADERS_ANYWHERE, &open);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(ours == reference);
}

TEST(OggDecoderTest, AShortBufferCutsALongOneEndsSilent) {
    const std::string ogg = Encode(KitTones({500}, 0.5, 1));
    const std::vector<int16_t> reference = ReferenceDecode(ogg);
    const int32_t full = static_cast<int32_t>(reference.size() * 2);

    // Half the bytes hold half the samples, which must equal the start of the full decode: a short
    // buffer cuts the sound and does not change it.
    const std::vector<int16_t> cut = DecodeInto(ogg, full / 2, OGG_HEADERS_IN_FIRST_CHUNK);
    ASSERT_EQ(cut.size(), reference.size() / 2);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), reference.begin()));

    const std::vector<int16_t> longer = DecodeInto(ogg, full + 4000, OGG_HEADERS_IN_FIRST_CHUNK);
    // 4000 extra bytes are 2000 samples; they stay at the zeros DecodeInto filled in.
    ASSERT_EQ(longer.size(), reference.size() + 2000);
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), longer.begin()));
    for (size_t i = reference.size(); i < longer.size(); ++i) {
        ASSERT_EQ(longer[i], 0) << "the tail past the stream stays silent";
    }
}

TEST(OggDecoderTest, HeadersPastTheFirstChunkOpenOnlyAsMusic) {
    // The 5000 comment bytes push the end of the headers past the first 4096 bytes of the stream.
    const std::string ogg = Encode(KitTones({300}, 0.3, 1), 5000);
    int open = 0;
    // The open fails, so the buffer size of 1000 plays no part.
    DecodeInto(ogg, 1000, OGG_HEADERS_IN_FIRST_CHUNK, &open);
    EXPECT_EQ(open, -1);
    const std::vector<int16_t> reference = ReferenceDecode(ogg);
    const std::vector<int16_t> music =
        DecodeInto(ogg, static_cast<int32_t>(reference.size() * 2), OGG_HEADERS_ANYWHERE, &open);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(music == reference);
    // Confirms that the stream is what the test needs; with shorter headers the first open would
    // have succeeded.
    EXPECT_GT(KitInspectOgg(ogg, KIT_SOUND_MUSIC).headerEnd, 4096);
}

TEST(OggDecoderTest, BrokenEntriesFailCleanly) {
    const std::string ogg = Encode(KitTones({300, 500, 700}, 1.0, 1));
    const std::vector<int16_t> reference = ReferenceDecode(ogg);
    struct Case {
        const char* name;
        std::string bytes;
        // Headers that are whole open with 1 even if the audio is cut or damaged. The damage
        // replaces bytes 4500 to 6499, behind the first 4096, and keeps the length. The stream
        // must be at least 6500 bytes long, or substr would throw.
        int open;
    } cases[] = {
        {"empty", "", -1},
        {"not Ogg", std::string(6000, 'z'), -1},
        {"cut in the headers", ogg.substr(0, 100), -1},
        {"cut in the audio", ogg.substr(0, ogg.size() / 2), 1},
        {"damaged audio", ogg.substr(0, 4500) + std::string(2000, '\x7f') + ogg.substr(6500), 1},
    };
    for (const Case& c : cases) {
        for (OggHeaderSearch search : {OGG_HEADERS_IN_FIRST_CHUNK, OGG_HEADERS_ANYWHERE}) {
            int open = 0;
            // The samples are not compared; what counts is the open result and that DecodeInto
            // gets to the end.
            const std::vector<int16_t> out =
                DecodeInto(c.bytes, static_cast<int32_t>(reference.size() * 2), search, &open);
            EXPECT_EQ(open, c.open) << c.name;
        }
    }
    // A decoder that did not open decodes nothing.
    auto d = std::make_unique<OggMemoryDecoder>();
    EXPECT_EQ(OggOpen(*d, nullptr, 0, 100, OGG_HEADERS_ANYWHERE), -1);
    uint8_t buffer[100] = {};
    // Returns the finished value at once, so a loop waiting for nonzero ends even after a failed
    // open.
    EXPECT_EQ(OggDecode(*d, buffer), 1);
}

TEST(OggDecoderTest, ReopeningAnActiveDecoderStartsAfresh) {
    const std::string a = Encode(KitTones({300}, 0.4, 1));
    const std::string b = Encode(KitTones({700}, 0.4, 1));
    const std::vector<int16_t> reference = ReferenceDecode(b);
    auto d = std::make_unique<OggMemoryDecoder>();
    // Sized for the second stream, since that is the one compared.
    std::vector<uint8_t> buffer(reference.size() * 2);
    ASSERT_EQ(OggOpen(*d, Bytes(a), static_cast<int32_t>(a.size()),
                      static_cast<int32_t>(buffer.size()), OGG_HEADERS_IN_FIRST_CHUNK),
              1);
    // One step leaves the decoder in the middle of the first stream, and it is then opened again
    // without a close.
    OggDecode(*d, buffer.data());
    // Wipes the samples of the first stream, so none of them can be taken for output of the
    // second.
    std::fill(buffer.begin(), buffer.end(), 0);
    ASSERT_EQ(OggOpen(*d, Bytes(b), static_cast<int32_t>(b.size()),
                      static_cast<int32_t>(buffer.size()), OGG_HEADERS_IN_FIRST_CHUNK),
              1);
    while (OggDecode(*d, buffer.data()) == 0) {
    }
    OggClose(*d);
    EXPECT_EQ(std::memcmp(buffer.data(), reference.data(), buffer.size()), 0);
}

TEST(OggDecoderTest, SamplesAreClampedAsFloats) {
    // The scale is 32767 and fractions are dropped towards zero: 0.5 gives 16383.5 and so 16383,
    // -0.5 gives -16383. Thus -1.0 gives -32767, and -32768 appears only when a lower value is
    // clamped. NaN becomes 0.
    const struct {
        float in;
        int16_t out;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {2.5f, 32767},
        {-2.5f, -32768},
        {1e30f, 32767},
        {-1e30f, -32768},
        {0.5f, 16383},
        {-0.5f, -16383},
        {__builtin_nanf(""), 0},
        {__builtin_inff(), 32767},
        {-__builtin_inff(), -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OggSampleToPcm(c.in), c.out) << c.in;
    }
}

std::string Record(uint32_t offset, uint32_t length) {
    // A record is 24 characters, the 8 of the tag and two numbers of 8 hex digits; the 25th is the
    // terminator.
    char text[25];
    std::snprintf(text, sizeof text, "SOUND   %08x%08x", offset, length);
    return text;
}

TEST(SoundIndexTest, ReadsRecordsAndRefusesBadOnes) {
    // The size of entry k is the start in record k + 1 less its own start, so one entry needs two
    // records and its data begins at 48. For "entry 0" that is 58 - 48 = 10 bytes, while the
    // decoded length of 1000 is read separately. In the upper-case row, 3A taken as 58 would equal
    // the next start and pass as an empty entry, so the refusal shows that it is read differently.
    struct Case {
        const char* name;
        std::string file;
        int32_t index;
        bool ok;
        uint32_t start;
        uint32_t size;
        uint32_t length;
    } cases[] = {
        {"entry 0", Record(48, 1000) + Record(58, 0) + std::string(10, 'o'), 0, true, 48, 10, 1000},
        {"empty entry", Record(48, 0) + Record(48, 0), 0, true, 48, 0, 0},
        {"no record k + 1", Record(24, 1000) + std::string(10, 'o'), 0, false, 0, 0, 0},
        {"data inside the records", Record(30, 4) + Record(40, 0) + std::string(20, 'o'), 0, false,
         0, 0, 0},
        {"start after next", Record(58, 4) + Record(48, 0) + std::string(10, 'o'), 0, false, 0, 0,
         0},
        {"next past the file", Record(48, 4) + Record(80, 0) + std::string(10, 'o'), 0, false, 0, 0,
         0},
        {"length past the limit", Record(48, 0x0FFFFFF0) + Record(58, 0) + std::string(10, 'o'), 0,
         false, 0, 0, 0},
        {"negative index", Record(48, 4) + Record(58, 0) + std::string(10, 'o'), -1, false, 0, 0,
         0},
        {"index past the records", Record(48, 4) + Record(58, 0) + std::string(10, 'o'), 1, false,
         0, 0, 0},
        {"digits in upper case read as others",
         "SOUND   0000003A" + std::string("00000004") + Record(58, 0) + std::string(10, 'o'), 0,
         false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundIndexEntry e;
        const bool ok = ReadSoundIndexFromMemory(Bytes(c.file),
                                                 static_cast<uint32_t>(c.file.size()), c.index, &e);
        EXPECT_EQ(ok, c.ok) << c.name;
        // The fields are compared only after a successful read that was also expected; a wrong
        // result has been reported just above.
        if (ok && c.ok) {
            EXPECT_EQ(e.start, c.start) << c.name;
            EXPECT_EQ(e.compressedSize, c.size) << c.name;
            EXPECT_EQ(e.decodedLength, c.length) << c.name;
        }
        // The file reader agrees with the memory reader.
        FILE* f = fmemopen(const_cast<char*>(c.file.data()), c.file.size(), "rb");
        ASSERT_NE(f, nullptr);
        SoundIndexEntry fromFile;
        EXPECT_EQ(ReadSoundIndex(f, c.index, &fromFile), c.ok) << c.name;
        if (c.ok) {
            std::vector<uint8_t> store;
            EXPECT_TRUE(ReadSoundEntry(f, fromFile, &store));
            // An empty entry still gives a store, made up of the slack alone.
            EXPECT_EQ(store.size(), c.size + static_cast<size_t>(OGG_STORE_SLACK));
        }
        std::fclose(f);
    }
}

TEST(SoundKitTest, PackListAndDecodeRoundTrip) {
    const std::string a = Encode(KitTones({440}, 0.4, 1));
    const std::string b = Encode(KitTones({550}, 0.3, 1));
    std::string archive;
    std::string error;
    ASSERT_TRUE(KitBuildSoundArchive(KIT_SOUND_MONO, {a, b}, &archive, &error)) << error;
    std::string report;
    ASSERT_TRUE(KitListSoundArchive(archive, &report, &error)) << error;
    EXPECT_EQ(report.find("mismatch"), std::string::npos) << report;
    // The second entry has index 1, so its line in the report shows that both were packed.
    EXPECT_NE(report.find("1 offset="), std::string::npos) << report;
    KitPcm pcm;
    ASSERT_TRUE(KitDecodeSoundEntry(archive, 1, &pcm, &error)) << error;
    const std::vector<int16_t> reference = ReferenceDecode(b);
    // 16 spare bytes are 8 samples, and the comparison below leaves them out.
    ASSERT_EQ(pcm.samples.size(), reference.size() + 8) << "a mono buffer has 16 spare bytes";
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), pcm.samples.begin()));
    // Two entries have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(KitDecodeSoundEntry(archive, 2, &pcm, &error));

    // Checked on the way in: the kind's channels and headers within 4096 bytes for mono.
    EXPECT_FALSE(KitBuildSoundArchive(KIT_SOUND_MUSIC, {a}, &archive, &error));
    EXPECT_FALSE(KitBuildSoundArchive(KIT_SOUND_MONO, {Encode(KitTones({440}, 0.2, 1), 5000)},
                                      &archive, &error));
    EXPECT_NE(error.find("4096"), std::string::npos) << error;
    EXPECT_FALSE(KitBuildSoundArchive(KIT_SOUND_MONO, {"not ogg"}, &archive, &error));
}

} // namespace

namespace {

// A WAV file in, the archive through the engine's reader, the entry back out as WAV.
TEST(SoundKitTest, WavInWavOut) {
    const KitPcm tone = KitTones({523.25, 659.25}, 0.25, 1);
    std::string ogg;
    std::string error;
    // Takes the contents of the WAV file, not a path.
    ASSERT_TRUE(KitSoundFromFile(KitWavBytes(tone), &ogg, &error)) << error;
    std::string archive;
    ASSERT_TRUE(KitBuildSoundArchive(KIT_SOUND_MONO, {ogg}, &archive, &error)) << error;
    KitPcm back;
    ASSERT_TRUE(KitDecodeSoundEntry(archive, 0, &back, &error)) << error;
    KitPcm read;
    ASSERT_TRUE(KitReadWav(KitWavBytes(back), &read, &error)) << error;
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.rate, 44100);
    // WAV keeps samples exactly, so this leg must match to the last value; only the Vorbis leg
    // before it loses anything.
    EXPECT_EQ(read.samples, back.samples);
    // The loop below indexes the read samples by the length of the tone, so they must be at least
    // as many.
    ASSERT_GE(read.samples.size(), tone.samples.size());
    // Lossy, but the same tone: the energy of the two is close.
    double a = 0;
    double b = 0;
    for (size_t i = 0; i < tone.samples.size(); ++i) {
        // Sums of absolute values are compared, not single samples, because the lossy coding
        // changes the waveform; the two sums may differ by a tenth.
        a += std::abs(tone.samples[i]);
        b += std::abs(read.samples[i]);
    }
    EXPECT_NEAR(b / a, 1.0, 0.1);
    // The second text is given its length of 16 because it contains zero bytes, at which a plain
    // conversion would stop. It ends right after the "fmt " tag.
    for (const std::string& bad :
         {std::string("RIFF"), std::string("RIFF\x10\0\0\0WAVEfmt ", 16), std::string(100, 'x')}) {
        EXPECT_FALSE(KitReadWav(bad, &read, &error));
    }
}

} // namespace
