// Message-window commands: the built-in window with its bar variants, a custom window from a
// layout section, the window option from a menu section, single window parts, and the window's
// removal. Every change the compositor reads is made under the state lock.
#include "text/window_commands.h"

#include <cstring>

#include "archive/pictures.h"
#include "input/window_buttons.h"
#include "platform/clock.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/settings.h"
#include "screens/menu_records.h"
#include "screens/menu_script.h"
#include "screens/window_layout.h"
#include "shell/game_state.h"
#include "text/message_commands.h"
#include "text/name_plate.h"

namespace {

// States kept in the message window slot's kind. Cmd_SetWindow goes on only at 0, so a window that
// is shown or still fading either way makes it return early.
constexpr int32_t WINDOW_HIDDEN = 0;
constexpr int32_t WINDOW_SHOWN = 1;
constexpr int32_t WINDOW_FADING_IN = 2;
constexpr int32_t WINDOW_FADING_OUT = 4;
constexpr int32_t BAR_HEIGHT = 24;
// BarTypeOfKind never returns this value, so it tells a custom window's bar from the built-in
// types.
constexpr int32_t BAR_TYPE_CUSTOM = 255;
constexpr int FX_WINDOW_OPTION = 21;
constexpr int FX_BAR_COMPANION = 17;
constexpr int FX_PARAM_SAVED_BAR = 16;
constexpr int WINDOW_PART_OBJECTS = MENU_OBJECT_COUNT;

EffectSlot& Slot(int record) {
    return g_EffectSlots[record];
}

EffectSlot& SavedBar() {
    // Carries the bar from Cmd_HideMessageWindow, which fills it, to Cmd_ShowMessageWindow, which
    // copies it back.
    return g_EffectParams[FX_PARAM_SAVED_BAR];
}

// The 800 x 600 layout moves the bar by (114, 102) from the 640 x 480 positions.
int32_t Dx() {
    // For bar type 1 the position goes from (552, 353) to (666, 455).
    return g_ScreenWidth == 800 ? 114 : 0;
}
int32_t Dy() {
    return g_ScreenWidth == 800 ? 102 : 0;
}

// The bar type a "SetWindow" kind gives.
int32_t BarTypeOfKind(int32_t kind) {
    // Kinds 3 and 4 use the bars of kinds 1 and 2 with the mode flag button added; LayOutWindowBar
    // knows them as types 4 and 8. A kind not listed gives 0, which switches the bar off.
    switch (kind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    case 4:
        return 8;
    case 10:
    case 11:
    case 20:
        return kind;
    default:
        return 0;
    }
}

void ShowSideMenu() {
    EffectSlot& side = Slot(FX_QUICK_LOAD);
    // These positions are fixed and take no Dx() or Dy(), unlike the bar's.
    SetSlotRect(side, 670, 479, 0, 270, 128, 22);
    StoreField(side.kind, 1);
}

void PlaceModeFlagButton(int32_t x) {
    // Callers pass an x 28 pixels left of the bar (524 against 552, 496 against 524), which leaves
    // 4 pixels between this 24-pixel button and the bar.
    g_ModeFlagButton.p0 = x;
    g_ModeFlagButton.p1 = 353 + Dy();
    g_ModeFlagButton.p2 = 378;
    g_ModeFlagButton.p3 = 183;
    g_ModeFlagButton.p4 = 24;
    g_ModeFlagButton.p5 = 24;
    g_ModeFlagButton.level = 0;
    // The field holds no speed here but a source shift, taken from g_ModeFlag at the moment the
    // button is placed.
    g_ModeFlagButton.speed = g_ModeFlag != 0 ? MODE_FLAG_SOURCE_SHIFT : 0;
    StoreField(g_ModeFlagButton.kind, 1);
}

// The window's fade-in, or the window at once.
CommandResult ShowWindow(int32_t fade) {
    // The caller must hold the state lock. With a fade, level stays as the caller left it and the
    // window becomes the active effect. Cmd_ShowMessageWindow passes the result on; Cmd_SetWindow
    // and Cmd_SetWindowEx discard it and let the script continue.
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    if (fade == 0) {
        StoreField(window.level, 255);
        StoreField(window.kind, WINDOW_SHOWN);
        return CMD_CONTINUE;
    }
    window.speed = SpeedFromClass(fade);
    StoreField(window.kind, WINDOW_FADING_IN);
    g_EffectStartTime = TimeGetTime();
    g_ActiveEffect = FX_MESSAGE_WINDOW;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

// The bar, the side menu and the custom window go with the window.
void DropWindowParts() {
    // Serves the paths without a fade. The window's own slot, the text and the name plate are left
    // to the caller, because Cmd_EraseWindow keeps the last two.
    StoreField(g_SideMenuOn, 0);
    StoreField(Slot(FX_SECOND_OVERLAY).kind, 0);
    g_WindowExState.kind = 0;
    g_WindowExState.id = 0;
}

void ClearWindowExGeometry() {
    // kind stays set, so Cmd_ChangeWindow still finds a custom window after a fade-out has
    // started; DropWindowParts clears both fields.
    g_WindowExState.id = 0;
}

// The window fades out; the bar and its companions go at once. The window's own fade leaves
// text and plate; the window fade-out takes them with it.
enum WindowFade { OWN_FADE, TAKES_TEXT_ALONG };
CommandResult StartWindowFadeOut(int32_t fade, WindowFade how) {
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    // The choice of speed field here and the choice of g_ActiveEffect below belong together and
    // must be changed together.
    if (how == OWN_FADE) {
        window.speed = SpeedFromClass(fade);
    } else {
        g_EffectParams[FX_PARAM_WINDOW_FADE].speed = SpeedFromClass(fade);
    }
    StoreField(window.kind, WINDOW_FADING_OUT);
    g_EffectStartTime = TimeGetTime();
    StoreField(Slot(FX_SECOND_OVERLAY).kind, 0);
    StoreField(g_SideMenuOn, 0);
    StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
    StoreField(Slot(FX_CHART_BUTTON).kind, 0);
    ClearWindowExGeometry();
    g_ActiveEffect = how == OWN_FADE ? FX_MESSAGE_WINDOW : ACTIVE_EFFECT_WINDOW_FADE_OUT;
    g_ResumeScript = 0;
    return CMD_YIELD;
}

} // namespace

void LayOutWindowBar(int32_t type, int32_t chartNumber) {
    // The commands in this file call in with the lock already held, so it has to be one that the
    // same thread can take again.
    StateLockGuard lock(g_StateLock);
    EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
    const int32_t dx = Dx();
    const int32_t dy = Dy();
    // Types 10, 11 and 20 set no rectangle: the bar slot keeps the one it had.
    switch (type) {
    case 1:
    case 4:
        SetSlotRect(bar, 552 + dx, 353 + dy, 28, 183, 80, BAR_HEIGHT);
        break;
    case 2:
    case 8:
        SetSlotRect(bar, 524 + dx, 353 + dy, 0, 183, 112, BAR_HEIGHT);
        break;
    default:
        break;
    }
    switch (type) {
    case 1:
    case 2:
        Slot(FX_BAR_COMPANION) = EffectSlot{};
        break;
    case 4:
        PlaceModeFlagButton(524 + dx);
        break;
    case 8:
        PlaceModeFlagButton(496 + dx);
        break;
    case 10:
        ShowSideMenu();
        break;
    case 11:
        // Type 11 is type 10 with these buttons disabled. The loop relies on WB_SAVE to WB_QLOAD
        // being consecutive entries.
        for (int r = WB_SAVE; r <= WB_QLOAD; ++r) {
            StoreField(g_WindowButtons[r].enabled, 0);
        }
        ShowSideMenu();
        break;
    case 20: {
        EffectSlot& chart = Slot(FX_CHART_BUTTON);
        SetSlotRect(chart, 416, 576, 469, 174, 72, 18);
        // The chart number is kept twice, here and in the message window's p2, so a change has to
        // reach both.
        chart.id = chartNumber;
        StoreField(chart.kind, 1);
        Slot(FX_MESSAGE_WINDOW).p2 = chartNumber;
        ShowSideMenu();
        break;
    }
    default:
        break;
    }
    const bool known =
        type == 1 || type == 2 || type == 4 || type == 8 || type == 10 || type == 11 || type == 20;
    // An unknown type also switches off a bar left by an earlier call. For a known one, id keeps
    // the type, from which Cmd_ShowMessageWindow lays the bar out again.
    bar.id = known ? type : 0;
    StoreField(bar.kind, known ? 1 : 0);
}

CommandResult Cmd_SetWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    int32_t kind = cmd.ints[1];
    StateLockGuard lock(g_StateLock);
    // Runs before the test below, so the colour in force reaches the pictures even when a window
    // is already up and nothing else happens.
    FillWindowColor();
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    if (LoadField(window.kind) != WINDOW_HIDDEN) {
        return CMD_CONTINUE;
    }
    EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
    StoreField(bar.level, 0);
    bar.id = 0;
    // Switched off first because only types 4 and 8 place the button again; with another type it
    // would stay from the last window.
    StoreField(g_ModeFlagButton.kind, 0);
    StoreField(window.level, 0);
    if (kind == 10 && g_GameMode == MODE_REPLAY) {
        kind = 11;
    }
    // Comes before the bar, because type 11 then disables entries of the button table and no
    // layout step may follow that.
    SetDefaultWindowLayout();
    LayOutWindowBar(BarTypeOfKind(kind), cmd.ints[2]);
    Slot(FX_HIGHLIGHT).p5 = BAR_HEIGHT;
    ShowWindow(fade);
    return CMD_CONTINUE;
}

CommandResult Cmd_HideMessageWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    // Has to be copied first: both paths below set the bar's kind to 0, and Cmd_ShowMessageWindow
    // would then restore no bar.
    SavedBar() = Slot(FX_SECOND_OVERLAY);
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    if (fade == 0) {
        StoreField(window.kind, 0);
        StoreField(window.level, 0);
        StoreField(Slot(FX_NAME_PLATE).kind, 0);
        StoreField(Slot(FX_MESSAGE_TEXT).kind, 0);
        DropWindowParts();
        return CMD_CONTINUE;
    }
    return StartWindowFadeOut(fade, TAKES_TEXT_ALONG);
}

CommandResult Cmd_ShowMessageWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    Slot(FX_SECOND_OVERLAY) = SavedBar();
    FillWindowColor();
    const EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
    // Hiding switched the bar's companions off as well, so the restored bar is laid out again from
    // its type; the chart number comes from this command and matters only for type 20.
    if (LoadField(bar.kind) != 0) {
        LayOutWindowBar(bar.id, cmd.ints[1]);
    }
    Slot(FX_HIGHLIGHT).p5 = BAR_HEIGHT;
    // The text and the name plate are not switched on again here.
    return ShowWindow(fade);
}

CommandResult Cmd_SetWindowParts(const ScriptCommand& cmd) {
    const int32_t n = cmd.ints[6];
    // Only the menu objects exist: a part number past them is ignored.
    if (n < 0 || n >= WINDOW_PART_OBJECTS) {
        // Gives the same result as a valid part, so the script's flow does not depend on the
        // number.
        return CMD_YIELD;
    }
    StateLockGuard lock(g_StateLock);
    MenuObject& part = g_MenuObjects[n];
    part.x = cmd.ints[0];
    part.y = cmd.ints[1];
    part.width = cmd.ints[2];
    part.height = cmd.ints[3];
    part.sourceX = cmd.ints[4];
    part.sourceY = cmd.ints[5];
    part.kind = 1;
    return CMD_YIELD;
}

CommandResult Cmd_SetWindowColor(const ScriptCommand& cmd) {
    SetWindowColor(cmd.ints[0], cmd.ints[1], cmd.ints[2], cmd.ints[3]);
    return CMD_CONTINUE;
}

CommandResult Cmd_SetWindowOption(const ScriptCommand& cmd) {
    const int32_t section = cmd.ints[0];
    {
        // The old objects and items are cleared before the section is read, so that they do not
        // mix with the new menu. The lock is released after this block and taken again below, so
        // another thread may see the loaded menu before this command has switched the option on.
        StateLockGuard lock(g_StateLock);
        ClearMenuObjects();
        ClearMenuItems();
        LoadMenuScript(section, 0);
    }
    StateLockGuard lock(g_StateLock);
    StoreField(Slot(FX_WINDOW_OPTION).kind, 1);
    // The section number goes into the message window's id, not into the option's own slot.
    Slot(FX_MESSAGE_WINDOW).id = section;
    return CMD_CONTINUE;
}

// The custom window's picture, tinted with the window colour.
void LoadCustomWindowPicture(int32_t picture) {
    // Without the picture buffers nothing is loaded or tinted, and the calling command carries on
    // with the geometry alone.
    if (!EnsureCustomWindowPictures()) {
        return;
    }
    LoadSpritePicture(picture, g_WindowImage, g_WindowMask, g_LayerWidth, g_LayerHeight);
    // The tint has to follow the load, which brings in the picture's untinted colours.
    FillWindowColor();
}

CommandResult Cmd_SetWindowEx(const ScriptCommand& cmd) {
    const int32_t picture = cmd.ints[0];
    const int32_t section = cmd.ints[1];
    const int32_t fade = cmd.ints[2];
    StateLockGuard lock(g_StateLock);
    StoreField(g_WindowExState.kind, 1);
    // For a custom window id is the layout section and speed is the picture number, not a rate.
    g_WindowExState.id = section;
    g_WindowExState.speed = picture;
    LoadWindowLayout(section);
    LoadCustomWindowPicture(picture);
    EffectSlot& bar = Slot(FX_SECOND_OVERLAY);
    bar.id = BAR_TYPE_CUSTOM;
    StoreField(bar.kind, 1);
    // Read only after LoadWindowLayout, so that the rectangle copied below is the one in force for
    // this section.
    const WindowButton& frame = g_WindowButtons[WB_WINDOW];
    SetSlotRect(g_WindowExState, frame.x, frame.y, frame.sourceX, frame.sourceY, frame.w, frame.h);
    ShowWindow(fade);
    return CMD_CONTINUE;
}

CommandResult Cmd_ChangeWindow(const ScriptCommand& cmd) {
    StateLockGuard lock(g_StateLock);
    if (LoadField(g_WindowExState.kind) == 0) {
        return CMD_CONTINUE;
    }
    StoreField(g_WindowExState.kind, 1);
    // Picture 0 keeps the present picture, so a script can move or resize the window without
    // loading it again.
    if (cmd.ints[0] != 0) {
        g_WindowExState.speed = cmd.ints[0];
        LoadCustomWindowPicture(cmd.ints[0]);
    }
    WindowButton& frame = g_WindowButtons[WB_WINDOW];
    frame.x = cmd.ints[1];
    frame.y = cmd.ints[2];
    frame.w = cmd.ints[3];
    frame.h = cmd.ints[4];
    frame.sourceX = cmd.ints[5];
    // The script counts source rows from 1: its 1 is row 0, its 184 is row 183.
    frame.sourceY = cmd.ints[6] - 1;
    // The button table and this slot hold the same rectangle, so a change has to be written to
    // both.
    SetSlotRect(g_WindowExState, frame.x, frame.y, frame.sourceX, frame.sourceY, frame.w, frame.h);
    return CMD_YIELD;
}

CommandResult Cmd_EraseWindowOption(const ScriptCommand&) {
    // Only the option's slot is switched off; the menu objects and items that Cmd_SetWindowOption
    // loaded are left as they are.
    StoreField(Slot(FX_WINDOW_OPTION).kind, 0);
    return CMD_CONTINUE;
}

CommandResult Cmd_EraseWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    if (LoadField(window.kind) == 0) {
        return CMD_CONTINUE;
    }
    g_FontPositionSet = 0;
    if (fade == 0) {
        StoreField(window.kind, 0);
        StoreField(window.level, 0);
        // The text and name plate slots are not touched on this path: the command removes the
        // window without them.
        DropWindowParts();
        // Done only without a fade; when a fade is started, the layout is still in place as the
        // command returns.
        ClearWindowLayout();
        StoreField(g_ModeFlagButton.kind, 0);
        StoreField(Slot(FX_CHART_BUTTON).kind, 0);
        StoreField(Slot(FX_SKIP_INDICATOR).kind, 0);
        return CMD_CONTINUE;
    }
    return StartWindowFadeOut(fade, OWN_FADE);
}

CommandResult Cmd_EraseMessageWindow(const ScriptCommand& cmd) {
    const int32_t fade = cmd.ints[0];
    StateLockGuard lock(g_StateLock);
    EffectSlot& window = Slot(FX_MESSAGE_WINDOW);
    if (LoadField(window.kind) == 0) {
        return CMD_CONTINUE;
    }
    g_FontPositionSet = 0;
    // Skip mode and instant effects overrule a requested fade, whereas Cmd_EraseWindow looks at
    // the fade value alone.
    if (fade == 0 || g_SkipMode != 0 || g_InstantEffects != 0) {
        // The window and the plate lose their level as well as their kind; the text slot below
        // loses only its kind.
        for (int r : {FX_MESSAGE_WINDOW, FX_NAME_PLATE}) {
            StoreField(Slot(r).kind, 0);
            StoreField(Slot(r).level, 0);
        }
        StoreField(Slot(FX_MESSAGE_TEXT).kind, 0);
        DropWindowParts();
        ClearWindowLayout();
        return CMD_CONTINUE;
    }
    return StartWindowFadeOut(fade, TAKES_TEXT_ALONG);
}
