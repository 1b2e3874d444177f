#pragma once
// A small game folder built with the data kit: "System.ini" and the two script images.
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/kit/demo.h"
#include "tools/kit/script_image.h"
#include "tools/kit/system_ini.h"
#include "tools/play/player.h"

// CP932 of "はなみ テスト": the window class name and title of the fixture game.
inline const std::string FIXTURE_CLASS_NAME = "\x82\xcd\x82\xc8\x82\xdd \x83\x65\x83\x58\x83\x67";

inline const char* FIXTURE_SYSTEM_SCRIPTS = R"(@script 0
%SetFlag(3);
%SetCount(1,0);
%SetScriptPos(1);
%AddCount(1,1);
%CheckCount(1,3);#%SkipScript(1);#%SetScriptPos(1);
%SetMode(1);
%CallScript(1,7);
%SetMode(7);
%LoadAdvScript(2);
)";

inline const char* FIXTURE_SCENARIO_SCRIPTS = R"(@script 0
%SetFlag(1);
@script 1
%SetFlag(9);
%CP_Start(7);
%AddCount(2,5);
%CP_End();
@script 2
%SetLCount(0,1);
%SetFlag(4);
%Game_END(1);
)";

// Writes the fixture into dir; the parts named false are left out.
inline bool WriteFixtureGame(const TempDir& dir, bool systemIni = true, bool systemScript = true,
                             bool scenarioScript = true) {
    std::string error;
    if (systemIni) {
        KitSystemIni ini;
        ini.string1 = "fixture";
        ini.string2 = FIXTURE_CLASS_NAME;
        ini.screen = 1;
        if (!KitWriteSystemIni(dir / "System.ini", ini, &error)) {
            return false;
        }
    }
    if (systemScript &&
        !KitWriteScriptImageFile(dir / "data02.odn", FIXTURE_SYSTEM_SCRIPTS, &error)) {
        return false;
    }
    if (scenarioScript &&
        !KitWriteScriptImageFile(dir / "data03.odn", FIXTURE_SCENARIO_SCRIPTS, &error)) {
        return false;
    }
    return true;
}

// The frame of the n-th trace line (from 0) that runs `name`, or -2 when there is none.
inline int32_t FrameOf(const std::string& trace, const std::string& name, int n = 0) {
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int32_t frame = 0;
        std::string command;
        if (fields >> frame >> command && command == name && n-- == 0) {
            return frame;
        }
    }
    return -2;
}

// A run of the fixture folder for `frames` frames, with its lock files kept in the folder.
inline PlayOptions FixtureOptions(const TempDir& dir, int32_t frames) {
    PlayOptions options;
    options.gameDir = dir.path();
    options.frames = frames;
    options.lockFolder = dir.path();
    return options;
}

// The demo game built by the kit into dir/game, and a run of it for `frames` frames with its
// lock files kept in dir. False (with the reason) when the demo cannot be built.
inline bool DemoOptions(const TempDir& dir, int32_t frames, PlayOptions* options,
                        std::string* error) {
    if (!KitBuildDemo(std::string(HANAMI_SOURCE_DIR) + "/demo", dir / "game", error)) {
        return false;
    }
    *options = FixtureOptions(dir, frames);
    options->gameDir = dir / "game";
    return true;
}
