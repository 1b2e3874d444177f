// The choice panel's motions: the answer plates (menu objects 0 to 3) slide, spread or drop
// into place, or leave, one step a frame while record 22 runs.
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "shell/game_state.h"

namespace {

enum PanelMotion : int32_t {
    MOTION_SPREAD = 1,
    MOTION_GROW = 2,
    MOTION_DROP = 3,
    MOTION_SIDES = 4,
    MOTION_LEAVE = 5,
    MOTION_SINGLE_IN = 32,
    MOTION_SINGLE_OUT = 33,
};

constexpr int32_t PLATE_FINAL_X = 76;
constexpr int32_t PLATE_GROWN_WIDTH = 544;
constexpr int32_t PLATE_FULL_WIDTH = 664;
constexpr int32_t SCREEN_RIGHT = 800;
// Three steps of 80 from PLATE_FINAL_X reach it: 76, 156, 236, 316. LeaveStep tests for equality,
// so a plate has to start on this grid.
constexpr int32_t LEAVE_SOUND_X = 316;

EffectSlot& Panel() {
    return g_EffectSlots[FX_CHOICE_PANEL];
}
MenuObject& Plate(int i) {
    return g_MenuObjects[i];
}
MenuObject& TimeBar() {
    return g_MenuObjects[CHOICE_TIME_BAR];
}

bool ChoiceReturnMode() {
    return g_ReturnMode == 0 || (g_ReturnMode >= MODE_CHOICE_2 && g_ReturnMode <= MODE_CHOICE_4);
}

// Relies on the modes for two, three and four answers being consecutive in both families: three
// answers with g_ReturnMode 0 give MODE_CHOICE_2 + 1.
int32_t ChoiceMode(int answers) {
    return (ChoiceReturnMode() ? MODE_CHOICE_2 : MODE_CHOICE_2B) + (answers - 2);
}

void ResetTimeBar() {
    if (TimeBar().kind != 0) {
        TimeBar().value = 255;
        TimeBar().counter = 0;
        TimeBar().count = 30;
    }
}

// The answers are up: the player chooses next (the script is not resumed here).
void PanelShown(int answers, bool clearReturnMode) {
    Panel().kind = 1;
    g_ActiveEffect = 0;
    g_GameMode = ChoiceMode(answers);
    ResetTimeBar();
    // Cleared only now because ChoiceMode above still reads it to pick the mode family.
    if (clearReturnMode) {
        g_ReturnMode = 0;
    }
}

// Four calls move the plates apart by fixed steps, and the fifth puts them on exact rows and ends
// the motion. With four answers the outer plates travel 96 and the inner ones 48.
void Spread(int answers) {
    EffectSlot& panel = Panel();
    if (panel.p1 >= 4) {
        // The row is answers - 2. The -1 leaves the middle one of three plates at its own y, which
        // the motion never changed.
        static constexpr int32_t FINAL[3][4] = {
            {206, 284, 0, 0}, {168, -1, 324, 0}, {128, 206, 284, 362}};
        for (int i = 0; i < answers; ++i) {
            if (FINAL[answers - 2][i] >= 0) {
                Plate(i).y = FINAL[answers - 2][i];
            }
        }
        PanelShown(answers, true);
        return;
    }
    switch (answers) {
    case 2:
        Plate(0).y -= 12;
        Plate(1).y += 12;
        break;
    case 3:
        Plate(0).y -= 19;
        Plate(2).y += 19;
        break;
    default:
        Plate(0).y -= 24;
        Plate(3).y += 24;
        Plate(1).y -= 12;
        Plate(2).y += 12;
        break;
    }
    panel.p1 += 1;
}

// One step of a growing plate; true when it is in place.
bool GrowPlate(MenuObject& plate) {
    if (plate.width <= PLATE_GROWN_WIDTH) {
        plate.width += 96;
        return false;
    }
    if (plate.x < PLATE_FINAL_X) {
        plate.x += 40;
        plate.width = PLATE_FULL_WIDTH;
        return false;
    }
    plate.x = PLATE_FINAL_X;
    Panel().speed += 1;
    return true;
}

// A plate that starts with a negative width enters late: it stays at kind 0, silent, until growth
// brings the width to 0 or more. The kind test then limits it to one sound.
void AnnouncePlate(MenuObject& plate) {
    if (plate.width >= 0 && plate.kind == 0) {
        plate.kind = 1;
        PlaySoundByKind(SOUND_SYSTEM_CHOICE, 4);
    }
}

void Grow(int answers) {
    // Counted afresh each frame; plates already in place return true again, so the motion ends in
    // the frame where the slowest one arrives.
    int done = 0;
    for (int i = 0; i < answers; ++i) {
        if (GrowPlate(Plate(i))) {
            ++done;
        }
        AnnouncePlate(Plate(i));
    }
    if (done == answers) {
        PanelShown(answers, false);
    }
}

void Drop(int answers) {
    struct Step {
        int32_t threshold;
        int32_t final;
    };
    static constexpr Step STEPS[3][4] = {
        {{166, 206}, {284, 284}, {0, 0}, {0, 0}},
        {{128, 168}, {206, 246}, {284, 324}, {0, 0}},
        {{88, 128}, {166, 206}, {244, 284}, {322, 362}},
    };
    static constexpr int32_t STEP_COUNT[3] = {6, 8, 9};
    const Step* steps = STEPS[answers - 2];
    EffectSlot& panel = Panel();
    if (panel.p1 >= STEP_COUNT[answers - 2]) {
        for (int i = 0; i < answers; ++i) {
            Plate(i).y = steps[i].final;
        }
        panel.speed = answers;
        PanelShown(answers, true);
        return;
    }
    // Below its threshold a plate falls by 40, otherwise it lands on its final row. For the first
    // of four, y 80 is under 88 and becomes 120, then 128.
    for (int i = 0; i < answers; ++i) {
        if (Plate(i).y < steps[i].threshold) {
            Plate(i).y += 40;
        } else {
            Plate(i).y = steps[i].final;
        }
    }
    panel.p1 += 1;
}

// sourceX drops by as much as the width grows, so their sum stays constant until the width is 640;
// only then does x move. Both tests are for equality, so the starting values must lie on the grid
// of 80.
void FromLeft(MenuObject& plate) {
    if (plate.width != 640) {
        plate.width += 80;
        plate.sourceX -= 80;
    } else if (plate.x != 80) {
        plate.x += 80;
    }
}

void FromRight(MenuObject& plate) {
    if (plate.x != 80) {
        plate.x -= 80;
        plate.width += 80;
    }
}

void Sides(int answers) {
    // Tested before any movement, so the ending falls in the call after the last plate reaches x
    // 80.
    if (Plate(answers - 1).x == 80) {
        for (int i = 0; i < answers; ++i) {
            Plate(i).width = 656;
        }
        Panel().speed = answers;
        PanelShown(answers, true);
        return;
    }
    FromLeft(Plate(0));
    // Each plate waits for the one before it: with four answers the second starts once the first
    // is 320 wide, otherwise at 160.
    const int32_t firstGate = answers == 4 ? 320 : 160;
    if (Plate(0).width >= firstGate) {
        FromRight(Plate(1));
    }
    if (answers == 3 && Plate(1).x <= 640) {
        FromLeft(Plate(2));
    }
    if (answers == 4) {
        if (Plate(1).x <= 320) {
            FromLeft(Plate(2));
        }
        if (Plate(2).width >= 320) {
            FromRight(Plate(3));
        }
    }
}

// Slides the moving plates out to the right; true once the last one has left.
bool LeaveStep(int plates) {
    for (int i = 0; i < plates; ++i) {
        MenuObject& plate = Plate(i);
        // Bit 0x4 marks a plate on its way out. The loop passes it on to the next plate, but the
        // first must already have it when the motion starts.
        if ((plate.kind & 0x4) == 0 || plate.x >= SCREEN_RIGHT) {
            continue;
        }
        plate.x += 80;
        if (plate.x == LEAVE_SOUND_X) {
            PlaySoundByKind(SOUND_SE, 5);
            // The loop reaches the next plate right after this, so that plate takes its first step
            // in the same call.
            if (i + 1 < plates) {
                Plate(i + 1).kind = 0x4;
            }
        }
        // Cuts the plate to end at 796: at x 156 a width of 664 becomes 640.
        if (plate.x + plate.width > SCREEN_RIGHT) {
            plate.width = SCREEN_RIGHT - 4 - plate.x;
        }
        if (plate.x >= SCREEN_RIGHT) {
            plate.kind = 0;
        }
    }
    const MenuObject& last = Plate(plates - 1);
    return last.kind == 0 && last.x >= SCREEN_RIGHT;
}

void PanelGone(int32_t mode) {
    if (mode >= 0) {
        g_GameMode = mode;
    }
    CommonEffectEnd();
    g_ChoiceTimer = 0;
    EffectSlot& bar = g_EffectSlots[FX_SECOND_OVERLAY];
    Panel().kind = 0;
    if (bar.kind != 0) {
        bar.p2 = (bar.id == 1 || g_SideMenuOn != 0) ? 28 : 0;
    }
    if (TimeBar().kind != 0) {
        TimeBar() = MenuObject{};
    }
}

void Leave(int answers) {
    if (!LeaveStep(answers)) {
        return;
    }
    int32_t mode = -1;
    if (g_ReturnMode >= MODE_CHOICE_2 && g_ReturnMode <= MODE_CHOICE_4) {
        mode = MODE_MESSAGE;
    } else if (g_ReturnMode >= MODE_CHOICE_2B && g_ReturnMode <= MODE_CHOICE_4B) {
        mode = MODE_REPLAY;
    }
    PanelGone(mode);
}

void SingleIn() {
    MenuObject& plate = Plate(0);
    if (plate.width == 0 && plate.kind == 0) {
        plate.kind = 1;
        PlaySoundByKind(SOUND_SYSTEM_CHOICE, 4);
    }
    if (!GrowPlate(plate)) {
        return;
    }
    // Set directly rather than through PanelShown, so the time bar is not reset here and
    // g_ReturnMode is kept.
    Panel().kind = 1;
    g_ActiveEffect = 0;
    g_GameMode =
        (ChoiceReturnMode() || g_ReturnMode == MODE_CHOICE_1) ? MODE_CHOICE_1 : MODE_CHOICE_1B;
}

void SingleOut() {
    if (!LeaveStep(1)) {
        return;
    }
    int32_t mode = -1;
    if (g_ReturnMode == MODE_CHOICE_1) {
        mode = MODE_MESSAGE;
    } else if (g_ReturnMode == MODE_CHOICE_1B) {
        mode = MODE_REPLAY;
    }
    PanelGone(mode);
}

} // namespace

void StepChoicePanel() {
    EffectSlot& panel = Panel();
    // id is the number of answers - 2; a panel outside the plates it has does nothing.
    const int answers = panel.id + 2;
    // The single motions use only plate 0, so they skip the answer check; for the others it keeps
    // the row answers - 2 within the three-row tables.
    const bool single = panel.level == MOTION_SINGLE_IN || panel.level == MOTION_SINGLE_OUT;
    if (!single && (answers < 2 || answers > 4)) {
        return;
    }
    switch (panel.level) {
    case MOTION_SPREAD:
        Spread(answers);
        break;
    case MOTION_GROW:
        Grow(answers);
        break;
    case MOTION_DROP:
        Drop(answers);
        break;
    case MOTION_SIDES:
        Sides(answers);
        break;
    case MOTION_LEAVE:
        Leave(answers);
        break;
    case MOTION_SINGLE_IN:
        SingleIn();
        break;
    case MOTION_SINGLE_OUT:
        SingleOut();
        break;
    default:
        break;
    }
    MenuObject& bar = TimeBar();
    if (bar.kind != 0) {
        // Rises by 25 to a cap of 255: 229 gives 254, then 255.
        bar.value = bar.value < 230 ? bar.value + 25 : 255;
    }
}
