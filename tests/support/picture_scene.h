#pragma once
// A fixture game with pictures, run through the headless player: "System.ini" of a given
// screen size, a system script that starts the story, the story script of one scene, four
// backgrounds of the screen size in "Data00.odn" and one rule in "Data07.odn". The composed
// frames are read back from the player's PNGs and compared with the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/play_fixture.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"

constexpr int32_t SCENE_PICTURES = 4;

// Background n at w x h: bright, distinct per picture and per channel, never black.
inline KitPicture SceneBackground(int32_t n, int32_t w, int32_t h) {
    return KitMakePicture(w, h, [n](int32_t x, int32_t y, uint8_t* rgba) {
        rgba[0] = static_cast<uint8_t>(64 + (x * (n + 1) + y * 3) % 160);
        rgba[1] = static_cast<uint8_t>(64 + (y * (n + 2) + 40 * n) % 160);
        rgba[2] = static_cast<uint8_t>(64 + ((x ^ y) + 77 * n) % 160);
        rgba[3] = 255;
    });
}

struct SceneGame {
    int32_t width = 800;
    int32_t height = 600;
};

// Writes the game into dir: the story script is "@script 1" followed by `scene`.
inline SceneGame WriteSceneGame(const TempDir& dir, const std::string& scene, bool small) {
    SceneGame game;
    game.width = small ? 640 : 800;
    game.height = small ? 480 : 600;
    std::string error;
    KitSystemIni ini;
    ini.string1 = "fixture";
    ini.string2 = FIXTURE_CLASS_NAME;
    ini.screen = small ? 0 : 1;
    EXPECT_TRUE(KitWriteSystemIni(dir / "System.ini", ini, &error)) << error;
    EXPECT_TRUE(
        KitWriteScriptImageFile(dir / "data02.odn", "@script 0\n%LoadAdvScript(1);\n", &error))
        << error;
    EXPECT_TRUE(KitWriteScriptImageFile(dir / "data03.odn", "@script 1\n" + scene, &error))
        << error;
    std::vector<std::string> backgrounds;
    for (int32_t n = 0; n < SCENE_PICTURES; ++n) {
        backgrounds.push_back(KitEncodeBackground(SceneBackground(n, game.width, game.height)));
    }
    EXPECT_TRUE(KitWriteArchiveA(dir / "Data00.odn", backgrounds, &error)) << error;
    EXPECT_TRUE(KitWriteArchiveA(
        dir / "Data07.odn",
        {KitEncodeBackground(KitMakeRulePicture(game.width, game.height, RULE_LEFT_TO_RIGHT))},
        &error))
        << error;
    return game;
}

// The PNG of a frame, read back (empty when it was not written).
inline KitPicture ReadShot(const std::string& path) {
    KitPicture shot;
    std::string error;
    KitReadPng(path, &shot, &error);
    return shot;
}

// The largest channel difference between a rectangle of the shot at (x, y) and the same
// size of the picture at (px, py); 256 when the rectangle does not fit either.
inline int32_t RegionDifference(const KitPicture& shot, const KitPicture& picture, int32_t x,
                                int32_t y, int32_t w, int32_t h, int32_t px, int32_t py) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || px < 0 || py < 0 || x + w > shot.width ||
        y + h > shot.height || px + w > picture.width || py + h > picture.height) {
        return 256;
    }
    int32_t most = 0;
    for (int32_t j = 0; j < h; ++j) {
        for (int32_t i = 0; i < w; ++i) {
            const uint8_t* a = &shot.rgba[(static_cast<size_t>(y + j) * shot.width + x + i) * 4];
            const uint8_t* b =
                &picture.rgba[(static_cast<size_t>(py + j) * picture.width + px + i) * 4];
            for (int c = 0; c < 3; ++c) {
                most = std::max(most, std::abs(static_cast<int32_t>(a[c]) - b[c]));
            }
        }
    }
    return most;
}

// A frame drawn from a picture by blends at 255 is within one step of it.
constexpr int32_t SHOWN_TOLERANCE = 1;

inline int32_t WholeDifference(const KitPicture& shot, const KitPicture& picture) {
    return RegionDifference(shot, picture, 0, 0, picture.width, picture.height, 0, 0);
}
