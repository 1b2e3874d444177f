// Save files: the engine's bytes against the kit's own field table, the codec both ways, the
// thumbnail reduction, the load rules, refused loads and failed writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/window_buttons.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "render/animation.h"
#include "render/chara_layers.h"
#include "render/compose.h"
#include "render/cpu.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_codec.h"
#include "save/save_files.h"
#include "screens/menu_records.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "shell/system_commands.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"
#include "support/script_fixture.h"
#include "support/temp_dir.h"
#include "tests/message_fixture.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/text_layout.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/save_file.h"

// Files written by the engine are checked against the kit's own codec, which addresses stored
// values by field name and index, and against the engine's own load. SetKnownState fills the
// globals, KNOWN_VALUES says where they must land, and the two files are compared byte by byte.
// Other tests take files through decode, encode, print and parse, compare thumbnails with a second
// reduction, or spoil a file and see that the game stays as it was. The fixture works in a
// temporary game folder with null picture buffers, so a test needing pictures supplies them.
// ResetGame stands between a save and the load meant to prove it.
extern int32_t g_MenuSection;

namespace {

// Year, month, a third value the slot label does not show, day, hour, minute, second,
// milliseconds. The clock is fixed to it, so slot files have the same bytes in every run;
// KnownKitSave repeats the numbers and has to follow a change here.
constexpr LocalTime SAVE_TIME = {2026, 4, 3, 9, 7, 5, 3, 250};

// A read error is dropped. Callers notice a bad read through the size, the decoding or the byte
// comparison that follows.
std::string ReadAll(const std::string& path) {
    std::string bytes, error;
    KitReadFile(path, &bytes, &error);
    return bytes;
}

// Six scenario scripts; script 3 is the one the saves stand in, with a message and its voice.
const char* const SCENARIO = "@script 0\n%SetFlag(1);\n"
                             "@script 1\n%SetFlag(1);\n"
                             "@script 2\n%SetFlag(1);\n"
                             "@script 3\n"
                             "%SetNameWindow(2,0);\n"
                             "%SetMessage(255,255,255,0,0,\"one\");\n"
                             "%SetCVEx(12,3,4);\n"
                             "%SetMessage(255,255,255,0,0,\"two\");\n"
                             "%SetFlag(5);\n"
                             "%SetFlag(6);\n"
                             "%SetFlag(7);\n"
                             "%SetFlag(8);\n"
                             "@script 4\n%SetFlag(1);\n"
                             "@script 5\n%SetFlag(1);\n";

class SaveFilesTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(text_.Open());
        // Save files go into the data folder below the game folder, so it has to exist before the
        // first save.
        std::filesystem::create_directory(dir_ / "data");
        oldFolder_ = PathsGameFolder();
        PathsSetGameFolder(dir_.path());
        LoadSources("@script 0\n%SetFlag(99);\n", SCENARIO);
        // Same order as Buffers(), because TearDown puts the pointers back by index. A buffer
        // added to one list must be added at the same place in the other.
        saved_ = {g_BackgroundBuffer, g_SystemImage,  g_SystemMask, g_DibBits,
                  g_FrameBuffer,      g_PictureA,     g_PictureB,   g_ThumbImage,
                  g_ThumbMask,        g_OverlayImage, g_OverlayMask};
        // With no buffers set, a slot save here ends up with the empty thumbnail that KitEmptySave
        // gives, which the byte comparison of slot 3 relies on.
        for (uint8_t** p : Buffers()) {
            *p = nullptr;
        }
        ClockSetLocalTime(&SAVE_TIME);
        ResetGame();
    }
    void TearDown() override {
        ResetGame();
        // Gives the clock back its own time; otherwise later tests would go on reading SAVE_TIME.
        ClockSetLocalTime(nullptr);
        int i = 0;
        for (uint8_t** p : Buffers()) {
            *p = saved_[i++];
        }
        PathsSetGameFolder(oldFolder_);
        ScriptTest::TearDown();
    }
    // Returns the addresses of the globals and not their values, so one list serves both to clear
    // them and to restore them.
    std::vector<uint8_t**> Buffers() {
        return {&g_BackgroundBuffer, &g_SystemImage,  &g_SystemMask, &g_DibBits,
                &g_FrameBuffer,      &g_PictureA,     &g_PictureB,   &g_ThumbImage,
                &g_ThumbMask,        &g_OverlayImage, &g_OverlayMask};
    }
    // Used by SetUp and TearDown and also between the cases of a table. No line here names
    // g_GameFlags, g_Counters or g_ActiveEffect, so a test that depends on those sets them itself.
    static void ResetGame() {
        std::memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        std::memset(g_EffectParams, 0, sizeof g_EffectParams);
        std::memset(g_WindowButtons, 0, sizeof g_WindowButtons);
        std::memset(g_ButtonLabels, 0, sizeof g_ButtonLabels);
        std::memset(g_AnimationSlots, 0, sizeof g_AnimationSlots);
        std::memset(g_PartsAnimations, 0, sizeof g_PartsAnimations);
        std::memset(RandomSequence, 0, sizeof RandomSequence);
        std::memset(g_SaveTitle, 0, sizeof g_SaveTitle);
        std::memset(g_CharaLayerTiming, 0, sizeof g_CharaLayerTiming);
        std::memset(g_CharaTimingSection, 0, sizeof g_CharaTimingSection);
        g_CharaFaceTiming = {};
        ClearMenuTables();
        ClearMessageHistory();
        g_MovieLoopState = {};
        g_FakeSavePoint = {};
        g_RandomSeList = {};
        g_FontPositionSet = 0;
        g_FontPosition = {};
        g_SoundSettings.currentBgm = 0;
        g_MenuSection = 0;
        g_GameMode = MODE_MESSAGE;
        g_ReturnMode = MODE_MESSAGE;
        // Script 3 of SCENARIO is the one with messages and a voice, which the load rules need.
        g_ScriptNumber = 3;
        g_CommandCounter = 0;
        g_MessageIndex = 0;
        // One of the two sizes the load rules tell apart. A case that wants 640 has to set it
        // again after every call of this method.
        g_ScreenWidth = 800;
        g_ScreenHeight = 600;
    }
    // With an empty name this gives the data folder itself, which is how the failed-save test gets
    // the path for chmod.
    std::string Data(const std::string& name) { return dir_ / ("data/" + name); }

    BoxFontText text_;
    TempDir dir_;
    std::string oldFolder_;
    std::vector<uint8_t*> saved_;
};

// ---- The engine's file against the kit's field table ----

struct KitValue {
    // A name in the kit's field table. The index counts values inside that field and not bytes.
    const char* field;
    size_t index;
    int64_t value;
};

// Engine state set field by field, and the same values as the kit names them.
void SetKnownState() {
    // Where a record repeats, later entries and late words are chosen (slot 1, frame 4, object 47,
    // layer 2 word 63), so a wrong record size or stride moves the value and shows up in the
    // comparison.
    g_GameMode = MODE_MESSAGE;
    g_GameFlags[4] = 1;
    g_GameFlags[99] = 1;
    g_Counters[7] = 200;
    g_ScriptNumber = 3;
    // Too large for one byte, so both halves of the stored count matter.
    g_CommandCounter = 300;
    std::strcpy(g_SaveTitle, "A title of the save");
    // Lies past the terminator that strcpy wrote at index 19. The bytes behind the visible title
    // are stored too, and this one also appears as a field of its own.
    g_SaveTitle[48] = 'Z';
    g_EffectSlots[FX_BACKGROUND].id = 1000;
    g_EffectSlots[FX_INCOMING_BACKGROUND].id = 2;
    g_EffectSlots[FX_MESSAGE_WINDOW] = {1, 2, 3, 4, 5, 6, 255, 9, 1, 0};
    // Not stored in a place of its own: it becomes bit 0x10 on the message window's kind, so 1 is
    // written as 0x11.
    g_EffectSlots[21].kind = 1; // the window option is shown
    g_EffectSlots[FX_PICTURE_A].id = 31;
    g_EffectSlots[FX_PICTURE_B].p0 = -5;
    g_EffectSlots[FX_PICTURE_MESSAGE].level = 77;
    g_ButtonLabels[2] = {70000, 3};
    g_AnimationSlots[1].mode = 0x100;
    // A slot is 6 words and 32 frames of 9 words, 294 in all. Frame 4 of slot 1 thus starts at 294
    // + 6 + 36 = 336, and its duration, word 6, is value 342.
    g_AnimationSlots[1].frames[4].duration = 90;
    g_AnimationSlots[1].frames[4].reserved = 12345; // a table word: never stored
    g_AnimationSlots[1].frames[4].rawFrame = 6;
    g_MenuItems[3].value = 44;
    g_MenuObjects[47].last = -1;
    g_SoundSettings.currentBgm = 5;
    g_EffectSlots[FX_NAME_PLATE].id = 2;
    g_MenuSection = 9;
    g_MessageIndex = 500;
    // Gives two stored values: the index 33 and a rewind mark of 1.
    g_MessageHistory[0].voiceIndex = 33;
    // Type and visibility share one value, type * 2 plus 1 when shown: 20 * 2 + 1 = 41.
    g_EffectSlots[16].id = 20; // the bar of type 20, shown
    g_EffectSlots[16].kind = 1;
    g_MovieLoopState.active = 1;
    g_MovieLoopState.scriptNumber = 3;
    g_MovieLoopState.repeats = 2;
    // A pointer into the loaded scenario. The file holds its distance from the beginning, here 40,
    // since an address would mean nothing after the scripts are loaded again.
    g_MovieLoopState.loopBack = g_ScenarioScriptImage.Begin() + 40;
    RandomSequence[0] = 2;
    RandomSequence[99] = 0x7F;
    g_PartsAnimations[2].extra = 8;
    g_RandomSeList.count = 3;
    g_EffectSlots[FX_OBJ_PARTS].id = 4;
    g_WindowExState.kind = 0;
    g_TextRevealSlot.p5 = 14;
    g_EffectParams[FREE_SPRITE_PARAM] = {10, 20, 0, 0, 0, 0, 0, 0, 0, 0};
    g_WindowButtons[WB_NAME_POSITION].x = 123;
    // Stored in a block of six slots with ten words each. This face is entry 5 of the block and
    // the id is word 7, so it is value 57.
    g_EffectSlots[FX_CHARA_FACE_0 + 2].id = 17;
    g_CharaFaceTiming.frame[1] = 4;
    g_CharaLayerTiming[2][63] = 250;
    g_CharaTimingSection[0] = 11;
    g_FontPositionSet = 1;
    g_FontPosition = {60, 70};
}

// The counterpart of SetKnownState; a value changed there has to change here. Indices are written
// as products to show the record layout, for example 3 * 12 + 9 for word 9 of menu item 3. In a
// ten-word element, word 0 is p0, word 6 the level, word 7 the id and word 8 the kind.
const std::vector<KitValue> KNOWN_VALUES = {
    {"g_GameFlags", 4, 1},
    {"g_GameFlags", 99, 1},
    {"g_Counters", 7, 200},
    {"g_ScriptNumber_low", 0, 3},
    {"command_count", 0, 300},
    {"g_SaveTitle_48", 0, 'Z'},
    {"g_SaveTitle_0_29", 0, 'A'},
    {"g_SaveTitle_0_29", 18, 'e'},
    {"background", 0, 1000},
    {"system_picture", 0, 2},
    {"element_5", 0, 1},
    {"element_5", 1, 2},
    {"element_5", 2, 3},
    {"element_5", 3, 4},
    {"element_5", 4, 5},
    {"element_5", 5, 6},
    {"element_5", 6, 255},
    {"element_5", 7, 9},
    {"element_5", 8, 1 | 0x10},
    {"element_3", 7, 31},
    {"element_4", 0, -5},
    {"element_13", 6, 77},
    {"g_ButtonLabels", 4, 70000},
    {"g_ButtonLabels", 5, 3},
    {"AnimationSlot", 294 + 3, 0x100},
    {"AnimationSlot", 294 + 6 + 4 * 9 + 6, 90},
    {"AnimationSlot", 294 + 6 + 4 * 9 + 8, 6},
    {"MenuItem", 3 * 12 + 9, 44},
    {"MenuObject", 47 * 12 + 11, -1},
    {"g_CurrentBgm", 0, 5},
    {"speaker_name", 0, 2},
    {"g_MenuSection", 0, 9},
    {"g_MessageIndex", 0, 500},
    {"voice_index", 0, 33},
    {"voice_rewind", 0, 1},
    {"window_bar", 0, 41},
    {"g_ScriptNumber", 0, 3},
    {"g_MovieLoopState", 0, 1},
    {"g_MovieLoopState", 1, 3},
    {"g_MovieLoopState", 6, 2},
    {"g_MovieLoopState", 9, 40},
    {"RandomSequence", 0, 2},
    {"RandomSequence", 99, 0x7F},
    {"parts_animation_counters", 11, 8},
    {"RandomSeList", 11, 3},
    {"element_23", 7, 4},
    {"g_TextRevealSlot", 5, 14},
    {"free_sprite", 0, 10},
    {"free_sprite", 1, 20},
    {"window_layout_16", 0, 123},
    {"elements_40_45", 5 * 10 + 7, 17},
    {"chara_counters", 3 * 3 + 1, 4},
    {"CharaLayerTiming", 2 * 64 + 63, 250},
    {"chara_phases", 0, 11},
    {"font_position", 0, 1},
    {"font_position", 1, 60},
    {"font_position", 2, 70},
};

KitSave KnownKitSave(bool slotFile) {
    KitSave save = KitEmptySave(slotFile);
    for (const KitValue& v : KNOWN_VALUES) {
        // Checks the table itself: a field or index the kit does not take is reported by name
        // instead of turning up later as a differing byte.
        EXPECT_TRUE(KitSetSaveValue(&save, v.field, v.index, v.value)) << v.field;
    }
    const char* title = "A title of the save";
    // The kit has the title in two fields, one for its first 30 bytes and one for the whole, so
    // both are filled. Index 48 is likewise set in g_SaveTitle here and in g_SaveTitle_48 by the
    // table.
    for (size_t i = 0; i < std::strlen(title); ++i) {
        KitSetSaveValue(&save, "g_SaveTitle_0_29", i, title[i]);
        KitSetSaveValue(&save, "g_SaveTitle", i, title[i]);
    }
    KitSetSaveValue(&save, "g_SaveTitle", 48, 'Z');
    // Quick and auto saves carry no time; the kit refuses the field in such a file.
    if (slotFile) {
        const int64_t time[8] = {2026, 4, 3, 9, 7, 5, 3, 250};
        for (size_t i = 0; i < 8; ++i) {
            KitSetSaveValue(&save, "local_time", i, time[i]);
        }
    }
    return save;
}

TEST_F(SaveFilesTest, EngineFileEqualsTheKitsFieldByFieldFile) {
    struct Case {
        const char* name;
        bool slotFile;
        std::function<bool()> save;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"slot 3", true, [] { return SaveSlot(3); }, "save03.odn"},
        {"quick save", false, [] { return SaveToPath(QUICK_SAVE_FILE); }, "save99.odn"},
        {"auto save", false, [] { return SaveToPath(AUTO_SAVE_FILE); }, "Auto.odn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saves must start from the same state in all three cases, so nothing from the previous
        // save can leak into the next file.
        ResetGame();
        SetKnownState();
        ASSERT_TRUE(c.save());
        const std::string engine = ReadAll(Data(c.file));
        std::string kit;
        std::string error;
        ASSERT_TRUE(KitEncodeSave(KnownKitSave(c.slotFile), &kit, &error)) << error;
        // Sizes are compared before the bytes, so the loop below never indexes past the end of
        // either file.
        ASSERT_EQ(engine.size(), c.slotFile ? SAVE_SLOT_BYTES : SAVE_QUICK_BYTES);
        ASSERT_EQ(engine.size(), kit.size());
        for (size_t i = 0; i < kit.size(); ++i) {
            // ASSERT stops at the first difference, and its byte offset points to the field. The
            // casts make the bytes print and compare as unsigned numbers.
            ASSERT_EQ(static_cast<uint8_t>(engine[i]), static_cast<uint8_t>(kit[i]))
                << "byte " << i;
        }
        // The state in memory is as it was: the option bit and the masks are the file's alone.
        EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].kind, 1);
        EXPECT_EQ(g_EffectParams[FREE_SPRITE_PARAM].p0, 10);
        EXPECT_EQ(g_AnimationSlots[1].frames[4].reserved, 12345);
    }
}

TEST_F(SaveFilesTest, FakeSavePointStoresItsCountAndClip) {
    SetKnownState();
    // The live counter is 300 at this point, so reading 40 back proves that the fake point's count
    // was the one stored.
    g_FakeSavePoint = {40, 1, 9};
    ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
    KitSave save;
    std::string error;
    ASSERT_TRUE(KitDecodeSave(ReadAll(Data("save99.odn")), &save, &error)) << error;
    EXPECT_EQ(save.fields["command_count"][0], 40);
    // The clip takes word 96 of the stored sequence and its neighbour stays 0. The last check
    // shows that the word was placed in the file's copy and not in the global.
    EXPECT_EQ(save.fields["RandomSequence"][96], 9);
    EXPECT_EQ(save.fields["RandomSequence"][97], 0);
    EXPECT_EQ(RandomSequence[96], 0); // the live record is not touched
}

// ---- The codec both ways ----

TEST_F(SaveFilesTest, DecodeThenEncodeGivesTheSameBytes) {
    for (bool slotFile : {true, false}) {
        SCOPED_TRACE(slotFile ? "slot file" : "quick file");
        KitSave save = KnownKitSave(slotFile);
        // Every word of every record field takes a value of its own.
        int64_t v = 1;
        for (const std::string& name : KitSaveFieldNames(slotFile)) {
            const size_t n = KitSaveFieldValues(name);
            // rfind with position 0 is a test for a prefix, so elements_40_45 is included.
            // AnimationSlot is left out because a load refuses frame indices past 32 frames and
            // picture words other than 0.
            if (name.rfind("element", 0) == 0 || name == "MenuItem" || name == "MenuObject" ||
                name == "chara_counters" || name == "chara_phases" || name == "RandomSeList") {
                for (size_t i = 0; i < n; ++i) {
                    // Gives distinct values that fit a signed 32-bit word. The first is 2654435761
                    // - 2000000000 = 654435761; the second wraps to 1308871522 and becomes
                    // -691128478, so negative words are covered too.
                    KitSetSaveValue(&save, name, i,
                                    (v++ * 2654435761LL) % 4000000000LL - 2000000000LL);
                }
            }
        }
        if (slotFile) {
            // Colours follow the position, so swapped rows, columns or channels would change the
            // bytes. Both sizes fit in a byte: x goes up to 255 and y up to 191.
            save.thumbnail = KitMakePicture(256, 192, [](int32_t x, int32_t y, uint8_t* p) {
                p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y), p[3] = 255;
            });
        }
        std::string bytes;
        std::string error;
        ASSERT_TRUE(KitEncodeSave(save, &bytes, &error)) << error;
        auto record = std::make_unique<SaveRecord>();
        // Starts as the wrong answer, so the check below passes only if DecodeSave sets it.
        bool decodedSlot = !slotFile;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        ASSERT_TRUE(DecodeSave(data, bytes.size(), record.get(), &decodedSlot));
        EXPECT_EQ(decodedSlot, slotFile);
        std::vector<uint8_t> again;
        ASSERT_TRUE(EncodeSave(*record, slotFile, &again));
        ASSERT_EQ(again.size(), bytes.size());
        EXPECT_EQ(0, std::memcmp(again.data(), data, bytes.size()));
    }
}

TEST_F(SaveFilesTest, TheKitsPrintedFormWritesTheSameFileBack) {
    SetKnownState();
    std::vector<uint8_t> frame(800 * 600 * 3 + 8), composed(frame.size());
    for (size_t i = 0; i < composed.size(); ++i) {
        composed[i] = static_cast<uint8_t>(i * 13 % 241);
    }
    const int32_t savedW = g_LayerWidth, savedH = g_LayerHeight;
    g_LayerWidth = 800;
    g_LayerHeight = 600;
    // The save brings the composed picture into this bitmap and reduces it from there, so both
    // buffers have to be set.
    g_DibBits = frame.data();
    g_FrameBuffer = composed.data();
    ASSERT_TRUE(SaveSlot(9));
    g_LayerWidth = savedW;
    g_LayerHeight = savedH;
    const std::string file = ReadAll(Data("save09.odn"));
    KitSave save;
    std::string error, again;
    ASSERT_TRUE(KitDecodeSave(file, &save, &error)) << error;
    // The printed text refers to the thumbnail by file name, so the PNG must be in the folder
    // before KitParseSave is given that folder.
    ASSERT_TRUE(KitWritePng(dir_ / "thumb.png", save.thumbnail, &error)) << error;
    KitSave parsed;
    ASSERT_TRUE(KitParseSave(KitPrintSave(save, "thumb.png"), dir_.path(), &parsed, &error))
        << error;
    ASSERT_TRUE(KitEncodeSave(parsed, &again, &error)) << error;
    // Compared as a bool so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(again == file);
    // Text the kit refuses.
    for (const char* bad : {"kind = big\n", "no_such_field = 1\n", "g_GameMode = 1 2\n",
                            "g_GameMode = x\n", "kind = quick\nlocal_time = 1\n"}) {
        // In turn: an unknown kind, an unknown field, two values for a field that takes one, a
        // value that is no number, and a time in a quick file.
        EXPECT_FALSE(KitParseSave(bad, "", &parsed, &error)) << bad;
    }
    KitSave big = KitEmptySave(false);
    // The same count at which the engine's own save fails further down, so the two encoders agree
    // on the limit.
    KitSetSaveValue(&big, "command_count", 0, 65280);
    EXPECT_FALSE(KitEncodeSave(big, &again, &error));
}

// ---- Thumbnails ----

// The reduction as the screen sizes describe it, block by block: 800 x 600 takes every third
// column from 16 and rows 3y, 3y + 3, 3y + 6; 640 x 480 makes a 2 x 2 block of each 5 x 5.
std::vector<uint8_t> ReferenceThumbnail(const std::vector<uint8_t>& frame, int32_t w) {
    std::vector<uint8_t> out(THUMB_BYTES);
    // Mean of the nine pixels where three columns and three rows cross, for one colour channel.
    // Rows follow each other without padding, which holds at both widths: 2400 and 1920 bytes are
    // multiples of 4.
    auto mean = [&](const std::vector<int32_t>& cols, const std::vector<int32_t>& rows, int c) {
        int sum = 0;
        for (int32_t r : rows) {
            for (int32_t col : cols) {
                sum += frame[(static_cast<size_t>(r) * w + col) * 3 + c];
            }
        }
        // The division drops the remainder, and the engine has to round the same way for the
        // pictures to be equal.
        return static_cast<uint8_t>(sum / 9);
    };
    if (w == 800) {
        for (int32_t y = 0; y < 192; ++y) {
            for (int32_t x = 0; x < 256; ++x) {
                for (int c = 0; c < 3; ++c) {
                    // Columns run from 16 to 783, so 16 are left out on either side. Rows overlap
                    // between neighbours: y = 0 uses 0, 3 and 6, y = 1 uses 3, 6 and 9, and the
                    // last, y = 191, ends at row 579.
                    out[(y * 256 + x) * 3 + c] = mean({16 + 3 * x, 17 + 3 * x, 18 + 3 * x},
                                                      {3 * y, 3 * y + 3, 3 * y + 6}, c);
                }
            }
        }
        return out;
    }
    for (int32_t by = 0; by < 96; ++by) {
        for (int32_t bx = 0; bx < 128; ++bx) {
            for (int32_t j = 0; j < 2; ++j) {
                for (int32_t i = 0; i < 2; ++i) {
                    // The halves of a block share its middle line: columns 0 to 2 and 2 to 4, and
                    // the rows likewise. The last block starts at 635, so its second half ends at
                    // column 639, just inside the frame.
                    const int32_t c0 = 5 * bx + (i == 0 ? 0 : 2);
                    const int32_t r0 = 5 * by + (j == 0 ? 0 : 2);
                    for (int c = 0; c < 3; ++c) {
                        out[((2 * by + j) * 256 + 2 * bx + i) * 3 + c] =
                            mean({c0, c0 + 1, c0 + 2}, {r0, r0 + 1, r0 + 2}, c);
                    }
                }
            }
        }
    }
    return out;
}

TEST_F(SaveFilesTest, ThumbnailsAtBothSizesMatchAnIndependentReduction) {
    const int32_t savedW = g_LayerWidth, savedH = g_LayerHeight;
    for (auto [w, h] : {std::pair{800, 600}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        std::vector<uint8_t> frame(static_cast<size_t>(w) * h * 3);
        // The divisor is prime and no multiple of the row length, so neighbouring pixels and rows
        // differ and a shifted sample changes the mean.
        for (size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<uint8_t>((i * 7919) % 251);
        }
        g_DibBits = frame.data();
        g_LayerWidth = w;
        g_LayerHeight = h;
        // Filled with a marker, so pixels the reduction failed to write would not pass for black.
        std::vector<uint8_t> thumb(THUMB_BYTES, 0xEE);
        ASSERT_TRUE(WriteThumbnail(thumb.data()));
        EXPECT_EQ(thumb, ReferenceThumbnail(frame, w));
    }
    // The frames lived inside the loop, so the global must not keep pointing at the last one.
    g_DibBits = nullptr;
    g_LayerWidth = savedW;
    g_LayerHeight = savedH;
}

TEST_F(SaveFilesTest, SlotThumbnailAndTimeComeBackFromTheFile) {
    std::vector<uint8_t> frame(800 * 600 * 3 + 8, 0), composed(frame.size(), 0),
        thumb(THUMB_BYTES, 1), thumbMask(800 * 600 * 3 + 8, 0);
    const int32_t savedW = g_LayerWidth, savedH = g_LayerHeight;
    g_LayerWidth = 800;
    g_LayerHeight = 600;
    g_DibBits = frame.data();
    g_FrameBuffer = composed.data();
    g_ThumbImage = thumb.data();
    g_ThumbMask = thumbMask.data();
    // Tells the buffer check how large the borrowed thumbnail is. It is withdrawn at the end,
    // before the vector is destroyed.
    SetBorrowedBufferForTest(g_ThumbImage, thumb.size());
    for (size_t i = 0; i < composed.size(); ++i) {
        composed[i] = static_cast<uint8_t>(i * 31 % 253);
    }
    ASSERT_TRUE(SaveSlot(0));
    // Cleared so that the year and milliseconds checked below can come from nowhere but the file.
    g_SlotTimes[0] = {};
    ReadSlotTime(0);
    EXPECT_EQ(g_SlotTimes[0].year, 2026);
    EXPECT_EQ(g_SlotTimes[0].milliseconds, 250);
    EXPECT_TRUE(LoadSlotThumbnail(0));
    EXPECT_EQ(thumbMask[0], 0xFF);
    // The composed frame went through the presentation bitmap into the file.
    EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 800 * 600 * 3, composed.begin()));
    EXPECT_EQ(thumb, ReferenceThumbnail(composed, 800));
    // A missing slot: zeroed thumbnail, the time unchanged.
    std::fill(thumb.begin(), thumb.end(), 9);
    // Slot 5 was never saved in this folder. The buffer was filled with 9 before, so zeros show
    // that a failed load clears the old picture instead of leaving it on show.
    EXPECT_FALSE(LoadSlotThumbnail(5));
    EXPECT_EQ(thumb, std::vector<uint8_t>(THUMB_BYTES, 0));
    ReadSlotTime(5);
    EXPECT_EQ(g_SlotTimes[5].year, 0);
    SetBorrowedBufferForTest(nullptr, 0);
    g_LayerWidth = savedW;
    g_LayerHeight = savedH;
}

// The layers of a 640 x 480 thumbnail frame, owned by the test and put back after it.
struct ThumbLayers {
    // Member initialisers run before the constructor's body, so these hold the sizes from before
    // the change to 640 x 480.
    int32_t savedW = g_LayerWidth, savedH = g_LayerHeight;
    std::vector<uint8_t> background, system, mask, dib;
    ThumbLayers() {
        g_LayerWidth = 640;
        g_LayerHeight = 480;
        const size_t bytes = LayerBytes(640, 480);
        background.assign(bytes, 0);
        system.assign(bytes, 0);
        mask.assign(bytes, 0);
        dib.assign(bytes, 0);
        g_BackgroundBuffer = background.data();
        g_SystemImage = system.data();
        g_SystemMask = mask.data();
        g_DibBits = dib.data();
    }
    // Puts back the sizes alone. The four buffer pointers are restored by the fixture's TearDown
    // from saved_.
    ~ThumbLayers() {
        g_LayerWidth = savedW;
        g_LayerHeight = savedH;
    }
};

TEST_F(SaveFilesTest, ThumbnailFrameShowsTheVoiceIconWhileTheMessageHasAVoice) {
    ThumbLayers layers;
    std::vector<uint8_t>& system = layers.system;
    std::vector<uint8_t>& mask = layers.mask;
    std::vector<uint8_t>& dib = layers.dib;
    // The icon's source in the atlas (x 208, y 40): white and opaque.
    for (int32_t y = 40; y < 64; ++y) {
        for (int32_t x = 208; x < 232; ++x) {
            // Atlas and frame are both addressed through PixelOffset, so the test does not depend
            // on how rows are laid out in memory.
            const size_t at = PixelOffset(x, y);
            std::memset(&system[at], 255, 3);
            std::memset(&mask[at], 255, 3);
        }
    }
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    g_EffectSlots[FX_MESSAGE_WINDOW].level = 255;
    // Positional fields: the fourth value, 40, is the row in the atlas, the seventh the level and
    // the ninth the kind, 1 for shown.
    g_EffectSlots[FX_SECOND_OVERLAY] = {0, 0, 0, 40, 0, 0, 255, 0, 1, 0};
    g_BacklogView = 0; // the live message is viewed
    ProbeCpu();        // the blend primitives
    // 0 stands for a message without a voice, so the first pass expects no icon and the second
    // expects one.
    for (int32_t voice : {0, 7}) {
        SCOPED_TRACE(voice);
        g_MessageHistory[0].voiceIndex = voice;
        std::fill(dib.begin(), dib.end(), 0);
        ComposeThumbnailFrame();
        // White through an opaque mask at 255 blends to 253.
        const uint8_t shown = voice != 0 ? 253 : 0;
        // The 24 x 24 icon covers x 580 to 603 and y 353 to 376. Two opposite corners are probed,
        // then the pixel just outside on the left and on the right.
        EXPECT_EQ(dib[PixelOffset(580, 353)], shown);
        EXPECT_EQ(dib[PixelOffset(603, 376)], shown);
        EXPECT_EQ(dib[PixelOffset(579, 353)], 0);
        EXPECT_EQ(dib[PixelOffset(604, 376)], 0);
    }
}

TEST_F(SaveFilesTest, ThumbnailFrameShowsTheModeFlagButtonWithItsOffset) {
    ThumbLayers layers;
    std::vector<uint8_t>& system = layers.system;
    std::vector<uint8_t>& mask = layers.mask;
    std::vector<uint8_t>& dib = layers.dib;
    // Two looks side by side in the atlas: grey 100 at x 378, white at x 408 (the flag set).
    for (int32_t y = 183; y < 207; ++y) {
        for (int32_t x = 378; x < 432; ++x) {
            const size_t at = PixelOffset(x, y);
            // The second look starts 30 columns after the first, which is the offset used in the
            // cases: 378 + 30 = 408.
            std::memset(&system[at], x < 408 ? 100 : 255, 3);
            std::memset(&mask[at], 255, 3);
        }
    }
    g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
    g_EffectSlots[FX_MESSAGE_WINDOW].level = 255;
    g_EffectSlots[FX_SECOND_OVERLAY] = {0, 0, 0, 40, 0, 0, 255, 4, 1, 0};
    ProbeCpu();
    struct Case {
        int32_t kind, offset;
        uint8_t shown;
    } cases[] = {{1, 0, 98}, {1, 30, 253}, {0, 30, 0}}; // 100 and 255 through the blend
    // Kind 1 with offset 0 shows the grey look, offset 30 the white one, and kind 0 draws nothing
    // even with an offset set.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " offset " << c.offset);
        // Target 524, 353, source 378, 183, size 24 x 24. The button covers x 524 to 547, so 523
        // and 548 are the first pixels outside.
        g_ModeFlagButton = EffectSlot{524, 353, 378, 183, 24, 24, 0, 0, c.kind, c.offset};
        std::fill(dib.begin(), dib.end(), 0);
        ComposeThumbnailFrame();
        EXPECT_EQ(dib[PixelOffset(530, 360)], c.shown);
        EXPECT_EQ(dib[PixelOffset(523, 360)], 0);
        EXPECT_EQ(dib[PixelOffset(548, 360)], 0);
    }
    // ResetGame does not name this slot, so the test clears it itself.
    g_ModeFlagButton = EffectSlot{};
}

TEST_F(SaveFilesTest, SlotLabelFillsItsBandAndCountsItsCells) {
    std::vector<uint8_t> image(800 * 200 * 3, 7), mask(TEXT_LAYER_BYTES, 0);
    const int32_t savedW = g_LayerWidth;
    g_LayerWidth = 800;
    g_SlotTimes[4] = {2026, 11, 0, 3, 14, 5, 9, 0};
    EXPECT_TRUE(BuildSlotLabel(4, image.data(), mask.data()));
    char text[64];
    FormatSlotLabel(g_SlotTimes[4], text);
    std::vector<uint8_t> expected(TEXT_LAYER_BYTES, 0);
    // The same text is drawn by the message renderer into a second buffer, and both the count of
    // cells and the mask must agree with it.
    EXPECT_EQ(g_TextRevealSlot.p5, RenderMessageText(text, expected.data(), true));
    // Guards against the comparison passing because both renderings came out empty.
    EXPECT_GT(g_TextRevealSlot.p5, 10);
    EXPECT_EQ(mask, expected);
    // The band is the first 128 rows; the rows past it are left alone.
    EXPECT_EQ(image[800 * 128 * 3 - 1], 255);
    EXPECT_EQ(image[800 * 128 * 3], 7);
    // Slots outside the table label nothing.
    std::fill(image.begin(), image.end(), 7);
    g_TextRevealSlot.p5 = 3;
    // The table ends at slot 13. Slot 14 still returns true but must leave the picture and the
    // cell count at the values set just before.
    EXPECT_TRUE(BuildSlotLabel(14, image.data(), mask.data()));
    EXPECT_EQ(image[0], 7);
    EXPECT_EQ(g_TextRevealSlot.p5, 3);
    g_LayerWidth = savedW;
}

TEST_F(SaveFilesTest, StartedLoadsArmTheirFades) {
    g_CommandCounter = 6;
    ASSERT_TRUE(SaveSlot(7));
    ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
    // Sets the command counter to 0 while the files hold 6, which lets the later check see whether
    // a load has run already.
    ResetGame();
    ASSERT_TRUE(StartSlotLoad(7));
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_ActiveEffect, FX_FADE_PICTURE);
    EXPECT_EQ(g_PendingLoadSlot, 7);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].kind, 0x40000000);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].level, 0);
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].speed, 4500);
    EXPECT_EQ(g_SoundSettings.fadeMode, BGM_STOP_PENDING);
    EXPECT_EQ(g_CommandCounter, 0); // the load itself runs at the fade's end
    ResetGame();
    ASSERT_TRUE(StartQuickLoad());
    EXPECT_EQ(g_GameMode, MODE_LOADING);
    EXPECT_EQ(g_ActiveEffect, FX_QUICK_LOAD);
    EXPECT_EQ(g_EffectSlots[FX_QUICK_LOAD].kind, 0x40000000);
    // The active effect is FX_QUICK_LOAD, yet the speed is still found in the FX_FADE_PICTURE
    // slot, with 5000 where a slot load has 4500.
    EXPECT_EQ(g_EffectSlots[FX_FADE_PICTURE].speed, 5000);
    EXPECT_EQ(g_ResumeScript, 0);
    // Neither of these two is put back by ResetGame, so an armed load would otherwise reach later
    // tests.
    g_ActiveEffect = 0;
    g_SoundSettings.fadeMode = 0;
}

TEST(SlotLabel, MonthsDaysAndTimeInFullWidthDigits) {
    struct Case {
        LocalTime time;
        const char* text;
    };
    // A one-digit month or day is padded with /s, a two-digit one is not, and hours, minutes and
    // seconds are padded with a full-width zero. In the last row month 13 has no name, so the
    // month part is left out altogether.
    const Case cases[] = {
        {{2026, 4, 0, 9, 7, 5, 3, 0}, "/s４月/s９日/r/s/s０７：０５：０３"},
        {{2026, 12, 0, 31, 23, 59, 58, 0}, "１２月３１日/r/s/s２３：５９：５８"},
        {{2026, 13, 0, 10, 0, 0, 0, 0}, "１０日/r/s/s００：００：００"},
    };
    for (const Case& c : cases) {
        char text[64];
        FormatSlotLabel(c.time, text);
        // The label is in code page 932, so the expected UTF-8 text is converted before comparing.
        EXPECT_EQ(std::string(text), Utf8ToCp932(c.text)) << c.text;
    }
}

// ---- Load rules ----

struct LoadCase {
    const char* name;
    std::function<void()> before; // the game when it is saved
    std::function<void()> check;  // the game after the load
};

TEST_F(SaveFilesTest, LoadRulesAsATable) {
    const std::vector<LoadCase> cases = {
        {"a save in the hidden-window mode loads in the message mode",
         [] { g_GameMode = MODE_WINDOW_HIDDEN; }, [] { EXPECT_EQ(g_ReturnMode, MODE_MESSAGE); }},
        {"flags come back as 0 or 1 whatever their stored value",
         [] {
             // Any value other than 0 has to come back as 1; flag 5, not set here, has to stay 0.
             g_GameFlags[3] = 7;
             g_GameFlags[4] = 255;
         },
         [] {
             EXPECT_EQ(g_GameFlags[3], 1);
             EXPECT_EQ(g_GameFlags[4], 1);
             EXPECT_EQ(g_GameFlags[5], 0);
         }},
        {"a fake save point: its count, not the live one",
         [] {
             // The fake count 6 comes back as 5. Had the live count 2 been stored, the result
             // would be 1.
             g_CommandCounter = 2;
             g_FakeSavePoint = {6, 1, 0};
             g_GameMode = MODE_CHOICE_1;
         },
         [] { EXPECT_EQ(g_CommandCounter, 5); }},
        {"a message without a voice winds back one command", [] { g_CommandCounter = 6; },
         [] { EXPECT_EQ(g_CommandCounter, 4); }},
        {"a message with a voice winds back three commands more",
         [] {
             // The same count as in the row above, which comes back as 4; with a voice it comes
             // back as 2, and the voice index of the message is 0 afterwards.
             g_CommandCounter = 6;
             g_MessageHistory[0].voiceIndex = 12;
         },
         [] {
             EXPECT_EQ(g_CommandCounter, 2);
             EXPECT_EQ(g_MessageHistory[0].voiceIndex, 0);
         }},
        {"counter 1 with a voice stops at 0",
         [] {
             // Winding back from 1 would go below zero, so the result is held at the script's
             // first command.
             g_CommandCounter = 1;
             g_MessageHistory[0].voiceIndex = 12;
         },
         [] { EXPECT_EQ(g_CommandCounter, 0); }},
        {"a choice at 800 x 600 rebuilds the message from the script",
         [] {
             // Of the two messages in script 3, "two" is the last one before the saved position,
             // so that is the text put back.
             g_GameMode = MODE_CHOICE_2;
             g_CommandCounter = 6;
         },
         [] { EXPECT_STREQ(g_MessageHistory[0].text, "two"); }},
        {"a choice at 640 x 480 rebuilds no message",
         [] {
             g_GameMode = MODE_CHOICE_2;
             g_CommandCounter = 6;
             g_ScreenWidth = 640;
         },
         [] { EXPECT_STREQ(g_MessageHistory[0].text, ""); }},
        {"the window option bit comes off the window and shows the option",
         [] {
             // Saved as 0x11 and split again on load: the window's kind must be 1 without the
             // extra bit, and slot 21 must be shown.
             g_EffectSlots[FX_MESSAGE_WINDOW].kind = 1;
             g_EffectSlots[21].kind = 1;
         },
         [] {
             EXPECT_EQ(g_EffectSlots[FX_MESSAGE_WINDOW].kind, 1);
             EXPECT_EQ(g_EffectSlots[21].kind, 1);
         }},
        {"the movie loop-back comes back as a position in the scenario",
         [] { g_MovieLoopState.loopBack = g_ScenarioScriptImage.Begin() + 50; },
         [] { EXPECT_EQ(g_MovieLoopState.loopBack, g_ScenarioScriptImage.Begin() + 50); }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        c.before();
        ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
        // Carried over the second ResetGame, which sets 800 again. Without it the 640 x 480 case
        // would be loaded at the wrong size.
        const int32_t width = g_ScreenWidth;
        ResetGame();
        g_ScreenWidth = width;
        // Values unlike the saved ones, so a load that did nothing would fail on the script number
        // for every case.
        g_ScriptNumber = 0;
        g_CommandCounter = 77;
        ASSERT_TRUE(LoadFromPath(QUICK_SAVE_FILE));
        EXPECT_EQ(g_ScriptNumber, 3);
        c.check();
    }
}

TEST_F(SaveFilesTest, TheScriptResumesAtTheSavedCommand) {
    // Saved at count 6 outside the message modes: five commands of script 3 are passed over.
    g_GameMode = MODE_CHOICE_1;
    // Outside the message modes the count drops by one, from 6 to 5, with no further winding back.
    g_CommandCounter = 6;
    ASSERT_TRUE(SaveSlot(2));
    ResetGame();
    ASSERT_TRUE(LoadSlot(2));
    EXPECT_EQ(g_CommandCounter, 5);
    // Ten characters, the length of "SetFlag(5)", taken by count because the script text goes on
    // after it. The pointer stands behind the % of the fifth command, so the % itself is not part
    // of the text.
    const std::string rest(reinterpret_cast<const char*>(g_ScriptPointer), 10);
    EXPECT_EQ(rest, "SetFlag(5)");
}

// ---- Refused loads and failed saves ----

// A snapshot of what a load changes.
struct GameSnapshot {
    std::vector<uint8_t> bytes;
    const uint8_t* pointer;
    // Appends the globals in a fixed order, so two snapshots can be compared as plain byte
    // vectors. What is not added here is not checked by the tests that use it; a new global that a
    // load writes belongs in this list.
    static GameSnapshot Take() {
        GameSnapshot s;
        auto add = [&s](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            s.bytes.insert(s.bytes.end(), b, b + n);
        };
        add(g_EffectSlots, sizeof g_EffectSlots);
        add(g_EffectParams, sizeof g_EffectParams);
        add(g_GameFlags, sizeof g_GameFlags);
        add(g_Counters, sizeof g_Counters);
        add(g_MenuItems, sizeof g_MenuItems);
        add(g_SaveTitle, sizeof g_SaveTitle);
        add(&g_CommandCounter, 4);
        add(&g_ScriptNumber, 4);
        add(&g_ReturnMode, 4);
        add(&g_MessageIndex, 4);
        // Kept apart from the bytes, since a load that is refused must leave the reading position
        // in the script where it was.
        s.pointer = g_ScriptPointer;
        return s;
    }
};

TEST_F(SaveFilesTest, RefusedLoadsChangeNothing) {
    g_GameMode = MODE_MESSAGE;
    g_CommandCounter = 6;
    g_GameFlags[10] = 1;
    ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
    const std::string good = ReadAll(Data("save99.odn"));
    // The cases below write at fixed offsets, which are right only for a quick file of this size.
    ASSERT_EQ(good.size(), SAVE_QUICK_BYTES);
    struct Case {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // Writes a 32-bit word with its low byte first, the order used in the file.
    auto word = [](std::string& f, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            f[at + k] = static_cast<char>(v >> (8 * k));
        }
    };
    // How much a slot file holds that a quick file does not: 147,456 bytes of thumbnail (256 x 192
    // x 3) and 16 more, which fits eight time values of two bytes. Offsets behind that part are
    // given as in a slot file and moved back, for example 158481 to 11009; smaller ones such as
    // 462 need no shift.
    const size_t quickShift = 147472;
    const std::vector<Case> cases = {
        {"one byte short", [](std::string& f) { f.pop_back(); }},
        {"one byte long", [](std::string& f) { f.push_back(0); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"a count whose low byte is 255", [](std::string& f) { f[203] = static_cast<char>(255); }},
        {"a frame picture word that is not 0", [&](std::string& f) { word(f, 462 + 24 + 28, 1); }},
        {"padding that is not 0", [](std::string& f) { f[398 + 5] = 1; }},
        {"a script the scenario does not hold",
         [&](std::string& f) { f[158481 - quickShift] = 40; }},
        {"a loop-back past the scenario's end",
         [&](std::string& f) { word(f, 158482 - quickShift + 36, 0x7FFFFFF0); }},
        {"a negative loop-back",
         [&](std::string& f) { word(f, 158482 - quickShift + 36, 0xFFFFFFF0); }},
        {"a free sprite larger than its buffers",
         [&](std::string& f) {
             const size_t at = 158850 - quickShift;
             // Width and height are written XORed with 0x39, so that they are read back as 4096;
             // picture and kind are written as they are.
             word(f, at + 16, 4096 ^ 0x39); // width
             word(f, at + 20, 4096 ^ 0x39); // height
             word(f, at + 28, 3);           // picture
             word(f, at + 32, 1);           // kind
         }},
        {"an animation frame index past its frames", [&](std::string& f) { word(f, 462, 32); }},
        {"a bar type that no window has",
         [](std::string& f) { f[10957] = static_cast<char>(3 * 2 ^ 0x6B); }},
        {"a game mode past the last", [](std::string& f) { f[0] = static_cast<char>(200 ^ 0x6B); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the good file, so a case has one fault and is refused for that one.
        std::string spoilt = good;
        c.spoil(spoilt);
        std::ofstream(Data("save99.odn"), std::ios::binary).write(spoilt.data(), spoilt.size());
        ResetGame();
        // Differs from the 6 in the file, and flag 50 is not set by the save. A load that stopped
        // halfway would alter one of them.
        g_CommandCounter = 123;
        g_GameFlags[50] = 1;
        const GameSnapshot before = GameSnapshot::Take();
        EXPECT_FALSE(LoadFromPath(QUICK_SAVE_FILE));
        // Both ways in have to refuse. The snapshot covers the effect slots, so a fade armed
        // before the refusal would be noticed.
        EXPECT_FALSE(StartQuickLoad());
        const GameSnapshot after = GameSnapshot::Take();
        EXPECT_EQ(before.bytes, after.bytes);
        EXPECT_EQ(before.pointer, after.pointer);
    }
    // Slots outside 0..13 and missing files.
    ResetGame();
    const GameSnapshot before = GameSnapshot::Take();
    // Three numbers outside the table and slot 5, which is valid but has no file.
    for (int32_t slot : {-1, 14, 99, 5}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(LoadSlot(slot));
        EXPECT_FALSE(StartSlotLoad(slot));
    }
    EXPECT_FALSE(SaveSlot(14));
    EXPECT_FALSE(SaveSlot(-1));
    EXPECT_FALSE(std::filesystem::exists(Data("save14.odn")));
    EXPECT_EQ(before.bytes, GameSnapshot::Take().bytes);
}

TEST_F(SaveFilesTest, AFailedSaveReturnsFalseLogsAndKeepsTheOldFile) {
    g_CommandCounter = 6;
    ASSERT_TRUE(SaveSlot(1));
    ASSERT_TRUE(SaveToPath(QUICK_SAVE_FILE));
    // Taken while both files are good; the failed saves must leave exactly these bytes.
    const std::string oldSlot = ReadAll(Data("save01.odn"));
    const std::string oldQuick = ReadAll(Data("save99.odn"));
    struct Case {
        const char* name;
        std::function<bool()> spoil; // false: the case cannot be made here
    };
    const std::string data = Data("");
    const std::vector<Case> cases = {
        {"a command count of 65,280",
         [] {
             g_CommandCounter = 65280;
             return true;
         }},
        {"a script number of 65,280",
         [] {
             g_ScriptNumber = 65280;
             return true;
         }},
        {"a read-only data folder",
         [&] {
             chmod(data.c_str(), 0555);
             // Permissions do not bind a privileged user, so the folder may stay writable. The
             // case then returns false and is skipped.
             return access(data.c_str(), W_OK) != 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        // Not the 6 that was saved, so a save that went through against expectation would change
        // the files.
        g_CommandCounter = 9;
        if (!c.spoil()) {
            // The folder must be writable again before moving on, for the next case and for the
            // removal of the temporary folder.
            chmod(data.c_str(), 0755);
            std::printf("[ SKIPPED  ] %s: the folder stays writable for this user\n", c.name);
            continue;
        }
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveSlot(1));
        EXPECT_FALSE(SaveToPath(QUICK_SAVE_FILE));
        const std::string log = ::testing::internal::GetCapturedStderr();
        // Comes before the checks on the files, and the saves above use EXPECT, so the permissions
        // are restored even when a save wrongly succeeds.
        chmod(data.c_str(), 0755);
        EXPECT_NE(log.find("save01.odn"), std::string::npos) << log;
        EXPECT_NE(log.find("save99.odn"), std::string::npos) << log;
        EXPECT_EQ(ReadAll(Data("save01.odn")), oldSlot);
        EXPECT_EQ(ReadAll(Data("save99.odn")), oldQuick);
    }
    // No temporary file is left beside them.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        (void)entry;
        ++files;
    }
    // save01.odn and save99.odn, the two written at the start.
    EXPECT_EQ(files, 2u);
}

TEST_F(SaveFilesTest, AutoSaveRecordsTheCommandBeforeIt) {
    g_CommandCounter = 5;
    ScriptCommand cmd{};
    EXPECT_EQ(Cmd_AutoSave(cmd), CMD_YIELD);
    // The file must hold 4 while the live counter keeps 5: the lower number is meant for the file
    // alone, and the running script goes on from where it was.
    EXPECT_EQ(g_CommandCounter, 5);
    KitSave save;
    std::string error;
    ASSERT_TRUE(KitDecodeSave(ReadAll(Data("Auto.odn")), &save, &error)) << error;
    // An auto save has the quick layout, without thumbnail and time.
    EXPECT_FALSE(save.slotFile);
    EXPECT_EQ(save.fields["command_count"][0], 4);
}

} // namespace
