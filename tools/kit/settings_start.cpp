/*
 * Writes a game folder's first settings file from the defaults overlaid with the caller's lines,
 * and returns early when one exists.
 */
#include "tools/kit/settings_start.h"

#include <filesystem>

#include "tools/kit/archive_writer.h"
#include "tools/kit/settings_files.h"

bool KitStartSettings(const std::string& gameDir, const std::vector<std::string>& lines,
                      bool* written, std::string* error) {
    namespace fs = std::filesystem;
    *written = false;
    const fs::path data = fs::path(gameDir) / "data";
    const fs::path file = data / "System.odn";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        return true;
    }
    KitSettingsKey key;
    if (!KitReadSettingsKey((fs::path(gameDir) / "System.ini").string(), &key, error)) {
        return false;
    }
    std::string source;
    for (const std::string& line : lines) {
        source += line + "\n";
    }
    // Defaults go in first because parsing only sets the fields that the lines name.
    std::string plain = KitDefaultSettings();
    if (!KitParseSettingsSource(source, &plain, error)) {
        return false;
    }
    // Key and lines have been accepted by now, so a refused line leaves no new folder behind.
    fs::create_directories(data, ec);
    if (ec) {
        *error = "cannot create " + data.string() + ": " + ec.message();
        return false;
    }
    if (!KitWriteFile(file.string(), KitScrambleSettings(plain, key), error)) {
        return false;
    }
    *written = true;
    return true;
}
