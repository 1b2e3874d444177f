// The engine's page-at-a-time Ogg Vorbis decoder against libvorbisfile on the same 30-second
// stereo entry in memory, with the same float-to-16-bit conversion. BM_OggDecode reports its
// time over the reference's, measured in the same run, as "ratio_vs_vorbisfile".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "sound/ogg_decoder.h"
#include "tools/kit/sound_archive.h"

namespace {

const std::string& Entry() {
    static const std::string ogg = [] {
        std::vector<double> tones;
        for (int i = 0; i < 60; ++i) {
            tones.push_back(110.0 * (1 + (i * 7) % 24) / 2);
        }
        std::string out;
        std::string error;
        KitEncodeVorbis(KitTones(tones, 0.5, 2), 0.4f, &out, &error);
        return out;
    }();
    return ogg;
}

struct MemoryFile {
    const std::string* bytes;
    size_t at;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, f->bytes->size() - f->at);
    std::memcpy(ptr, f->bytes->data() + f->at, n);
    f->at += n;
    return size > 0 ? n / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->at)
                                                  : static_cast<ogg_int64_t>(f->bytes->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes->size())) {
        return -1;
    }
    f->at = static_cast<size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->at);
}

// The reference: ov_read_float over the whole entry into interleaved 16-bit samples.
size_t DecodeVorbisfile(const std::string& ogg, std::vector<int16_t>* out) {
    MemoryFile file{&ogg, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
        return 0;
    }
    const int channels = ov_info(&vf, -1)->channels;
    size_t written = 0;
    int section = 0;
    float** pcm = nullptr;
    long n = 0;
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0) {
        for (long i = 0; i < n && written + static_cast<size_t>(channels) <= out->size(); ++i) {
            for (int c = 0; c < channels; ++c) {
                (*out)[written++] = OggSampleToPcm(pcm[c][i]);
            }
        }
    }
    ov_clear(&vf);
    return written;
}

size_t DecodeOurs(const std::string& ogg, OggMemoryDecoder& d, std::vector<int16_t>* out) {
    OggOpen(d, reinterpret_cast<const uint8_t*>(ogg.data()), static_cast<int32_t>(ogg.size()),
            static_cast<int32_t>(out->size() * 2), OGG_HEADERS_ANYWHERE);
    uint8_t* destination = reinterpret_cast<uint8_t*>(out->data());
    while (OggDecode(d, destination) == 0) {
    }
    const size_t written = static_cast<size_t>(d.written) / 2;
    OggClose(d);
    return written;
}

template <typename Work> double MeanSeconds(int reps, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
        work();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / reps;
}

std::vector<int16_t> Destination() {
    return std::vector<int16_t>(static_cast<size_t>(31) * 44100 * 2, 0);
}

void BM_OggDecodeVorbisfile(benchmark::State& state) {
    const std::string& ogg = Entry();
    std::vector<int16_t> out = Destination();
    size_t samples = 0;
    for (auto _ : state) {
        samples = DecodeVorbisfile(ogg, &out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * samples * 2));
    state.counters["entry_bytes"] = static_cast<double>(ogg.size());
}
BENCHMARK(BM_OggDecodeVorbisfile)->Unit(benchmark::kMillisecond);

void BM_OggDecode(benchmark::State& state) {
    const std::string& ogg = Entry();
    std::vector<int16_t> out = Destination();
    std::vector<int16_t> reference = Destination();
    auto d = std::make_unique<OggMemoryDecoder>();
    // Both once, compared; then the reference timed in this run.
    const size_t referenceSamples = DecodeVorbisfile(ogg, &reference);
    const size_t ourSamples = DecodeOurs(ogg, *d, &out);
    if (referenceSamples != ourSamples ||
        std::memcmp(out.data(), reference.data(), ourSamples * 2) != 0) {
        state.SkipWithError("the decode differs from libvorbisfile's");
        return;
    }
    const double referenceSeconds = MeanSeconds(5, [&] { DecodeVorbisfile(ogg, &reference); });
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DecodeOurs(ogg, *d, &out);
        benchmark::DoNotOptimize(out.data());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        total += elapsed.count();
    }
    const double mean =
        state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["ratio_vs_vorbisfile"] = referenceSeconds > 0 ? mean / referenceSeconds : 0;
    state.counters["vorbisfile_ms"] = referenceSeconds * 1e3;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ourSamples * 2));
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

} // namespace
