// hanami-kit subcommands for save files.
#include <cstdio>

#include "tools/kit/archive_writer.h"
#include "tools/kit/cli/registry.h"
#include "tools/kit/save_file.h"

namespace {

int PrintSave(const std::vector<std::string>& args) {
    if (args.size() != 1 && args.size() != 2) {
        return KitUsage("save print SAVE.odn [THUMB.png]");
    }
    // Nothing is drawn or printed until the whole file has been read and decoded, so a broken save
    // gives only the error message.
    std::string bytes;
    std::string error;
    KitSave save;
    if (!KitReadFile(args[0], &bytes, &error)) {
        return KitFail(error);
    }
    if (!KitDecodeSave(bytes, &save, &error)) {
        return KitFail(args[0] + ": " + error);
    }
    // An empty png stands for no picture asked for; the printed form then carries "-" in place of
    // a picture name.
    const std::string png = args.size() == 2 ? args[1] : "";
    // The thumbnail is written before the text is printed, so a failed PNG write leaves stdout
    // empty.
    if (save.slotFile && !png.empty() && !KitWritePng(png, save.thumbnail, &error)) {
        return KitFail(png + ": " + error);
    }
    std::fputs(KitPrintSave(save, png.empty() ? "-" : png).c_str(), stdout);
    return 0;
}

int WriteSave(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return KitUsage("save write SOURCE.txt OUT.odn");
    }
    std::string text;
    std::string error;
    std::string bytes;
    KitSave save;
    if (!KitReadFile(args[0], &text, &error)) {
        return KitFail(error);
    }
    // The source's folder goes to the parser beside the text: "demo/a/save.txt" gives "demo/a",
    // while a bare "save.txt" gives "". Only a forward slash counts as a separator.
    const size_t slash = args[0].rfind('/');
    const std::string folder = slash == std::string::npos ? "" : args[0].substr(0, slash);
    // Encoding runs only on a source that parsed, and OUT is not touched until both steps have
    // succeeded.
    if (!KitParseSave(text, folder, &save, &error) || !KitEncodeSave(save, &bytes, &error)) {
        return KitFail(args[0] + ": " + error);
    }
    return KitWriteFile(args[1], bytes, &error) ? 0 : KitFail(error);
}

KitCommandRegistrar g_SavePrint({"save print", "SAVE.odn [THUMB.png]",
                                 "prints a save file a field a line (thumbnail as PNG)",
                                 PrintSave});
KitCommandRegistrar g_SaveWrite({"save write", "SOURCE.txt OUT.odn",
                                 "writes a save file from the printed form", WriteSave});

} // namespace
