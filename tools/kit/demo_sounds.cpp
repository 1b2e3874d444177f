/*
 * Turns a text description of tones into sound archives. Each line is parsed, synthesised and
 * encoded at once into a set kept per archive name, and the archives are built only after the
 * whole description has been read, so a bad line stops the run before anything is written. Lines
 * for one archive may therefore be scattered and in no particular order.
 */
#include "tools/kit/demo_sounds.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "tools/kit/archive_writer.h"
#include "tools/kit/sound_archive.h"

namespace {

struct SoundSet {
    KitSoundKind kind = KIT_SOUND_MONO;
    std::map<int, std::string> oggs;
};

// "ARCHIVE N music|mono SECONDS F1 F2 ..."
bool ParseLine(const std::string& line, std::map<std::string, SoundSet>* sets, std::string* error) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string archive;
    if (!(words >> archive)) {
        return true; // blank or comment
    }
    int entry = -1;
    std::string kind;
    double seconds = 0;
    if (!(words >> entry >> kind >> seconds) || entry < 0 || entry > 999 || seconds <= 0 ||
        seconds > 60 || (kind != "music" && kind != "mono")) {
        *error = "want ARCHIVE N music|mono SECONDS FREQUENCY...";
        return false;
    }
    std::vector<double> tones;
    for (double f = 0; words >> f;) {
        tones.push_back(f);
    }
    if (tones.empty()) {
        *error = "no frequencies";
        return false;
    }
    SoundSet& set = (*sets)[archive];
    // The kind belongs to the whole archive and the last line sets it, so lines for one archive
    // must agree: it picks the channel count here, for the rests and for the archive format.
    set.kind = kind == "music" ? KIT_SOUND_MUSIC : KIT_SOUND_MONO;
    const KitPcm pcm = KitTones(tones, seconds, set.kind == KIT_SOUND_MUSIC ? 2 : 1);
    // The entry number is the key, so a repeated number replaces the earlier sound.
    return KitEncodeVorbis(pcm, 0.3f, &set.oggs[entry], error);
}

} // namespace

bool BuildDemoSounds(const std::string& demoSourceDir, const std::string& outGameDir,
                     std::string* error) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(demoSourceDir) / "sounds.txt";
    if (!fs::exists(source)) {
        return true;
    }
    std::string text;
    if (!KitReadFile(source.string(), &text, error)) {
        return false;
    }
    std::map<std::string, SoundSet> sets;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // ParseLine gives just the reason; the line number is put in front of it here.
        if (!ParseLine(line, &sets, error)) {
            *error = "sounds.txt line " + std::to_string(number) + ": " + *error;
            return false;
        }
    }
    for (const auto& [name, set] : sets) {
        // Entries left out are short rests, so every index up to the last one reads.
        std::vector<std::string> oggs(static_cast<size_t>(set.oggs.rbegin()->first) + 1);
        // Each set holds at least one entry, because ParseLine creates a set just before adding to
        // it, so rbegin is valid above. Entries 0 and 3 alone give four slots, with rests in 1 and
        // 2.
        for (size_t i = 0; i < oggs.size(); ++i) {
            const auto it = set.oggs.find(static_cast<int>(i));
            if (it != set.oggs.end()) {
                oggs[i] = it->second;
            } else if (!KitEncodeVorbis(KitTones({0}, 0.05, set.kind == KIT_SOUND_MUSIC ? 2 : 1),
                                        0.3f, &oggs[i], error)) {
                return false;
            }
        }
        std::string archive;
        std::string path = name;
        // Archive names may use backslashes; as slashes they split into folders on any platform.
        for (char& c : path) {
            c = c == '\\' ? '/' : c;
        }
        const fs::path out = fs::path(outGameDir) / path;
        std::error_code ec;
        // The result is ignored because a folder that could not be made shows up as a failed write
        // below.
        fs::create_directories(out.parent_path(), ec);
        if (!KitBuildSoundArchive(set.kind, oggs, &archive, error) ||
            !KitWriteFile(out.string(), archive, error)) {
            *error = name + ": " + *error;
            return false;
        }
    }
    return true;
}
