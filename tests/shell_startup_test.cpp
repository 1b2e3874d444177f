// Start-up and shut-down of the game: the failures and their exit codes, the single-instance
// refusal, the folders, and the two game-state resets.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/instance.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/effects.h"
#include "save/settings.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "sound/sound.h"
#include "tests/play_fixture.h"
#include "text/message_records.h"
#include "tools/play/player.h"

namespace {

// Plays whole games through PlayGame over throwaway fixture folders and judges each start by its
// exit code, the recorded message boxes, the trace and whether the "data" folder appeared. A
// missing file gives 1, a lock held by another process gives -1, and a started game gives 0. The
// later tests call the working-folder rule and the two resets directly. They share process-wide
// state, namely the globals, the current directory and the game folder, so what a test finds there
// depends on what ran before unless it sets it first.
TEST(ShellStartup, AMissingScriptFileShowsTheArchiveBoxAndExitsWith1) {
    struct Case {
        const char* what;
        bool system;
        bool scenario;
        // One box is expected for each absent script, so the first failure must not end the
        // checks: with neither script present the second one is still looked for and reported.
        size_t boxes;
    };
    const Case cases[] = {
        {"no system script", false, true, 1},
        {"no scenario script", true, false, 1},
        {"neither", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(WriteFixtureGame(dir, true, c.system, c.scenario));
        std::string trace;
        PlayResult result;
        EXPECT_EQ(PlayGame(FixtureOptions(dir, 10), &trace, &result), 1);
        const std::vector<RecordedMessageBox>& boxes = MessageBoxRecorded();
        // The counts are exact per run (1, 1, 2), so the record has to start empty for each
        // PlayGame; boxes carried over would give 1, 2, 4.
        ASSERT_EQ(boxes.size(), c.boxes);
        for (const RecordedMessageBox& box : boxes) {
            EXPECT_EQ(box.caption, "ファイルが存在しません。");
            EXPECT_EQ(box.text, "エラーコード[0x08579502]");
        }
        EXPECT_EQ(result.framesRun, 0);
        EXPECT_NE(trace.find("box caption=\"ファイルが存在しません。\""), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "the engine never started";
    }
}

TEST(ShellStartup, AMissingSystemIniExitsWith1WithoutABox) {
    TempDir dir;
    // The second argument leaves out "System.ini" while both scripts are present, so the exit code
    // 1 can only come from the ini.
    ASSERT_TRUE(WriteFixtureGame(dir, false, true, true));
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 10), nullptr), 1);
    EXPECT_TRUE(MessageBoxRecorded().empty());
}

TEST(ShellStartup, ASecondInstanceIsRefusedWithAWarningAndMinus1) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    // The first instance: another process holding the lock of the same class name.
    int ready[2];
    // The first pipe tells the parent whether the child got the lock; the second keeps the child,
    // and so the lock, alive until the parent has made its checks.
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child names the same folder and class as the game under test, otherwise the two
        // locks would not meet.
        InstanceSetLockFolder(dir.path());
        const char ok = InstanceAcquire(FIXTURE_CLASS_NAME) ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        // Blocks until the parent writes its byte. Closing the parent's end would not do, because
        // the child holds its own copy of the write end.
        char c;
        (void)!read(release[0], &c, 1);
        // Leaves without running the exit handlers or flushing the output buffers copied from the
        // test process.
        _exit(0);
    }
    char ok = '0';
    // Waits until the child has tried the lock, so PlayGame cannot get there first.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    PlayResult result;
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 10), nullptr, &result), -1);
    const std::vector<RecordedMessageBox>& boxes = MessageBoxRecorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "既に起動しています。");
    EXPECT_EQ(boxes[0].caption, "警告");
    EXPECT_EQ(boxes[0].type, MSGBOX_OK);
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    (void)!write(release[1], "x", 1);
    int status = 0;
    // The wait has to come before the next start: until the child is gone its lock may still be
    // held.
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) {
        close(fd);
    }
    // With the first instance gone the game starts.
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 2), nullptr), 0);
}

TEST(ShellStartup, AStartedGameMakesTheDataFolderAndRunsTheSystemScriptFromItsStart) {
    TempDir dir;
    ASSERT_TRUE(WriteFixtureGame(dir));
    std::string trace;
    PlayResult result;
    EXPECT_EQ(PlayGame(FixtureOptions(dir, 3), &trace, &result), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    EXPECT_EQ(result.framesRun, 3);
    EXPECT_FALSE(result.quit);
    // A search backwards from position 0 can match only at the very start, so this tests that the
    // trace begins with the line.
    EXPECT_EQ(trace.rfind("0 SetFlag counter=1 image=0 script=0 message=0 mode=7 resume=1\n", 0),
              0u)
        << trace;
    EXPECT_EQ(g_GameFlags[3], 1);
    // No settings file: the defaults.
    EXPECT_EQ(g_FullScreen, 0);
    EXPECT_EQ(g_TextSpeed, 2);
    EXPECT_EQ(g_AutoSpeed, 1);
    EXPECT_EQ(g_SkipAll, 1);
    EXPECT_EQ(g_SoundSettings.musicLevel, 10);
    EXPECT_EQ(g_SoundSettings.effectLevel, 12);
    EXPECT_EQ(g_SoundSettings.voiceOn[20], 1);
    EXPECT_EQ(g_SoundSettings.voiceLevel[20], 10);
    EXPECT_EQ(g_SoundSettings.voiceOn[21], 0) << "voices 21 to 28 keep their zero switches";
    // Shut down in order: the images are gone and the window with them.
    EXPECT_EQ(g_ScriptPointer, nullptr);
    EXPECT_EQ(GetMainWindow(), 0);
}

TEST(ShellStartup, WithoutSystemIniHereTheProgramFolderBecomesTheGameFolder) {
    TempDir dir;
    // The rule changes the directory of the whole process, so the old one is kept and put back
    // before the second half compares against it.
    const std::filesystem::path cwd = std::filesystem::current_path();
    PathsSetGameFolder(dir.path());
    ApplyWorkingFolderRule("hanami");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(ProgramFolder()));
    EXPECT_EQ(PathsGameFolder(), ProgramFolder());
    std::filesystem::current_path(cwd);

    // With "System.ini" in the game folder nothing moves.
    ASSERT_TRUE(WriteFixtureGame(dir));
    PathsSetGameFolder(dir.path());
    ApplyWorkingFolderRule("hanami");
    EXPECT_EQ(std::filesystem::current_path(), cwd);
    EXPECT_EQ(PathsGameFolder(), dir.path());
}

TEST(ShellStartup, ThePartialResetKeepsTheGameInProgress) {
    ResetGameState();
    g_GameFlags[7] = 1;
    g_Counters[9] = 200;
    g_AutoMode = 1;
    g_SkipMode = 1;
    std::strcpy(g_MessageHistory[3].text, "kept");
    g_MessageHistory[0].voiceIndex = 12;
    g_GameMode = MODE_MESSAGE;
    // Set to 0 because a reset leaves 1 here; the other values are nonzero for the same reason, so
    // a kept value and a reset one can be told apart.
    g_ResumeScript = 0;
    g_ClickWait = 3;
    g_ActiveEffect = 5;
    g_ReturnMode = 4;
    g_MessageIndex = 6;
    g_EffectSlots[FX_PARTS_WAIT].kind = 1;
    g_EffectSlots[FX_SKIP_INDICATOR].kind = 1;

    ResetGameStatePartial();
    EXPECT_EQ(g_GameFlags[7], 1);
    EXPECT_EQ(g_Counters[9], 200);
    EXPECT_EQ(g_AutoMode, 1);
    EXPECT_EQ(g_SkipMode, 1);
    EXPECT_STREQ(g_MessageHistory[3].text, "kept");
    // Only the voice of entry 0 is dropped by the partial reset; the text of entry 3 stays.
    EXPECT_EQ(g_MessageHistory[0].voiceIndex, 0);
    EXPECT_EQ(g_GameMode, MODE_BUSY);
    EXPECT_EQ(g_ResumeScript, 1);
    EXPECT_EQ(g_ClickWait, 0);
    EXPECT_EQ(g_ActiveEffect, 0);
    EXPECT_EQ(g_ReturnMode, 0);
    EXPECT_EQ(g_MessageIndex, 0);
    EXPECT_EQ(g_EffectSlots[FX_PARTS_WAIT].kind, 0);
    // The skip indicator stays because g_SkipMode stays on too; the full reset below clears both.
    EXPECT_EQ(g_EffectSlots[FX_SKIP_INDICATOR].kind, 1);

    ResetGameState();
    EXPECT_EQ(g_GameFlags[7], 0);
    EXPECT_EQ(g_Counters[9], 0);
    EXPECT_EQ(g_AutoMode, 0);
    EXPECT_EQ(g_SkipMode, 0);
    EXPECT_STREQ(g_MessageHistory[3].text, "");
    EXPECT_EQ(g_EffectSlots[FX_SKIP_INDICATOR].kind, 0);
}

} // namespace
