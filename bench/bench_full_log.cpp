// The full-screen log's draw with four full rows (three lines of text, a name plate and a
// voice button each) over the snapshot and the log picture, as a ratio to one full-frame
// memcpy measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_ratio.h"
#include "render/cpu.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "render/render_thread.h"
#include "save/settings.h"
#include "shell/game_state.h"
#include "text/full_log.h"
#include "text/message_records.h"

namespace {

void BM_DrawFullLog(benchmark::State& state) {
    g_RenderThreadBody = nullptr;
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    ApplyLayoutConstants(800);
    ProbeCpu();
    CreateLayerBuffers();
    const size_t bytes = ScreenBytes();
    for (uint8_t* b : {g_SystemImage, g_SystemMask, g_NameAtlasImage, g_NameAtlasMask}) {
        std::memset(b, 0x80, bytes);
    }
    g_FontShadow = 1;
    g_EffectSlots[FX_NAME_PLATE].p4 = 256;
    ClearMessageHistory();
    std::string text;
    for (int32_t c = 0; c < 78; ++c) {
        text += "\x82\xA0"; // a full-width character a cell
    }
    for (int32_t k = 1; k <= FULL_LOG_ROWS; ++k) {
        MessageRecord& m = g_MessageHistory[k];
        std::snprintf(m.text, sizeof m.text, "%s", text.c_str());
        std::memset(m.colour, 200, 3);
        m.nameId = k;
        m.voiceIndex = k;
        m.voiceCharacter = 1;
    }
    SetFullLogMode(0); // without a sprite archive the log picture stays clear
    g_GameMode = MODE_MESSAGE;
    g_ClickWait = 1;
    OpenFullLog();
    RunAgainstMemcpy(state, bytes, [] { DrawFullLog(); });
    FreeFullLog();
    g_FullLogOn = 0;
    g_GameMode = MODE_MESSAGE;
    g_ClickWait = 0;
    g_FontShadow = 0;
    g_EffectSlots[FX_NAME_PLATE].p4 = 0;
    ClearMessageHistory();
    DestroyLayerBuffers();
}
BENCHMARK(BM_DrawFullLog);

} // namespace
