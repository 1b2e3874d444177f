// Character commands: the two picture slots (records 3 and 4, fades, cross-fades through
// record 15 and slides through parameter records 25 and 26), the character layers (bodies
// 40-42, faces 43-45, the pending change 46-47, the all-layers fade 48-49) and the interface
// picture. Records change under the state lock; pictures load after it (the loaders take it
// themselves).
#include "render/character_commands.h"

#include <algorithm>
#include <climits>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/chara_layers.h"
#include "render/effect_engine.h"
#include "render/effect_kinds.h"
#include "render/effects.h"
#include "render/layers.h"
#include "script/rebuild.h"
#include "shell/game_state.h"

namespace {

// A record of this kind is shown with no fade running, while kind 0 means hidden. Speed class 0
// ends in it, and slide kinds 0 to 2 start in it.
constexpr int32_t KIND_FINAL = 1;
constexpr int32_t KIND_MOVING = 0x8000;
// A flag or-ed into the kind of the pending face record when the command's face argument is
// nonzero. It shares that field with the fade kind, so test it as a bit and not by equality.
constexpr int32_t FACE_SHOWN_AFTER = 0x10;
constexpr int32_t LEVEL_FULL = 255;
constexpr int32_t INTERFACE_PICTURE_KEPT = 1;
constexpr const char* CHARA_NAME_LIST = "data01.lst";

// Slide states that the slide kinds 0..3 start.
constexpr int32_t SLIDE_IN_STATES[4] = {0x1, 0x10, 0x100, 0x1000};
// A kind's out state is its in state times 4, so each kind keeps its own hex digit: kind 2 enters
// with 0x100 and leaves with 0x400.
constexpr int32_t SLIDE_OUT_STATES[4] = {0x4, 0x40, 0x400, 0x4000};

// There is no range check here. Slot and layer numbers come from script arguments, so the commands
// pass them through IsSlot or IsLayer before adding them to a record number.
EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

bool IsSlot(int32_t slot) {
    return slot == 0 || slot == 1;
}
bool IsLayer(int32_t layer) {
    return layer >= 0 && layer < CHARA_LAYER_COUNT;
}

// There is one start time for the whole effect engine, so starting a second timed effect also
// restarts the time base of one that is still running.
void StartClock() {
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
}

// Makes the record the one active effect and holds the script until the effect sets g_ResumeScript
// again. The callers hold the state lock, so the three values change together.
void Arm(int32_t record) {
    StartClock();
    g_ActiveEffect = record;
    g_ResumeScript = 0;
}

// A slot other than 0 goes to picture B, so the number must have been checked before.
void LoadIntoSlot(int32_t sprite, int32_t slot) {
    LoadSpritePicture(sprite, slot == 0 ? g_PictureA : g_PictureB,
                      slot == 0 ? g_PictureAMask : g_PictureBMask, g_LayerWidth, g_LayerHeight);
}

// The picture of a name in the character name list, or -1.
int32_t ListedSprite(const ScriptCommand& cmd) {
    return FindListIndex(cmd.strings[0], CHARA_NAME_LIST, 0);
}

// The arguments of the slot commands: picture, rectangle, speed class and slot.
struct SlotPicture {
    // PlainArguments and ListArguments fill this struct by position, so the order of its fields
    // must match their initialiser lists.
    int32_t sprite;
    int32_t x, y, sourceX, sourceY, width, height;
    int32_t speedClass;
    int32_t slot;
};

SlotPicture PlainArguments(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    return {i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]};
}
// The picture comes from the name list and takes no integer argument, so the others move down by
// one: the slot is ints[7] here and ints[8] in PlainArguments.
SlotPicture ListArguments(const ScriptCommand& cmd, int32_t sprite) {
    const int32_t* i = cmd.ints;
    return {sprite, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7]};
}

// Shows a picture in a slot, fading in by its class; nothing when the slot holds it already.
CommandResult ShowInSlot(const SlotPicture& a) {
    if (!IsSlot(a.slot)) {
        return CMD_CONTINUE;
    }
    const int32_t record = FX_PICTURE_A + a.slot;
    EffectSlot& slot = Slot(record);
    {
        StateLockGuard lock(g_StateLock);
        // The test looks at the picture alone. A call with the same picture but another rectangle
        // or speed class changes nothing; the slot must be erased first, which sets its id to 0.
        if (slot.id == a.sprite) {
            return CMD_CONTINUE;
        }
        SetSlotRect(slot, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
        // Level 0 also serves as a mark for the second locked block: it stays 0 for a fade and
        // becomes 255 for class 0.
        slot.level = 0;
        if (a.speedClass == 0) {
            slot.kind = KIND_FINAL;
            slot.level = LEVEL_FULL;
        } else {
            slot.kind = EFFECT_FADE_IN;
            slot.speed = SpeedFromClass(a.speedClass);
            StartClock();
        }
        slot.id = a.sprite;
    }
    // The lock has been released by the end of the block above, and the record already names the
    // new picture while its pixels are being loaded.
    LoadIntoSlot(a.sprite, a.slot);
    StateLockGuard lock(g_StateLock);
    // Class 0 left the level at 255, so a picture shown at once does not hold the script. A fade
    // still at its start becomes the active effect here, after its picture has been loaded.
    if (slot.level == 0) {
        g_ActiveEffect = record;
        g_ResumeScript = 0;
    }
    return CMD_CONTINUE;
}

// Changes the picture of a slot: a cross-fade through record 15 by its class, at once for
// class 0, or a plain show when the slot is empty.
CommandResult ChangeInSlot(const SlotPicture& a) {
    if (!IsSlot(a.slot)) {
        return CMD_CONTINUE;
    }
    EffectSlot& slot = Slot(FX_PICTURE_A + a.slot);
    bool crossfade = false;
    bool empty = false;
    {
        StateLockGuard lock(g_StateLock);
        // Id 0 stands for an empty slot. The answer is kept in a flag because ShowInSlot takes the
        // lock and loads a picture, so it is called after this block has ended.
        if (slot.id == 0) {
            empty = true;
        } else if (a.speedClass != 0) {
            EffectSlot& change = Slot(FX_CHARA_CROSSFADE);
            SetSlotRect(change, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
            change.kind = EFFECT_PICTURE_CROSSFADE;
            // The cross-fade record keeps the number of the slot it belongs to, not a picture
            // number; the picture goes into the slot's own id below.
            change.id = a.slot;
            change.level = 0;
            change.speed = SpeedFromClass(a.speedClass);
            // The slot takes the new id at once, but its rectangle and pixels stay those of the
            // old picture. The compositor draws that old picture and blends the cross-fade record
            // over it.
            slot.id = a.sprite;
            Arm(FX_CHARA_CROSSFADE);
            crossfade = true;
        } else {
            slot.kind = KIND_FINAL;
            SetSlotRect(slot, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
            slot.id = a.sprite;
        }
    }
    if (empty) {
        return ShowInSlot(a);
    }
    if (crossfade) {
        // The new picture goes to the overlay buffers because the slot's own buffers still hold
        // the old one, which stays visible below it during the fade.
        LoadSpritePicture(a.sprite, g_OverlayImage, g_OverlayMask, g_LayerWidth, g_LayerHeight);
    } else {
        LoadIntoSlot(a.sprite, a.slot);
    }
    return CMD_CONTINUE;
}

// A slide that runs at once: Ctrl, skipping, instant effects, or a step or kind that would
// never arrive. Its state is cleared so that it cannot end a later slide.
bool SlideAtOnce(int64_t step, int32_t slideKind) {
    return g_InstantEffects != 0 || IsCtrlHeld() || g_SkipMode != 0 || step <= 0 || slideKind < 0 ||
           slideKind > 3;
}

// Argument 0 gives a step of 8 and argument 3 gives 32. Argument -1 gives 0, which SlideAtOnce
// takes as a slide that would not move. The sum is made in 64 bits so that a large argument cannot
// overflow.
int64_t SlideStep(int32_t argument) {
    return 8 * static_cast<int64_t>(argument) + 8;
}

// Clamping keeps the sign of the step and so its direction: the largest argument gives
// 17179869184, which is stored as 2147483647 and does not wrap.
int32_t StepField(int64_t step) {
    return static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX));
}

// The layer commands' arguments of the show commands.
struct ShowArguments {
    int32_t speedClass;
    int32_t faceOn;
    int32_t ticks;
    int32_t section;
    int32_t layer;
};
// ints[0] is not read by the show commands; the speed class starts at ints[1].
ShowArguments ShowArgs(const ScriptCommand& cmd) {
    return {cmd.ints[1], cmd.ints[2], cmd.ints[3], cmd.ints[4], cmd.ints[5]};
}

// Shows a layer: its body fades in by the class (at once for class 0) and its face timing
// takes the ticks and the section. The caller holds the lock.
void ShowLayer(const ShowArguments& a) {
    // The face record's level receives the ticks here, not an opacity, while the body's level is
    // its blend level.
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + a.layer);
    EffectSlot& face = Slot(FX_CHARA_FACE_0 + a.layer);
    body.kind = EFFECT_FADE_IN;
    body.level = 0;
    g_ActiveEffect = FX_CHARA_BODY_0 + a.layer;
    if (a.speedClass == 0) {
        body.kind = KIND_FINAL;
    } else {
        body.speed = SpeedFromClass(a.speedClass);
        StartClock();
    }
    face.level = a.ticks;
    LoadCharaTiming(a.section, a.layer);
    g_ResumeScript = 0;
    face.kind = a.faceOn != 0 ? 1 : 0;
    // Class 0 takes back what was set above: no effect stays active, the script may go on and the
    // body is at full level. It has to come last, since the lines before it name the body as
    // active effect and clear g_ResumeScript.
    if (a.speedClass == 0) {
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        g_ResumeScript = 1;
        body.level = LEVEL_FULL;
    }
}

} // namespace

CommandResult Cmd_SetCharactor(const ScriptCommand& cmd) {
    return ShowInSlot(PlainArguments(cmd));
}

CommandResult Cmd_EraseCharactor(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    const int32_t s = cmd.ints[1];
    if (!IsSlot(s)) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& slot = Slot(FX_PICTURE_A + s);
    // The id is cleared even when the slot is hidden, so a later show of the same picture is not
    // taken for a repeat by ShowInSlot.
    slot.id = 0;
    // A hidden slot has nothing to fade, so no effect is armed and the script is not held.
    if (slot.kind == 0) {
        return CMD_CONTINUE;
    }
    if (speedClass == 0) {
        slot.kind = 0;
        slot.level = 0;
        return CMD_CONTINUE;
    }
    slot.kind = EFFECT_FADE_OUT;
    slot.speed = SpeedFromClass(speedClass);
    Arm(FX_PICTURE_A + s);
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseCharaAll(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    const int32_t s = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    // The fade of both pictures runs through the one record the script names, so the slot number
    // matters on this path alone. Skipping or class 0 clears both slots whatever the number is.
    if (speedClass != 0 && g_SkipMode == 0) {
        if (!IsSlot(s)) {
            return CMD_CONTINUE;
        }
        EffectSlot& slot = Slot(FX_PICTURE_A + s);
        slot.kind = EFFECT_LAYERS_FADE_OUT;
        slot.speed = SpeedFromClass(speedClass);
        Arm(FX_PICTURE_A + s);
        return CMD_CONTINUE;
    }
    for (int r : {FX_PICTURE_A, FX_PICTURE_B}) {
        Slot(r).kind = 0;
        Slot(r).level = 0;
        Slot(r).id = 0;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_ChangeCharactor(const ScriptCommand& cmd) {
    return ChangeInSlot(PlainArguments(cmd));
}

CommandResult Cmd_SetCharactorLst(const ScriptCommand& cmd) {
    const int32_t sprite = ListedSprite(cmd);
    // Index 0 is a valid entry; a negative result means the name was not found. The command then
    // yields and leaves the slot as it was.
    if (sprite < 0) {
        return CMD_YIELD;
    }
    return ShowInSlot(ListArguments(cmd, sprite));
}

CommandResult Cmd_ChangeCharactorLst(const ScriptCommand& cmd) {
    const int32_t sprite = ListedSprite(cmd);
    if (sprite < 0) {
        return CMD_YIELD;
    }
    return ChangeInSlot(ListArguments(cmd, sprite));
}

// The width and height stand before the source position in these arguments, unlike in the other
// slot commands. The parameter record receives the target rectangle and the slot record the
// starting one, from which the slide moves.
CommandResult Cmd_SetCharEffect(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    const int32_t s = i[9];
    if (!IsSlot(s)) {
        return CMD_CONTINUE;
    }
    const int32_t kind = i[6];
    const int64_t step = SlideStep(i[7]);
    const int32_t w = g_LayerWidth;
    const int32_t h = g_LayerHeight;
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& slide = g_EffectParams[FX_PARAM_CHARA_SLIDE_0 + s];
        EffectSlot& slot = Slot(FX_PICTURE_A + s);
        // The target: position, source position, size.
        SetSlotRect(slide, i[0], i[1], i[4], i[5], i[2], i[3]);
        slide.level = LEVEL_FULL;
        // The right end of the source part, at which kind 0 starts: source x 20 and width 300 give
        // 320. The sum is made in 64 bits and clamped because both numbers come from the script.
        const int32_t sourceRight = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(i[2]) + i[4], INT32_MIN, INT32_MAX));
        switch (kind) {
        case 0:
            // Kind 0 starts at the left screen edge with width 0, so the right end of the picture
            // comes in first.
            SetSlotRect(slot, 0, i[1], sourceRight, i[5], 0, i[3]);
            break;
        case 1:
            // Kind 1 starts with width 0 just past the right edge, beginning with the picture's
            // left end.
            SetSlotRect(slot, w, i[1], i[4], i[5], 0, i[3]);
            break;
        case 2:
            // Kinds 2 and 3 do the same with the height: 2 starts at the bottom edge with source
            // row 0, 3 at the top edge with the source at the layer height.
            SetSlotRect(slot, i[0], h, i[4], 0, i[2], 0);
            break;
        case 3:
            SetSlotRect(slot, i[0], 0, i[4], h, i[2], 0);
            break;
        default:
            break;
        }
        // Another kind sets no starting rectangle and no state here; SlideAtOnce catches it below
        // and puts the picture straight at its target.
        if (kind >= 0 && kind <= 3) {
            slot.kind = kind == 3 ? KIND_MOVING : KIND_FINAL;
            slide.kind = SLIDE_IN_STATES[kind];
        }
        slot.level = LEVEL_FULL;
        slide.speed = StepField(step);
        slot.id = i[8];
        g_ResumeScript = 0;
        g_ActiveEffect = ACTIVE_EFFECT_CHARA_SLIDES;
        if (SlideAtOnce(step, kind)) {
            // The target was stored in the parameter record above, so ending at once means copying
            // it into the slot. Both the wait and the active effect set just before are taken
            // back.
            CopySlotRect(slot, slide);
            slot.level = LEVEL_FULL;
            slot.kind = KIND_FINAL;
            slide.kind = 0;
            g_ResumeScript = 1;
            g_ActiveEffect = ACTIVE_EFFECT_NONE;
        }
    }
    LoadIntoSlot(i[8], s);
    return CMD_CONTINUE;
}

// The slide starts from the rectangle the slot has now, so no rectangle is set. The command yields
// on every path, even for a bad slot number.
CommandResult Cmd_EraseCharEffect(const ScriptCommand& cmd) {
    const int32_t s = cmd.ints[0];
    if (!IsSlot(s)) {
        return CMD_YIELD;
    }
    const int64_t step = SlideStep(cmd.ints[1]);
    const int32_t kind = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    EffectSlot& slide = g_EffectParams[FX_PARAM_CHARA_SLIDE_0 + s];
    EffectSlot& slot = Slot(FX_PICTURE_A + s);
    slot.id = 0;
    slide.speed = StepField(step);
    g_ResumeScript = 0;
    g_ActiveEffect = ACTIVE_EFFECT_CHARA_SLIDES;
    if (kind >= 0 && kind <= 3) {
        slide.kind = SLIDE_OUT_STATES[kind];
        // The vertical kinds 2 and 3 switch the slot to KIND_MOVING; 0 and 1 leave its kind as it
        // is.
        if (kind >= 2) {
            slot.kind = KIND_MOVING;
        }
    }
    if (SlideAtOnce(step, kind)) {
        slot.kind = 0;
        slide.kind = 0;
        g_ResumeScript = 1;
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
    }
    return CMD_YIELD;
}

// Prepares a layer without showing it: kind and level are not touched, and Cmd_ShowCharactor
// starts the fade later.
CommandResult Cmd_SetCharactorEx(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    const int32_t layer = i[8];
    if (!IsLayer(layer)) {
        return CMD_YIELD;
    }
    LoadCharaLayer(i[0], i[1], layer);
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + layer);
    body.id = i[0];
    SetSlotRect(body, i[2], i[3], i[6], i[7], i[4], i[5]);
    Slot(FX_CHARA_FACE_0 + layer).id = i[1];
    return CMD_YIELD;
}

CommandResult Cmd_SetCharaPartsEx(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    const int32_t layer = i[7];
    if (!IsLayer(layer)) {
        return CMD_YIELD;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& face = Slot(FX_CHARA_FACE_0 + layer);
    face.speed = i[0];
    SetSlotRect(face, i[1], i[2], i[5], i[6], i[3], i[4]);
    return CMD_YIELD;
}

CommandResult Cmd_ChangeCharactorEx(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    LoadCharaLayer(i[0], i[1], CHARA_PREPARED_LAYER);
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_CHANGE_BODY);
    SetSlotRect(body, i[2], i[3], i[6], i[7], i[4], i[5]);
    body.id = i[0];
    // The speed field holds the second picture number for now. Cmd_ShowCharactorChange copies it
    // into the face's id before it writes the real fade speed there.
    body.speed = i[1];
    return CMD_YIELD;
}

// No layer is named yet; the layer is chosen when Cmd_ShowCharactorChange applies the pending
// records.
CommandResult Cmd_ChangeCharaPartsEx(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    StateLockGuard lock(g_StateLock);
    EffectSlot& face = Slot(FX_CHARA_CHANGE_FACE);
    face.speed = i[0];
    SetSlotRect(face, i[1], i[2], i[5], i[6], i[3], i[4]);
    return CMD_YIELD;
}

CommandResult Cmd_ShowCharactor(const ScriptCommand& cmd) {
    const ShowArguments a = ShowArgs(cmd);
    if (!IsLayer(a.layer)) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    ShowLayer(a);
    return CMD_CONTINUE;
}

CommandResult Cmd_ShowCharactorALL(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    EffectSlot& all = Slot(FX_CHARA_ALL_FADE);
    all.kind = EFFECT_FADE_IN;
    all.level = 0;
    g_ActiveEffect = FX_CHARA_ALL_FADE;
    for (int r = FX_CHARA_BODY_0; r < FX_CHARA_BODY_0 + CHARA_LAYER_COUNT; ++r) {
        // Layers that already have a level keep their kind, so a body on screen does not start its
        // fade again.
        if (Slot(r).level == 0) {
            Slot(r).kind = EFFECT_FADE_IN;
        }
    }
    if (speedClass == 0) {
        // Every layer with a picture is shown at once; the script goes on.
        FinishLayersFadeIn();
        return CMD_CONTINUE;
    }
    all.speed = SpeedFromClass(speedClass);
    StartClock();
    EffectSlot& faces = Slot(FX_CHARA_ALL_FACE);
    faces.level = cmd.ints[3];
    faces.kind = cmd.ints[2] != 0 ? 1 : 0;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

CommandResult Cmd_ShowCharactorChange(const ScriptCommand& cmd) {
    const ShowArguments a = ShowArgs(cmd);
    if (!IsLayer(a.layer)) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + a.layer);
    EffectSlot& face = Slot(FX_CHARA_FACE_0 + a.layer);
    EffectSlot& changeBody = Slot(FX_CHARA_CHANGE_BODY);
    EffectSlot& changeFace = Slot(FX_CHARA_CHANGE_FACE);
    // With the layer hidden there is nothing to fade from. The prepared pictures and rectangles
    // move into the layer and an ordinary show follows.
    if (body.kind == 0) {
        CommitPreparedChara(a.layer);
        body.id = changeBody.id;
        CopySlotRect(body, changeBody);
        CopySlotRect(face, changeFace);
        ShowLayer(a);
        return CMD_CONTINUE;
    }
    body.id = changeBody.id;
    // Must come before the speed is set further down, because until then that field carries the
    // new face's picture number.
    face.id = changeBody.speed;
    changeBody.kind = EFFECT_FADE_IN;
    changeBody.level = 0;
    // The face is hidden during the body's change. FACE_SHOWN_AFTER keeps the script's wish to
    // have it back afterwards.
    face.kind = 0;
    face.level = a.ticks;
    LoadCharaTiming(a.section, a.layer);
    if (a.faceOn != 0) {
        changeFace.kind |= FACE_SHOWN_AFTER;
    }
    // The layer number is stored here, while Cmd_ShowCharactorParts stores the number of a face
    // record in the same field.
    changeFace.id = a.layer;
    g_ResumeScript = 0;
    if (a.speedClass == 0) {
        CommitCharaChange();
    } else {
        changeBody.speed = SpeedFromClass(a.speedClass);
        StartClock();
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_ShowCharactorParts(const ScriptCommand& cmd) {
    const ShowArguments a = ShowArgs(cmd);
    if (!IsLayer(a.layer)) {
        return CMD_YIELD;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + a.layer);
    EffectSlot& face = Slot(FX_CHARA_FACE_0 + a.layer);
    EffectSlot& change = Slot(FX_CHARA_CHANGE_FACE);
    face.kind = 0;
    // A plain assignment, so a FACE_SHOWN_AFTER left from an earlier change is dropped before the
    // flag is set again below.
    change.kind = EFFECT_FADE_IN;
    change.level = 0;
    if (a.speedClass == 0) {
        body.kind = KIND_FINAL;
    } else {
        change.speed = SpeedFromClass(a.speedClass);
        StartClock();
    }
    face.level = a.ticks;
    LoadCharaTiming(a.section, a.layer);
    if (a.faceOn != 0) {
        change.kind |= FACE_SHOWN_AFTER;
    }
    change.id = FX_CHARA_FACE_0 + a.layer;
    g_ResumeScript = 0;
    if (a.speedClass == 0) {
        FinishCharaFaceChange();
    }
    return CMD_YIELD;
}

CommandResult Cmd_EraseCharactorEx(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    const int32_t layer = cmd.ints[1];
    if (!IsLayer(layer)) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + layer);
    // A hidden layer returns before its ids are cleared, unlike Cmd_EraseCharactor, which clears
    // the id first.
    if (body.kind == 0) {
        return CMD_CONTINUE;
    }
    body.id = 0;
    Slot(FX_CHARA_FACE_0 + layer).id = 0;
    body.kind = EFFECT_FADE_OUT;
    // The fade-out starts from full level even if the layer was still fading in.
    body.level = LEVEL_FULL;
    if (speedClass == 0) {
        // Gone at once: no effect is left to wait for.
        body.kind = 0;
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        g_ResumeScript = 1;
        return CMD_YIELD;
    }
    body.speed = SpeedFromClass(speedClass);
    Arm(FX_CHARA_BODY_0 + layer);
    return CMD_YIELD;
}

CommandResult Cmd_EraseCharaAllEx(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    const int32_t layer = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    if (speedClass == 0) {
        // One loop covers bodies and faces because the face records follow directly after the body
        // records. The layer argument is not needed here and is checked for the fade alone.
        for (int r = FX_CHARA_BODY_0; r < FX_CHARA_FACE_0 + CHARA_LAYER_COUNT; ++r) {
            Slot(r).kind = 0;
            Slot(r).level = 0;
            Slot(r).id = 0;
        }
        return CMD_CONTINUE;
    }
    if (!IsLayer(layer)) {
        return CMD_CONTINUE;
    }
    EffectSlot& body = Slot(FX_CHARA_BODY_0 + layer);
    body.kind = EFFECT_LAYERS_FADE_OUT;
    body.speed = SpeedFromClass(speedClass);
    Arm(FX_CHARA_BODY_0 + layer);
    return CMD_CONTINUE;
}

CommandResult Cmd_SetBuffer(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& record = Slot(FX_INCOMING_BACKGROUND);
        // Picture 1 is the one whose repeated load is skipped; another picture is loaded again
        // even when the record already names it.
        if (record.id == picture && picture == INTERFACE_PICTURE_KEPT) {
            return CMD_CONTINUE;
        }
        record.id = picture;
    }
    LoadSpritePicture(picture, g_SystemImage, g_SystemMask, g_LayerWidth, g_LayerHeight);
    return CMD_CONTINUE;
}
