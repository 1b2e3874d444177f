#include "render/background_commands.h"

#include <algorithm>
#include <cstring>

#include "archive/pictures.h"
#include "input/keyboard.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/random_candidates.h"
#include "shell/game_state.h"

uint8_t g_SlideshowRunning = 0;
uint32_t g_SlideshowArms = 0;

namespace {

constexpr int32_t KIND_FINAL = 1;
constexpr int32_t KIND_FADE_IN = 0x2;
constexpr int32_t KIND_FADE_OUT = 0x4;
constexpr int32_t KIND_CROSSFADE = 0x8;
constexpr int32_t KIND_STRIPE_WIPE = 0x10;
constexpr int32_t KIND_SLIDE = 0x20000;
constexpr int32_t SLIDESHOW_INTERVAL_EXTRA = 2000;
constexpr int32_t STRIPE_WIDTH = 32;
constexpr int32_t TITLE_RECORD = 29;
constexpr int32_t PICTURE_ALWAYS_RELOADED = 8;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

void Arm(int32_t record) {
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    g_ActiveEffect = record;
    g_ResumeScript = 0;
}

// A record fades out from 255 at a speed class (class 0: it is gone at once).
CommandResult FadeOutRecord(int32_t record, int32_t speedClass) {
    EffectSlot& slot = Slot(record);
    StoreField(slot.level, 255);
    if (speedClass == 0) {
        StoreField(slot.kind, 0);
        StoreField(slot.level, 0);
        return CMD_CONTINUE;
    }
    StoreField(slot.kind, KIND_FADE_OUT);
    slot.speed = SpeedFromClass(speedClass);
    Arm(record);
    return CMD_CONTINUE;
}

void ClearScreenBytes(uint8_t* buffer) {
    if (buffer != nullptr) {
        std::memset(buffer, 0, ScreenBytes());
    }
}

void CopyScreen(uint8_t* destination, const uint8_t* source) {
    if (destination != nullptr && source != nullptr) {
        std::memcpy(destination, source, ScreenBytes());
    }
}

void ClearRandomSequence() {
    std::memset(RandomSequence, 0, sizeof RandomSequence);
}

bool KnownRuleKind(int32_t argument) {
    return argument >= 0 && argument <= 4;
}

// The rule fade's kind for a rule kind argument. An argument the table does not know gives 0,
// which the background fade's first step ends at once (the screen fades use their instant
// path for it instead).
int32_t RuleKind(const int32_t (&table)[5], int32_t argument) {
    return KnownRuleKind(argument) ? table[argument] : 0;
}

// Loads background `picture` into g_BackgroundBuffer and remembers that it holds it (under
// the lock, so that no composed frame taken into the buffer comes in between).
void LoadBackground(int32_t picture) {
    StateLockGuard lock(g_StateLock);
    if (LoadBackgroundPicture(g_BackgroundBuffer, 0, picture)) {
        NoteBackgroundPicture(picture);
    }
}

// The rule fades of the screen fade picture run at once when effects are instant, when Ctrl
// is held and the kind is one that may be hurried, or when the kind names no rule fade.
bool ScreenFadeAtOnce(int32_t ruleKind) {
    return g_InstantEffects != 0 || (IsCtrlHeld() && ruleKind < 3) || !KnownRuleKind(ruleKind);
}

bool Hurried(int32_t ruleKind) {
    return g_InstantEffects != 0 || (IsCtrlHeld() && ruleKind < 3) || g_SkipMode != 0;
}

// A flag that lies outside its table counts as not set.
bool GameFlagSet(int64_t index) {
    return index >= 0 && index < GAME_FLAG_COUNT && g_GameFlags[index] != 0;
}

// The picture of a ranged random pick (the random choice rule, then the selection), or -1
// when there is nothing to pick: a count of 0, or a flag or bonus selection with no entry set.
int32_t PickRandomPicture(int32_t selection, int32_t first, int32_t firstEntry, int32_t count) {
    ClearRandomCandidates();
    g_RandomCandidates[RANDOM_CANDIDATE_COUNT_WORD] = count;
    const int32_t r = RandomPick(count);
    if (r < 0) {
        return -1;
    }
    if (selection == 0) {
        int32_t p = first + r;
        if (p == Slot(FX_BACKGROUND).id) {
            p = first + (r + 1) % count;
        }
        return p;
    }
    // The candidate table holds the first 32 pictures of the range.
    const int32_t n = std::min(count, RANDOM_CANDIDATE_SLOTS);
    auto isSet = [&](int32_t i) {
        return selection == 1 ? GameFlagSet(static_cast<int64_t>(firstEntry) + i)
                              : BonusSet(static_cast<int64_t>(selection) - 2,
                                         static_cast<int64_t>(firstEntry) + i);
    };
    for (int32_t i = 0; i < n; ++i) {
        g_RandomCandidates[i] = isSet(i) ? first + i : 0;
    }
    const int32_t chosen = FindCandidateFrom(r, n, isSet);
    return chosen < 0 ? -1 : first + chosen;
}

// The crossfade of record 2 at a speed class (class 0: it ends on the next frame).
CommandResult ArmCrossfade(int32_t speedClass) {
    EffectSlot& incoming = Slot(FX_INCOMING_BACKGROUND);
    StoreField(incoming.kind, KIND_CROSSFADE);
    if (speedClass == 0) {
        StoreField(incoming.level, 255);
        incoming.speed = 255;
        g_EffectStartTime = 0;
        return CMD_CONTINUE;
    }
    incoming.speed = SpeedFromClass(speedClass);
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    return CMD_YIELD;
}

// The stripe wipe of a record through g_OverlayMask: wipe 1 vertical stripes, 2 bands.
void ArmStripeWipe(EffectSlot& slot, int32_t wipe, int32_t shift) {
    StoreField(slot.kind, KIND_STRIPE_WIPE);
    StoreField(slot.level, 255);
    slot.p0 = 0;
    slot.p1 = 0;
    slot.p4 = 0;
    if (wipe == 1) {
        slot.p2 = STRIPE_WIDTH;
        slot.p3 = 0;
        slot.p5 = g_LayerHeight;
    } else {
        slot.p2 = 0;
        slot.p3 = STRIPE_WIDTH;
        slot.p5 = 0;
    }
    slot.speed = shift;
    g_WipeDirection = wipe;
    ClearScreenBytes(g_OverlayMask);
}

// The index of the first slideshow picture: 1 when the first picture is already shown.
int32_t FirstSlideshowIndex(int32_t first, int32_t count) {
    return first == Slot(FX_BACKGROUND).id && count > 1 ? 1 : 0;
}

CommandResult StartCrossfadeSlideshow(const ScriptCommand& cmd, int32_t mode) {
    const int32_t first = cmd.ints[0];
    const int32_t count = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    EffectSlot& show = Slot(FX_SLIDESHOW);
    if (count <= 0) {
        // No pictures to cycle through: nothing is armed.
        return CMD_YIELD;
    }
    ++g_SlideshowArms;
    show.p2 = FirstSlideshowIndex(first, count);
    StoreField(show.kind, mode);
    show.id = first;
    show.p0 = count;
    show.p1 = 0;
    show.p3 = 0;
    show.p4 = cmd.ints[3] + SLIDESHOW_INTERVAL_EXTRA;
    show.p5 = static_cast<int32_t>(TimeGetTime());
    show.speed = cmd.ints[4] == 0 ? -1 : SpeedFromClass(cmd.ints[4]);
    g_SlideshowRunning = 1;
    CopyScreen(g_PictureA, g_BackgroundBuffer);
    return CMD_YIELD;
}

// The bonus-gated slideshows; `random` also refuses a range with only one entry set.
CommandResult StartBonusSlideshow(const ScriptCommand& cmd, int32_t mode, bool random) {
    const int32_t first = cmd.ints[0];
    const int32_t count = cmd.ints[1];
    const int32_t row = cmd.ints[2];
    const int32_t firstEntry = cmd.ints[3];
    StateLockGuard lock(g_StateLock);
    EffectSlot& show = Slot(FX_SLIDESHOW);
    ++g_SlideshowArms;
    show.p2 = FirstSlideshowIndex(first, count);
    show.p3 = firstEntry;
    StoreField(show.kind, mode);
    StoreField(show.level, 255);
    show.id = first;
    show.p1 = row;
    show.p0 = count;
    int32_t set = 0;
    for (int32_t i = 0; i < count && set < 2; ++i) {
        set += BonusSet(row, static_cast<int64_t>(firstEntry) + i) ? 1 : 0;
    }
    if (count <= 0 || set == 0 || (random && set == 1)) {
        StoreField(show.kind, 0);
        return CMD_CONTINUE;
    }
    if (cmd.ints[4] != 0) {
        LoadBackgroundPicture(g_RuleMask, 1, cmd.ints[4]);
    }
    show.p4 = cmd.ints[5];
    show.p5 = 0;
    if (cmd.ints[6] != 0) {
        StoreField(show.kind, mode | SLIDESHOW_MASKED);
        CopyScreen(g_PictureA, g_BackgroundBuffer);
        ClearScreenBytes(g_PictureAMask);
    }
    g_SlideshowRunning = 1;
    show.speed = cmd.ints[7];
    return CMD_YIELD;
}

} // namespace

bool BonusSet(int64_t row, int64_t entry) {
    return row >= 0 && row < BONUS_ROWS && entry >= 0 && entry < BONUS_ENTRIES &&
           g_BonusTable[row][entry] != 0;
}

CommandResult Cmd_SetBackGround(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t speedClass = cmd.ints[1];
    EffectSlot& background = Slot(FX_BACKGROUND);
    // Record 1's id names the picture shown, which the buffer need not hold (id 0 is also
    // "no background"): what the buffer holds decides the reload.
    if (!BackgroundHoldsPicture(picture) || picture == PICTURE_ALWAYS_RELOADED) {
        LoadBackground(picture);
    }
    StateLockGuard lock(g_StateLock);
    background.id = picture;
    StoreField(background.level, 0);
    ClearRandomSequence();
    if (speedClass == 0) {
        StoreField(background.kind, KIND_FINAL);
        StoreField(background.level, 255);
        return CMD_CONTINUE;
    }
    StoreField(background.kind, KIND_FADE_IN);
    background.speed = SpeedFromClass(speedClass);
    Arm(FX_BACKGROUND);
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseBackGround(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& background = Slot(FX_BACKGROUND);
    background.id = 0;
    ForgetBackgroundPicture();
    return FadeOutRecord(FX_BACKGROUND, speedClass);
}

CommandResult Cmd_ChangeBackGround(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t speedClass = cmd.ints[1];
    const int32_t wipe = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    ClearScreenBytes(g_OverlayMask);
    ClearRandomSequence();
    LoadBackgroundPicture(g_OverlayImage, 0, picture);
    // The cross-fade or wipe ends by handing the overlay to the background.
    ForgetBackgroundPicture();
    EffectSlot& incoming = Slot(FX_INCOMING_BACKGROUND);
    Slot(FX_BACKGROUND).id = picture;
    StoreField(incoming.level, 0);
    g_ActiveEffect = FX_INCOMING_BACKGROUND;
    g_ResumeScript = 0;
    if (speedClass == 0) {
        // The cross-fade ends on the next frame; the wipe is not looked at.
        ArmCrossfade(0);
        return CMD_CONTINUE;
    }
    ArmCrossfade(speedClass);
    if (wipe != 0 && (IsCtrlHeld() || g_SkipMode != 0)) {
        return CMD_CONTINUE;
    }
    if (wipe == 1 || wipe == 2) {
        ArmStripeWipe(incoming, wipe, 3 - speedClass);
    } else if (wipe == 3) {
        StoreField(incoming.kind, KIND_STRIPE_WIPE);
        StoreField(incoming.level, 255);
        incoming.p0 = incoming.p1 = incoming.p2 = incoming.p3 = incoming.p4 = incoming.p5 = 0;
        incoming.speed = 4 - speedClass;
        g_WipeDirection = 3;
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_EffectBackGround(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    if (Hurried(cmd.ints[3])) {
        const bool loaded = LoadBackgroundPicture(g_OverlayImage, 0, picture);
        CopyScreen(g_BackgroundBuffer, g_OverlayImage);
        if (loaded) {
            NoteBackgroundPicture(picture);
        } else {
            ForgetBackgroundPicture();
        }
        Slot(FX_BACKGROUND).id = picture;
        return CMD_CONTINUE;
    }
    LoadBackgroundPicture(g_OverlayImage, 0, picture);
    ForgetBackgroundPicture(); // the fade draws into the background
    LoadBackgroundPicture(g_RuleMask, 1, cmd.ints[1]);
    ClearScreenBytes(g_OverlayMask);
    Slot(FX_BACKGROUND).id = picture;
    EffectSlot& rule = Slot(FX_RULE_FADE);
    StoreField(rule.level, 255);
    rule.speed = cmd.ints[2];
    StoreField(rule.kind, RuleKind(RULE_KINDS_REVEAL, cmd.ints[3]));
    g_ResumeScript = 0;
    g_ActiveEffect = FX_RULE_FADE;
    return CMD_YIELD;
}

CommandResult Cmd_SetBGRandam(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    const int32_t picture = PickRandomPicture(cmd.ints[0], cmd.ints[1], cmd.ints[2], cmd.ints[3]);
    if (picture < 0) {
        return CMD_YIELD; // nothing to pick: nothing is armed
    }
    LoadBackgroundPicture(g_OverlayImage, 0, picture);
    ForgetBackgroundPicture(); // the cross-fade ends by handing the overlay to the background
    g_ResumeScript = 0;
    g_ActiveEffect = FX_INCOMING_BACKGROUND;
    StoreField(Slot(FX_INCOMING_BACKGROUND).level, 0);
    Slot(FX_BACKGROUND).id = picture;
    return ArmCrossfade(cmd.ints[4]);
}

CommandResult Cmd_EffectBGRandam(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    LoadBackgroundPicture(g_RuleMask, 1, cmd.ints[4]);
    ClearScreenBytes(g_OverlayMask);
    ForgetBackgroundPicture(); // the fade draws into the background
    EffectSlot& rule = Slot(FX_RULE_FADE);
    StoreField(rule.level, 255);
    rule.speed = cmd.ints[6];
    StoreField(rule.kind, RuleKind(RULE_KINDS_REVEAL, cmd.ints[5]));
    g_ResumeScript = 0;
    g_ActiveEffect = FX_RULE_FADE;
    // Without a pick the rule fade runs over what g_OverlayImage holds.
    const int32_t picture = PickRandomPicture(cmd.ints[0], cmd.ints[1], cmd.ints[2], cmd.ints[3]);
    if (picture >= 0) {
        LoadBackgroundPicture(g_OverlayImage, 0, picture);
        g_ResumeScript = 0;
        StoreField(Slot(FX_INCOMING_BACKGROUND).level, 0);
        Slot(FX_BACKGROUND).id = picture;
    }
    return CMD_YIELD;
}

CommandResult Cmd_ScreenBackGround(const ScriptCommand& cmd) {
    return StartCrossfadeSlideshow(cmd, SLIDESHOW_SEQUENTIAL);
}

CommandResult Cmd_ScreenBackGroundRnd(const ScriptCommand& cmd) {
    return StartCrossfadeSlideshow(cmd, SLIDESHOW_RANDOM);
}

CommandResult Cmd_ScreenMaskBackGround(const ScriptCommand& cmd) {
    const int32_t first = cmd.ints[0];
    const int32_t count = cmd.ints[1];
    const int32_t rulePicture = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    EffectSlot& show = Slot(FX_SLIDESHOW);
    if (count <= 0) {
        return CMD_YIELD; // no pictures to cycle through: nothing is armed
    }
    int32_t kind = SLIDESHOW_RULE;
    ++g_SlideshowArms;
    StoreField(show.level, 255);
    show.id = first;
    show.p0 = count;
    show.p1 = rulePicture;
    show.p2 = FirstSlideshowIndex(first, count);
    if (rulePicture != 0) {
        LoadBackgroundPicture(g_RuleMask, 1, rulePicture);
    }
    show.p4 = cmd.ints[3] + SLIDESHOW_INTERVAL_EXTRA;
    if (cmd.ints[4] != 0) {
        kind |= SLIDESHOW_MASKED;
        CopyScreen(g_PictureA, g_BackgroundBuffer);
        ClearScreenBytes(g_PictureAMask);
    }
    StoreField(show.kind, kind);
    show.speed = cmd.ints[5];
    return CMD_YIELD;
}

CommandResult Cmd_ScreenMaskBackGroundEx(const ScriptCommand& cmd) {
    return StartBonusSlideshow(cmd, SLIDESHOW_BONUS_SEQUENCE, false);
}

CommandResult Cmd_ScreenMaskBackGroundRnd(const ScriptCommand& cmd) {
    return StartBonusSlideshow(cmd, SLIDESHOW_BONUS_RANDOM, true);
}

CommandResult Cmd_StopScreen(const ScriptCommand&) {
    StateLockGuard lock(g_StateLock);
    g_SlideshowRunning = 0;
    return CMD_YIELD;
}

CommandResult Cmd_EraseScreen(const ScriptCommand&) {
    StateLockGuard lock(g_StateLock);
    ++g_SlideshowArms;
    StoreField(Slot(FX_SLIDESHOW).kind, 0);
    StoreField(Slot(TITLE_RECORD).kind, 0);
    return CMD_YIELD;
}

CommandResult Cmd_ScrollBackGround(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t direction = cmd.ints[1];
    const int32_t step = cmd.ints[2];
    // A slide with no direction of its own or no positive step would never end: the picture
    // is shown at once instead.
    const bool slides = direction >= 0 && direction <= 3 && step > 0;
    if (g_InstantEffects != 0 || g_SkipMode != 0 || !slides) {
        LoadBackground(picture);
        Slot(FX_BACKGROUND).id = picture;
        return CMD_CONTINUE;
    }
    LoadBackgroundPicture(g_OverlayImage, 0, picture);
    StateLockGuard lock(g_StateLock);
    ForgetBackgroundPicture(); // the slide ends by handing the overlay to the background
    EffectSlot& background = Slot(FX_BACKGROUND);
    background.id = picture;
    StoreField(background.kind, KIND_SLIDE);
    EffectSlot& slide = Slot(FX_INCOMING_BACKGROUND);
    slide.p0 = 0;
    slide.p1 = 0;
    StoreField(slide.level, direction + 1);
    slide.speed = step;
    // The slides start from the screen's edges.
    switch (direction) {
    case 0:
        slide.p0 = g_ScreenWidth;
        slide.p2 = 0;
        slide.p3 = 0;
        slide.p4 = 0;
        break;
    case 1:
        slide.p2 = g_ScreenWidth;
        slide.p3 = 0;
        slide.p4 = 0;
        break;
    case 2:
        slide.p2 = 0;
        slide.p3 = g_ScreenHeight;
        break;
    default:
        slide.p1 = g_ScreenHeight;
        slide.p2 = 0;
        slide.p3 = 0;
        break;
    }
    g_ActiveEffect = FX_BACKGROUND;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

CommandResult Cmd_FadeOUT(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t speedClass = cmd.ints[1];
    const int32_t wipe = cmd.ints[2];
    const int32_t source = cmd.ints[3];
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    if (LoadField(fade.level) == 255) {
        return CMD_CONTINUE; // already faded
    }
    StateLockGuard lock(g_StateLock);
    fade.id = source;
    if (source == 0) {
        LoadBackgroundPicture(g_OverlayImage, 0, picture);
    } else {
        LoadSpritePicture(picture, g_OverlayImage, g_OverlayMask, g_LayerWidth, g_LayerHeight);
    }
    g_ActiveEffect = FX_FADE_PICTURE;
    StoreField(fade.level, 0);
    if (speedClass == 0) {
        StoreField(fade.kind, KIND_FINAL);
        StoreField(fade.level, 255);
        g_ActiveEffect = ACTIVE_EFFECT_NONE;
        return CMD_CONTINUE;
    }
    StoreField(fade.kind, KIND_FADE_IN);
    fade.speed = SpeedFromClass(speedClass);
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    g_ResumeScript = 0;
    if (wipe == 1 || wipe == 2) {
        ArmStripeWipe(fade, wipe, speedClass);
    }
    return CMD_CONTINUE;
}

CommandResult Cmd_FadeIN(const ScriptCommand& cmd) {
    const int32_t speedClass = cmd.ints[0];
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    if (LoadField(fade.kind) == 0) {
        g_ResumeScript = 1; // nothing faded
        return CMD_CONTINUE;
    }
    StateLockGuard lock(g_StateLock);
    return FadeOutRecord(FX_FADE_PICTURE, speedClass);
}

CommandResult Cmd_EffectFadeOut(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t ruleKind = cmd.ints[3];
    StateLockGuard lock(g_StateLock);
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    const bool instant = ScreenFadeAtOnce(ruleKind);
    if (instant || g_SkipMode != 0) {
        ClearScreenBytes(g_OverlayMask);
        LoadBackgroundPicture(g_OverlayImage, 0, picture);
        fade.id = instant ? 0 : picture;
        StoreField(fade.kind, KIND_FINAL);
        StoreField(fade.level, 255);
        return CMD_CONTINUE;
    }
    if (LoadField(fade.kind) != 0) {
        return CMD_CONTINUE; // already faded
    }
    LoadBackgroundPicture(g_OverlayImage, 0, picture);
    LoadBackgroundPicture(g_RuleMask, 1, cmd.ints[1]);
    ClearScreenBytes(g_OverlayMask);
    EffectSlot& overlay = g_EffectParams[FX_FADE_PICTURE];
    overlay.speed = cmd.ints[2];
    StoreField(overlay.level, 255);
    StoreField(overlay.kind, RuleKind(RULE_KINDS_REVEAL, ruleKind));
    fade.id = picture;
    g_ResumeScript = 0;
    g_ActiveEffect = FX_FADE_PICTURE;
    return CMD_YIELD;
}

CommandResult Cmd_EffectFadeIn(const ScriptCommand& cmd) {
    const int32_t ruleKind = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    EffectSlot& fade = Slot(FX_FADE_PICTURE);
    if (ScreenFadeAtOnce(ruleKind)) {
        StoreField(fade.kind, 0);
        StoreField(fade.level, 0);
        fade.id = 0;
        return CMD_CONTINUE;
    }
    StoreField(fade.kind, 0);
    fade.id = 0;
    if (g_SkipMode != 0) {
        StoreField(fade.level, 0);
        return CMD_CONTINUE;
    }
    LoadBackgroundPicture(g_RuleMask, 1, cmd.ints[0]);
    EffectSlot& overlay = g_EffectParams[FX_FADE_PICTURE];
    StoreField(overlay.level, 0);
    overlay.speed = cmd.ints[1];
    StoreField(overlay.kind, RuleKind(RULE_KINDS_CONCEAL, ruleKind));
    g_ResumeScript = 0;
    g_ActiveEffect = FX_FADE_PICTURE;
    return CMD_YIELD;
}
