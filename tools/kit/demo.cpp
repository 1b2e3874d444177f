#include "tools/kit/demo.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/kit/demo_pictures.h"
#include "tools/kit/demo_raw_frames.h"
#include "tools/kit/demo_sounds.h"
#include "tools/kit/name_list.h"
#include "tools/kit/screen_file.h"
#include "tools/kit/script_image.h"
#include "tools/kit/system_ini.h"

namespace {

bool ReadText(const std::filesystem::path& path, std::string* text, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path.string();
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

} // namespace

bool KitBuildDemo(const std::string& sourceDir, const std::string& outDir, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        *error = "cannot create " + outDir + ": " + ec.message();
        return false;
    }
    const fs::path src(sourceDir);
    const fs::path out(outDir);

    std::string text;
    KitSystemIni ini;
    if (!ReadText(src / "System.txt", &text, error) ||
        !KitParseSystemIniSource(text, &ini, error) ||
        !KitWriteSystemIni((out / "System.ini").string(), ini, error)) {
        *error = "System.txt: " + *error;
        return false;
    }

    // The two script images: the system script and the scenario.
    const struct {
        const char* source;
        const char* image;
    } scripts[] = {{"scripts/system.txt", "data02.odn"}, {"scripts/scenario.txt", "data03.odn"}};
    for (const auto& s : scripts) {
        if (!ReadText(src / s.source, &text, error) ||
            !KitWriteScriptImageFile((out / s.image).string(), text, error)) {
            *error = std::string(s.source) + ": " + *error;
            return false;
        }
    }

    // The screen description: the title menu and the character timings.
    if (!ReadText(src / "screens.txt", &text, error) ||
        !KitWriteScreenFile((out / "data06.odn").string(), text, error)) {
        *error = "screens.txt: " + *error;
        return false;
    }

    // The character name list, when the demo has one.
    const fs::path names = src / "pictures" / "names.txt";
    if (fs::exists(names) &&
        !KitWriteNameListFile(names.string(), (out / "data01.lst").string(), error)) {
        *error = "pictures/names.txt: " + *error;
        return false;
    }

    // The help the option screen opens, beside the game data.
    const fs::path readme = src / "readme.txt";
    if (fs::exists(readme)) {
        fs::copy_file(readme, out / "readme.txt", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "readme.txt: " + ec.message();
            return false;
        }
    }

    // The picture archives, drawn from demo/pictures/pictures.txt, the sound archives from
    // demo/sounds.txt, and the raw frames past the music of "data05.odn".
    return BuildDemoPictures(sourceDir, outDir, error) &&
           BuildDemoSounds(sourceDir, outDir, error) &&
           BuildDemoRawFrames(sourceDir, outDir, error);
}
