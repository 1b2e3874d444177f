// hanami-kit subcommands for the settings file "data\System.odn" and the flag file
// "data\Flag.odn", each scrambled with the key of a "System.ini".
#include <cstdio>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/settings_files.h"

namespace {

using PrintFn = std::string (*)(const std::string& file, const KitSettingsKey& key);
using BuildFn = bool (*)(const std::string& source, const KitSettingsKey& key, std::string* file,
                         std::string* error);

// The same KitScrambleSettings call serves both directions: here it turns the file into plain
// bytes, in BuildSettingsFile plain bytes into the file. With one key it must therefore undo
// itself.
std::string PrintSettingsFile(const std::string& file, const KitSettingsKey& key) {
    return KitPrintSettings(KitScrambleSettings(file, key));
}

// The size comes from the file as read, since the flags are handed over already parsed.
std::string PrintFlagFile(const std::string& file, const KitSettingsKey& key) {
    return KitPrintFlags(KitParseFlagFile(file, key), file.size());
}

// Fields the source does not name take a first run's values.
bool BuildSettingsFile(const std::string& source, const KitSettingsKey& key, std::string* file,
                       std::string* error) {
    // The defaults have to be in place before parsing, because the parser changes this buffer in
    // place and touches only what the source names. A source that names one field yields a first
    // run's file with that field changed.
    std::string plain = KitDefaultSettings();
    if (!KitParseSettingsSource(source, &plain, error)) {
        return false;
    }
    *file = KitScrambleSettings(plain, key);
    // The output string is assigned only on success; a failed parse leaves the caller's string as
    // it was.
    return true;
}

bool BuildFlagFile(const std::string& source, const KitSettingsKey& key, std::string* file,
                   std::string* error) {
    // Unlike the settings, no default content is loaded here: the flags start from the state
    // KitFlags constructs and take what the source gives.
    KitFlags flags;
    if (!KitParseFlagsSource(source, &flags, error)) {
        return false;
    }
    *file = KitBuildFlagFile(flags, key);
    return true;
}

// FILE System.ini: the file's fields on stdout.
int Print(const std::vector<std::string>& args, const char* usage, PrintFn print) {
    if (args.size() != 2) {
        return KitUsage(usage);
    }
    KitSettingsKey key;
    std::string file, error;
    // The key is read first, so when both paths are bad the message is about System.ini. The print
    // function itself has no way to report an error; it can only return text.
    if (!KitReadSettingsKey(args[1], &key, &error) || !KitReadFile(args[0], &file, &error)) {
        return KitFail(error);
    }
    std::fputs(print(file, key).c_str(), stdout);
    return 0;
}

// SOURCE OUT System.ini: the file built from the source's lines.
int Write(const std::vector<std::string>& args, const char* usage, BuildFn build) {
    if (args.size() != 3) {
        return KitUsage(usage);
    }
    KitSettingsKey key;
    std::string source, file, error;
    // Key and source are both loaded before anything is built, and the output path is not touched
    // if either is unreadable.
    if (!KitReadSettingsKey(args[2], &key, &error) || !KitReadFile(args[0], &source, &error)) {
        return KitFail(error);
    }
    // The file is built whole in memory and written last, so a source with an error leaves an
    // existing output file alone. Failures of the build and of the write both carry the source's
    // path.
    if (!build(source, key, &file, &error) || !KitWriteFile(args[1], file, &error)) {
        return KitFail(args[0] + ": " + error);
    }
    return 0;
}

// The handler takes just the arguments, while Print also needs a usage text and a formatting
// function; the lambda supplies these two. The usage text repeats the command and its arguments,
// so a change to one has to be made in both.
KitCommandRegistrar g_PrintSettings({"settings print", "System.odn System.ini",
                                     "print the options of a settings file, a field a line",
                                     [](const std::vector<std::string>& args) {
                                         return Print(args, "settings print System.odn System.ini",
                                                      PrintSettingsFile);
                                     }});
// Here the key file is the third argument, not the second as in the print commands, because the
// output path stands before it.
KitCommandRegistrar g_WriteSettings(
    {"settings write", "SOURCE.txt OUT/System.odn System.ini",
     "write a settings file from \"NAME = VALUES\" lines (unnamed fields: a first run's)",
     [](const std::vector<std::string>& args) {
         return Write(args, "settings write SOURCE.txt OUT/System.odn System.ini",
                      BuildSettingsFile);
     }});
// Shares Print with the settings command; only the usage text and the function that turns bytes
// into lines differ.
KitCommandRegistrar g_PrintFlags({"flags print", "Flag.odn System.ini",
                                  "print the read messages and the bonus entries of a flag file",
                                  [](const std::vector<std::string>& args) {
                                      return Print(args, "flags print Flag.odn System.ini",
                                                   PrintFlagFile);
                                  }});
// Shares Write in the same way, with BuildFlagFile making the bytes.
KitCommandRegistrar g_WriteFlags(
    {"flags write", "SOURCE.txt OUT/Flag.odn System.ini",
     "write a flag file from \"g_ReadFlags S = ...\" and \"g_BonusTable R = ...\" lines",
     [](const std::vector<std::string>& args) {
         return Write(args, "flags write SOURCE.txt OUT/Flag.odn System.ini", BuildFlagFile);
     }});

} // namespace
