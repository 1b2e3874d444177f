// Parts, effect and animation commands: the overlay picture and its motions, the screen
// shake and the timed wait, the animation slots and the parts animations, the parts-table
// effect and the highlight strip.
#include "render/parts_commands.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "render/animation.h"
#include "render/compose.h"
#include "render/effects.h"
#include "render/layers.h"
#include "screens/menu_script.h"
#include "script/rebuild.h"
#include "shell/game_state.h"

namespace {

constexpr int32_t OBJ_MOTION_RUNNING = 0x2000;
constexpr int32_t OBJ_FADE_IN = 1;
constexpr int32_t OBJ_MOVE = 2;
constexpr int32_t OBJ_FADE_OUT = 3;
constexpr int32_t OBJ_FLAG_BIT = 0x10000000;
constexpr int32_t OBJ_DRAW_MODE_1 = 0x2000000;
constexpr int32_t OBJ_DRAW_MODE_2 = 0x4000000;
constexpr int32_t OBJ_DRAW_MODE_OTHER = 0x1000000;
constexpr int32_t WAIT_PARTS_ANIMATION = 0x10000;
constexpr int FX_PARTS_DRAW_0 = 3;
constexpr int FX_TITLE_ANIMATION = 29;
constexpr int FX_PARTS_TABLE = 9;
constexpr int FX_ANIMATION_BUFFER = 11;
// The overlay pictures' numbers start past the sprites of the first archive.
constexpr int32_t OBJ_PICTURE_BASE = 1502;

// The overlay picture's colour and alpha, replaced by each new overlay.
std::vector<uint8_t> s_ObjImage;
std::vector<uint8_t> s_ObjMask;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

// The overlay picture of "SetObjParts": the arguments in their order after the picture.
struct ObjPartsArgs {
    int32_t picture, x, y, width, height, offset, fourth, speedClass, flag, drawMode;
};

// A side of the overlay picture, clamped as the free sprite's.
int32_t ClampSide(int32_t side) {
    return std::clamp(side, 0, FREE_SPRITE_MAX_SIDE);
}

// The sprite number of overlay picture i0: past the first archive's sprites, and none (-1)
// where the sum would not fit.
int32_t ObjPictureNumber(int32_t picture) {
    const int64_t n = static_cast<int64_t>(picture) + OBJ_PICTURE_BASE;
    return n > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(n);
}

void LoadObjPicture(int32_t picture, int32_t width, int32_t height) {
    const int32_t n = ObjPictureNumber(picture);
    if (n >= 0) {
        LoadSpritePicture(n, g_OverlayPictureImage, g_OverlayPictureMask, width, height);
    }
}

// The overlay picture's buffers at width x height (sides already clamped); false (and none)
// for a size that is no picture.
bool MakeObjBuffers(int32_t width, int32_t height) {
    const bool sized = width > 0 && height > 0;
    const size_t bytes = sized ? static_cast<size_t>(width) * static_cast<size_t>(height) * 3 : 0;
    StateLockGuard lock(g_StateLock);
    s_ObjImage.assign(bytes, 0);
    s_ObjMask.assign(bytes, 0);
    g_OverlayPictureImage = sized ? s_ObjImage.data() : nullptr;
    g_OverlayPictureMask = sized ? s_ObjMask.data() : nullptr;
    g_OverlayPictureBytes = bytes;
    return sized;
}

CommandResult PlaceObjParts(const ObjPartsArgs& a) {
    EffectSlot& plate = Slot(FX_OBJ_PARTS);
    EffectSlot& motion = Slot(FX_OBJ_PARTS_MOTION);
    const int32_t width = ClampSide(a.width);
    const int32_t height = ClampSide(a.height);
    const bool sized = MakeObjBuffers(width, height);
    {
        StateLockGuard lock(g_StateLock);
        SetSlotRect(plate, a.x, a.y, a.offset, a.fourth, width, height);
        StoreField(plate.level, 0);
        plate.id = a.picture;
        int32_t kind = 1;
        if (a.flag != 0) {
            kind |= OBJ_FLAG_BIT;
        }
        kind |= a.drawMode == 1   ? OBJ_DRAW_MODE_1
                : a.drawMode == 2 ? OBJ_DRAW_MODE_2
                                  : OBJ_DRAW_MODE_OTHER;
        StoreField(motion.level, OBJ_FADE_IN);
        g_ActiveEffect = FX_OBJ_PARTS_MOTION;
        g_ResumeScript = 0;
        if (a.speedClass == 0) {
            StoreField(plate.level, 255);
            StoreField(motion.kind, 0);
            StoreField(motion.level, 0);
            g_ActiveEffect = 0;
            g_ResumeScript = 1;
        } else {
            motion.speed = SpeedFromClass(a.speedClass);
            StoreField(motion.kind, OBJ_MOTION_RUNNING);
            g_EffectStartTime = TimeGetTime();
        }
        StoreField(plate.kind, kind);
    }
    if (sized) {
        LoadObjPicture(a.picture, width, height);
    }
    return CMD_YIELD;
}

AnimationSlot* AnimationSlotAt(int32_t slot) {
    return slot >= 0 && slot < ANIMATION_SLOT_COUNT ? &g_AnimationSlots[slot] : nullptr;
}

// The mode bits "StartAnime" gives mode i1: loop (1), once (0) or still with a pause of i1;
// with the picture flag, their raw-frame kinds.
int32_t StartAnimeMode(int32_t mode, bool raw) {
    if (raw) {
        return mode == 1 ? ANIME_RAW_LOOP : mode == 0 ? ANIME_RAW_ONCE : ANIME_RAW_RUN;
    }
    return mode == 1 ? ANIME_LOOP : mode == 0 ? ANIME_ONCE : ANIME_STILL;
}

} // namespace

void RebuildOverlayPicture() {
    const EffectSlot& plate = Slot(FX_OBJ_PARTS);
    const int32_t width = ClampSide(plate.p4);
    const int32_t height = ClampSide(plate.p5);
    if (plate.id == 0 || !MakeObjBuffers(width, height)) {
        return;
    }
    LoadObjPicture(plate.id, width, height);
}

CommandResult Cmd_SetObjParts(const ScriptCommand& cmd) {
    const int32_t* i = cmd.ints;
    return PlaceObjParts({i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9]});
}

CommandResult Cmd_SetObjPartsLst(const ScriptCommand& cmd) {
    const int32_t picture = FindListIndex(cmd.strings[0], "data05.lst", 0);
    if (picture < 0) {
        return CMD_YIELD; // a name the list does not hold
    }
    const int32_t* i = cmd.ints;
    return PlaceObjParts({picture, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]});
}

CommandResult Cmd_EraseObjParts(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& plate = Slot(FX_OBJ_PARTS);
    EffectSlot& motion = Slot(FX_OBJ_PARTS_MOTION);
    plate.id = 0;
    StoreField(motion.level, OBJ_FADE_OUT);
    g_ActiveEffect = FX_OBJ_PARTS_MOTION;
    g_ResumeScript = 0;
    if (cmd.ints[0] == 0) {
        StoreField(plate.kind, 0);
        StoreField(motion.level, 0);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        return CMD_CONTINUE;
    }
    motion.speed = SpeedFromClass(cmd.ints[0]);
    StoreField(motion.kind, OBJ_MOTION_RUNNING);
    g_EffectStartTime = TimeGetTime();
    return CMD_YIELD;
}

CommandResult Cmd_MoveObjParts(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& motion = Slot(FX_OBJ_PARTS_MOTION);
    motion.p0 = cmd.ints[0];
    motion.p1 = cmd.ints[1];
    motion.p2 = cmd.ints[2];
    motion.p3 = cmd.ints[3];
    StoreField(motion.level, OBJ_MOVE);
    StoreField(motion.kind, OBJ_MOTION_RUNNING);
    g_ResumeScript = 0;
    g_ActiveEffect = FX_OBJ_PARTS_MOTION;
    return CMD_YIELD;
}

// Shakes the screen: type i0 (0 to 3), amplitude class i1 (4, 8 or 16 pixels), i2 ms.
CommandResult Cmd_SetEffect(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& shake = g_EffectSlots[FX_SHAKE];
    shake = EffectSlot{};
    static constexpr int32_t SHAKE_KINDS[] = {0x1000000, 0x2000000, 0x4000000, 0x8000000};
    static constexpr int32_t AMPLITUDES[] = {4, 8, 16};
    const int32_t type = cmd.ints[0];
    const int32_t amplitude = cmd.ints[1];
    shake.p0 = amplitude >= 0 && amplitude < 3 ? AMPLITUDES[amplitude] : 0;
    shake.p1 = cmd.ints[2];
    shake.speed = 0;
    shake.level = static_cast<int32_t>(TimeGetTime());
    const bool known = type >= 0 && type < 4;
    StoreField(shake.kind, known ? SHAKE_KINDS[type] : 0);
    g_ActiveEffect = FX_SHAKE;
    g_ResumeScript = 0;
    // A type that names no shake would arm a wait that nothing ends: it is skipped like a
    // shake under Ctrl.
    if (!known || (g_SkipForbidden == 0 && (IsCtrlHeld() || g_SkipMode != 0))) {
        StoreField(shake.kind, 0);
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
    }
    return CMD_CONTINUE;
}

// Waits i0 ms (or for Enter), then goes on; i1, when not 0, is the click count to wait for.
CommandResult Cmd_SetWait(const ScriptCommand& cmd) {
    if (g_SkipMode != 0 || IsCtrlHeld()) {
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& wait = g_EffectSlots[FX_SHAKE];
    wait.level = static_cast<int32_t>(TimeGetTime() + static_cast<uint32_t>(cmd.ints[0]));
    StoreField(wait.kind, 0x10000000);
    g_ActiveEffect = FX_SHAKE;
    g_ReturnMode = g_GameMode;
    g_ResumeScript = 0;
    if (cmd.ints[1] != 0) {
        g_ClickWait = cmd.ints[1];
    }
    g_GameMode = MODE_TIMED_WAIT;
    return CMD_CONTINUE;
}

// Reads the frames of slot i1 from screen-description section i0; i2 is the last frame.
CommandResult Cmd_LoadAnimeFile(const ScriptCommand& cmd) {
    AnimationSlot* slot = AnimationSlotAt(cmd.ints[1]);
    if (slot == nullptr) {
        return CMD_CONTINUE;
    }
    LoadMenuScript(cmd.ints[0], cmd.ints[1]);
    slot->scriptValue = cmd.ints[0];
    slot->stepTime = static_cast<int32_t>(TimeGetTime());
    slot->frame = 0;
    slot->lastFrame = std::clamp(cmd.ints[2], 0, ANIMATION_FRAME_COUNT - 1);
    slot->mode = 0;
    return CMD_CONTINUE;
}

CommandResult Cmd_LoadAnimeBuffer(const ScriptCommand& cmd) {
    LoadBackgroundPicture(g_OverlayImage, 0, cmd.ints[0]);
    StateLockGuard lock(g_StateLock);
    Slot(FX_ANIMATION_BUFFER).id = cmd.ints[0];
    return CMD_CONTINUE;
}

// Starts slot i0 in mode i1; with i2 the overlay picture is first loaded with the background
// named by the first frame's raw-frame word.
CommandResult Cmd_StartAnime(const ScriptCommand& cmd) {
    AnimationSlot* slot = AnimationSlotAt(cmd.ints[0]);
    if (slot == nullptr) {
        return CMD_YIELD;
    }
    const bool raw = cmd.ints[2] != 0;
    slot->pause = cmd.ints[1];
    if (raw) {
        LoadBackgroundPicture(g_OverlayImage, 0, slot->frames[0].rawFrame);
    }
    slot->mode = StartAnimeMode(cmd.ints[1], raw);
    slot->frame = 0;
    StoreField(Slot(FX_ANIMATION_BUFFER).kind, 1);
    return CMD_YIELD;
}

CommandResult Cmd_StopAnime(const ScriptCommand& cmd) {
    if (AnimationSlot* slot = AnimationSlotAt(cmd.ints[0])) {
        std::memset(slot, 0, sizeof *slot);
    }
    return CMD_YIELD;
}

// Binds parts-animation definition i0 (draw slot 0 or 1) to screen-description section i1;
// its draw record gets the element id i2.
CommandResult Cmd_Anime_Setup(const ScriptCommand& cmd) {
    const int32_t drawSlot = cmd.ints[0];
    if (drawSlot != 0 && drawSlot != 1) {
        return CMD_YIELD;
    }
    BindPartsAnimation(drawSlot, cmd.ints[1]);
    StateLockGuard lock(g_StateLock);
    Slot(FX_PARTS_DRAW_0 + drawSlot).id = cmd.ints[2];
    return CMD_YIELD;
}

// Plays the parts animation of draw slot i0 once (i1 = 0) or looping, over i2 frames.
CommandResult Cmd_Anime_Srart(const ScriptCommand& cmd) {
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& record = Slot(cmd.ints[0] == 0 ? FX_PARTS_DRAW_0 : FX_PARTS_DRAW_0 + 1);
        record.speed = 0;
        StoreField(record.kind, cmd.ints[1] == 0 ? PARTS_PLAY_ONCE : PARTS_PLAY_LOOP);
    }
    SetPartsAnimationCount(cmd.ints[2], cmd.ints[0]);
    return CMD_YIELD;
}

CommandResult Cmd_Anime_Wait(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& wait = Slot(FX_PARTS_WAIT);
    // Only the two draw slots exist: another number would wait for ever.
    if (cmd.ints[0] != 0 && cmd.ints[0] != 1) {
        return CMD_CONTINUE;
    }
    // The render thread may have played the animation out before the script reached its wait
    // (its end has then already resumed the script): a record that is not playing has nothing
    // to wait for, and waiting would freeze the script.
    const int32_t playing = Slot(cmd.ints[0] + FX_PARTS_DRAW_0).kind;
    if ((playing & (PARTS_PLAY_ONCE | PARTS_PLAY_LOOP)) == 0) {
        return CMD_CONTINUE;
    }
    wait.speed = cmd.ints[0] + FX_PARTS_DRAW_0;
    StoreField(wait.kind, WAIT_PARTS_ANIMATION);
    g_ActiveEffect = FX_PARTS_WAIT;
    g_ResumeScript = 0;
    return CMD_CONTINUE;
}

CommandResult Cmd_StartPatrsEffect(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    EffectSlot& table = Slot(FX_PARTS_TABLE);
    table.speed = cmd.ints[0];
    StoreField(table.kind, 1);
    g_ResumeScript = 0;
    g_GameMode = MODE_PARTS_EFFECT;
    return CMD_YIELD;
}

CommandResult Cmd_StartObjectAnime(const ScriptCommand&) {
    StoreField(Slot(FX_TITLE_ANIMATION).kind, 1);
    return CMD_YIELD;
}

CommandResult Cmd_EraseRoll(const ScriptCommand&) {
    StoreField(Slot(FX_HIGHLIGHT).kind, 0);
    StoreField(Slot(FX_HIGHLIGHT).level, 0);
    return CMD_CONTINUE;
}
