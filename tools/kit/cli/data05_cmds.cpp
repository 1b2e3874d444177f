// "data05 ..." subcommands: raw frames appended past the content of "data05.odn", listed and
// dumped to PNG.
#include <cstdlib>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/data05_archive.h"
#include "tools/kit/picture_codec.h"

namespace {

// Both outputs are written even when the result is false. Words that are not numbers become 0 and
// are refused. The upper bound of 4096 keeps a frame of 3 bytes per pixel at 50,331,648 bytes or
// less.
bool ParseSize(const std::string& w, const std::string& h, int32_t* width, int32_t* height) {
    *width = std::atoi(w.c_str());
    *height = std::atoi(h.c_str());
    return *width > 0 && *height > 0 && *width <= 4096 && *height <= 4096;
}

int Append(const std::vector<std::string>& args) {
    int32_t w = 0, h = 0;
    // Five words are the least: the size, the two archives and one frame. Frames start at args[4].
    if (args.size() < 5 || !ParseSize(args[0], args[1], &w, &h)) {
        return KitUsage("data05 append W H CONTENT.odn OUT.odn FRAME.png...");
    }
    std::string content, error;
    // The content is read completely and its file closed before OUT is opened, so both words may
    // name the same file.
    if (!KitReadFile(args[2], &content, &error)) {
        return KitFail(error);
    }
    std::vector<std::string> frames;
    for (size_t i = 4; i < args.size(); ++i) {
        KitPicture picture;
        if (!KitReadPng(args[i], &picture, &error)) {
            return KitFail(error);
        }
        // Every frame must match W and H exactly, because a single frameBytes is passed on for all
        // of them.
        if (picture.width != w || picture.height != h) {
            return KitFail(args[i] + ": a raw frame is the screen's size");
        }
        frames.push_back(KitEncodeRawFrame(picture));
    }
    int32_t first = 0;
    // Widened to size_t before multiplying; 800 x 600 gives 1,440,000 bytes.
    const size_t frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    // KitAppendRawFrames receives &first, and the numbers printed below start from it. The write
    // comes first, so the range is printed only once KitWriteFile has succeeded: first 5 with 3
    // frames prints "5..7".
    if (!KitWriteFile(args[3], KitAppendRawFrames(content, frames, frameBytes, &first), &error)) {
        return KitFail(error);
    }
    std::printf("raw frames %d..%d\n", static_cast<int>(first),
                static_cast<int>(first + static_cast<int32_t>(frames.size()) - 1));
    return 0;
}

int List(const std::vector<std::string>& args) {
    int32_t w = 0, h = 0;
    if (args.size() != 3 || !ParseSize(args[0], args[1], &w, &h)) {
        return KitUsage("data05 list W H ARCHIVE.odn");
    }
    std::string bytes, report, error;
    // The report is collected in a string and printed only after both calls succeed, so a failure
    // puts nothing on stdout.
    if (!KitReadFile(args[2], &bytes, &error) || !KitListData05(bytes, w, h, &report, &error)) {
        return KitFail(error);
    }
    std::fputs(report.c_str(), stdout);
    return 0;
}

int Dump(const std::vector<std::string>& args) {
    int32_t w = 0, h = 0;
    if (args.size() != 5 || !ParseSize(args[0], args[1], &w, &h)) {
        return KitUsage("data05 dump W H ARCHIVE.odn N OUT.png");
    }
    std::string error;
    // The kind and the format are fixed here, so the user gives only the size, which ParseSize has
    // already limited to 1..4096 each way.
    if (!KitDecodeArchivePicture(args[2], ARCHIVE_KIND_B, std::atoi(args[3].c_str()), PICTURE_RAW,
                                 w, h, args[4], &error)) {
        return KitFail(error);
    }
    return 0;
}

KitCommandRegistrar g_Data05Append({"data05 append", "W H CONTENT.odn OUT.odn FRAME.png...",
                                    "append screen-size PNGs as raw frames past the content of "
                                    "a \"data05.odn\" (sprites or music stay readable)",
                                    Append});
KitCommandRegistrar g_Data05List({"data05 list", "W H ARCHIVE.odn",
                                  "list the content and the raw frames of a \"data05.odn\"", List});
KitCommandRegistrar g_Data05Dump({"data05 dump", "W H ARCHIVE.odn N OUT.png",
                                  "write raw frame N of a \"data05.odn\" as PNG", Dump});

} // namespace
