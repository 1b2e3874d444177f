// Save files: the game gathered into a SaveRecord and written whole, and a checked record
// read back into the game with the rebuild that brings the scene back.
#include "save/save_files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/pictures.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "render/background_commands.h"
#include "render/chara_layers.h"
#include "render/compose.h"
#include "render/effect_services.h"
#include "render/layers.h"
#include "render/parts_commands.h"
#include "screens/menu_script.h"
#include "screens/window_layout.h"
#include "script/rebuild.h"
#include "script/script.h"
#include "shell/explore.h"
#include "shell/system_commands.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "text/backlog.h"
#include "text/message_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"
#include "text/text_layout.h"
#include "text/window_commands.h"

// Filled by ReadSaveTime and read by BuildSlotLabel. A slot whose file is missing or too short
// keeps the entry it had before, which at start is all zeros.
SaveTime g_SlotTimes[SAVE_SLOT_COUNT] = {};
// Report calls this after a save or load attempt, with `save` true for saving and `ok` telling the
// result. Null means nobody is told.
SaveFileHook g_SaveFileHook = nullptr;

namespace {

// These three are indexes into g_EffectSlots, to be used through Slot().
constexpr int FX_WINDOW_OPTION = 21;
constexpr int FX_WINDOW_BAR = 16;
constexpr int FX_SIDE_MENU = 17;
// Within the 100 bytes of RandomSequence, the last four (96 to 99) hold the clip number, right
// after the 48 bytes of the clip's file name.
constexpr size_t SEQUENCE_CLIP_OFFSET = 96;
// Two separate bits; either one is enough for Apply to treat the draw slot as finished.
constexpr int32_t DRAW_SLOT_FINISHED_BITS = 0x60000;
constexpr int32_t SEQUENCE_PLAYS_BITS = 0x1800;
// Rows of the label image BuildSlotLabel paints white, so an image passed to it needs room for
// layer width x 128 x 3 bytes.
constexpr int32_t LABEL_ROWS = 128;
constexpr int32_t MODE_LAST = MODE_CONFIRM;
constexpr int32_t AMBIENT_CHANNELS = 5;
// The bar types "SetWindow" gives; anything else has no bar.
constexpr int32_t BAR_TYPES[] = {0, 1, 2, 4, 8, 10, 11, 20};

// Gives the live slot, not a copy: writing through the result changes the game at once. The index
// is not checked.
EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// Only a failure is printed, but the hook hears of success as well.
void Report(bool save, const char* name, bool ok) {
    if (!ok) {
        std::fprintf(stderr, "hanami: %s \"%s\" failed\n", save ? "saving" : "loading", name);
    }
    if (g_SaveFileHook != nullptr) {
        g_SaveFileHook(save, name, ok);
    }
}

// False only when the file cannot be opened. A read error ends the loop just as the end of the
// file does, leaving a short buffer for the size check in DecodeSave to judge. An oversized file
// stops growing after ten chunks, at 163,840 bytes, because the size is tested before each chunk
// is added.
bool ReadWholeFile(const char* name, std::vector<uint8_t>* bytes) {
    FILE* f = OpenDataFile(name, "rb");
    if (f == nullptr) {
        return false;
    }
    bytes->clear();
    uint8_t chunk[16384];
    size_t n = 0;
    // Anything longer than a slot file fails the size check anyway.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes->size() <= SAVE_SLOT_BYTES) {
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    std::fclose(f);
    return true;
}

// Turns a pointer into the scenario image into an offset that still holds when the image sits at
// another address in a later run. Null, a pointer outside the image and a pointer to its very
// first byte all give 0, the mark for "none". Apply does the reverse.
int32_t ScenarioOffset(const uint8_t* p) {
    const uint8_t* begin = g_ScenarioScriptImage.Begin();
    if (p == nullptr || begin == nullptr || p <= begin || p >= g_ScenarioScriptImage.End()) {
        return 0;
    }
    return static_cast<int32_t>(p - begin);
}

// The slot's id holds the type even while the bar is hidden, since SetBar stores it either way.
int32_t BarType() {
    return Slot(FX_WINDOW_BAR).id;
}

// ---- Gathering ----

void Gather(SaveRecord& r) {
    // Gather fills every field but the time and the thumbnail, which WriteSaveStamp adds for slot
    // files. A field added here needs its counterpart in Apply.
    r.gameMode = static_cast<uint8_t>(g_GameMode);
    std::memcpy(r.flags, g_GameFlags, SAVE_FLAG_COUNT);
    std::memcpy(r.counters, g_Counters, SAVE_COUNTER_COUNT);
    r.scriptByte = static_cast<uint8_t>(g_ScriptNumber);
    // While the fake save point is active, its command counter is saved in place of the running
    // one; its clip number is put into the sequence bytes further down for the same reason.
    r.commandCount =
        g_FakeSavePoint.active != 0 ? g_FakeSavePoint.commandCounter : g_CommandCounter;
    r.titleByte48 = static_cast<uint8_t>(g_SaveTitle[48]);
    std::memcpy(r.titleHead, g_SaveTitle, SAVE_TITLE_HEAD);
    r.background = Slot(FX_BACKGROUND).id;
    r.systemPicture = static_cast<uint8_t>(Slot(FX_INCOMING_BACKGROUND).id);
    r.window = Slot(FX_MESSAGE_WINDOW);
    // The option's slot is not stored by itself. Its visibility travels as one bit of the window's
    // kind, and Apply takes that bit off again before the window is used.
    if (Slot(FX_WINDOW_OPTION).kind != 0) {
        r.window.kind |= SAVE_WINDOW_OPTION_BIT;
    }
    r.drawSlots[0] = Slot(FX_PICTURE_A);
    r.drawSlots[1] = Slot(FX_PICTURE_B);
    r.pictureMessage = Slot(FX_PICTURE_MESSAGE);
    std::memcpy(r.buttonLabels, g_ButtonLabels, sizeof r.buttonLabels);
    std::memcpy(r.animationSlots, g_AnimationSlots, sizeof r.animationSlots);
    // Clears the reserved field in the record's copy only; the live slots keep theirs.
    for (AnimationSlot& slot : r.animationSlots) {
        for (AnimationFrame& frame : slot.frames) {
            frame.reserved = 0;
        }
    }
    std::memcpy(r.menuItems, g_MenuItems, sizeof r.menuItems);
    std::memcpy(r.menuObjects, g_MenuObjects, sizeof r.menuObjects);
    r.bgm = static_cast<uint8_t>(g_SoundSettings.currentBgm);
    r.nameId = static_cast<uint8_t>(Slot(FX_NAME_PLATE).id);
    r.menuSection = static_cast<uint8_t>(g_MenuSection);
    r.messageIndex = g_MessageIndex;
    // In these choice modes the voice is taken from history entry 1 instead of the newest entry,
    // 0.
    const bool choice = g_GameMode >= MODE_CHOICE_2 && g_GameMode <= MODE_CHOICE_4;
    r.voice = static_cast<uint8_t>(g_MessageHistory[choice ? 1 : 0].voiceIndex);
    // Set only for a voiced message in message mode. Apply then sets the script back three
    // commands instead of one.
    r.voiceRewind = g_MessageHistory[0].voiceIndex != 0 && g_GameMode == MODE_MESSAGE ? 1 : 0;
    // Type and visibility share one byte: type 20 shown gives 20 x 2 + 1 = 41, and loading gets
    // back 41 / 2 = 20 and 41 % 2 = 1. Type 8 hidden gives 16.
    r.windowBar = static_cast<uint8_t>(BarType() * 2 + (Slot(FX_WINDOW_BAR).kind != 0 ? 1 : 0));
    std::memcpy(r.title, g_SaveTitle, SAVE_TITLE_SIZE);
    r.scriptNumber = g_ScriptNumber;
    const MovieLoopState& m = g_MovieLoopState;
    r.movieLoop = SavedMovieLoop{m.active,         m.scriptNumber,
                                 m.commandCounter, m.frameCounter,
                                 m.frameLimit,     m.repeatLimit,
                                 m.repeats,        m.framesInPass,
                                 m.framesPerPass,  ScenarioOffset(m.loopBack),
                                 m.returnFrame};
    std::memcpy(r.randomSequence, RandomSequence, SAVE_RANDOM_SEQUENCE_SIZE);
    // Must follow the copy of RandomSequence above, which would otherwise overwrite the fake save
    // point's clip number. The live sequence is left alone.
    if (g_FakeSavePoint.active != 0) {
        std::memcpy(r.randomSequence + SEQUENCE_CLIP_OFFSET, &g_FakeSavePoint.sequenceClip, 4);
    }
    SavePartsAnimationState(r.partsCounters);
    r.randomSeList = g_RandomSeList;
    r.objParts = Slot(FX_OBJ_PARTS);
    r.windowEx = g_WindowExState;
    r.textReveal = g_TextRevealSlot;
    r.freeSprite = g_EffectParams[FREE_SPRITE_PARAM];
    r.namePosition = g_WindowButtons[WB_NAME_POSITION];
    for (int i = 0; i < SAVE_CHARA_RECORDS; ++i) {
        r.charaRecords[i] = Slot(FX_CHARA_BODY_0 + i);
    }
    const CharaFaceTiming& t = g_CharaFaceTiming;
    // The order of these five rows is the order in the file; Apply lists the same arrays in the
    // same order, and the two must be changed together. The first three entries of each are saved.
    const int32_t* rows[5] = {t.index, t.wait, t.tick, t.frame, t.state};
    for (int a = 0; a < 5; ++a) {
        std::copy(rows[a], rows[a] + 3, r.charaCounters[a]);
    }
    std::memcpy(r.charaTiming, g_CharaLayerTiming, SAVE_CHARA_TIMING_BYTES);
    std::memcpy(r.charaPhases, g_CharaTimingSection, sizeof r.charaPhases);
    r.fontPositionSet = g_FontPositionSet;
    r.fontX = g_FontPosition.x;
    r.fontY = g_FontPosition.y;
}

// Gathers first and stamps afterwards, since stamping a slot redraws the frame. The stamp's result
// does not matter: without frame buffers the save still goes ahead, with a black thumbnail. If
// EncodeSave refuses a value, the write is never attempted and a file already there stays as it
// was.
bool SaveRecordTo(const char* name, bool slotFile) {
    // Kept on the heap because the thumbnail alone takes 256 x 192 x 3 = 147,456 bytes.
    auto record = std::make_unique<SaveRecord>();
    // Gives the time and the thumbnail a defined value of zero in a save that gets no stamp.
    std::memset(record.get(), 0, sizeof(SaveRecord));
    Gather(*record);
    if (slotFile) {
        WriteSaveStamp(record.get());
    }
    std::vector<uint8_t> bytes;
    const bool ok = EncodeSave(*record, slotFile, &bytes) &&
                    WriteDataFileAtomic(name, bytes.data(), bytes.size());
    Report(true, name, ok);
    return ok;
}

// ---- Checking ----

void StopAmbientChannels() {
    for (int32_t channel = 0; channel < AMBIENT_CHANNELS; ++channel) {
        StopAmbientChannel(channel);
    }
}

// Both ends are included. The 64-bit parameters let any 32-bit value be compared without wrapping.
bool InRange(int64_t v, int64_t low, int64_t high) {
    return v >= low && v <= high;
}

bool SideFits(int32_t side) {
    return InRange(side, 0, FREE_SPRITE_MAX_SIDE);
}

// Decides whether the decoded values fit the game's tables, script image and buffers. It changes
// nothing, so it can run long before the load itself, as StartSlotLoad and StartQuickLoad do.
bool CheckRecord(const SaveRecord& r) {
    if (r.gameMode > MODE_LAST || r.messageIndex >= READ_FLAG_MESSAGES ||
        r.scriptNumber >= READ_FLAG_SCRIPTS || r.fontPositionSet > 1 || r.voiceRewind > 1) {
        return false;
    }
    // The script number can only be looked up once the scenario image is loaded; before that this
    // test is passed over.
    if (g_ScenarioScriptImage.Begin() != nullptr) {
        const uint8_t* start = nullptr;
        if (!FindScriptStart(SCRIPT_IMAGE_SCENARIO, r.scriptNumber, &start)) {
            return false;
        }
    }
    // 0 means no loop-back position and is accepted as it is. Any other offset must point inside
    // the image, because Apply adds it to the image's start.
    const int32_t offset = r.movieLoop.loopBackOffset;
    if (offset != 0 &&
        (offset < 0 || static_cast<size_t>(offset) >= g_ScenarioScriptImage.bytes.size())) {
        return false;
    }
    // The division drops the visibility bit, so 41 is looked up as type 20 and accepted, while 13
    // gives type 6, which is not in the list, and fails.
    if (std::find(std::begin(BAR_TYPES), std::end(BAR_TYPES), r.windowBar / 2) ==
        std::end(BAR_TYPES)) {
        return false;
    }
    // Both numbers pick one of a slot's frames, so the highest allowed is one below the frame
    // count.
    for (const AnimationSlot& slot : r.animationSlots) {
        if (!InRange(slot.frame, 0, ANIMATION_FRAME_COUNT - 1) ||
            !InRange(slot.lastFrame, 0, ANIMATION_FRAME_COUNT - 1)) {
            return false;
        }
    }
    const EffectSlot& sprite = r.freeSprite;
    // A hidden sprite, or one without a picture, is not measured, because Apply loads no picture
    // for it. For the others, width x height x 3 bytes must fit the sprite buffer: 100 x 100 needs
    // 30,000. The sides are tested first, so no negative number reaches the unsigned product.
    if (sprite.kind != 0 && sprite.id != 0) {
        if (sprite.p2 < 0 || sprite.p3 < 0 || !SideFits(sprite.p4) || !SideFits(sprite.p5) ||
            static_cast<uint64_t>(sprite.p4) * static_cast<uint64_t>(sprite.p5) * 3 >
                g_FreeSpriteBytes) {
            return false;
        }
    }
    if (r.objParts.id != 0 && (!SideFits(r.objParts.p4) || !SideFits(r.objParts.p5))) {
        return false;
    }
    return true;
}

// ---- Rebuilding ----

// The window bar as the save left it: when shown, laid out again with the geometry and the
// extras "SetWindow" gives its type (the chart button numbered by the window's p2).
void SetBar(int32_t type, bool shown) {
    EffectSlot& bar = Slot(FX_WINDOW_BAR);
    // Stored for a hidden bar too, so that BarType gives the same type at the next save.
    bar.id = type;
    bar.kind = shown ? 1 : 0;
    if (shown) {
        // Reads the message window's p2, so that slot has to be restored before SetBar is called.
        LayOutWindowBar(type, Slot(FX_MESSAGE_WINDOW).p2);
    }
}

// Loads the pictures the restored slots name into their buffers. It reads the live draw slots and
// the movie loop state, so Apply has to set both first. A buffer that is null is passed over.
void LoadPictures(const SaveRecord& r) {
    // A negative background is no picture number. During a movie loop only the first four bytes of
    // the buffer are cleared; outside one, the buffer is left as it is.
    if (g_MovieLoopState.active != 0 && r.background < 0) {
        if (g_BackgroundBuffer != nullptr) {
            std::memset(g_BackgroundBuffer, 0, 4);
        }
    } else if (g_BackgroundBuffer != nullptr && r.background >= 0) {
        if (LoadBackgroundPicture(g_BackgroundBuffer, 0, r.background)) {
            // Noted only after the picture has really loaded, so a failed load is not recorded as
            // the current background.
            NoteBackgroundPicture(r.background);
        }
    }
    if (g_SystemImage != nullptr && g_SystemMask != nullptr) {
        LoadSpritePicture(r.systemPicture, g_SystemImage, g_SystemMask, g_LayerWidth,
                          g_LayerHeight);
    }
    uint8_t* pictures[2] = {g_PictureA, g_PictureB};
    uint8_t* masks[2] = {g_PictureAMask, g_PictureBMask};
    for (int i = 0; i < 2; ++i) {
        EffectSlot& slot = Slot(FX_PICTURE_A + i);
        if (slot.id == 0 || pictures[i] == nullptr || masks[i] == nullptr) {
            continue;
        }
        // For a slot driven by a parts animation, the animation step fills the picture and mask;
        // otherwise the slot's id names a picture to load.
        if ((slot.kind & DRAW_SLOT_PARTS_BITS) != 0) {
            StepPartsAnimation(slot, i, pictures[i], masks[i]);
        } else {
            LoadSpritePicture(slot.id, pictures[i], masks[i], g_LayerWidth, g_LayerHeight);
        }
    }
}

// Winds the script back by `count` commands, never below the start of the script.
void WindBack(int32_t count) {
    // Changes the counter alone. The script itself is moved by GoToScript and SkipTo, so the
    // callers pair the two.
    g_CommandCounter = std::max(0, g_CommandCounter - count);
}

// Callers subtract a few commands without looking at how far the script has come. With the counter
// at 2 and three commands to go back, the count would be -1, and 0 is passed instead.
void SkipTo(int32_t count) {
    SkipCommands(std::max(0, count));
}

// Expects a record that passed CheckSaveFile and the state lock held, as LoadFrom arranges. The
// order matters: slots and plain values come first, then the pictures and window bar that read
// them, then the script position, and last the steps that depend on the mode. It reports no
// failures of its own.
void Apply(const SaveRecord& r, bool slotFile) {
    // The saved mode goes into the return mode. A game saved with its window hidden comes back as
    // an ordinary message.
    g_ReturnMode =
        r.gameMode == MODE_WINDOW_HIDDEN ? static_cast<int32_t>(MODE_MESSAGE) : r.gameMode;
    // Any byte other than 0 becomes exactly 1.
    for (int i = 0; i < SAVE_FLAG_COUNT; ++i) {
        g_GameFlags[i] = r.flags[i] != 0 ? 1 : 0;
    }
    std::memcpy(g_Counters, r.counters, SAVE_COUNTER_COUNT);
    g_CommandCounter = r.commandCount;
    g_SaveTitle[48] = static_cast<char>(r.titleByte48);
    std::memcpy(g_SaveTitle, r.titleHead, SAVE_TITLE_HEAD);
    Slot(FX_BACKGROUND).id = r.background;
    Slot(FX_INCOMING_BACKGROUND).id = r.systemPicture;

    Slot(FX_MESSAGE_WINDOW) = r.window;
    Slot(FX_PICTURE_A) = r.drawSlots[0];
    Slot(FX_PICTURE_B) = r.drawSlots[1];
    Slot(FX_PICTURE_MESSAGE) = r.pictureMessage;
    // The bit exists only in saved records, so it is removed from the live window and turned back
    // into the option slot's own visibility.
    if ((r.window.kind & SAVE_WINDOW_OPTION_BIT) != 0) {
        Slot(FX_MESSAGE_WINDOW).kind &= ~SAVE_WINDOW_OPTION_BIT;
        Slot(FX_WINDOW_OPTION).kind = 1;
        LoadMenuScript(Slot(FX_MESSAGE_WINDOW).id, 0);
    } else {
        Slot(FX_WINDOW_OPTION).kind = 0;
    }
    std::memcpy(g_ButtonLabels, r.buttonLabels, sizeof g_ButtonLabels);
    std::memcpy(g_AnimationSlots, r.animationSlots, sizeof g_AnimationSlots);
    std::memcpy(g_MenuItems, r.menuItems, sizeof g_MenuItems);
    std::memcpy(g_MenuObjects, r.menuObjects, sizeof g_MenuObjects);

    g_SoundSettings.currentBgm = r.bgm;
    // 0 stands for no music, and then nothing is started.
    if (r.bgm != 0) {
        PlaySoundByKind(SOUND_BGM, r.bgm);
    }
    EffectSlot& name = Slot(FX_NAME_PLATE);
    name.id = r.nameId;
    g_MessageHistory[0].nameId = r.nameId;
    PlaceNamePlate(name, r.nameId);
    if (g_NameSystemOn != 0) {
        LoadNamePlateName(r.nameId, false);
    }
    g_MenuSection = r.menuSection;
    g_MessageIndex = r.messageIndex;
    // Taken from the return mode, not from the record, so a hidden window already counts as
    // message mode in every test below.
    const int32_t mode = g_ReturnMode;
    // The saved voice matters only in the choice and select modes; it is brought back near the
    // end, once the message has been restored.
    const bool voiceFlag = r.voice != 0 && ((mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) ||
                                            mode == MODE_CHOICE_1 || mode == MODE_SELECT_WINDOW);
    const bool rewind = r.voiceRewind != 0;
    const int32_t barType = r.windowBar / 2;
    const bool barShown = r.windowBar % 2 != 0;

    if (!slotFile) {
        std::memset(g_SaveTitle, 0, 48);
    }
    std::memcpy(g_SaveTitle, r.title, SAVE_TITLE_SIZE);
    g_ScriptNumber = r.scriptNumber;

    const SavedMovieLoop& m = r.movieLoop;
    // The loop-back pointer is made again from the image's present address. Offset 0 or a missing
    // image gives null.
    const uint8_t* base = g_ScenarioScriptImage.Begin();
    g_MovieLoopState =
        MovieLoopState{m.active,
                       m.scriptNumber,
                       m.commandCounter,
                       m.frameCounter,
                       m.frameLimit,
                       m.repeatLimit,
                       m.repeats,
                       m.framesInPass,
                       m.framesPerPass,
                       m.loopBackOffset != 0 && base != nullptr ? base + m.loopBackOffset : nullptr,
                       m.returnFrame};
    std::memcpy(RandomSequence, r.randomSequence, SAVE_RANDOM_SEQUENCE_SIZE);
    LoadPartsAnimationState(r.partsCounters);
    g_RandomSeList = r.randomSeList;
    Slot(FX_OBJ_PARTS) = r.objParts;
    g_WindowExState = r.windowEx;
    g_TextRevealSlot = r.textReveal;
    // Together with nameCopy below, this keeps the values as saved, because the custom window
    // branch puts both back after reading its layout.
    const EffectSlot textCopy = r.textReveal;
    EffectSlot& sprite = g_EffectParams[FREE_SPRITE_PARAM];
    sprite = r.freeSprite;
    g_WindowButtons[WB_NAME_POSITION] = r.namePosition;
    const WindowButton nameCopy = r.namePosition;
    // CheckRecord has already held these sides against the size of the sprite buffer, under the
    // same two conditions.
    if (sprite.kind != 0 && sprite.id != 0 && g_FreeSpriteImage != nullptr &&
        g_FreeSpriteMask != nullptr) {
        LoadPartsPicture(sprite.id, g_FreeSpriteImage, g_FreeSpriteMask, sprite.p4, sprite.p5);
    }
    for (int i = 0; i < SAVE_CHARA_RECORDS; ++i) {
        Slot(FX_CHARA_BODY_0 + i) = r.charaRecords[i];
    }
    CharaFaceTiming& t = g_CharaFaceTiming;
    // Same row order as in Gather.
    int32_t* rows[5] = {t.index, t.wait, t.tick, t.frame, t.state};
    for (int a = 0; a < 5; ++a) {
        std::copy(r.charaCounters[a], r.charaCounters[a] + 3, rows[a]);
    }
    std::memcpy(g_CharaLayerTiming, r.charaTiming, SAVE_CHARA_TIMING_BYTES);
    std::memcpy(g_CharaTimingSection, r.charaPhases, sizeof r.charaPhases);
    g_FontPositionSet = r.fontPositionSet;
    g_FontPosition = FontPosition{r.fontX, r.fontY};
    // A font position that was set takes precedence over the position saved with the text.
    if (g_FontPositionSet == 1) {
        g_TextRevealSlot.p0 = g_FontPosition.x;
        g_TextRevealSlot.p1 = g_FontPosition.y;
    }

    // Comes after the slots, the parts counters and the movie loop state, since it reads what was
    // just restored.
    LoadPictures(r);
    g_ModeFlagButton = EffectSlot{};
    SetBar(barType, barShown);

    // The script position: the saved count names the command to run next.
    WindBack(1);
    // GoToScript is given only a number, so the scenario image has to be selected before it.
    SelectScriptImage(SCRIPT_IMAGE_SCENARIO);
    GoToScript(g_ScriptNumber);
    // Nothing to do yet for a movie: its position comes from the movie loop, not from the saved
    // count, and is set further down.
    if (mode == MODE_TEMP_MOVIE) {
    } else if (mode == MODE_MESSAGE || mode == MODE_PICTURE_MESSAGE) {
        // Position and counter are moved back together. A saved count of 20 is 19 after the step
        // above; a message without voice then resumes with both at 18, and one with the rewind
        // mark with both at 16.
        const int32_t back = rewind ? 3 : 1;
        SkipTo(g_CommandCounter - back);
        WindBack(back);
    } else {
        SkipTo(g_CommandCounter);
    }
    g_MessageHistory[0].voiceIndex = 0;

    g_ClickWait = 0;
    Slot(FX_BACKGROUND).kind = 1;
    g_TextRevealSlot.kind = 0;
    Slot(FX_HIGHLIGHT).kind = 0;
    g_ResumeScript = 0;

    if (mode == MODE_ICON_MENU) {
        LoadMenuScript(g_MenuSection, 0);
        LoadMenuScript(13, 0);
    } else if (mode == MODE_TEMP_MOVIE) {
        // The movie resumes at the script and command stored with its loop. The active flag is
        // cleared only here, after LoadPictures has tested it.
        g_ScriptNumber = g_MovieLoopState.scriptNumber;
        g_CommandCounter = g_MovieLoopState.commandCounter;
        GoToScript(g_ScriptNumber);
        SkipTo(g_CommandCounter);
        g_MovieLoopState.active = 0;
    }
    // First bytes of 1 and 2 mean a sequence clip was open, and it is opened again from the number
    // and file name kept in the same array.
    if (RandomSequence[0] == 1 || RandomSequence[0] == 2) {
        if (g_BackgroundBuffer != nullptr) {
            std::memset(g_BackgroundBuffer, 0, 4);
        }
        int32_t clip = 0;
        std::memcpy(&clip, RandomSequence + SEQUENCE_CLIP_OFFSET, 4);
        // One byte longer than the stored name, so a name that fills all 48 bytes still ends in a
        // zero.
        char file[49] = {};
        std::memcpy(file, RandomSequence + 48, 48);
        OpenSequenceClip(clip, file);
        // For 2 the clip number also becomes the background's id; for 1 the id from the save
        // stays.
        if (RandomSequence[0] == 2) {
            Slot(FX_BACKGROUND).id = clip;
        }
        Slot(FX_BACKGROUND).speed = 0;
        Slot(FX_BACKGROUND).kind = 1;
    }
    for (int i = 0; i < 2; ++i) {
        EffectSlot& slot = Slot(FX_PICTURE_A + i);
        if ((slot.kind & DRAW_SLOT_PARTS_BITS) != 0) {
            slot.kind += DRAW_SLOT_MOVING_BIT;
        } else if ((slot.kind & DRAW_SLOT_FINISHED_BITS) != 0) {
            slot.speed = 0;
            GoToScript(g_ScriptNumber);
            SkipTo(g_CommandCounter - 4);
            WindBack(4);
            uint8_t* picture = i == 0 ? g_PictureA : g_PictureB;
            uint8_t* mask = i == 0 ? g_PictureAMask : g_PictureBMask;
            const size_t bytes = KnownBufferBytes(picture);
            // A size of 0 leaves the buffer untouched, as its length is then not known.
            if (bytes != 0) {
                std::memset(picture, 0, bytes);
            }
            if (KnownBufferBytes(mask) != 0) {
                std::memset(mask, 0, KnownBufferBytes(mask));
            }
        }
    }
    if (r.background < 0) {
        WindBack(2);
        GoToScript(g_ScriptNumber);
        SkipTo(g_CommandCounter - 4);
    }
    if (g_WindowExState.kind != 0) {
        // The custom window: its layout read again, its picture tinted, its frame where the
        // save left it.
        const EffectSlot frame = g_WindowExState;
        LoadWindowLayout(g_WindowExState.id);
        if (EnsureCustomWindowPictures()) {
            // In this slot the speed field carries the number of the window picture.
            LoadSpritePicture(g_WindowExState.speed, g_WindowImage, g_WindowMask, g_LayerWidth,
                              g_LayerHeight);
        }
        FillWindowColor();
        WindowButton& record = g_WindowButtons[WB_WINDOW];
        // The slot's p0 to p5 are, in order, the position, the source position and the size of the
        // window.
        record.x = frame.p0;
        record.y = frame.p1;
        record.sourceX = frame.p2;
        record.sourceY = frame.p3;
        record.w = frame.p4;
        record.h = frame.p5;
        record.enabled = 1;
        // Has to come after the layout is read; the saved text and name positions take the place
        // of whatever the layout gave.
        g_TextRevealSlot = textCopy;
        g_WindowButtons[WB_NAME_POSITION] = nameCopy;
    } else {
        SetDefaultWindowLayout();
    }
    if (IsCharaModeOn()) {
        for (int layer = 0; layer < CHARA_LAYER_COUNT; ++layer) {
            const EffectSlot& body = Slot(FX_CHARA_BODY_0 + layer);
            // A layer without a body is left alone, even if its face slot has an id.
            if (body.id != 0) {
                LoadCharaLayer(body.id, Slot(FX_CHARA_FACE_0 + layer).id, layer);
            }
        }
    }
    RebuildOverlayPicture();
    // The custom menu is never rebuilt here; the two chart modes are left out only when loading a
    // slot file, not a quick or auto save.
    const bool skipRebuild =
        mode == MODE_CUSTOM_MENU || (slotFile && (mode == MODE_CHART || mode == MODE_RCHART));
    if (g_ScreenWidth != LAYER_SMALL_WIDTH && !skipRebuild) {
        const bool plates =
            (mode >= MODE_CHOICE_2 && mode <= MODE_CHOICE_4) || mode == MODE_SELECT_WINDOW;
        if (plates) {
            ClearMenuObjects();
        }
        // The message is restored first and its voice second; the backlog view is set after both.
        if (plates || mode >= MODE_CHOICE_1) {
            RestoreMessageFromScript();
            if (voiceFlag) {
                RestoreVoiceFromScript();
            }
            SetBacklogView(1);
        }
    }
}

// The whole file is read and checked before the lock is taken, so a bad file leaves the game as it
// was. The lock ends with the inner block, so the hook in Report runs without it.
bool LoadFrom(const char* name, bool slotFile) {
    auto record = std::make_unique<SaveRecord>();
    const bool ok = CheckSaveFile(name, slotFile, record.get());
    if (ok) {
        StateLockGuard lock(g_StateLock);
        Apply(*record, slotFile);
    }
    Report(false, name, ok);
    return ok;
}

// ---- Slot label ----

void AppendDigits(std::string& out, int32_t value, bool blankLeadingZero) {
    static const char* const DIGITS[10] = {"０", "１", "２", "３", "４",
                                           "５", "６", "７", "８", "９"};
    // Two full-width digits at most: 7 gives "/s７" with the blank and "０７" without, and 120 is cut
    // down to 99.
    value = std::clamp(value, 0, 99);
    if (value < 10 && blankLeadingZero) {
        out += "/s";
    } else {
        out += DIGITS[value / 10];
    }
    out += DIGITS[value % 10];
}

} // namespace

// Slot 3 gives data\save03.odn. For a slot out of range the name is left empty and the result is
// false, so callers must test it before opening anything.
bool SlotFileName(int32_t slot, char (&name)[32]) {
    name[0] = 0;
    if (slot < 0 || slot >= SAVE_SLOT_COUNT) {
        return false;
    }
    std::snprintf(name, sizeof name, "data\\save%.2d.odn", static_cast<int>(slot));
    return true;
}

bool SaveSlot(int32_t slot) {
    char name[32];
    if (!SlotFileName(slot, name)) {
        std::fprintf(stderr, "hanami: no save slot %d\n", static_cast<int>(slot));
        return false;
    }
    return SaveRecordTo(name, true);
}

// Writes the short kind of file, without time and thumbnail. A null path fails without a report.
bool SaveToPath(const char* path) {
    return path != nullptr && SaveRecordTo(path, false);
}

// The load happens at once, in this call; StartSlotLoad is the one that only prepares it behind a
// fade.
bool LoadSlot(int32_t slot) {
    char name[32];
    if (!SlotFileName(slot, name)) {
        return false;
    }
    return LoadFrom(name, true);
}

bool LoadFromPath(const char* path) {
    return path != nullptr && LoadFrom(path, false);
}

// `record` may be null when only the verdict is wanted, and it is written only on success. The
// kind must match too: a quick save stored under a slot's name is refused, although it decodes
// well.
bool CheckSaveBytes(const uint8_t* data, size_t size, bool slotFile, SaveRecord* record) {
    auto decoded = std::make_unique<SaveRecord>();
    bool slot = false;
    if (!DecodeSave(data, size, decoded.get(), &slot) || slot != slotFile ||
        !CheckRecord(*decoded)) {
        return false;
    }
    if (record != nullptr) {
        *record = *decoded;
    }
    return true;
}

bool CheckSaveFile(const char* name, bool slotFile, SaveRecord* record) {
    std::vector<uint8_t> bytes;
    return name != nullptr && ReadWholeFile(name, &bytes) &&
           CheckSaveBytes(bytes.data(), bytes.size(), slotFile, record);
}

// Reads from the file's current position, so the caller has to seek to the time first. The 16
// bytes are eight little-endian 16-bit numbers: E8 07 gives 0x07E8, or 2024. On a short read the
// slot's entry is unchanged.
bool ReadSaveTime(FILE* file, int32_t slot) {
    uint8_t b[SAVE_TIME_BYTES];
    if (file == nullptr || slot < 0 || slot >= SAVE_SLOT_COUNT ||
        std::fread(b, 1, sizeof b, file) != sizeof b) {
        return false;
    }
    uint16_t v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    }
    g_SlotTimes[slot] = SaveTime{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    return true;
}

// Reads just the 16 time bytes and does not check the rest of the file.
void ReadSlotTime(int32_t slot) {
    char name[32];
    if (!SlotFileName(slot, name)) {
        return;
    }
    FILE* f = OpenDataFile(name, "rb");
    if (f == nullptr) {
        return;
    }
    if (std::fseek(f, static_cast<long>(SAVE_TIME_OFFSET), SEEK_SET) == 0) {
        ReadSaveTime(f, slot);
    }
    std::fclose(f);
}

// Reads the picture straight from its place in the file, without decoding the save. The lock is
// held throughout because the shared thumbnail buffer is written.
bool LoadSlotThumbnail(int32_t slot) {
    StateLockGuard lock(g_StateLock);
    if (g_ThumbImage == nullptr || KnownBufferBytes(g_ThumbImage) < THUMB_BYTES) {
        return false;
    }
    char name[32];
    FILE* f = SlotFileName(slot, name) ? OpenDataFile(name, "rb") : nullptr;
    bool ok = false;
    if (f != nullptr) {
        ok = std::fseek(f, static_cast<long>(SAVE_THUMB_OFFSET), SEEK_SET) == 0 &&
             std::fread(g_ThumbImage, 1, THUMB_BYTES, f) == THUMB_BYTES;
        std::fclose(f);
    }
    // Also covers a slot out of range and a read that stopped halfway: the buffer is blanked, so
    // neither half a picture nor the one of the slot shown before remains.
    if (!ok) {
        std::memset(g_ThumbImage, 0, THUMB_BYTES);
        return false;
    }
    if (g_ThumbMask != nullptr) {
        // Only the first four bytes of the mask are written, all to 0xFF.
        const int32_t opaque = -1;
        std::memcpy(g_ThumbMask, &opaque, 4);
    }
    return true;
}

// The time is set in any case; false means only that the thumbnail is black. The lock is held from
// drawing the frame until WriteThumbnail has read it.
bool WriteSaveStamp(SaveRecord* record) {
    record->time = GetLocalTime();
    StateLockGuard lock(g_StateLock);
    if (g_DibBits == nullptr || g_FrameBuffer == nullptr) {
        std::memset(record->thumbnail, 0, THUMB_BYTES);
        return false;
    }
    if ((Slot(FX_BACKGROUND).kind & SEQUENCE_PLAYS_BITS) != 0) {
        ComposeThumbnailFrame();
    } else {
        if (g_GameMode == MODE_CHART || g_GameMode == MODE_SELECT_WINDOW ||
            g_GameMode == MODE_RCHART) {
            DrawCurrentMode();
        } else {
            ComposeFrame();
        }
        // WriteThumbnail reads g_DibBits, so the freshly drawn frame has to be copied there first.
        std::memcpy(g_DibBits, g_FrameBuffer, ScreenBytes());
    }
    return WriteThumbnail(record->thumbnail);
}

bool WriteThumbnail(uint8_t* thumbnail) {
    const int32_t w = g_LayerWidth;
    const int32_t h = g_LayerHeight;
    // Large layers are shrunk by three, others by two and a half. Below 640 x 480 there are not
    // enough pixels and the thumbnail stays black.
    const bool large = w >= 800 && h >= 600;
    if (g_DibBits == nullptr || (!large && (w < 640 || h < 480))) {
        std::memset(thumbnail, 0, THUMB_BYTES);
        return false;
    }
    const size_t stride = static_cast<size_t>(w) * 3;
    // Per thumbnail row: the three frame rows summed byte by byte first, then three pixels
    // of those sums make each thumbnail pixel.
    std::vector<uint16_t> rows(stride);
    for (int32_t y = 0; y < THUMB_HEIGHT; ++y) {
        // In the small case two thumbnail rows cover five frame rows: rows 0, 1, 2, 3 start at 0,
        // 2, 5, 7, and the last, 191, starts at 477 and ends at 479, the last row of 480.
        const int32_t row0 = large ? 3 * y : (y / 2) * 5 + (y % 2) * 2;
        const int32_t rowStep = large ? 3 : 1;
        const uint8_t* r0 = g_DibBits + static_cast<size_t>(row0) * stride;
        const uint8_t* r1 = r0 + rowStep * stride;
        const uint8_t* r2 = r1 + rowStep * stride;
        for (size_t i = 0; i < stride; ++i) {
            // Three bytes add up to at most 765, which is why the sums are 16 bits wide.
            rows[i] = static_cast<uint16_t>(r0[i] + r1[i] + r2[i]);
        }
        uint8_t* out = thumbnail + static_cast<size_t>(y) * THUMB_WIDTH * 3;
        for (int32_t x = 0; x < THUMB_WIDTH; ++x) {
            // For a large layer 256 x 3 = 768 columns are used, starting at 16, which centres them
            // in a width of 800. The small case steps like the rows, from column 0 to 639.
            const int32_t col0 = large ? 16 + 3 * x : (x / 2) * 5 + (x % 2) * 2;
            const uint16_t* p = rows.data() + static_cast<size_t>(col0) * 3;
            for (int c = 0; c < 3; ++c) {
                // The same colour channel of three neighbouring pixels, each already a sum of
                // three rows. Nine samples reach at most 2,295, so the average never exceeds 255.
                out[x * 3 + c] = static_cast<uint8_t>((p[c] + p[c + 3] + p[c + 6]) / 9);
            }
        }
    }
    return true;
}

void FormatSlotLabel(const SaveTime& time, char (&text)[64]) {
    static const char* const MONTHS[12] = {"/s１月", "/s２月", "/s３月", "/s４月",
                                           "/s５月", "/s６月", "/s７月", "/s８月",
                                           "/s９月", "１０月", "１１月", "１２月"};
    std::string utf8;
    // A month outside 1 to 12, as in an entry that was never read, is simply left out.
    if (time.month >= 1 && time.month <= 12) {
        utf8 += MONTHS[time.month - 1];
    }
    AppendDigits(utf8, time.day, true);
    utf8 += "日/r/s/s";
    AppendDigits(utf8, time.hour, false);
    utf8 += "：";
    AppendDigits(utf8, time.minute, false);
    utf8 += "：";
    AppendDigits(utf8, time.second, false);
    const std::string sjis = Utf8ToCp932(utf8);
    // Month, day and time take at most 34 bytes in CP932, well inside the 64; the limit also keeps
    // room for the closing zero.
    const size_t n = std::min(sjis.size(), sizeof text - 1);
    std::memcpy(text, sjis.data(), n);
    text[n] = 0;
}

// Always returns true. With a bad slot or a missing buffer the text is skipped, but the thumbnail
// is still handled and comes out blank for a bad slot.
bool BuildSlotLabel(int32_t slot, uint8_t* image, uint8_t* mask) {
    if (slot >= 0 && slot < SAVE_SLOT_COUNT && image != nullptr && mask != nullptr) {
        char text[64];
        FormatSlotLabel(g_SlotTimes[slot], text);
        // Held only for drawing the text; LoadSlotThumbnail takes the lock by itself.
        StateLockGuard lock(g_StateLock);
        const size_t pixels = static_cast<size_t>(std::max(g_LayerWidth, 0)) * LABEL_ROWS;
        for (size_t i = 0; i < pixels; ++i) {
            image[i * 3] = image[i * 3 + 1] = image[i * 3 + 2] = 255;
        }
        g_TextRevealSlot.p5 = RenderMessageText(text, mask, true);
    }
    LoadSlotThumbnail(slot);
    return true;
}

// Checks the file and sets up the fade, but loads nothing: the slot number is left in
// g_PendingLoadSlot. A bad file is refused here, before the screen or the mode has changed.
bool StartSlotLoad(int32_t slot) {
    char name[32];
    if (!SlotFileName(slot, name)) {
        return false;
    }
    if (!CheckSaveFile(name, true, nullptr)) {
        Report(false, name, false);
        return false;
    }
    StateLockGuard lock(g_StateLock);
    // The picture message's background is wiped, and the note of which picture the buffer held is
    // dropped with it.
    if (g_GameMode == MODE_PICTURE_MESSAGE) {
        if (g_BackgroundBuffer != nullptr) {
            std::memset(g_BackgroundBuffer, 0, ScreenBytes());
        }
        ForgetBackgroundPicture();
        Slot(FX_BACKGROUND).kind = 1;
    }
    g_GameMode = MODE_LOADING;
    g_ActiveEffect = FX_FADE_PICTURE;
    g_PendingLoadSlot = slot;
    g_ClickWait = 0;
    Slot(FX_INCOMING_BACKGROUND).kind = 0;
    g_ButtonLabelIndex = 0;
    for (uint8_t* buffer : {g_OverlayImage, g_OverlayMask}) {
        if (buffer != nullptr) {
            std::memset(buffer, 0, ScreenBytes());
        }
    }
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    fade.kind = QUICK_LOAD_FADE_BIT; // the load fade
    fade.level = 0;
    fade.speed = SPEED_CHART_OPENING;
    g_SoundSettings.fadeMode = BGM_STOP_PENDING;
    // Taken last, so the time spent checking the file and clearing the buffers does not count
    // towards the fade.
    g_EffectStartTime = TimeGetTime();
    return true;
}

// The counterpart of StartSlotLoad for the quick save: the file is checked before any sound stops,
// and the record itself is not applied here.
bool StartQuickLoad() {
    if (!CheckSaveFile(QUICK_SAVE_FILE, false, nullptr)) {
        Report(false, QUICK_SAVE_FILE, false);
        return false;
    }
    StopSounds(STOP_VOICE);
    {
        StateLockGuard lock(g_StateLock);
        StopSounds(0x7D);
        StopAmbientChannels();
        ResetBacklogView();
        g_MenuObjectsVisible = 0;
        Slot(FX_HIGHLIGHT).kind = 0;
        Slot(FX_SKIP_INDICATOR).kind = 0;
        g_GameMode = MODE_LOADING;
        g_ActiveEffect = FX_QUICK_LOAD;
        g_ClickWait = 0;
        for (uint8_t* buffer : {g_OverlayImage, g_OverlayMask}) {
            if (buffer != nullptr) {
                std::memset(buffer, 0, ScreenBytes());
            }
        }
        // The quick load is marked in its own slot, while its level and speed are kept in the fade
        // picture's slot.
        Slot(FX_QUICK_LOAD).kind = QUICK_LOAD_FADE_BIT;
        Slot(FX_FADE_PICTURE).level = 0;
        Slot(FX_FADE_PICTURE).speed = 5000;
        g_EffectStartTime = TimeGetTime();
    }
    StopAmbientChannels();
    g_ResumeScript = 0;
    g_SlideshowRunning = 0;
    Slot(FX_SLIDESHOW).kind = 0;
    Slot(29).kind = 0;
    std::memset(g_RollAnimations, 0, sizeof g_RollAnimations);
    g_DialogReturnMode = 0;
    return true;
}
