#pragma once
// The settings file "data\System.odn" (the options) and the flag file "data\Flag.odn" (the
// read messages and the unlocked extras), and the options they keep across runs. Every byte
// is scrambled with one of the first four characters of "System.ini"'s second string.
#include <cstdint>
#include <cstdio>

extern uint8_t g_WideOption;        // full screen uses the wide letterboxed mode
extern int32_t g_AutoSpeed;         // auto-advance speed class
extern uint8_t g_RevealReadText;    // read text is revealed cell by cell too
extern int32_t g_TextSpeed;         // text reveal speed class
extern uint8_t g_AutoWaitsForVoice; // auto mode waits for the voice
extern int32_t g_ModeFlag;
extern uint8_t g_FontShadow;      // text is drawn with a shadow
extern int32_t g_MovieMenuOption; // the movie menu's setting (the option screen's toggle)
extern uint8_t g_SkipAll;
extern uint8_t g_QuickSaveExists;

constexpr const char* SETTINGS_FILE_NAME = "data\\System.odn";
constexpr const char* FLAG_FILE_NAME = "data\\Flag.odn";
constexpr int32_t SETTINGS_FILE_SIZE = 79;
// A settings file shorter than this gives the defaults for every option.
constexpr int32_t SETTINGS_FILE_MIN_SIZE = 66;
constexpr int32_t FLAG_READ_BYTES = 65536; // the read flags, eight to a byte
constexpr int32_t FLAG_BONUS_GROUPS = 128; // three bytes each, one for each bonus row
constexpr int32_t FLAG_FILE_SIZE = FLAG_READ_BYTES + FLAG_BONUS_GROUPS * 3;
constexpr int32_t SOUND_LEVEL_MAX = 20;

// Reads both files at start-up. The options take the defaults when the settings file is
// missing or ends within its first 66 bytes, and the defaults past the end of one of 66 to 78
// bytes; the progress is read from the flag file whatever the settings file holds (all clear
// when it is missing; a short one sets no entry past its end). False when the settings file
// is missing or short or the flag file is missing or unreadable. A flag file that exists but
// cannot be read is never written over in this run.
bool ReadSettingsFiles();
// Writes the settings file, then the flag file, each built whole in memory and renamed over
// the old one. False (with a line on stderr, the old file kept) when either cannot be
// written; the flag file is not tried when the settings file failed.
bool WriteSettingsFiles();
// The options as a first run has them (the progress and the window colour are left alone).
void SetDefaultSettings();
// True while the file's end-of-file indicator is not set.
bool IsNotAtEnd(std::FILE* file);
