// The script's window-colour requests against the colour in force: taken while none is in
// force or when they repeat it, else kept only as the script's default.
#include <gtest/gtest.h>

#include "text/name_plate.h"

namespace {

TEST(WindowColorTest, TheScriptsRequestDefersToThePlayersColour) {
    struct Case {
        const char* name;
        int32_t inForce[4];
        int32_t asked[4];
        int32_t after[4];
    } cases[] = {
        {"nothing in force", {0, 0, 0, 0}, {30, 40, 80, 170}, {30, 40, 80, 170}},
        {"the same colour", {30, 40, 80, 170}, {30, 40, 80, 170}, {30, 40, 80, 170}},
        {"the player's colour stays", {200, 10, 10, 255}, {30, 40, 80, 170}, {200, 10, 10, 255}},
        {"values are held to bytes", {0, 0, 0, 0}, {-5, 300, 7, 1000}, {0, 255, 7, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyWindowColor(c.inForce[0], c.inForce[1], c.inForce[2], c.inForce[3]);
        EXPECT_TRUE(SetWindowColor(c.asked[0], c.asked[1], c.asked[2], c.asked[3]));
        EXPECT_EQ(GetWindowColorR(), c.after[0]);
        EXPECT_EQ(GetWindowColorG(), c.after[1]);
        EXPECT_EQ(GetWindowColorB(), c.after[2]);
        EXPECT_EQ(GetWindowAlpha(), c.after[3]);
        int32_t script[4] = {};
        GetScriptWindowColor(script);
        for (int i = 0; i < 4; ++i) {
            const int32_t asked = c.asked[i] < 0 ? 0 : (c.asked[i] > 255 ? 255 : c.asked[i]);
            EXPECT_EQ(script[i], asked) << "the script's default takes every request";
        }
    }
    ApplyWindowColor(0, 0, 0, 255);
}

} // namespace
