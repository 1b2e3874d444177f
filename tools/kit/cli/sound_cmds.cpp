// hanami-kit subcommands for sound archives.
#include <cstdio>
#include <cstdlib>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/sound_archive.h"

namespace {

int PackSound(const std::vector<std::string>& args) {
    // The count is tested first, so args[0] is read only when it exists. Three arguments are the
    // least: kind, output and one input.
    if (args.size() < 3 || (args[0] != "music" && args[0] != "mono")) {
        return KitUsage("sound pack music|mono OUT.odn IN.wav|IN.ogg...");
    }
    const KitSoundKind kind = args[0] == "music" ? KIT_SOUND_MUSIC : KIT_SOUND_MONO;
    std::vector<std::string> oggs;
    std::string error;
    // Inputs start at index 2, after the kind and the output. They are kept in command-line order,
    // so args[2] becomes the first element handed to the archive builder and args[3] the second.
    for (size_t i = 2; i < args.size(); ++i) {
        std::string bytes;
        std::string ogg;
        // One bad input ends the command before the archive is built, so no partial output
        // appears; the message names the input at fault.
        if (!KitReadFile(args[i], &bytes, &error) || !KitSoundFromFile(bytes, &ogg, &error)) {
            return KitFail(args[i] + ": " + error);
        }
        oggs.push_back(ogg);
    }
    std::string archive;
    // The archive is complete in memory before the output path is touched.
    if (!KitBuildSoundArchive(kind, oggs, &archive, &error) ||
        !KitWriteFile(args[1], archive, &error)) {
        return KitFail(error);
    }
    return 0;
}

int ListSound(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        return KitUsage("sound list ARCHIVE.odn");
    }
    std::string bytes;
    std::string report;
    std::string error;
    // The report is filled by the listing call and printed only once that has succeeded, so a
    // failure prints no partial list.
    if (!KitReadFile(args[0], &bytes, &error) || !KitListSoundArchive(bytes, &report, &error)) {
        return KitFail(error);
    }
    std::fputs(report.c_str(), stdout);
    return 0;
}

int DecodeSound(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        return KitUsage("sound decode ARCHIVE.odn INDEX OUT.wav");
    }
    std::string bytes;
    std::string error;
    KitPcm pcm;
    // Each step needs the one before it: the archive's bytes, then the entry's samples, then the
    // WAV made from them. The first failure stops the chain, so OUT.wav is not written for an
    // entry that does not decode.
    if (!KitReadFile(args[0], &bytes, &error) ||
        !KitDecodeSoundEntry(bytes, std::atoi(args[1].c_str()), &pcm, &error) ||
        !KitWriteFile(args[2], KitWavBytes(pcm), &error)) {
        return KitFail(error);
    }
    return 0;
}

KitCommandRegistrar g_PackSound({"sound pack", "music|mono OUT.odn IN.wav|IN.ogg...",
                                 "build a sound archive (WAV encoded, Ogg Vorbis as is)",
                                 PackSound});
KitCommandRegistrar g_ListSound({"sound list", "ARCHIVE.odn",
                                 "list a sound archive's entries as the engine reads them",
                                 ListSound});
KitCommandRegistrar g_DecodeSound({"sound decode", "ARCHIVE.odn INDEX OUT.wav",
                                   "write an entry's buffer as the engine fills it", DecodeSound});

} // namespace
