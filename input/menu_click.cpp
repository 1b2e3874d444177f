// Left clicks of the script's menu modes: script menus, the gallery, flag and counter menus,
// the unlock menu, icon menus and the movie-scene menus. Each takes its entries from the
// MenuItem table the screen description filled.
#include "input/menu_click.h"

#include "archive/pictures.h"
#include "input/choice_click.h"
#include "input/window_buttons.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/settings.h"
#include "screens/confirm_box.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/option_screen.h"
#include "script/script.h"
#include "shell/game_state.h"
#include "sound/ambient.h"

#include <cstring>

namespace {

constexpr int32_t SCRIPT_MENU_ENTRIES = 28;
constexpr int32_t GALLERY_SAVE_ENTRIES = 14;
constexpr int32_t GALLERY_LAST_ENTRY = 19;
constexpr int32_t UNLOCK_ENTRIES = 30;
constexpr int32_t ICON_ENTRIES = MENU_ITEM_RECORDS;
constexpr int32_t MOVIE_MENU_ENTRIES = 21;
constexpr int32_t SELECT_ANIMATION_SEARCH = 18;
constexpr int32_t SELECT_ANIMATION_KIND = 16;
constexpr int32_t RUN_AT_ONCE_SCRIPT = 2;
constexpr int32_t CONFIRM_LOAD_GALLERY_SAVE = 4;
constexpr int32_t GALLERY_FADE_PICTURE = 8;
constexpr int32_t MENU_FADE_SPEED = 4500;
constexpr int32_t MOVIE_SEQUENCE_STOPPED = 1;
constexpr int32_t PARTS_SHOWN = 255;

// The highlight strip takes the entry's rectangle and its highlighted look.
void LightEntry(const MenuItem& item) {
    EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
    SetSlotRect(strip, item.x, item.y, item.highlightX, item.highlightY, item.width, item.height);
}

// The script of the entry starts at its first command.
void JumpTo(int32_t script) {
    GoToScript(script);
    g_ScriptNumber = script;
    g_CommandCounter = 0;
}

void FillOverlayBlack() {
    if (g_OverlayImage != nullptr) {
        std::memset(g_OverlayImage, 0, g_LayerBytes);
    }
}

// The fade record that covers the jump of the unlock menu.
void StartMenuFade(int32_t kind) {
    EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    FillOverlayBlack();
    StoreField(fade.kind, kind);
    fade.speed = MENU_FADE_SPEED;
    g_EffectStartTime = TimeGetTime();
}

// The flag and counter menus' jump: the menu goes, the script runs.
void JumpFromMenu(int32_t script) {
    StateLockGuard lock(g_StateLock);
    JumpTo(script);
    g_MenuObjectsVisible = 0;
    StoreField(g_EffectSlots[FX_HIGHLIGHT].kind, 0);
    g_GameMode = MODE_BUSY;
    g_ActiveEffect = 0;
    g_ResumeScript = 1;
}

void ClickScriptMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < SCRIPT_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if ((item.kind & (MENU_ITEM_JUMP | MENU_ITEM_PAGE)) == 0 || !MenuItemHolds(item, x, y)) {
            continue;
        }
        {
            StateLockGuard lock(g_StateLock);
            g_GameMode = MODE_MENU_CHOSEN;
        }
        PickMenuEntry(i);
        return;
    }
}

// A save of the gallery opens the load question; otherwise its fade and page entries act.
void ClickGalleryMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < GALLERY_SAVE_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (MenuItemHolds(item, x, y) && item.extraB != 0) {
            OpenConfirmBox(CONFIRM_LOAD_GALLERY_SAVE, i);
            return;
        }
    }
    for (int32_t i = GALLERY_SAVE_ENTRIES; i <= GALLERY_LAST_ENTRY; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (!MenuItemHolds(item, x, y)) {
            continue;
        }
        if ((item.kind & MENU_ITEM_JUMP) != 0) {
            PlayClickSound();
            StateLockGuard lock(g_StateLock);
            LoadBackgroundPicture(g_OverlayImage, 0, GALLERY_FADE_PICTURE);
            JumpTo(item.value);
            g_GameMode = MODE_MENU_FADE;
            g_ActiveEffect = FX_FADE_PICTURE;
            EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
            fade.id = 0;
            fade.speed = MENU_FADE_SPEED;
            StoreField(fade.kind, EFFECT_BLACKOUT_LOAD);
            // Zero, not the current time: the fade starts at its end.
            g_EffectStartTime = 0;
        } else if ((item.kind & MENU_ITEM_PAGE) != 0) {
            PlayClickSound();
            const int32_t section = item.value;
            StateLockGuard lock(g_StateLock);
            ClearMenuItems();
            LoadMenuScript(section, 0);
        }
    }
}

// An entry of the flag menu whose flag is clear blocks the entries after it under the point.
void ClickFlagMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < SCRIPT_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if ((item.kind & MENU_ITEM_JUMP) == 0 || !MenuItemHolds(item, x, y)) {
            continue;
        }
        const bool known = item.extraA >= 0 && item.extraA < GAME_FLAG_COUNT;
        if (!known || g_GameFlags[item.extraA] == 0) {
            return;
        }
        JumpFromMenu(item.value);
    }
}

// An entry of the counter menu is taken only once its counter is past the entry's limit.
void ClickCounterMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < SCRIPT_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (item.kind <= 0 || !MenuItemHolds(item, x, y)) {
            continue;
        }
        const bool known = item.extraA >= 0 && item.extraA < COUNTER_COUNT;
        if (!known || item.extraB >= g_Counters[item.extraA]) {
            return;
        }
        JumpFromMenu(item.value);
        PlayClickSound();
    }
}

// The unlock menu: unlocked extras jump behind a fade, plain jumps are menu picks, and the
// right-click area leaves the menu.
void ClickUnlockMenu(int32_t x, int32_t y) {
    if (g_ClickWait == 0) {
        return;
    }
    for (int32_t i = 0; i < UNLOCK_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        const bool holds = MenuItemHolds(item, x, y);
        if ((item.kind & (MENU_ITEM_PAGE | MENU_ITEM_UNLOCKED_JUMP)) != 0 &&
            MenuItemUnlocked(item) && holds) {
            StateLockGuard lock(g_StateLock);
            EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
            LightEntry(item);
            strip.speed = i;
            StoreField(strip.kind, 1);
            GoToScript(item.value);
            g_PendingLoadSlot = g_ScriptNumber;
            g_ScriptNumber = item.value;
            g_ClickWait = 0;
            g_ActiveEffect = FX_FADE_PICTURE;
            g_CommandCounter = 0;
            g_ResumeScript = 0;
            if ((item.kind & MENU_ITEM_RESUME_AT_ONCE) != 0) {
                g_ResumeScript = 1;
                PlayClickSound();
                return;
            }
            StartMenuFade(EFFECT_FADE_IN_END);
            PlayClickSound();
        } else if ((item.kind & MENU_ITEM_JUMP) != 0 && holds) {
            PickMenuEntry(i);
        }
    }
    const MenuItem& area = g_MenuItems[RIGHT_CLICK_ITEM];
    // A cleared area is no area: its zero rectangle would hold the origin.
    if (g_RightClickLabelSet == 0 || !MenuItemHolds(area, x, y)) {
        return;
    }
    StateLockGuard lock(g_StateLock);
    EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
    LightEntry(area);
    StoreField(strip.level, 255);
    StoreField(strip.kind, 1);
    JumpTo(g_RightClickLabel);
    g_ClickWait = 0;
    g_ActiveEffect = FX_FADE_PICTURE;
    g_ResumeScript = 0;
    StartMenuFade(EFFECT_BLACKOUT_LOAD_END);
    PlayClickSound();
}

// An icon is hit on its cross: a bar across the middle and the column above and below it.
bool IconHolds(const MenuItem& item, int32_t px, int32_t py) {
    const int64_t x = px - static_cast<int64_t>(item.x);
    const int64_t y = py - static_cast<int64_t>(item.y);
    const bool column = x >= 27 && x <= 75 && ((y >= 0 && y <= 30) || (y >= 79 && y <= 109));
    const bool bar = x >= 0 && x <= 104 && y >= 30 && y <= 79;
    return column || bar;
}

void ClickIconMenu(int32_t x, int32_t y) {
    for (int32_t i = 0; i < ICON_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (item.kind == 0 || !IconHolds(item, x, y)) {
            continue;
        }
        StateLockGuard lock(g_StateLock);
        JumpTo(item.value);
        g_GameMode = MODE_ICON_MENU_CHOSEN;
        g_ActiveEffect = 0;
        g_ResumeScript = 1;
        return;
    }
}

// A jump out of the movie scene: the channels stop, the loop ends, the sequence holds the
// frame it has.
void LeaveMovieScene(int32_t script) {
    StateLockGuard lock(g_StateLock);
    for (int32_t c = 0; c < AMBIENT_CHANNEL_COUNT; ++c) {
        StopAmbientChannel(c);
    }
    JumpTo(script);
    g_ResumeScript = 1;
    SequenceMode = MOVIE_SEQUENCE_STOPPED;
    DecodeSequenceFrame(g_BackgroundBuffer, g_EffectSlots[FX_BACKGROUND].speed);
    EffectSlot& wait = g_EffectSlots[FX_SHAKE];
    if (LoadField(wait.kind) == EFFECT_WAIT_AMBIENT) {
        StoreField(wait.kind, 0);
    }
    const int32_t number = g_MovieLoopState.scriptNumber;
    const int32_t counter = g_MovieLoopState.commandCounter;
    g_MovieLoopState = MovieLoopState{};
    g_MovieLoopState.scriptNumber = number;
    g_MovieLoopState.commandCounter = counter;
}

// The options open over the movie scene; a timed wait keeps the time it has left.
void OpenOptionsFromMovie() {
    StateLockGuard lock(g_StateLock);
    g_ResumeScript = 0;
    OpenOptionScreen();
    g_ActiveEffect = 0;
    g_GameMode = MODE_OPTIONS;
    SetAmbientChannelsRunning(false);
    EffectSlot& wait = g_EffectSlots[FX_SHAKE];
    if (LoadField(wait.kind) != 0 && LoadField(wait.level) != 0) {
        StoreField(wait.kind, 0);
        StoreField(wait.level,
                   static_cast<int32_t>(static_cast<uint32_t>(wait.level) - TimeGetTime()));
        wait.speed = 1;
    }
    StoreField(g_EffectSlots[FX_PARTS_FADE].level, 0);
    g_MenuObjectsVisible = 0;
}

void ClickMovieMenu(int32_t x, int32_t y) {
    if (LoadField(g_EffectSlots[FX_PARTS_FADE].level) != PARTS_SHOWN) {
        return;
    }
    for (int32_t i = 0; i < MOVIE_MENU_ENTRIES; ++i) {
        const MenuItem& item = g_MenuItems[i];
        if (!MenuItemHolds(item, x, y)) {
            continue;
        }
        switch (item.kind) {
        case MOVIE_ENTRY_JUMP:
            if (item.value != 0) {
                LeaveMovieScene(item.value);
            }
            break;
        case MOVIE_ENTRY_SKIP_OFF:
            if (g_SkipAll != 0) {
                g_SkipAll = 0;
                g_MovieLoopState.repeats = 0;
            }
            break;
        case MOVIE_ENTRY_SKIP_ON:
            if (g_SkipAll == 0) {
                g_SkipAll = 1;
                g_MovieLoopState.repeats = 0;
            }
            break;
        case MOVIE_ENTRY_OPTIONS:
            if (IsOptionScreenRequested()) {
                OpenOptionsFromMovie();
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

void PickMenuEntry(int32_t index) {
    if (index < 0 || index >= MENU_ITEM_RECORDS) {
        return;
    }
    const MenuItem& item = g_MenuItems[index];
    {
        StateLockGuard lock(g_StateLock);
        EffectSlot& strip = g_EffectSlots[FX_HIGHLIGHT];
        LightEntry(item);
        StoreField(strip.level, 255);
        StoreField(strip.kind, 1);
        GoToScript(item.value);
        g_MenuObjectsVisible = 0;
        g_ActiveEffect = 0;
        g_ScriptNumber = item.value;
        g_CommandCounter = 0;
        g_ResumeScript = 1;
    }
    PlayClickSound();
    if (item.value == RUN_AT_ONCE_SCRIPT && g_CurrentImage == SCRIPT_IMAGE_SYSTEM) {
        RunScriptCommand();
    }
    for (int32_t r = 0; r < SELECT_ANIMATION_SEARCH; ++r) {
        const RollAnimation& a = g_RollAnimations[r];
        if (a.item != index || a.kind != SELECT_ANIMATION_KIND) {
            continue;
        }
        StateLockGuard lock(g_StateLock);
        EffectSlot& slot = g_EffectSlots[FX_MENU_ANIMATION];
        SetSlotRect(slot, a.x, a.y, a.sourceX, a.sourceY, a.width, a.height);
        StoreField(slot.level, 0);
        slot.id = a.framesPerRow;
        slot.speed = a.frames;
        StoreField(slot.kind, SELECT_ANIMATION_KIND);
        g_ResumeScript = 0;
        break;
    }
}

bool ClickMenuMode(int32_t mode, int32_t x, int32_t y) {
    switch (mode) {
    case MODE_MENU:
    case MODE_MENU_ALT:
        ClickScriptMenu(x, y);
        return true;
    case MODE_GALLERY_MENU:
        ClickGalleryMenu(x, y);
        return true;
    case MODE_FLAG_MENU:
    case MODE_FLAG_MENU_ALT:
        ClickFlagMenu(x, y);
        return true;
    case MODE_COUNTER_MENU:
        ClickCounterMenu(x, y);
        return true;
    case MODE_UNLOCK_MENU:
        ClickUnlockMenu(x, y);
        return true;
    case MODE_ICON_MENU:
    case MODE_ICON_MENU_CANCEL:
        ClickIconMenu(x, y);
        return true;
    case MODE_TEMP_MOVIE:
    case MODE_TEMP_MOVIE_ALT:
        ClickMovieMenu(x, y);
        return true;
    default:
        return false;
    }
}
