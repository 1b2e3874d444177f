// Every effect kind that a script reaches today, played headless with the render thread
// composing beside the main thread: under ThreadSanitizer (scripts/tsan.sh) no end action may
// race the compositor, and in every build the script must run to its end, which proves that
// each effect was armed and ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/render_thread.h"
#include "tests/support/render_thread_play.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/demo.h"
#include "tools/kit/script_image.h"
#include "tools/play/player.h"

namespace {

const char* KINDS_SYSTEM = "@script 0\n%LoadAdvScript(0);\n";

// Over the demo's pictures (backgrounds 0 to 3 and 8, rules 0 to 4).
const char* KINDS_SCENARIO = R"(@script 0
; Background fade-in, cross-fade, vertical stripes, horizontal bands, rule fade.
%SetBackGround(0,4);
%ChangeBackGround(1,4,0);
%ChangeBackGround(2,3,1);
%ChangeBackGround(3,3,2);
%EffectBackGround(0,3,32,1);
; The four shakes.
%SetEffect(0,1,100);
%SetEffect(1,1,100);
%SetEffect(2,2,100);
%SetEffect(3,0,100);
; Screen fades: plain, then through stripes, then through a rule.
%FadeOUT(8,4,0,0);
%FadeIN(4);
%FadeOUT(8,1,1,0);
%FadeIN(4);
%EffectFadeOut(8,2,32,1);
%EffectFadeIn(2,32,1);
; The message mode and timed waits in it, one after another.
%SetMode(0);
%SetCount(1,0);
%SetScriptPos(1);
%SetWait(1000,0);
%AddCount(1,1);
%GetCount(1,8);
#
%SetScriptPos(3);
#
%SetScriptPos(1);
; The message window fading in, a name plate, two pages (the second stops at a wait mark).
%SetWindow(2,1,0);
%SetNameWindow(1,4499);
%SetMessage(255,255,255,0,0,"はなみの/rにわ");
%MoveAll(1);
%SetMessage(255,255,255,0,0,"つぎの/wことば");
%MoveAll(1);
%EraseNameWindow(4);
%EraseMessage(4);
; A timed wait that a click ends, then the slide (its steps are taken by the compositor).
%SetWait(60000,1);
%ScrollBackGround(1,0,400);
%Game_END(1);
)";

// The command names of a script source, in the order they are written.
std::vector<std::string> CommandNames(const std::string& source) {
    std::vector<std::string> names;
    for (size_t at = source.find('%'); at != std::string::npos; at = source.find('%', at + 1)) {
        names.push_back(source.substr(at + 1, source.find('(', at) - at - 1));
    }
    return names;
}

TEST(ComposeThread, EveryReachableEffectKindEndsBesideTheRenderThread) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", &error))
        << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "game/data02.odn", KINDS_SYSTEM, &error)) << error;
    ASSERT_TRUE(KitWriteScriptImageFile(dir / "game/data03.odn", KINDS_SCENARIO, &error)) << error;

    PlayOptions options;
    options.gameDir = dir / "game";
    // The slide at the end advances only when a frame is composed, here by the render thread
    // in real time (two frames), while an idle frame of the main thread takes a microsecond:
    // the budget is large, and the run ends at "Game_END" long before it.
    options.frames = 5000000;
    options.lockFolder = dir.path();
    ASSERT_TRUE(ParsePlayInputs("# advances the first page\n"
                                "600 left 400 300\n"
                                "# goes on past the wait mark, then advances the second page\n"
                                "612 left 400 300\n"
                                "630 left 400 300\n"
                                "# ends the wait for a click\n"
                                "700 left 400 300\n",
                                &options.inputs, &error))
        << error;
    std::string trace;
    PlayResult result;
    const uint64_t renderedBefore = g_RenderedFrames.load();
    const int code = PlayWithRenderThread(options, &trace, &result);

    EXPECT_EQ(code, 0) << trace;
    EXPECT_TRUE(result.quit) << trace;
    EXPECT_GT(g_RenderedFrames.load(), renderedBefore);
    // Each command ran in turn: every effect before it was armed and came to its end.
    size_t at = 0;
    for (const std::string& name : CommandNames(KINDS_SCENARIO)) {
        at = trace.find(" " + name + " counter=", at);
        ASSERT_NE(at, std::string::npos) << name << " not reached\n" << trace;
    }
}

} // namespace
