// Writes the fuzz targets' seeds and dictionary: valid files of every format the data kit
// writes, and the demo's files, each in the form its target reads. A target takes its
// choices (screen size, loader, frames, inputs) from the end of an input, so a seed ends in
// those bytes, written in the reverse of the order the target takes them.
//
//   hanami-fuzz-seeds DEMO_FOLDER OUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "script/dispatch.h"
#include "sound/sound_index.h"
#include "tools/kit/archive_writer.h"
#include "tools/kit/picture_codec.h"
#include "tools/kit/save_file.h"
#include "tools/kit/save_slots.h"
#include "tools/kit/screen_file.h"
#include "tools/kit/script_image.h"
#include "tools/kit/settings_files.h"
#include "tools/kit/system_ini.h"

namespace {

namespace fs = std::filesystem;

// The root for what is written here. main sets it before the first seed function runs, since they
// build their paths from it.
fs::path s_Out;
// Writes that failed. They do not stop the run, but main returns 1 when the count is not zero.
int s_Failures = 0;

// Writes one seed as target/name under s_Out, making the target's folder when needed. A failed
// write is printed and counted, and the caller goes on with its next seed.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(s_Out / target);
    std::string error;
    if (!KitWriteFile((s_Out / target / name).string(), bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        ++s_Failures;
    }
}

// The result of the read is not passed on: an error message stays in the local string and
// s_Failures is not raised.
std::string ReadDemo(const fs::path& demo, const std::string& name) {
    std::string bytes, error;
    KitReadFile((demo / name).string(), &bytes, &error);
    return bytes;
}

// The choice bytes, given in the order the target takes them.
std::string Choices(std::initializer_list<uint8_t> taken) {
    // FuzzedDataProvider takes its numbers from the back, so the first choice must be the last
    // byte: {1, 0, 3} is stored as 3, 0, 1. A number of several bytes is listed high byte first,
    // because the first byte taken becomes the highest.
    return std::string(std::rbegin(taken), std::rend(taken));
}

KitPicture Picture(int32_t w, int32_t h, bool alpha) {
    return KitMakePicture(w, h, [&](int32_t x, int32_t y, uint8_t* p) {
        // The left half is flat and the right half changes with x, so a row has both a long run
        // and varying pixels. The cast wraps: with w = 64, x = 36 gives 252 and x = 37 gives 259 -
        // 256 = 3.
        p[0] = static_cast<uint8_t>(x < w / 2 ? 200 : x * 7);
        p[1] = static_cast<uint8_t>(y * 3);
        p[2] = 90;
        // The alpha rises from 0 at the left edge to 255 at the right one: with w = 40, x = 1
        // gives 255 / 39 = 6 and x = 39 gives 255. A width of 1 divides by 1 instead of by 0.
        p[3] = alpha ? static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1)) : 255;
    });
}

void SystemIniSeeds(const fs::path& demo) {
    Seed("fuzz_system_ini", "demo.ini", ReadDemo(demo, "System.ini"));
    for (uint8_t screen : {0, 1}) {
        KitSystemIni ini;
        ini.string1 = "seed";
        ini.string2 = std::string("\x82\xcd\x82\xc8\x82\xdd title");
        ini.screen = screen;
        ini.groups[0] = "voice";
        ini.groups[1] = std::string(48, 'g');
        // The kit writes the ini to a path, not to a string, so it goes through a scratch file in
        // s_Out that is read back and then removed, or it would stay among the output.
        const std::string path = (s_Out / "kit.ini").string();
        std::string error, bytes;
        if (KitWriteSystemIni(path, ini, &error) && KitReadFile(path, &bytes, &error)) {
            Seed("fuzz_system_ini", "kit" + std::to_string(screen) + ".ini", bytes);
        }
        fs::remove(path);
    }
}

void ArchiveSeeds(const fs::path& demo) {
    // The items cover an empty one and one much longer than its neighbours, so two entries in the
    // index share a position or lie far apart.
    const std::vector<std::string> items = {"first", "", std::string(40, 'x'), "last"};
    // Kind A (choices: kind A, small n = 1, capacity 64), with and without an end entry.
    const std::string a = Choices({0, 0, 2, 0, 64});
    Seed("fuzz_archive_index", "a", KitBuildArchiveA(items) + a);
    Seed("fuzz_archive_index", "a-end", KitBuildArchiveA(items, {true, true}) + a);
    Seed("fuzz_archive_index", "a-open", KitBuildArchiveA(items, {false, false}) + a);
    Seed("fuzz_archive_index", "b", KitBuildArchiveB(items) + Choices({1, 0, 3, 0, 64}));
    for (const char* name : {"data01.odn", "data08.odn"}) {
        // The last two bytes are the capacity, high byte first: 0, 64 in the seeds above, and the
        // largest pair, 0xff 0xff, for the demo's archives.
        Seed("fuzz_archive_index", name, ReadDemo(demo, name) + Choices({1, 0, 1, 0xff, 0xff}));
    }
}

void PictureSeeds(const fs::path& demo) {
    // Choices: loader, screen, small n, n = 0, width, height, free sprite, its size and its
    // earlier size, the archive's shape.
    auto loadChoices = [](uint8_t loader, uint8_t wide, uint16_t w, uint16_t h, uint8_t free) {
        // Width and height are stored 2 higher than meant, in two bytes each: w = 64 becomes 66,
        // stored as 0x00, 0x42.
        const uint16_t width = static_cast<uint16_t>(w + 2), height = static_cast<uint16_t>(h + 2);
        // The free sprite's size is stored 1 higher than meant and only its low byte is filled in,
        // so w and h must stay below 255. The largest value passed here is 200.
        return Choices({loader, wide, 0, 1, static_cast<uint8_t>(width >> 8),
                        static_cast<uint8_t>(width), static_cast<uint8_t>(height >> 8),
                        static_cast<uint8_t>(height), free, 0, static_cast<uint8_t>(w + 1), 0,
                        static_cast<uint8_t>(h + 1), 8, 8, 0});
    };
    const std::string background = KitEncodeBackground(Picture(64, 48, false));
    const std::string sprite = KitEncodeColourAlpha(Picture(40, 30, true));
    for (uint8_t wide : {0, 1}) {
        const std::string w = std::to_string(wide);
        // Loaders 0, 1 and 7 read the same encoded background, so these three seeds differ only in
        // the loader byte.
        Seed("fuzz_pictures", "background" + w, background + loadChoices(0, wide, 64, 48, 0));
        Seed("fuzz_pictures", "rule" + w, background + loadChoices(1, wide, 64, 48, 0));
        Seed("fuzz_pictures", "slideshow" + w, background + loadChoices(7, wide, 64, 48, 0));
        Seed("fuzz_pictures", "raw" + w,
             KitEncodeRawFrame(Picture(64, 48, false)) + loadChoices(6, wide, 64, 48, 0));
        for (uint8_t loader : {2, 3, 4, 5}) {
            // The last argument is the free-sprite choice. It follows wide, so the "-0" seeds go
            // without a free sprite and the "-1" seeds have one.
            Seed("fuzz_pictures", "sprite" + std::to_string(loader) + "-" + w,
                 sprite + loadChoices(loader, wide, 40, 30, wide));
        }
    }
    // The memory decoders: 3072 pixels asked for.
    Seed("fuzz_pictures", "decode3", background + Choices({8, 0, 0x0c, 0x00}));
    // 0x0c, 0x00 is 3072, which is 64 * 48, the whole background. The sprite has only 40 * 30 =
    // 1200 pixels, so this seed asks for more than was encoded.
    Seed("fuzz_pictures", "decode4", sprite + Choices({8, 1, 0x0c, 0x00}));
    // The demo's own pictures, item 0 of each.
    for (const auto& [name, kind, loader] :
         {std::tuple{"data01.odn", ARCHIVE_KIND_B, 2}, std::tuple{"data08.odn", ARCHIVE_KIND_B, 4},
          std::tuple{"Data00.odn", ARCHIVE_KIND_A, 0}}) {
        std::vector<std::string> parts;
        std::string error;
        // An archive that does not read, or has no items, gives no seed; the test for an empty
        // list also guards parts[0].
        if (KitReadArchive(ReadDemo(demo, name), kind, &parts, &error) && !parts.empty()) {
            Seed("fuzz_pictures", std::string("demo-") + name,
                 parts[0] + loadChoices(static_cast<uint8_t>(loader), 1, 120, 200, 0));
        }
    }
}

std::string Descrambled(const fs::path& demo, const std::string& name) {
    std::string bytes = ReadDemo(demo, name);
    // The demo's file is stored scrambled, and the kit's scramble call is what turns it back here.
    // fuzz_script_scan loads plain images, so the stored bytes would not do as a seed.
    KitScrambleScriptImage(&bytes);
    return bytes;
}

// Both scripts hold a %CP_Start(7), so the FindCallPoint(7) step of the scan seeds has a call
// point to find whichever script it searches.
const char* FIXTURE_SCRIPT = R"(@script 0
%SetFlag(3);
%SetCount(1,0);
%CP_Start(7);
%AddCount(1,1);
%CheckCount(1,3);#%SkipScript(1);#%SetScriptPos(1);
%CallScript(1,7);
%LoadAdvScript(2);
@script 1
%SetFlag(9);
%CP_Start(7);
%AddCount(2,5);
%CP_End();
)";

void ScriptSeeds(const fs::path& demo) {
    const std::string system = Descrambled(demo, "data02.odn");
    const std::string scenario = Descrambled(demo, "data03.odn");
    std::vector<std::string> scripts;
    std::string error;
    std::string fixture;
    // If the source does not parse, fixture stays empty and the fixture seeds below are still
    // written around it.
    if (KitParseScriptSource(FIXTURE_SCRIPT, &scripts, &error)) {
        fixture = KitScriptImageFromScripts(scripts);
    }
    // Choices: the split at the first image's end, then six steps (kind, small, a + 2, '%'):
    // GoToScript(0), SkipCommands(2), a parse, FindCallPoint(7), SkipPastCharacter('%', 3),
    // SelectScriptImage(1).
    auto scan = [](size_t split) {
        // The target draws the split from 0 to the input's size, which takes two bytes for inputs
        // of 256 to 65535 bytes. In a step, the second byte 0 makes it draw a from a single byte
        // as -2 + byte: 9 gives FindCallPoint(7). The count 6 has to match the steps listed.
        return Choices({static_cast<uint8_t>(split >> 8),
                        static_cast<uint8_t>(split),
                        6,
                        1,
                        0,
                        2,
                        0,
                        2,
                        0,
                        4,
                        0,
                        6,
                        0,
                        0,
                        0,
                        4,
                        0,
                        9,
                        0,
                        3,
                        0,
                        5,
                        1,
                        0,
                        0,
                        3,
                        0});
    };
    Seed("fuzz_script_scan", "demo", system + scenario + scan(system.size()));
    // The fixture serves as both images, so the split lies at the end of the first copy.
    Seed("fuzz_script_scan", "fixture", fixture + fixture + scan(fixture.size()));

    // Choices: frames (40), seed, screen, inputs; each input its frame, kind, x, y, key, delta.
    auto run = [](uint8_t wide, std::initializer_list<uint8_t> inputs, uint8_t count) {
        // count must equal the number of inputs, at nine bytes each: clicks has 27 bytes and goes
        // with 3. The frame byte is one less than the frames run, 39 for 40. The list is built in
        // a vector because Choices takes only an initializer list, and it is reversed in the same
        // way.
        std::vector<uint8_t> taken = {39, 0, 1, wide, count};
        taken.insert(taken.end(), inputs.begin(), inputs.end());
        return std::string(taken.rbegin(), taken.rend());
    };
    // Left clicks at (400, 300) on frames 10 and 30 (x + 4 = 0x194, y + 4 = 0x130), then Ctrl.
    const std::initializer_list<uint8_t> clicks = {10, 0, 0x01, 0x94, 0x01, 0x30, 0,  0, 0,
                                                   30, 0, 0x01, 0x94, 0x01, 0x30, 0,  0, 0,
                                                   36, 2, 0,    0,    0,    0,    10, 0, 0};
    // This target's images are told apart by a marker line instead of a split choice, which is why
    // run has no split among its bytes.
    const std::string both = system + "\n@@scenario@@\n" + scenario;
    for (uint8_t wide : {0, 1}) {
        const std::string w = std::to_string(wide);
        Seed("fuzz_script_run", "demo" + w, both + run(wide, {}, 0));
        Seed("fuzz_script_run", "demo-input" + w, both + run(wide, clicks, 3));
    }
    Seed("fuzz_script_run", "fixture", fixture + "\n@@scenario@@\n" + fixture + run(1, {}, 0));

    // Every command once with small arguments, the flow commands left out (they would jump
    // back over the rest), clicked through.
    std::string every;
    for (const CommandEntry& command : g_CommandTable) {
        const std::string name = command.name;
        // rfind with position 0 looks only at the start of the name, so it drops names beginning
        // with "CP_". The find drops names with "Script" anywhere in them, such as SetScriptPos.
        if (name.find("Script") == std::string::npos && name != "Game_END" &&
            name.rfind("CP_", 0) != 0 && name != "SetMode") {
            // The same three arguments are given whatever number a command takes, so some get too
            // few and others too many.
            every += "%" + name + "(1,0,2);\n";
        }
    }
    const std::string everyImage = KitScriptImageFromScripts({every, every});
    Seed("fuzz_script_run", "every-command",
         everyImage + "\n@@scenario@@\n" + everyImage + run(1, clicks, 3));
    Seed("fuzz_script_scan", "every-command", everyImage + everyImage + scan(everyImage.size()));
}

void TextSeeds() {
    // Choices: screen, fake glyphs, variant, clear, offsets, NUL, then the fake glyph.
    auto layout = [](uint8_t wide, uint8_t fake, uint8_t variant) {
        // The glyph bytes are offsets from the low end of the target's ranges and give back
        // FakeGlyph's defaults: 40 is originX 0, 58 is originY 18, 28 is advance 24. The pair 0,
        // 30 is offsets 28. The 0 after it keeps the NUL at the text's end, and the closing 0, 0
        // means no code fails to render.
        return Choices({wide, fake, variant, 1, 0, 30, 0, 20, 20, 40, 58, 28, 16, 0, 0});
    };
    const std::string a = "\x82\xa0", space = "\x81\x40", close = "\x81\x76";
    const std::string texts[] = {
        a + a + "/r" + a + "/w" + a + "/s" + a,
        a + space + close + "\x81\x42/r/r/w",
        [&] {
            std::string t;
            for (int i = 0; i < 80; ++i) {
                // Places 26 and 53 get the other character, the last of each full run of 27, which
                // is where a line of 27 cells ends.
                t += i % 27 == 26 ? close : a;
            }
            return t;
        }(),
        "ab/rcd/" + a,
    };
    int i = 0;
    for (const std::string& text : texts) {
        for (uint8_t variant = 0; variant < 6; ++variant) {
            // Odd variants run on the wide screen. Variants 0 to 3 use the fake glyphs, 4 and 5
            // the machine's own font.
            Seed("fuzz_text_layout", "t" + std::to_string(i) + "-" + std::to_string(variant),
                 text + layout(variant & 1, variant < 4 ? 1 : 0, variant));
        }
        ++i;
    }
}

// The demo's sound archives whole, each entry once, and the entries bare.
void SoundSeeds(const fs::path& demo) {
    // The music archive's headers may lie anywhere; the others' in the first chunk.
    const std::pair<const char*, uint8_t> archives[] = {
        {"data04.odn", 0}, {"data05.odn", 1}, {"Snd/data01.odn", 0}};
    for (const auto& [name, search] : archives) {
        const std::string archive = ReadDemo(demo, name);
        // The seed needs a plain file name, so folder and extension are dropped: "Snd/data01.odn"
        // gives "data01".
        const std::string base = fs::path(name).filename().stem().string();
        for (uint8_t k = 0; k < 16; ++k) {
            SoundIndexEntry entry{};
            // The first index that cannot be read ends the archive, so an archive with fewer than
            // 16 entries gives fewer seeds.
            if (!ReadSoundIndexFromMemory(reinterpret_cast<const uint8_t*>(archive.data()),
                                          static_cast<uint32_t>(archive.size()), k, &entry)) {
                break;
            }
            // The target's small index starts at -1, so k + 1 selects entry k. The last three
            // bytes are the wanted size, 0 here because a whole archive takes its size from the
            // entry's decodedLength.
            Seed("fuzz_sound", base + "-" + std::to_string(k) + ".odn",
                 archive + Choices({1, search, 0, static_cast<uint8_t>(k + 1), 0, 0, 0}));
            // A bare entry has no index record to give a decoded size, so the choices do: 0x10, 0,
            // 0 is 0x100000, or 1048576 bytes. The index byte is drawn as well but not used on
            // this path.
            Seed("fuzz_sound", base + "-" + std::to_string(k) + ".ogg",
                 archive.substr(entry.start, entry.next - entry.start) +
                     Choices({0, search, 0, 0, 0x10, 0, 0}));
        }
    }
}

// Save files of both sizes from the kit's own writer: empty, and with the fields a load
// acts on set.
void SaveSeeds() {
    for (bool slotFile : {true, false}) {
        const std::string kind = slotFile ? "slot" : "quick";
        KitSave save = KitEmptySave(slotFile);
        std::string bytes, error;
        if (KitEncodeSave(save, &bytes, &error)) {
            Seed("fuzz_save", kind + "-empty", bytes);
        }
        // These fields are set on the same save the empty seed was made from, so that seed has to
        // be encoded first.
        KitSetSaveValue(&save, "g_ScriptNumber", 0, 1);
        KitSetSaveValue(&save, "command_count", 0, 3);
        KitSetSaveValue(&save, "g_GameFlags", 2, 9);
        KitSetSaveValue(&save, "voice_rewind", 0, 1);
        KitSetSaveValue(&save, "element_5", 8, 0x11);
        KitSetSaveValue(&save, "g_MovieLoopState", 9, 20);
        KitSetSaveValue(&save, "free_sprite", 7, 3);
        KitSetSaveValue(&save, "free_sprite", 8, 1);
        if (KitEncodeSave(save, &bytes, &error)) {
            Seed("fuzz_save", kind + "-scene", bytes);
        }
    }
}

// Slot files as the save screens read them, behind the screen-size byte: whole, and cut
// inside the title.
void SaveScreenSeeds() {
    std::string bytes, error;
    const KitSave save = KitSlotSave("seed", {2026, 2, 0, 3, 4, 5, 6, 0},
                                     KitSlotThumbnail({0, 0, 0}, {255, 255, 255}));
    if (KitEncodeSave(save, &bytes, &error)) {
        Seed("fuzz_save_screens", "slot-800", std::string(1, '\x01') + bytes);
        // The string is built from a count and a character because the literal "\x00" would
        // convert to an empty string and the screen byte would be lost.
        Seed("fuzz_save_screens", "slot-640", std::string(1, '\x00') + bytes);
        Seed("fuzz_save_screens", "slot-cut", std::string(1, '\x01') + bytes.substr(0, 158450));
    }
}

void PathSeeds() {
    // The whole input is the name, with no choice bytes after it. The list mixes both slashes,
    // letter case, doubled separators, "." and ".." parts, an absolute path and bytes above 0x7f.
    const char* names[] = {"System.ini",
                           "Snd\\data00.odn",
                           "snd/DATA01.odn",
                           "SAVE\\INNER\\S01.SAV",
                           "..\\outside",
                           "Snd\\..\\Data00.odn",
                           "\x83\x5a\x81\x5b\x83\x75\\\x89\xb9\x90\xba.odn",
                           "/etc/passwd",
                           "Snd\\\\data00.odn",
                           ".\\Data00.odn",
                           "\x95\x5c\x8e\xa6\\\x83\x5c\x83\x74\x83\x67.TXT",
                           "SND/Data01.odn"};
    int i = 0;
    for (const char* name : names) {
        // Seeds are named by position, so a name added in the middle renames the ones after it;
        // new ones fit best at the end.
        Seed("fuzz_paths", "p" + std::to_string(i++), name);
    }
}

// Settings and flag files keyed with the demo's "System.ini". Choices: which files (and the
// write back), the key, the split, the flag file's layout and its fill byte.
void SettingsSeeds(const fs::path& demo) {
    KitSystemIni ini;
    std::string error;
    KitReadSystemIni((demo / "System.ini").string(), &ini, &error);
    const KitSettingsKey key = KitSettingsKeyOf(ini);
    auto choices = [&key](uint8_t present, size_t split, uint8_t layout, uint8_t fill) {
        // The target puts these four key bytes into string 2 of the ini it writes, and derives its
        // key from that. They must be the bytes the files below are scrambled with, or the target
        // would read other values from them.
        return Choices({present, key.c[0], key.c[1], key.c[2], key.c[3],
                        static_cast<uint8_t>(split >> 8), static_cast<uint8_t>(split), layout,
                        fill});
    };
    std::string plain = KitDefaultSettings();
    // Some values are out of range on purpose for the reader: the volume 25 is above the level
    // limit of 20 that the target checks, and the last voice switch is 9 where only 0 or 1 may
    // come out.
    KitParseSettingsSource("BGM volume = 25\ng_TextSpeed = 3\nwindow colour = 40 50 60 70\n"
                           "voice on = 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 9\n",
                           &plain, &error);
    const std::string settings = KitScrambleSettings(plain, key);
    KitFlags flags;
    KitParseFlagsSource("g_ReadFlags 0 = 0-40 100\ng_ReadFlags 511 = 1023\n"
                        "g_BonusTable 0 = 0-9\ng_BonusTable 2 = 127 1021-1023\n",
                        &flags, &error);
    const std::string flagFile = KitBuildFlagFile(flags, key);
    // Only the start of the read flags is kept, which makes a short flag file in "both" and leaves
    // the rest to the fill byte in "padded".
    const std::string readPart = flagFile.substr(0, 256);
    const std::string bonusPart = flagFile.substr(65536);
    Seed("fuzz_settings", "both", settings + readPart + choices(7, 79, 0, 0));
    // Layout 2 puts a full block of fill bytes in front of the given ones, so the bonus part lands
    // behind the read flags again without the seed carrying them.
    Seed("fuzz_settings", "bonus", settings + bonusPart + choices(7, 79, 2, key.c[0]));
    Seed("fuzz_settings", "padded", settings + readPart + choices(7, 79, 1, 0xff));
    for (size_t cut : {65, 66, 70, 77}) {
        // The split follows the cut, so the flag bytes still begin right after the shortened
        // settings. The seeds above use 79, which must be the full length of settings for the same
        // reason.
        Seed("fuzz_settings", "settings" + std::to_string(cut),
             settings.substr(0, cut) + readPart + choices(7, cut, 0, 0));
    }
    // 6 is bits 1 and 2: flags and write-back, no settings file. In the next seed 5 is bits 0 and
    // 2, with no flag file.
    Seed("fuzz_settings", "no-settings", readPart + choices(6, 0, 0, 0));
    Seed("fuzz_settings", "no-flags", settings + choices(5, 79, 0, 0));
}

// Command names and the text's control codes, for every target's -dict.
void Dictionary() {
    std::string dict;
    auto entry = [&dict](const std::string& bytes) {
        dict += "\"";
        // The byte is taken as unsigned; as a signed char, 0x82 would be negative and print as a
        // longer hex number than two digits.
        for (unsigned char c : bytes) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            // Printable ASCII stays as it is, except the quote and the backslash, which would end
            // the entry or start an escape: a backslash becomes \x5C and the byte 0x82 becomes
            // \x82.
            dict += c >= 0x20 && c < 0x7f && c != '"' && c != '\\' ? std::string(1, c) : hex;
        }
        dict += "\"\n";
    };
    for (const CommandEntry& command : g_CommandTable) {
        entry(std::string("%") + command.name + "(");
    }
    for (const char* code : {"/r", "/s", "/w", "\x81\x40", "\x81\x42", "\x81\x76", ");", "\",\"",
                             "ffffffff", "@@scenario@@", "\\", "..", "\x82\xa0"}) {
        entry(code);
    }
    std::string error;
    if (!KitWriteFile((s_Out / "hanami.dict").string(), dict, &error)) {
        ++s_Failures;
    }
}

// The screen file: the demo's own (section 1, its title) and texts that reach every command,
// nested blocks and the edges of the tables. Choices: screen, text, section, slot, instant
// effects, flag 1, bonus entry 0.
void ScreenSeeds(const fs::path& demo) {
    Seed("fuzz_screens", "demo.odn", ReadDemo(demo, "data06.odn") + Choices({1, 0, 2, 1, 0, 0, 1}));
    // Some arguments sit at the edge of 32 bits: 4294967286 wraps to -10, 4294967295 to -1, and
    // 2147483647 is the largest signed value. 12345678901 does not fit at all. The last text has a
    // name of 300 letters, 22 arguments, and a command that breaks off without its ")" or a
    // closing "$".
    const std::string texts[] = {
        "%LoadFile(0,1);%SetMenu(1,2,3,4,5,6,7,8);%SetMenu_Flg(1,2,3,4,5,6,7,8,9);"
        "%SetMenu_Cnt(1,2,3,4,5,6,7,8,9,10);%QuickLoadMenu(8);%SetValue(1,2,3,4,5,6,4,9,10);"
        "%SetLoadMenu(10,20,3,11);%SetLoadMenu(10,20,99,47);%SetPageButton(1,2,3,4,5,6,7,12);"
        "%SetExtraMenu(1,2,3,4,5,6,7,13,0,0);%SetExtraSPMenu(1,2,3,4,5,6,7,14,1,1);"
        "%SetSysMenu(1,2,3,4,5,6,7,15,2,2);%Anime_SetFrame(1,2,3,4,5,6,7,8,9);"
        "%SetFrame(1,2,3,4,5,6,7,31);%SetFile(1,2,31);%RollAnime(1,2,3,100,5,700,7,9,31);"
        "%RollLink(0,1,2,3,4,31);%LinkExtraMenu(31,40,0,1000,1,2,3,4,5,6);"
        "%LinkPopUp(30,1,2,3,4,5,6);%SelectAnime(1,2,3,4,5,6,7,8,0);"
        "%SetAnimeParts(1,2,3,4,5,6,7,8,9,1);%SetRbutton(3);%SetSkip(0);"
        "%SetObject(790,590,40,40,790,590,1);%SetObjectEx(1,2,3,4,5,6,2,7);"
        "%WriteObject(4294967286,5,900,700,0,0,3);%LineSprite(0,0,799,479,255,0,0);"
        "%LineSpriteEx(4294967295,100,2147483647,0,1,2,3);"
        "%SetAnimeObject(1,2,3,4,5,6,2147483647,2147483647,1,4);"
        "%SetTitleAnime(2,32,3,4,5,6);%ObjectFrame(1,2,3,4,5,6,7,8,9,31,2);"
        "%SetMovieModeMenu(1,2,3,4,5,6,16,7);%SetSymtemMenu(1,2,3,4,5,6,17);"
        "%SetMovieModeAutoMatic(2147483647,1,2,3,4,5,6,7,8,18);$",
        "%IfFlag(1,0);%IfCounter(0,0,1);%IfOmake(0,0,0);%SetMenu(1,1,1,1,1,1,1,1);%else;"
        "%SetObject(1,2,3,4,5,6,7);%endif;%endif;%else;%IfLCounter(0,1,0);%endif;%endif;"
        "%IfLCounter(0,0,3);%IfFlag(1,1);%LineSprite(0,0,3,3,9,9,9);%endif();%endif;$",
        "%IfFlag(1,0);%IfFlag(1,0);%IfFlag(1,0);%SetMenu(1,2,3,4,5,6,7,8);$%endif;",
        "%" + std::string(300, 'N') +
            "(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22);"
            "%SetMenu(12345678901,2,3,4,5,6,7,8",
    };
    int n = 0;
    for (const std::string& text : texts) {
        for (uint8_t wide : {0, 1}) {
            // The second choice is 1 for these plain texts, where the demo's own file above has 0.
            Seed("fuzz_screens", "text" + std::to_string(n) + "-" + std::to_string(wide),
                 text + Choices({wide, 1, 1, 2, 0, 1, 1}));
        }
        ++n;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hanami-fuzz-seeds DEMO_FOLDER OUT_FOLDER\n");
        return 2;
    }
    const fs::path demo = argv[1];
    s_Out = argv[2];
    // The folder is made before the seed functions run because kit.ini and hanami.dict go straight
    // into it. This overload throws, so a folder that cannot be made ends the program here and is
    // not counted in s_Failures.
    fs::create_directories(s_Out);
    SystemIniSeeds(demo);
    ArchiveSeeds(demo);
    PictureSeeds(demo);
    ScriptSeeds(demo);
    TextSeeds();
    PathSeeds();
    SaveSeeds();
    SaveScreenSeeds();
    SoundSeeds(demo);
    SettingsSeeds(demo);
    ScreenSeeds(demo);
    Dictionary();
    // 1 means at least one seed or the dictionary could not be written; wrong usage returns 2
    // above.
    return s_Failures == 0 ? 0 : 1;
}
