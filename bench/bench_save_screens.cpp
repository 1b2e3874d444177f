// The save screen's two heavy steps against the file work they cannot do without, measured in
// the same run: the confirmed save into a slot (the save itself, the time read back, the label
// laid out) against one atomic write of a slot file's 159,454 bytes, and the hover over a
// filled slot (the date label and the thumbnail read from its file) against one read of the
// thumbnail's 147,456 bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/render_thread.h"
#include "save/save_files.h"
#include "screens/save_screens.h"
#include "shell/game_state.h"
#include "tools/kit/save_slots.h"
#include "tools/kit/screen_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// A game folder with a save section of 14 slots (slot 0 filled) and the 800 x 600 buffers.
struct SlotScreen {
    std::filesystem::path folder;
    SlotScreen() {
        folder = std::filesystem::temp_directory_path() /
                 ("hanami-bench-slots-" + std::to_string(CalendarTime()));
        std::filesystem::create_directories(folder / "data");
        std::string section = "@section 4\n";
        for (int i = 0; i < 14; ++i) {
            section += "%SetLoadMenu(56," + std::to_string(50 + 38 * i) + "," + std::to_string(i) +
                       "," + std::to_string(i) + ");\n";
        }
        std::string error;
        KitWriteScreenFile((folder / "data06.odn").string(), section, &error);
        KitWriteSlotFile(folder.string(), 0,
                         KitSlotSave("bench", {2026, 1, 4, 1, 0, 0, 0, 0},
                                     KitSlotThumbnail({10, 20, 30}, {200, 210, 220})),
                         &error);
        PathsSetGameFolder(folder.string());
        MessageBoxRecord(true);
        g_RenderThreadBody = nullptr;
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
        ProbeCpu();
        CreateLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        SetSaveSysSetup(4, 5);
        g_GameMode = MODE_MESSAGE;
        LoadSaveScreen(4, MODE_MESSAGE);
        g_GameMode = MODE_SAVE;
        const LocalTime fixed = {2026, 1, 1, 1, 0, 0, 0, 0};
        ClockSetLocalTime(&fixed);
    }
    ~SlotScreen() {
        ClockSetLocalTime(nullptr);
        FreeSaveSystem();
        DestroyLayerBuffers();
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        MessageBoxRecord(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

template <typename Work> double TimedNs(Work work) {
    const Clock::time_point start = Clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The two take turns, so that both see the same disk and load.
template <typename Reference, typename Work>
void RunAgainst(benchmark::State& state, const char* counter, Reference reference, Work work) {
    double referenceNs = 0;
    double workNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        referenceNs += TimedNs(reference);
        state.ResumeTiming();
        workNs += TimedNs(work);
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["reference_ns"] = referenceNs / n;
    state.counters[counter] = workNs / std::max(1.0, referenceNs);
}

void BM_SaveIntoSlot(benchmark::State& state) {
    SlotScreen screen;
    const std::vector<uint8_t> bytes(SAVE_SLOT_BYTES, 0x5A);
    RunAgainst(
        state, "ratio_to_atomic_write",
        [&] { WriteDataFileAtomic("data\\save13.odn", bytes.data(), bytes.size()); },
        [] { benchmark::DoNotOptimize(SaveIntoSlot(2)); });
}
BENCHMARK(BM_SaveIntoSlot)->Unit(benchmark::kMillisecond);

void BM_HoverFilledSlot(benchmark::State& state) {
    SlotScreen screen;
    std::vector<uint8_t> thumb(THUMB_BYTES);
    // The pointer stays on the slot: no change of area, so no sound.
    g_SaveHoverArea = 1;
    RunAgainst(
        state, "ratio_to_thumbnail_read",
        [&] {
            FILE* f = OpenDataFile("data\\save00.odn", "rb");
            if (f != nullptr) {
                std::fseek(f, static_cast<long>(SAVE_THUMB_OFFSET), SEEK_SET);
                benchmark::DoNotOptimize(std::fread(thumb.data(), 1, thumb.size(), f));
                std::fclose(f);
            }
        },
        [] { benchmark::DoNotOptimize(HoverSaveScreen(66, 60)); });
}
BENCHMARK(BM_HoverFilledSlot)->Unit(benchmark::kMicrosecond);

} // namespace
