// hanami-kit subcommands for picture archives and pictures.
#include <cstdio>
#include <cstdlib>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/picture_codec.h"

namespace {

// *kind is written only on success, so callers must not read it after false. They test the word
// count first, which keeps args[0] within range.
bool ParseKind(const std::string& word, ArchiveKind* kind) {
    if (word == "a" || word == "A") {
        *kind = ARCHIVE_KIND_A;
    } else if (word == "b" || word == "B") {
        *kind = ARCHIVE_KIND_B;
    } else {
        return false;
    }
    return true;
}

int PackArchive(const std::vector<std::string>& all) {
    // "--screen W H" first: the screen size of the game a kind-B archive is for.
    std::vector<std::string> args = all;
    KitArchiveBOptions screen;
    // Removing the option's three words leaves the same positions with or without it: "--screen
    // 1280 720 b out.odn x.bin" becomes "b out.odn x.bin". With fewer than three words nothing is
    // removed, and ParseKind then rejects "--screen", which ends in the usage text.
    if (args.size() >= 3 && args[0] == "--screen") {
        screen.screenWidth = std::atoi(args[1].c_str());
        screen.screenHeight = std::atoi(args[2].c_str());
        args.erase(args.begin(), args.begin() + 3);
    }
    ArchiveKind kind;
    if (args.size() < 2 || !ParseKind(args[0], &kind)) {
        return KitUsage("archive pack [--screen W H] a|b OUT.odn ITEM...");
    }
    std::vector<std::string> items;
    std::string error;
    // Every input is read into memory before the output is opened, so an unreadable item stops the
    // command without touching OUT. The order of the words is the order of the entries, starting
    // at 0.
    for (size_t i = 2; i < args.size(); ++i) {
        std::string bytes;
        if (!KitReadFile(args[i], &bytes, &error)) {
            return KitFail(error);
        }
        items.push_back(bytes);
    }
    // Kind A takes the default options, a terminator and no end entry, so its last item ends where
    // the file ends. The screen size matters for kind B only, where KitCheckPictureEntry also
    // refuses a size that atoi turned into 0.
    const bool ok = kind == ARCHIVE_KIND_A ? KitWriteArchiveA(args[1], items, &error)
                                           : KitWriteArchiveB(args[1], items, &error, screen);
    return ok ? 0 : KitFail(error);
}

// Prints each item's number and length. The archive is unpacked completely first, so a broken
// entry gives an error and no partial list. A kind-A archive with an end entry shows one extra
// item of 0 bytes.
int ListArchive(const std::vector<std::string>& args) {
    ArchiveKind kind;
    if (args.size() != 2 || !ParseKind(args[0], &kind)) {
        return KitUsage("archive list a|b ARCHIVE.odn");
    }
    std::string bytes;
    std::string error;
    std::vector<std::string> items;
    if (!KitReadFile(args[1], &bytes, &error) || !KitReadArchive(bytes, kind, &items, &error)) {
        return KitFail(error);
    }
    for (size_t n = 0; n < items.size(); ++n) {
        std::printf("%zu\t%zu bytes\n", n, items[n].size());
    }
    return 0;
}

int EncodePicture(const std::vector<std::string>& args) {
    KitPictureFormat format;
    // The word count is tested first, so the format lookup and the later uses of args[1] and
    // args[2] have their words.
    if (args.size() != 3 || !KitPictureFormatFromName(args[0], &format)) {
        return KitUsage("picture encode background|sprite|parts|nameplate|raw IN.png OUT.bin");
    }
    KitPicture picture;
    std::string error;
    if (!KitReadPng(args[1], &picture, &error)) {
        return KitFail(error);
    }
    // The encoded length is known only after encoding, so the size check follows it, but it still
    // precedes the write: a refused picture leaves OUT alone. The empty braces in that check mean
    // the default screen, 800 x 600.
    const std::string bytes = KitEncodePicture(picture, format);
    // A colour+alpha entry must fit the read buffer of the largest screen at least ("archive
    // pack b" checks again for the game's own screen).
    if (format == PICTURE_COLOUR_ALPHA &&
        !KitCheckPictureEntry(args[1], bytes.size(), {}, &error)) {
        return KitFail(error);
    }
    if (!KitWriteFile(args[2], bytes, &error)) {
        return KitFail(error);
    }
    return 0;
}

int RulePicture(const std::vector<std::string>& args) {
    KitRuleStyle style;
    // A wrong word count or an unknown style is a usage error with exit code 2, while a bad size
    // below is a failure with exit code 1.
    if (args.size() != 4 || !KitRuleStyleFromName(args[2], &style)) {
        return KitUsage(
            "picture rule W H left-to-right|top-to-bottom|diagonal|circle|blinds OUT.bin");
    }
    const int w = std::atoi(args[0].c_str());
    const int h = std::atoi(args[1].c_str());
    // atoi gives 0 for a word that is not a number, so this test catches "abc" as well as 0 and
    // negative sizes, before a picture of that size is made.
    if (w <= 0 || h <= 0) {
        return KitFail("the size must be positive");
    }
    std::string error;
    if (!KitWriteFile(args[3], KitEncodeBackground(KitMakeRulePicture(w, h, style)), &error)) {
        return KitFail(error);
    }
    return 0;
}

int DecodePicture(const std::vector<std::string>& args) {
    ArchiveKind kind;
    KitPictureFormat format;
    // The seven words are the kind, archive, item number, format, width, height and output. kind
    // and format are set only when both lookups succeed, and the short-circuit tests guarantee
    // that before either is used.
    if (args.size() != 7 || !ParseKind(args[0], &kind) ||
        !KitPictureFormatFromName(args[3], &format)) {
        return KitUsage("picture decode a|b ARCHIVE.odn N background|sprite|raw W H OUT.png");
    }
    std::string error;
    if (!KitDecodeArchivePicture(args[1], kind, std::atoi(args[2].c_str()), format,
                                 std::atoi(args[4].c_str()), std::atoi(args[5].c_str()), args[6],
                                 &error)) {
        return KitFail(error);
    }
    return 0;
}

// The object exists for its constructor, which adds the command to KitCommands() before main looks
// it up. The name must have single spaces between its words, because main joins the typed words
// that way before comparing.
KitCommandRegistrar
    g_PackArchive({"archive pack", "[--screen W H] a|b OUT.odn ITEM...",
                   "write a kind-A or kind-B index archive of the given files (kind-B items "
                   "must fit the picture read buffer of a W x H game, 800 x 600 by default)",
                   PackArchive});
KitCommandRegistrar g_ListArchive({"archive list", "a|b ARCHIVE.odn",
                                   "list the items of an index archive", ListArchive});
KitCommandRegistrar
    g_EncodePicture({"picture encode", "background|sprite|parts|nameplate|raw IN.png OUT.bin",
                     "encode a PNG as a run-length picture or a raw frame", EncodePicture});
KitCommandRegistrar g_RulePicture({"picture rule", "W H STYLE OUT.bin",
                                   "draw a grey rule picture in the background format",
                                   RulePicture});
KitCommandRegistrar
    g_DecodePicture({"picture decode", "a|b ARCHIVE.odn N background|sprite|raw W H OUT.png",
                     "decode a picture of an archive (or a raw frame) to PNG", DecodePicture});

} // namespace
