#pragma once
// Script images for tests: built with the data kit from plain text and loaded from memory,
// with the interpreter's state reset around each test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/script.h"
#include "shell/game_state.h"
#include "tools/kit/script_image.h"

inline void ResetScriptState() {
    g_GameMode = MODE_MESSAGE;
    g_SkipMode = 0;
    g_SkipReadOnly = 0;
    g_ResumeScript = 1;
    g_QuitRequest = 0;
    g_CommandCounter = 0;
    g_ScriptNumber = 0;
    g_MessageIndex = 0;
    g_CallFrame = {};
    g_CallReturnPointer = nullptr;
    g_CommandTraceHook = nullptr;
    std::memset(g_GameFlags, 0, sizeof g_GameFlags);
    std::memset(g_Counters, 0, sizeof g_Counters);
    std::memset(g_LongCounters, 0, sizeof g_LongCounters);
    std::memset(g_BonusTable, 0, sizeof g_BonusTable);
    std::memset(g_ReadFlags, 0, sizeof g_ReadFlags);
}

// Loads two images whose scripts are given as raw bytes (no syntax checks).
inline void LoadScripts(const std::vector<std::string>& system,
                        const std::vector<std::string>& scenario = {""}) {
    LoadScriptImagesFromMemory(KitScriptImageFromScripts(system),
                               KitScriptImageFromScripts(scenario));
    GoToScript(0);
}

// Loads two images from kit sources ("@script N" lines); fails the test on a refusal.
inline void LoadSources(const std::string& system, const std::string& scenario) {
    std::vector<std::string> a, b;
    std::string error;
    ASSERT_TRUE(KitParseScriptSource(system, &a, &error)) << error;
    ASSERT_TRUE(KitParseScriptSource(scenario, &b, &error)) << error;
    LoadScripts(a, b);
}

class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetScriptState(); }
    void TearDown() override {
        FreeScriptImages();
        ResetScriptState();
    }
};

// Offset of the read position in the current image's text, for messages.
inline long PointerOffset() {
    return static_cast<long>(g_ScriptPointer - g_ScriptImageBase);
}
