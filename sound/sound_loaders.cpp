/*
 * Loads archive entries into audio buffers, streaming music, voices and single effects. The
 * streaming path reads the compressed bytes into a store, decodes one page on the calling thread
 * and leaves the rest to a worker that publishes page by page. The worker uses store, decoder and
 * buffer until it is joined, so the streaming loaders end it before they reuse these. Ambient
 * variants and repeated effects are decoded on the calling thread instead.
 */
#include "sound/sound_loaders.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/paths.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "sound/sound.h"
#include "sound/sound_index.h"
#include "text/message_records.h"

OggMemoryDecoder g_BgmDecoder;
OggMemoryDecoder g_VoiceDecoder;
OggMemoryDecoder g_SeDecoders[SE_DECODER_COUNT];
OggMemoryDecoder g_AmbientDecoders[AMBIENT_DECODER_COUNT];
std::vector<uint8_t> g_BgmData;
std::vector<uint8_t> g_VoiceData;
std::vector<uint8_t> g_SeData[SE_DECODER_COUNT];
std::vector<uint8_t> g_AmbientData[AMBIENT_DECODER_COUNT];
DecodeWorker g_BgmWorker;
DecodeWorker g_VoiceWorker;
DecodeWorker g_SeWorkers[SE_DECODER_COUNT];
std::atomic<uint8_t> g_AmbientRunFlags[AMBIENT_DECODER_COUNT];

namespace {

// The index check keeps decoded lengths 16 bytes under the buffer maximum to make room for these,
// so the two numbers must change together.
constexpr int32_t MONO_SPARE_BYTES = 16;

// The worker's loop: one page a call into the buffer's memory, each page published to the
// mixer, until the entry is done or the flag clears.
void DecodeLoop(OggMemoryDecoder& d, const AudioLockView& view, const std::atomic<uint8_t>& run) {
    // The flag is tested between pages, so a stop takes effect after the page in progress. Relaxed
    // order is enough because the flag carries no other data; the join in EndWorker does the
    // synchronising.
    while (run.load(std::memory_order_relaxed) != 0 && OggDecode(d, view.data) == 0) {
        AudioPublish(view, static_cast<uint32_t>(d.written));
    }
    // Publishes once more, so that bytes written by the call that ended the loop are counted too.
    AudioPublish(view, static_cast<uint32_t>(d.written));
    OggClose(d);
}

// EndWorker must have run on `w` before: assigning to a std::thread that is still joinable
// terminates the program. The view is captured by value because it is a local of the loader, while
// decoder and worker are globals that outlive the thread.
void StartWorker(DecodeWorker& w, OggMemoryDecoder& d, const AudioLockView& view,
                 AudioBufferId buffer) {
    w.run.store(1);
    w.buffer = buffer;
    w.thread = std::thread([&d, view, &w] { DecodeLoop(d, view, w.run); });
}

// A thread whose loop has ended still has to be joined, so this also tidies up after finished
// sounds. The flag goes back to 1 only after the join; earlier, the worker could miss the stop.
void EndWorker(DecodeWorker& w, bool stop) {
    if (w.thread.joinable()) {
        if (stop) {
            w.run.store(0);
        }
        w.thread.join();
    }
    w.run.store(1);
    w.buffer = AUDIO_NO_BUFFER;
}

// Reads the entry's record and its compressed bytes into `store`.
bool ReadEntry(FILE* archive, int32_t index, SoundIndexEntry* entry, std::vector<uint8_t>* store) {
    return ReadSoundIndex(archive, index, entry) && ReadSoundEntry(archive, *entry, store);
}

// Creates the entry's buffer, sets its volume (and pan for mono), opens the decoder over the
// store and decodes the first page. No buffer unless the stream opens at 44100 Hz with the
// buffer's channels.
AudioBufferId StartBuffer(OggMemoryDecoder& d, const std::vector<uint8_t>& store,
                          const SoundIndexEntry& entry, int32_t channels, int32_t attenuation,
                          OggHeaderSearch search, AudioLockView* view) {
    // A mono entry of 1000 decoded bytes gets a buffer of 1016; stereo gets exactly its decoded
    // length.
    const uint32_t bytes = entry.decodedLength + (channels == 1 ? MONO_SPARE_BYTES : 0);
    AudioBufferId id = AudioCreateBuffer(bytes, channels);
    if (id == AUDIO_NO_BUFFER) {
        return AUDIO_NO_BUFFER;
    }
    // Evaluated left to right, so rate and channels are read only after a successful open, and the
    // lock is taken only for a stream that fits the buffer.
    const bool opened =
        AudioSetVolume(id, attenuation) && (channels == 2 || AudioSetPan(id, VoicePanOfRecord())) &&
        OggOpen(d, store.data(), static_cast<int32_t>(entry.compressedSize),
                static_cast<int32_t>(bytes), search) == 1 &&
        d.info.rate == AUDIO_RATE && d.info.channels == channels && AudioLock(id, view);
    if (!opened) {
        OggClose(d);
        AudioReleaseBuffer(id);
        return AUDIO_NO_BUFFER;
    }
    // Decoding a page here puts sound in the buffer before the caller plays it. Callers then look
    // at `finished` to see whether a worker is needed.
    OggDecode(d, view->data);
    AudioPublish(*view, static_cast<uint32_t>(d.written));
    return id;
}

void SetAutoAdvanceForVoice(uint32_t decodedLength) {
    if (g_AutoMode.load() != 0 && g_AutoWaitsForVoice != 0) {
        // 88200 is one second of 16-bit mono at 44100 Hz. The division drops the fraction and one
        // second is added: 200000 bytes give 2 + 1 = 3 seconds, so the time set is never shorter
        // than the voice.
        g_SoundSettings.autoAdvanceTime = TimeGetTime() + (decodedLength / 88200u + 1u) * 1000u;
    }
}

} // namespace

int32_t VoicePanOfRecord() {
    switch (g_MessageHistory[0].voicePan) {
    case VOICE_PAN_CENTER:
        return 0;
    case VOICE_PAN_LEFT:
        return AUDIO_PAN_LEFT;
    default:
        return AUDIO_PAN_RIGHT;
    }
}

void EndBgmWorker() {
    EndWorker(g_BgmWorker, true);
    // Freed only after the join, since the worker's decoder reads from this store. clear() alone
    // would keep the capacity, hence the shrink request.
    g_BgmData.clear();
    g_BgmData.shrink_to_fit();
}

void EndVoiceWorker() {
    EndWorker(g_VoiceWorker, true);
    g_VoiceData.clear();
    g_VoiceData.shrink_to_fit();
}

// Unlike the music and voice versions this leaves the compressed store in place; the next load on
// the decoder clears it.
void EndSeWorker(int32_t decoder, bool stop) {
    if (decoder >= 0 && decoder < SE_DECODER_COUNT) {
        EndWorker(g_SeWorkers[decoder], stop);
    }
}

void EndWorkersWriting(AudioBufferId buffer) {
    // Idle workers carry this same value, so without the return they would all match.
    if (buffer == AUDIO_NO_BUFFER) {
        return;
    }
    if (g_BgmWorker.buffer == buffer) {
        EndWorker(g_BgmWorker, true);
    }
    if (g_VoiceWorker.buffer == buffer) {
        EndWorker(g_VoiceWorker, true);
    }
    for (DecodeWorker& w : g_SeWorkers) {
        if (w.buffer == buffer) {
            EndWorker(w, true);
        }
    }
}

void WaitForWorkers() {
    EndWorker(g_BgmWorker, false);
    EndWorker(g_VoiceWorker, false);
    for (DecodeWorker& w : g_SeWorkers) {
        EndWorker(w, false);
    }
}

// A worker counts until it is joined, even when its loop has already ended.
bool AnyWorkerRunning() {
    bool any = g_BgmWorker.thread.joinable() || g_VoiceWorker.thread.joinable();
    for (const DecodeWorker& w : g_SeWorkers) {
        any = any || w.thread.joinable();
    }
    return any;
}

void ReleaseSoundBuffer(AudioBufferId& buffer) {
    if (buffer == AUDIO_NO_BUFFER) {
        return;
    }
    // The worker writes into the buffer's memory, so it has to be gone before the release.
    // Clearing the name at the end makes a second call do nothing.
    EndWorkersWriting(buffer);
    AudioStop(buffer);
    AudioReleaseBuffer(buffer);
    buffer = AUDIO_NO_BUFFER;
}

void CloseBgmDecoder() {
    EndWorker(g_BgmWorker, true);
    OggClose(g_BgmDecoder);
}

bool LoadBgm(int32_t index, int32_t attenuation) {
    EndBgmWorker();
    ReleaseSoundBuffer(g_BgmBuffer);
    FILE* archive = OpenDataFile(BGM_ARCHIVE, "rb");
    SoundIndexEntry entry;
    // The whole compressed entry is copied into the store, so the archive can be closed before
    // decoding goes on.
    const bool read = archive != nullptr && ReadEntry(archive, index, &entry, &g_BgmData);
    if (archive != nullptr) {
        std::fclose(archive);
    }
    if (!read) {
        g_BgmData.clear();
        return false;
    }
    AudioLockView view;
    g_BgmBuffer =
        StartBuffer(g_BgmDecoder, g_BgmData, entry, 2, attenuation, OGG_HEADERS_ANYWHERE, &view);
    if (g_BgmBuffer == AUDIO_NO_BUFFER) {
        g_BgmData.clear();
        return false;
    }
    // With music switched off the track is still loaded and played, only at silent volume.
    if (!AudioSetVolume(g_BgmBuffer,
                        g_SoundSettings.musicOn != 0 ? attenuation : AUDIO_VOLUME_SILENT)) {
        // No worker has started yet, so the decoder, which DecodeLoop would otherwise close, is
        // closed by hand.
        ReleaseSoundBuffer(g_BgmBuffer);
        OggClose(g_BgmDecoder);
        g_BgmData.clear();
        return false;
    }
    if (!g_BgmDecoder.finished) {
        StartWorker(g_BgmWorker, g_BgmDecoder, view, g_BgmBuffer);
    }
    AudioPlay(g_BgmBuffer, true);
    TraceSoundChannel(true, SOUND_CHANNEL_BGM, index, g_BgmBuffer);
    return true;
}

// The archive belongs to the caller and stays open. A null archive fails in ReadSoundIndex, but by
// then the previous voice has already been stopped and released.
bool LoadVoice(int32_t index, FILE* archive, int32_t attenuation) {
    EndVoiceWorker();
    ReleaseSoundBuffer(g_VoiceBuffer);
    SoundIndexEntry entry;
    if (!ReadEntry(archive, index, &entry, &g_VoiceData)) {
        g_VoiceData.clear();
        return false;
    }
    AudioLockView view;
    g_VoiceBuffer = StartBuffer(g_VoiceDecoder, g_VoiceData, entry, 1, attenuation,
                                OGG_HEADERS_IN_FIRST_CHUNK, &view);
    if (g_VoiceBuffer == AUDIO_NO_BUFFER) {
        g_VoiceData.clear();
        return false;
    }
    if (!g_VoiceDecoder.finished) {
        StartWorker(g_VoiceWorker, g_VoiceDecoder, view, g_VoiceBuffer);
    }
    SetAutoAdvanceForVoice(entry.decodedLength);
    AudioPlay(g_VoiceBuffer, false);
    TraceSoundChannel(true, SOUND_CHANNEL_VOICE, index, g_VoiceBuffer);
    return true;
}

AudioBufferId LoadSeSlot(int32_t index, FILE* archive, int32_t attenuation, AudioBufferId previous,
                         int32_t decoder) {
    // Happens even if the load then fails. `previous` is a copy, so the caller must replace its
    // own name with the returned one. This stops a worker writing that buffer; the wait below
    // matters when the decoder is still busy with another buffer.
    ReleaseSoundBuffer(previous);
    if (decoder < 0 || decoder >= SE_DECODER_COUNT) {
        return AUDIO_NO_BUFFER;
    }
    // A reused decoder lets its worker finish the sound it decodes before it takes the next.
    EndWorker(g_SeWorkers[decoder], false);
    std::vector<uint8_t>& store = g_SeData[decoder];
    store.clear();
    SoundIndexEntry entry;
    if (!ReadEntry(archive, index, &entry, &store)) {
        store.clear();
        return AUDIO_NO_BUFFER;
    }
    OggMemoryDecoder& d = g_SeDecoders[decoder];
    AudioLockView view;
    const AudioBufferId id =
        StartBuffer(d, store, entry, 1, attenuation, OGG_HEADERS_IN_FIRST_CHUNK, &view);
    if (id == AUDIO_NO_BUFFER) {
        store.clear();
        return AUDIO_NO_BUFFER;
    }
    // A sound that fits in the first page gets no worker, so nothing else would close its decoder.
    if (d.finished) {
        OggClose(d);
    } else {
        StartWorker(g_SeWorkers[decoder], d, view, id);
    }
    return id;
}

// Works on a local store and decodes in one go, so it leaves the effect decoders and their workers
// undisturbed.
AudioBufferId LoadSeRepeated(int32_t index, FILE* archive, int32_t count) {
    SoundIndexEntry entry;
    std::vector<uint8_t> store;
    if (count <= 0 || !ReadEntry(archive, index, &entry, &store)) {
        return AUDIO_NO_BUFFER;
    }
    // Multiplied in 64 bits, as a large count could wrap a 32-bit product and slip past the size
    // limits.
    const uint64_t total =
        static_cast<uint64_t>(entry.decodedLength) * static_cast<uint64_t>(count);
    if (total < AUDIO_BUFFER_MIN_BYTES || total > AUDIO_BUFFER_MAX_BYTES) {
        return AUDIO_NO_BUFFER;
    }
    std::vector<uint8_t> once(entry.decodedLength, 0);
    OggWholeResult whole;
    if (!OggDecodeWhole(store.data(), static_cast<int32_t>(entry.compressedSize), once.data(),
                        static_cast<int32_t>(once.size()), OGG_HEADERS_IN_FIRST_CHUNK, &whole) ||
        whole.rate != AUDIO_RATE || whole.channels != 1) {
        return AUDIO_NO_BUFFER;
    }
    const AudioBufferId id = AudioCreateBuffer(static_cast<uint32_t>(total), 1);
    AudioLockView view;
    if (id == AUDIO_NO_BUFFER || !AudioLock(id, &view)) {
        return AUDIO_NO_BUFFER;
    }
    for (int32_t k = 0; k < count; ++k) {
        // Copies lie end to end without a gap: 3 copies of 1000 bytes start at 0, 1000 and 2000.
        std::memcpy(view.data + static_cast<size_t>(k) * once.size(), once.data(), once.size());
    }
    AudioPublish(view, view.size);
    return id;
}

AudioBufferId LoadAmbientVoice(int32_t index, FILE* archive, int32_t attenuation, int32_t channel) {
    if (channel < 0 || channel >= AMBIENT_DECODER_COUNT) {
        return AUDIO_NO_BUFFER;
    }
    g_AmbientRunFlags[channel].store(1);
    std::vector<uint8_t>& store = g_AmbientData[channel];
    SoundIndexEntry entry;
    if (!ReadEntry(archive, index, &entry, &store)) {
        store.clear();
        return AUDIO_NO_BUFFER;
    }
    OggMemoryDecoder& d = g_AmbientDecoders[channel];
    OggClose(d);
    // Zeroed only after the close, which still needs the old contents.
    std::memset(&d, 0, sizeof d);
    AudioLockView view;
    const AudioBufferId id =
        StartBuffer(d, store, entry, 1, attenuation, OGG_HEADERS_IN_FIRST_CHUNK, &view);
    if (id == AUDIO_NO_BUFFER) {
        store.clear();
        return AUDIO_NO_BUFFER;
    }
    DecodeAmbientRest(channel, view);
    // Set after decoding, so the time spent on it does not shorten the wait counted from now.
    SetAutoAdvanceForVoice(entry.decodedLength);
    return id;
}

void DecodeAmbientRest(int32_t channel, const AudioLockView& view) {
    if (channel < 0 || channel >= AMBIENT_DECODER_COUNT) {
        return;
    }
    // Returns when the entry is done or the channel's flag is cleared. DecodeLoop has closed the
    // decoder by then, so the store can go, and the flag is raised again for the next use.
    DecodeLoop(g_AmbientDecoders[channel], view, g_AmbientRunFlags[channel]);
    g_AmbientData[channel].clear();
    g_AmbientRunFlags[channel].store(1);
}
