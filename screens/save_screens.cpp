// The save and load screens: their areas from the screen description, the draw on the render
// thread, the hover and clicks, and the confirmed save and load of a slot.
#include "screens/save_screens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "archive/formats.h"
#include "archive/pictures.h"
#include "movie/movie_script.h"
#include "movie/sequence.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "render/blend.h"
#include "render/effect_kinds.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/save_files.h"
#include "screens/confirm_box.h"
#include "screens/screen_text.h"
#include "shell/explore.h"
#include "shell/game_state.h"
#include "shell/system_commands.h"
#include "shell/window_focus.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"
#include "text/text_layout.h"

// Draws the save and load screens and acts on the mouse over them, with one table of areas as the
// shared centre. A section's commands fill the table and the label mask, the draw reads both, and
// hover and click search the table for the first area under the point that they can use. Hovering
// reaches the draw through one effect slot, the highlight strip. SetSaveSysSetup has to make the
// buffers first, since loading, drawing, hovering and clicking return false without them. A
// confirmed click ends in SaveIntoSlot or LoadFromSlot, which take an area's record number rather
// than a slot number.
SaveScreenArea g_SaveScreenAreas[SAVE_AREA_COUNT] = {};
int32_t g_SaveScreenSection = 0;
int32_t g_LoadScreenSection = 0;
// The mode CloseScreen goes back to. SaveIntoSlot also puts it in force for the length of the
// save, so a wrong value here spoils both.
int32_t g_SaveReturnMode = 0;
// Kept as red, green, blue, while the picture buffers take blue first; FillColour turns the order
// round.
uint8_t g_SysFontColor[3] = {255, 255, 255};
// The area that last gave the hover sound, -1 for none. It keeps the sound from repeating on each
// mouse move within one area.
int32_t g_SaveHoverArea = -1;
// These pointers look into the vectors below and stay null until MakeBuffers. A null label mask is
// also what tells SetSaveSysSetup that the buffers are still to be made.
uint8_t* g_SaveLabelMask = nullptr;
uint8_t* g_SaveLabelImage = nullptr;
uint8_t* g_SaveDateMask = nullptr;
uint8_t* g_SaveFontStrip = nullptr;
uint8_t* g_SavePartsImage = nullptr;
uint8_t* g_SavePartsMask = nullptr;
size_t g_SaveLabelMaskBytes = 0;

namespace {

// Rows kept free below the slot-label mask, so that a label laid out past its band (a long
// title broken into lines) still lands inside the buffer.
constexpr int32_t LABEL_MASK_SPARE_ROWS = 160;
constexpr int32_t DIGIT_SIDE = 16;
constexpr int32_t SLOT_HEIGHT = 20;
constexpr int32_t SLOT_SOURCE_X = 400;
constexpr int32_t THUMB_ROWS = THUMB_HEIGHT;
constexpr int32_t DATE_CELLS_PER_LINE = 26;
constexpr int32_t LIT = 255;
constexpr int32_t LOAD_FADE_SPEED = 2000;
constexpr int32_t HOVER_SOUND_ENTRY = 7;
constexpr int32_t CLICK_SOUND_ENTRY = 9;
constexpr int32_t CLOSE_HIGHLIGHT_ROWS = 32;
constexpr int AMBIENT_CHANNELS = 5;
constexpr int32_t DASH_COUNT = 18;
// The modes a screen opened from is left for, to come back to on closing: play modes and the
// chart, the selection window, the custom menu and the RChart screen.
constexpr int32_t RETURN_SCREEN_MODES[] = {MODE_CHART, MODE_SELECT_WINDOW, MODE_CUSTOM_MENU,
                                           MODE_RCHART};

const char* const SAVE_FAILED_TEXT = "セーブできませんでした。";
const char* const SAVE_FAILED_CAPTION = "警告";

// Everything that differs between the 640 x 480 and the 800 x 600 screens.
struct SaveLayout {
    // Must agree with BandBytes: RenderSlotLabel finds a band by its bytes and DrawSlot by these
    // rows, and different sizes would show one slot's label at another.
    int32_t bandRows;     // rows of a slot's band in the label mask
    int32_t slotWidth;    // a slot's width
    int32_t stripDx;      // the slot highlight against the slot
    int32_t stripDy;      //
    int32_t stripWidth;   //
    int32_t stripHeight;  //
    int32_t stripSourceX; // and its picture
    int32_t stripSourceY; //
    int32_t thumbX;       // where the thumbnail goes
    int32_t thumbY;       //
    // Also the line pitch inside the mask, so the mask's row count divided by it gives the number
    // of date lines that can be drawn.
    int32_t dateMaskStep; // a date cell's pitch in the date-label mask
    int32_t dateX;        // where the date label goes, cell advance and line pitch
    int32_t dateY;        //
    int32_t dateAdvance;  //
    int32_t datePitch;    //
    int32_t dateWidth;    // a cell's width, the last of a line's, and its rows
    int32_t dateLastWidth;
    int32_t dateRows;
    int32_t digitSourceX; // digit 0 in the parts picture (y -1: its last 16 rows)
    int32_t digitSourceY;
    int32_t tensX;  // the tens digit, the units after it, a units digit alone
    int32_t unitsX; //
    int32_t aloneX; //
    int32_t digitDy;
    int32_t labelRows;   // rows of a slot label drawn from the slot's y - 1
    // Pieces are read from the mask further apart than they are drawn, which tightens the text. In
    // the large layout 18 pieces cover 17 * 32 + 32 = 576 mask pixels but 17 * 24 + 32 = 440 on
    // screen, each overlapping the one before by 8.
    int32_t labelPieces; // drawn in pieces: how many, their width, mask and screen pitch
    int32_t pieceWidth;
    int32_t pieceMaskStep;
    int32_t pieceDrawStep;
};

// clang-format off
//                                   band slot  strip: dx  dy   w   h   sx   sy   thumb
constexpr SaveLayout SMALL_LAYOUT = {24,  288,         0,  -2, 288, 21, 320,   0, 365,  48,
//                                   date: step x    y    adv pitch w  last rows
                                           24, 410, 259, 20, 24,   24, 32,  21,
//                                   digits: sx  sy  tens units alone dy  label: rows pieces...
                                           480,  42, 12,  26,   21,  1,  21, 1,  288, 0,  0};
constexpr SaveLayout LARGE_LAYOUT = {32,  435,        -4,  -4, 440, 32, 240, 520, 518, 128,
                                           32, 540, 337, 19, 35,   32, 48,  33,
                                           640,  -1, 16,  30,   25,  4,  33, 18, 32,  32, 24};
// clang-format on

std::vector<uint8_t> s_LabelMask;
std::vector<uint8_t> s_LabelImage;
std::vector<uint8_t> s_DateMask;
std::vector<uint8_t> s_DateImage; // filled by the date label's builder; not drawn
std::vector<uint8_t> s_FontStrip;
std::vector<uint8_t> s_PartsImage;
std::vector<uint8_t> s_PartsMask;

// Every width other than the small one takes the large layout, a width that is not set yet
// included.
bool Small() {
    return g_LayerWidth == LAYER_SMALL_WIDTH;
}
const SaveLayout& Layout() {
    return Small() ? SMALL_LAYOUT : LARGE_LAYOUT;
}
size_t BandBytes() {
    return Small() ? SAVE_LABEL_BAND_SMALL : SAVE_LABEL_BAND_LARGE;
}

// Tests one or two buffers for all that MakeBuffers creates together, then the shared frame and
// overlay. The thumbnail is not among them, so DrawThumbnailAndDate checks it for itself.
bool BuffersMade() {
    return g_SaveLabelMask != nullptr && g_SavePartsImage != nullptr && g_FrameBuffer != nullptr &&
           g_OverlayImage != nullptr && g_OverlayMask != nullptr;
}

// This effect slot is shared with the click indicator of message mode, which is why CloseScreen
// treats it differently when a click is being waited for.
EffectSlot& Strip() {
    return g_EffectSlots[FX_HIGHLIGHT];
}

bool IsSlotRecord(int record) {
    return record >= SAVE_AREA_FIRST_SLOT && record < SAVE_AREA_FIRST_SLOT + SAVE_AREA_SLOT_COUNT;
}
// A slot area that "SetLoadMenu" has set (its width is never 0 then).
bool IsSlotArea(int record) {
    if (!IsSlotRecord(record)) {
        return false;
    }
    const SaveScreenArea& a = g_SaveScreenAreas[record];
    return a.width > 0 && (a.type == SAVE_TYPE_SLOT_EMPTY || a.type == SAVE_TYPE_SLOT_FILLED) &&
           a.argument >= 0 && a.argument < SAVE_SLOT_COUNT;
}
// Both edges count as inside, so an area at x 100 with width 50 holds 100 to 150. A zeroed record
// therefore still holds the point (0, 0), and callers must look at the type as well. The 64-bit
// sums keep a large position plus width from overflowing.
bool AreaHolds(const SaveScreenArea& a, int32_t x, int32_t y) {
    const int64_t left = a.x;
    const int64_t top = a.y;
    return x >= left && x <= left + a.width && y >= top && y <= top + a.height;
}

void FillColour(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 3] = g_SysFontColor[2];
        pixels[i * 3 + 1] = g_SysFontColor[1];
        pixels[i * 3 + 2] = g_SysFontColor[0];
    }
}

// ---- Blits, clipped to the source and the target ----

// A picture a blit reads: `width` x `height` pixels, 3 bytes each, rows top-down unless
// `bottomUp`; a picture of one row serves every row.
struct Plane {
    const uint8_t* data;
    int32_t width;
    int32_t height;
    bool bottomUp;
};

// Wraps a buffer the size of the layer, stored bottom row first. Thumbnails and label masks have
// other sizes or row orders and build their own Plane.
Plane ScreenPlane(const uint8_t* data) {
    return Plane{data, g_LayerWidth, g_LayerHeight, true};
}

// The row `y` (from the top) of a plane, or null outside it.
const uint8_t* PlaneRow(const Plane& p, int32_t y) {
    if (p.height == 1) {
        y = 0;
    }
    if (p.data == nullptr || y < 0 || y >= p.height) {
        return nullptr;
    }
    // In a bottom-up picture of 600 rows, row 0 from the top is stored row 599.
    const int32_t stored = p.bottomUp ? p.height - 1 - y : y;
    return p.data + static_cast<size_t>(stored) * static_cast<size_t>(p.width) * 3;
}

// One blend step over bytes that are not a multiple of 8: the primitives' own arithmetic.
uint8_t Step(uint8_t d, uint8_t s, int32_t f) {
    // The product may be negative; cutting it to 16 bits and adding modulo 256 still gives the
    // right byte. With d 200, s 100 and f 128, -12800 becomes 52736, its high byte is 206, and 200
    // + 206 wraps to 150. Full strength stops just short of the source: from 0 towards 255 at 255
    // gives 254.
    const uint16_t w = static_cast<uint16_t>((static_cast<int32_t>(s) - d) * f);
    return static_cast<uint8_t>(d + (w >> 8));
}

// Blends whole groups of 8 bytes with BlendMasked and the rest one byte at a time. A piece 18
// pixels wide is 54 bytes: 48 go in the first part, 6 in the second.
void BlendRun(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t bytes, int32_t level) {
    const int32_t head = bytes & ~7;
    if (head > 0) {
        BlendMasked(d, s, m, head, level);
    }
    for (int32_t i = head; i < bytes; ++i) {
        // The mask is applied first, mixing the source into the old pixel, and the level then
        // moves the old pixel towards that mix. Both steps need the untouched d[i], so it is
        // written once at the end.
        d[i] = Step(d[i], Step(d[i], s[i], m[i]), level);
    }
}

// Draws `width` x `rows` pixels at (x, y) of the frame: the colour from (cx, cy) of `colour`
// through the coverage at (mx, my) of `mask` (a plain copy when `mask` has no data). Whatever
// falls outside the frame, the colour or the mask is left out.
void Blit(int32_t x, int32_t y, int32_t width, int32_t rows, const Plane& colour, int32_t cx,
          int32_t cy, const Plane& mask, int32_t mx, int32_t my, int32_t level) {
    const Plane frame = ScreenPlane(g_FrameBuffer);
    if (frame.data == nullptr || colour.data == nullptr || width <= 0 || rows <= 0) {
        return;
    }
    const bool masked = mask.data != nullptr;
    // start and end are columns within the requested width, narrowed until frame, colour and mask
    // all have a pixel there. For x -10 and width 100 on a wide enough frame, start is 10 and end
    // 100, so 90 pixels are drawn from frame column 0. The 64-bit terms keep the negations and
    // differences from overflowing.
    int64_t start = std::max<int64_t>({0, -int64_t{x}, -int64_t{cx}});
    int64_t end = std::min<int64_t>({width, int64_t{frame.width} - x, int64_t{colour.width} - cx});
    if (masked) {
        start = std::max<int64_t>(start, -int64_t{mx});
        end = std::min<int64_t>(end, int64_t{mask.width} - mx);
    }
    if (end <= start) {
        return;
    }
    const int32_t bytes = static_cast<int32_t>(end - start) * 3;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t ty = int64_t{y} + r;
        // Rows are clipped one by one, so a picture partly above or below the frame still shows
        // the rest of its rows.
        if (ty < 0 || ty >= frame.height) {
            continue;
        }
        uint8_t* d = const_cast<uint8_t*>(PlaneRow(frame, static_cast<int32_t>(ty)));
        const uint8_t* s = PlaneRow(colour, cy + r);
        const uint8_t* m = masked ? PlaneRow(mask, my + r) : nullptr;
        if (d == nullptr || s == nullptr || (masked && m == nullptr)) {
            continue;
        }
        // The same start is added to frame, colour and mask, which keeps the three lined up after
        // the left side has been clipped.
        d += (x + start) * 3;
        s += (cx + start) * 3;
        if (masked) {
            BlendRun(d, s, m + (mx + start) * 3, bytes, level);
        } else {
            std::memcpy(d, s, static_cast<size_t>(bytes));
        }
    }
}

// A part of the parts picture, through its mask.
void DrawPart(int32_t x, int32_t y, int32_t width, int32_t rows, int32_t sourceX, int32_t sourceY) {
    Blit(x, y, width, rows, ScreenPlane(g_SavePartsImage), sourceX, sourceY,
         ScreenPlane(g_SavePartsMask), sourceX, sourceY, LIT);
}

// ---- Labels ----

const std::string& DashLabel() {
    // Built on the first call and kept for the run, so the pointer callers take from c_str() stays
    // valid.
    static const std::string dashes = [] {
        std::string utf8;
        for (int32_t i = 0; i < DASH_COUNT; ++i) {
            utf8 += "－";
        }
        return Utf8ToCp932(utf8);
    }();
    return dashes;
}

// Clears the band of slot area `record` and lays `text` into it.
void RenderSlotLabel(int record, const char* text) {
    const size_t band = BandBytes();
    // Bands lie one after another in record order, the first slot area at offset 0. A band that
    // would end past the buffer is refused before anything is cleared.
    const size_t offset = static_cast<size_t>(record - SAVE_AREA_FIRST_SLOT) * band;
    if (g_SaveLabelMask == nullptr || offset + band > g_SaveLabelMaskBytes) {
        return;
    }
    // Without the clearing, a shorter title would leave the end of the previous one showing.
    std::memset(g_SaveLabelMask + offset, 0, band);
    RenderMessageText(text, g_SaveLabelMask + offset, false);
}

// The title of a slot file, unmasked; it ends within its 50 bytes whatever the file holds.
bool ReadSlotTitle(FILE* file, char (&title)[SAVE_TITLE_SIZE]) {
    uint8_t raw[SAVE_TITLE_SIZE];
    if (std::fseek(file, SAVE_TITLE_OFFSET, SEEK_SET) != 0 ||
        std::fread(raw, 1, sizeof raw, file) != sizeof raw) {
        return false;
    }
    for (int i = 0; i < SAVE_TITLE_SIZE; ++i) {
        // The file holds each title byte combined by exclusive or with one fixed mask, so applying
        // the same mask again restores it.
        title[i] = static_cast<char>(raw[i] ^ SAVE_MASK_1);
    }
    title[SAVE_TITLE_SIZE - 1] = 0;
    return true;
}

// A slot file counts when it is there at its full size.
bool SlotFileWhole(FILE* file) {
    // Leaves the file position at the end, so whoever reads on has to seek first, as SetLoadMenu
    // and ReadSlotTitle do.
    return std::fseek(file, 0, SEEK_END) == 0 &&
           std::ftell(file) == static_cast<long>(SAVE_SLOT_BYTES);
}

// ---- The section's commands ----

void SetSaveSysState(ScreenCursor&, const int32_t* a) {
    // a[8] chooses the kind of background, a[0] is its picture and a[1] the parts picture. This
    // command zeroes the whole label mask, so it has to run before the SetLoadMenu commands of a
    // section, or their labels are lost.
    const bool sprite = a[8] != 0;
    SaveScreenArea& back = g_SaveScreenAreas[SAVE_AREA_BACKGROUND];
    // The parts sprite passes through the overlay buffers, which the loaders know, before the
    // background takes them.
    LoadSpritePicture(a[1], g_OverlayImage, g_OverlayMask, g_LayerWidth, g_LayerHeight);
    std::memcpy(g_SavePartsImage, g_OverlayImage, ScreenBytes());
    std::memcpy(g_SavePartsMask, g_OverlayMask, ScreenBytes());
    if (sprite) {
        LoadSpritePicture(a[0], g_OverlayImage, g_OverlayMask, g_LayerWidth, g_LayerHeight);
    } else {
        LoadBackgroundPicture(g_OverlayImage, 0, a[0]);
    }
    // The type decides how DrawSaveScreen lays the background down: a plain one is copied over the
    // frame, a sprite is blended through g_OverlayMask. A plain background leaves the parts mask
    // in that buffer, so it must not be drawn as a sprite.
    back.type = sprite ? SAVE_TYPE_BACKGROUND_SPRITE : SAVE_TYPE_BACKGROUND;
    back.x = a[2], back.y = a[3], back.width = a[4], back.height = a[5];
    back.word6 = a[6], back.word7 = a[7];
    FillColour(g_SaveLabelImage,
               static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_LABEL_COLOUR_ROWS);
    std::memset(g_SaveLabelMask, 0, g_SaveLabelMaskBytes);
}

// Places slot a[2] in slot area a[3] at (a[0], a[1]). The two numbers are separate, so a second
// page can show slot 10 in area 0.
void SetLoadMenu(ScreenCursor&, const int32_t* a) {
    const int32_t slot = a[2];
    const int32_t index = a[3];
    // The quick save (99) and any other number outside the slot table have no area.
    if (slot < 0 || slot >= SAVE_SLOT_COUNT || index < 0 || index >= SAVE_AREA_SLOT_COUNT) {
        return;
    }
    const int record = SAVE_AREA_FIRST_SLOT + index;
    SaveScreenArea& area = g_SaveScreenAreas[record];
    char name[32];
    SlotFileName(slot, name);
    char title[SAVE_TITLE_SIZE] = {};
    bool filled = false;
    if (FILE* file = OpenDataFile(name, "rb"); file != nullptr) {
        // The chain stops at the first failure, and a file that is missing, of the wrong size or
        // unreadable at any step makes the slot show as empty. The order matters too: the size
        // test moves to the end of the file, so the seek to the time must follow it.
        filled = SlotFileWhole(file) &&
                 std::fseek(file, static_cast<long>(SAVE_TIME_OFFSET), SEEK_SET) == 0 &&
                 ReadSaveTime(file, slot) && ReadSlotTitle(file, title);
        std::fclose(file);
    }
    RenderSlotLabel(record, filled ? title : DashLabel().c_str());
    area = SaveScreenArea{a[0],
                          a[1],
                          Layout().slotWidth,
                          SLOT_HEIGHT,
                          SLOT_SOURCE_X,
                          0,
                          0,
                          0,
                          filled ? SAVE_TYPE_SLOT_FILLED : SAVE_TYPE_SLOT_EMPTY,
                          slot};
}

// Reads position, size and source position from a[0] to a[5]; commands with another argument order
// must shift the pointer, as ChangeMode does with a + 1.
void PutArea(int record, const int32_t* a, int32_t type, int32_t argument) {
    g_SaveScreenAreas[record] =
        SaveScreenArea{a[0], a[1], a[2], a[3], a[4], a[5], 0, 0, type, argument};
}

void ChangeMode(ScreenCursor&, const int32_t* a) {
    const bool toLoad = a[0] != 0;
    // The click goes by the type and takes the section number afresh from the globals, so the
    // argument stored here does not decide where the button leads.
    PutArea(SAVE_AREA_SWITCH, a + 1, toLoad ? SAVE_TYPE_TO_LOAD : SAVE_TYPE_TO_SAVE,
            toLoad ? g_LoadScreenSection : g_SaveScreenSection);
}

void SetPageButton(ScreenCursor&, const int32_t* a) {
    const int32_t record = a[7];
    // The script names the record itself, so the range test keeps a page button from replacing the
    // background or the close button. a[6] is the section that a click on the button loads.
    if (record <= SAVE_AREA_BACKGROUND || record >= SAVE_AREA_CLOSE) {
        return;
    }
    PutArea(record, a, SAVE_TYPE_PAGE, a[6]);
}

void CloseSaveSystem(ScreenCursor&, const int32_t* a) {
    PutArea(SAVE_AREA_CLOSE, a, SAVE_TYPE_CLOSE, 0);
}

void SetObject(ScreenCursor&, const int32_t* a) {
    // The sum is made in 64 bits so that a huge a[6] cannot wrap round to a valid record. Objects
    // are drawn, but hover and click pass over them to whatever lies beneath.
    const int64_t record = int64_t{SAVE_AREA_FIRST_OBJECT} + a[6];
    if (a[6] < 0 || record >= SAVE_AREA_CLOSE) {
        return;
    }
    PutArea(static_cast<int>(record), a, SAVE_TYPE_OBJECT, 0);
}

constexpr ScreenCommand SAVE_SCREEN_COMMANDS[] = {
    {"SetSaveSysState", SetSaveSysState}, {"SetLoadMenu", SetLoadMenu},
    {"ChangeMode", ChangeMode},           {"SetPageButton", SetPageButton},
    {"CloseSaveSystem", CloseSaveSystem}, {"SetObject", SetObject},
};

// ---- Drawing ----

void DrawThumbnailAndDate() {
    const SaveLayout& l = Layout();
    // The size test makes sure that the buffer holds a whole thumbnail before the blit reads it;
    // otherwise the date is drawn without a picture.
    if (g_ThumbImage != nullptr && KnownBufferBytes(g_ThumbImage) >= THUMB_BYTES) {
        Blit(l.thumbX, l.thumbY, THUMB_WIDTH, THUMB_ROWS,
             Plane{g_ThumbImage, THUMB_WIDTH, THUMB_HEIGHT, true}, 0, 0, Plane{}, 0, 0, LIT);
    }
    // The date label's colour: the message text colour at 640 x 480, the font-colour strip at
    // 800 x 600.
    const Plane colour = Small() ? Plane{g_TextImage, TEXT_LAYER_WIDTH, TEXT_LAYER_HEIGHT, false}
                                 : Plane{g_SaveFontStrip, SAVE_FONT_STRIP_PIXELS, 1, false};
    const Plane mask{g_SaveDateMask, SAVE_LABEL_MASK_WIDTH, SAVE_DATE_MASK_ROWS, false};
    const int32_t lines = SAVE_DATE_MASK_ROWS / l.dateMaskStep;
    // The number of date cells comes from a slot of the text display, so it is limited to what the
    // mask can hold.
    const int32_t cells = std::clamp(g_TextRevealSlot.p5, 0, DATE_CELLS_PER_LINE * lines);
    for (int32_t i = 0; i < cells; ++i) {
        const int32_t c = i % DATE_CELLS_PER_LINE;
        const int32_t line = i / DATE_CELLS_PER_LINE;
        const int32_t width = c == DATE_CELLS_PER_LINE - 1 ? l.dateLastWidth : l.dateWidth;
        const int32_t mx = c * l.dateMaskStep;
        const int32_t my = line * l.dateMaskStep;
        // The small layout's colour picture is laid out like the mask and is read at the same
        // place. The strip of the large layout is one row of a single colour, so every cell can
        // read it from the start.
        const int32_t cx = Small() ? mx : 0;
        const int32_t cy = Small() ? my : 0;
        Blit(l.dateX + l.dateAdvance * c, l.dateY + l.datePitch * line, width, l.dateRows, colour,
             cx, cy, mask, mx, my, LIT);
    }
}

void DrawSlot(int record) {
    const SaveLayout& l = Layout();
    const SaveScreenArea& a = g_SaveScreenAreas[record];
    // Slots count from 0 but are shown from 1: slot 0 shows a lone 1, and slot 9 shows 1 and 0 in
    // the two digit places.
    const int32_t number = a.argument + 1;
    const int32_t digitY = l.digitSourceY < 0 ? g_LayerHeight - DIGIT_SIDE : l.digitSourceY;
    const auto digit = [&](int32_t x, int32_t d) {
        DrawPart(x, a.y + l.digitDy, DIGIT_SIDE, DIGIT_SIDE, l.digitSourceX + DIGIT_SIDE * d,
                 digitY);
    };
    if (number >= 10) {
        digit(l.tensX, number / 10);
        digit(l.unitsX, number % 10);
    } else {
        digit(l.aloneX, number);
    }
    const Plane colour{g_SaveLabelImage, SAVE_LABEL_MASK_WIDTH, SAVE_LABEL_COLOUR_ROWS, false};
    const int32_t maskRows =
        static_cast<int32_t>(g_SaveLabelMaskBytes / (SAVE_LABEL_MASK_WIDTH * 3));
    const Plane mask{g_SaveLabelMask, SAVE_LABEL_MASK_WIDTH, maskRows, false};
    // The band comes from the area's record and not from the slot number, matching where
    // RenderSlotLabel wrote the text.
    const int32_t bandTop = (record - SAVE_AREA_FIRST_SLOT) * l.bandRows;
    for (int32_t p = 0; p < l.labelPieces; ++p) {
        Blit(a.x + p * l.pieceDrawStep, a.y - 1, l.pieceWidth, l.labelRows, colour,
             p * l.pieceMaskStep, 0, mask, p * l.pieceMaskStep, bandTop, LIT);
    }
}

// ---- Hover and click ----

void PlayHoverSound(int record) {
    // Sounds on a change of area. HoverSaveScreen sets the remembered area to -1 over empty
    // ground, so coming back to the same button sounds again.
    if (record != g_SaveHoverArea) {
        PlaySoundByKind(SOUND_SYSTEM_1, HOVER_SOUND_ENTRY);
    }
    g_SaveHoverArea = record;
}

// Lights a button by aiming the strip at its picture in the parts, moved right by sourceDx. Page
// buttons pass their own width: one 60 wide with its source at x 100 is lit from x 160.
void LightArea(const SaveScreenArea& a, int32_t sourceDx) {
    EffectSlot& strip = Strip();
    SetSlotRect(strip, a.x, a.y, a.sourceX + sourceDx, a.sourceY, a.width, a.height);
    // DrawSaveScreen shows the thumbnail and date when this names a slot area, so a lit button
    // clears it to drop those of the slot hovered before.
    strip.id = 0;
    StoreField(strip.level, LIT);
    StoreField(strip.kind, 1);
}

void HoverSlot(int record) {
    const SaveLayout& l = Layout();
    const SaveScreenArea& a = g_SaveScreenAreas[record];
    const bool filled = a.type == SAVE_TYPE_SLOT_FILLED;
    // Nothing can be loaded from an empty slot, so the load screen gives it neither light nor
    // sound. In save mode it lights up like a filled one.
    if (g_GameMode == MODE_LOAD && !filled) {
        return;
    }
    EffectSlot& strip = Strip();
    SetSlotRect(strip, a.x + l.stripDx, a.y + l.stripDy, l.stripSourceX, l.stripSourceY,
                l.stripWidth, l.stripHeight);
    strip.speed = record;
    strip.id = 0;
    StoreField(strip.level, LIT);
    StoreField(strip.kind, 1);
    PlayHoverSound(record);
    if (filled) {
        // Naming the record turns on the thumbnail and date in the draw. An empty slot keeps the 0
        // set above and gets the highlight alone.
        strip.id = record;
        BuildSlotLabel(a.argument, s_DateImage.data(), g_SaveDateMask);
    }
}

void CloseScreen() {
    StateLockGuard lock(g_StateLock);
    g_SkipMode = 0;
    g_AutoMode = 0;
    g_GameMode = g_SaveReturnMode;
    EffectSlot& strip = Strip();
    // The strip goes dark unless the game returns to a message that waits for a click. In that one
    // case it is lit again for the click indicator, with its row count set back from the height of
    // the last hovered area.
    if (g_GameMode != MODE_MESSAGE || g_ClickWait == 0) {
        StoreField(strip.kind, 0);
        if (g_GameMode == MODE_TEMP_MOVIE) {
            SetAmbientChannelsRunning(true);
        }
    } else {
        // The click indicator stays lit.
        strip.p5 = CLOSE_HIGHLIGHT_ROWS;
        StoreField(strip.level, LIT);
        StoreField(strip.kind, 1);
    }
}

bool SlotOfArea(int32_t area, int32_t* slot) {
    if (!IsSlotArea(area)) {
        return false;
    }
    *slot = g_SaveScreenAreas[area].argument;
    return true;
}

void MarkSlotEmpty(int32_t area) {
    g_SaveScreenAreas[area].type = SAVE_TYPE_SLOT_EMPTY;
    RenderSlotLabel(area, DashLabel().c_str());
}

void MakeBuffers() {
    // The mask gets 480 + 160 = 640 rows in the small layout and 600 + 160 = 760 in the large one.
    const int32_t rows = g_LayerHeight + LABEL_MASK_SPARE_ROWS;
    s_LabelMask.assign(static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * rows * 3, 0);
    s_LabelImage.assign(static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_LABEL_COLOUR_ROWS * 3, 0);
    s_DateMask.assign(static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_DATE_MASK_ROWS * 3, 0);
    s_DateImage.assign(static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_LABEL_COLOUR_ROWS * 3, 0);
    s_FontStrip.assign(static_cast<size_t>(SAVE_FONT_STRIP_PIXELS) * 3, 0);
    s_PartsImage.assign(LayerBytes(g_LayerWidth, g_LayerHeight), 0);
    s_PartsMask.assign(LayerBytes(g_LayerWidth, g_LayerHeight), 0);
    // Resizing any of the vectors would leave its pointer dangling, so the pointers are taken
    // after all the assignments and dropped together in FreeSaveSystem.
    g_SaveLabelMask = s_LabelMask.data();
    g_SaveLabelMaskBytes = s_LabelMask.size();
    g_SaveLabelImage = s_LabelImage.data();
    g_SaveDateMask = s_DateMask.data();
    g_SaveFontStrip = s_FontStrip.data();
    g_SavePartsImage = s_PartsImage.data();
    g_SavePartsMask = s_PartsMask.data();
}

} // namespace

// Keeps the section numbers even when the buffers cannot be made yet. Buffers that exist are
// reused, so a new layer size takes effect here only after FreeSaveSystem.
void SetSaveSysSetup(int32_t saveSection, int32_t loadSection) {
    StateLockGuard lock(g_StateLock);
    g_SaveScreenSection = saveSection;
    g_LoadScreenSection = loadSection;
    if (g_SaveLabelMask == nullptr) {
        if (g_LayerWidth <= 0 || g_LayerHeight <= 0) {
            return; // no screen yet: the buffers come with a later call
        }
        MakeBuffers();
    }
    FillColour(g_SaveLabelImage,
               static_cast<size_t>(SAVE_LABEL_MASK_WIDTH) * SAVE_LABEL_COLOUR_ROWS);
    // SetSysFontColor just stores the colour. The date strip takes it up here, and the label
    // colour here or in SetSaveSysState.
    FillColour(g_SaveFontStrip, SAVE_FONT_STRIP_PIXELS);
}

void SetSysFontColor(int32_t red, int32_t green, int32_t blue) {
    // The low 8 bits are kept, so 256 becomes 0 and -1 becomes 255.
    g_SysFontColor[0] = static_cast<uint8_t>(red);
    g_SysFontColor[1] = static_cast<uint8_t>(green);
    g_SysFontColor[2] = static_cast<uint8_t>(blue);
}
int32_t GetSysFontColorR() {
    return g_SysFontColor[0];
}
int32_t GetSysFontColorG() {
    return g_SysFontColor[1];
}
int32_t GetSysFontColorB() {
    return g_SysFontColor[2];
}

bool FreeSaveSystem() {
    StateLockGuard lock(g_StateLock);
    for (std::vector<uint8_t>* store : {&s_LabelMask, &s_LabelImage, &s_DateMask, &s_DateImage,
                                        &s_FontStrip, &s_PartsImage, &s_PartsMask}) {
        store->clear();
        store->shrink_to_fit();
    }
    // With the pointers null, BuffersMade fails and the screen functions return false instead of
    // reading freed memory; the next SetSaveSysSetup makes the buffers anew.
    g_SaveLabelMask = g_SaveLabelImage = g_SaveDateMask = g_SaveFontStrip = nullptr;
    g_SavePartsImage = g_SavePartsMask = nullptr;
    g_SaveLabelMaskBytes = 0;
    g_SaveHoverArea = -1;
    return true;
}

// Paints from back to front: background, buttons and objects, highlight, then the numbers and
// labels of the slots. Drawing the slots before the highlight would let it cover their text.
bool DrawSaveScreen() {
    if (!BuffersMade()) {
        return false;
    }
    const size_t bytes = ScreenBytes();
    if (g_SaveScreenAreas[SAVE_AREA_BACKGROUND].type == SAVE_TYPE_BACKGROUND) {
        std::memcpy(g_FrameBuffer, g_OverlayImage, bytes);
    } else {
        BlendRun(g_FrameBuffer, g_OverlayImage, g_OverlayMask, static_cast<int32_t>(bytes), LIT);
    }
    // The loop ends before the close button, whose picture appears just while the highlight lights
    // it.
    for (int record = SAVE_AREA_FIRST_DRAWN; record < SAVE_AREA_CLOSE; ++record) {
        const SaveScreenArea& a = g_SaveScreenAreas[record];
        if (a.type != 0) {
            DrawPart(a.x, a.y, a.width, a.height, a.sourceX, a.sourceY);
        }
    }
    const EffectSlot& strip = Strip();
    if (LoadField(strip.kind) != 0) {
        // The strip holds its source position in p2 and p3 and its size in p4 and p5, so the
        // arguments are not in numeric order.
        DrawPart(strip.p0, strip.p1, strip.p4, strip.p5, strip.p2, strip.p3);
        if (IsSlotArea(strip.id)) {
            DrawThumbnailAndDate();
        }
    }
    for (int record = SAVE_AREA_FIRST_SLOT; record < SAVE_AREA_FIRST_SLOT + SAVE_AREA_SLOT_COUNT;
         ++record) {
        if (IsSlotArea(record)) {
            DrawSlot(record);
        }
    }
    return true;
}

bool HoverSaveScreen(int32_t x, int32_t y) {
    if (!BuffersMade()) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    // The light is put out before the search, so a pointer that has left all areas, or stands on
    // something that cannot be lit, leaves nothing highlighted.
    StoreField(Strip().kind, 0);
    for (int record = 1; record < SAVE_AREA_COUNT; ++record) {
        const SaveScreenArea& a = g_SaveScreenAreas[record];
        if (!AreaHolds(a, x, y)) {
            continue;
        }
        if (IsSlotArea(record)) {
            HoverSlot(record);
            return true;
        }
        if (a.type == SAVE_TYPE_TO_SAVE || a.type == SAVE_TYPE_TO_LOAD ||
            a.type == SAVE_TYPE_CLOSE || a.type == SAVE_TYPE_PAGE) {
            LightArea(a, a.type == SAVE_TYPE_PAGE ? a.width : 0);
            PlayHoverSound(record);
            return true;
        }
    }
    g_SaveHoverArea = -1;
    return true;
}

// Takes the lowest record under the point that accepts a click, so where areas overlap the order
// of the table decides. A slot uses up the click even if it opens no box, as an empty one does on
// the load screen.
bool ClickSaveScreen(int32_t x, int32_t y) {
    if (!BuffersMade()) {
        return false;
    }
    StateLockGuard lock(g_StateLock);
    for (int record = 1; record < SAVE_AREA_COUNT; ++record) {
        const SaveScreenArea& a = g_SaveScreenAreas[record];
        if (!AreaHolds(a, x, y)) {
            continue;
        }
        if (IsSlotArea(record)) {
            if (g_GameMode == MODE_SAVE) {
                OpenConfirmBox(CONFIRM_SAVE_SLOT, record);
            } else if (a.type == SAVE_TYPE_SLOT_FILLED) {
                OpenConfirmBox(CONFIRM_LOAD_SLOT, record);
            }
            return true;
        }
        switch (a.type) {
        case SAVE_TYPE_TO_SAVE:
        case SAVE_TYPE_TO_LOAD: {
            // Read before LoadSaveScreen, which runs the section's commands and may overwrite the
            // record that a refers to.
            const bool save = a.type == SAVE_TYPE_TO_SAVE;
            PlaySoundByKind(SOUND_SYSTEM_2, CLICK_SOUND_ENTRY);
            StoreField(Strip().kind, 0);
            g_GameMode = save ? MODE_SAVE : MODE_LOAD;
            LoadSaveScreen(save ? g_SaveScreenSection : g_LoadScreenSection, g_GameMode);
            return true;
        }
        case SAVE_TYPE_PAGE:
            PlaySoundByKind(SOUND_SYSTEM_2, CLICK_SOUND_ENTRY);
            LoadSaveScreen(a.argument, g_GameMode);
            return true;
        case SAVE_TYPE_CLOSE:
            CloseScreen();
            return true;
        default:
            break; // passed over
        }
    }
    return false;
}

bool CancelSaveScreen() {
    StateLockGuard lock(g_StateLock);
    const SaveScreenArea& close = g_SaveScreenAreas[SAVE_AREA_CLOSE];
    if (close.type != SAVE_TYPE_CLOSE) {
        return false; // no close button: the right click does nothing
    }
    // Acts as a click just inside the close button's corner, through the normal search, so a lower
    // record that covers this point and takes clicks would get it first. The lock is already held
    // here and taken again in ClickSaveScreen and CloseScreen, so it must allow the same thread to
    // enter repeatedly.
    return ClickSaveScreen(close.x + 1, close.y + 1);
}

int32_t GetSaveScreenSection() {
    return g_SaveScreenSection;
}
int32_t GetLoadScreenSection() {
    return g_LoadScreenSection;
}

bool LoadSaveScreen(int32_t section, int32_t returnMode) {
    StateLockGuard lock(g_StateLock);
    if (!BuffersMade()) {
        return false;
    }
    // Page turns and the switch between save and load pass the screen's own mode. That mode must
    // fail both tests, or closing would lead back to the save screen instead of where the player
    // came from.
    if (returnMode < MODE_OPTIONS ||
        std::find(std::begin(RETURN_SCREEN_MODES), std::end(RETURN_SCREEN_MODES), returnMode) !=
            std::end(RETURN_SCREEN_MODES)) {
        g_SaveReturnMode = returnMode;
    }
    return RunScreenSection(section, SAVE_SCREEN_COMMANDS, std::size(SAVE_SCREEN_COMMANDS),
                            SCREEN_ARGS_SHORT, nullptr);
}

bool SaveIntoSlot(int32_t area) {
    int32_t slot = 0;
    StateLockGuard lock(g_StateLock);
    if (!BuffersMade() || !SlotOfArea(area, &slot)) {
        return false;
    }
    EffectSlot& strip = Strip();
    // The highlight is hidden during the save and put back afterwards as it was, whether or not
    // the save worked.
    const int32_t shown = LoadField(strip.kind);
    // The thumbnail is the scene the screen was opened from.
    g_GameMode = g_SaveReturnMode;
    StoreField(strip.kind, 0);
    const bool ok = SaveSlot(slot);
    if (ok) {
        ReadSlotTime(slot);
    }
    // Comes before the message box and the label work, so from here on the game is in the save
    // screen again even when saving failed.
    g_GameMode = MODE_SAVE;
    if (ok) {
        g_SaveScreenAreas[area].type = SAVE_TYPE_SLOT_FILLED;
        char title[SAVE_TITLE_SIZE];
        // The new label is made from the title in memory, without opening the file again. The last
        // byte is forced to 0, so the text ends inside the buffer.
        std::memcpy(title, g_SaveTitle, sizeof title);
        title[SAVE_TITLE_SIZE - 1] = 0;
        RenderSlotLabel(area, title);
    } else {
        ShowMessageBox(SAVE_FAILED_TEXT, SAVE_FAILED_CAPTION, MSGBOX_OK);
    }
    StoreField(strip.kind, shown);
    return ok;
}

// Checks the file, then prepares the game for the load: it stops what is playing, clears the
// scene's state and starts a fade. The slot is left in g_PendingLoadSlot to be read later.
bool LoadFromSlot(int32_t area) {
    int32_t slot = 0;
    StateLockGuard lock(g_StateLock);
    if (!BuffersMade() || !SlotOfArea(area, &slot)) {
        return false;
    }
    char name[32];
    SlotFileName(slot, name);
    // This test comes before any change to the game, so a failed load leaves the scene as it was,
    // and the player can choose another slot.
    if (!CheckSaveFile(name, true, nullptr)) {
        // Gone or broken since the screen was drawn: the slot shows empty, the screen stays.
        std::fprintf(stderr, "hanami: loading \"%s\" failed\n", name);
        if (g_SaveFileHook != nullptr) {
            g_SaveFileHook(false, name, false);
        }
        MarkSlotEmpty(area);
        StoreField(Strip().kind, 0);
        return false;
    }
    for (int record : {FX_MESSAGE_WINDOW, FX_MESSAGE_TEXT, FX_NAME_PLATE}) {
        StoreField(g_EffectSlots[record].kind, 0);
    }
    StoreField(g_EffectSlots[FX_BACKGROUND].kind, 1);
    std::memset(RandomSequence, 0, sizeof RandomSequence);
    g_MovieLoopState = MovieLoopState{};
    g_FakeSavePoint = FakeSavePoint{};
    CloseSequence();
    for (int32_t channel = 0; channel < AMBIENT_CHANNELS; ++channel) {
        StopAmbientChannel(channel);
    }
    // The two icon menu modes stay in force during the load; from every other mode the game goes
    // to MODE_LOADING.
    if (g_GameMode != MODE_ICON_MENU && g_GameMode != MODE_ICON_MENU_CHOSEN) {
        g_GameMode = MODE_LOADING;
    }
    g_ActiveEffect = FX_FADE_PICTURE;
    g_ResumeScript = 0;
    g_PendingLoadSlot = slot;
    g_ClickWait = 0;
    StoreField(g_EffectSlots[FX_INCOMING_BACKGROUND].kind, 0);
    g_ButtonLabelIndex = 0;
    // The fade starts from the screen as it stands.
    DrawSaveScreen();
    if (g_BackgroundBuffer != nullptr) {
        std::memcpy(g_BackgroundBuffer, g_FrameBuffer, ScreenBytes());
        // The buffer now holds a copy of the screen, so the record of which picture was loaded
        // into it no longer applies.
        ForgetBackgroundPicture();
    }
    StoreField(g_EffectSlots[FX_PICTURE_A].kind, 0);
    StoreField(g_EffectSlots[FX_PICTURE_B].kind, 0);
    // An empty picture and mask are left for the fade, in place of the save screen's background.
    std::memset(g_OverlayImage, 0, ScreenBytes());
    std::memset(g_OverlayMask, 0, ScreenBytes());
    EffectSlot& fade = g_EffectSlots[FX_FADE_PICTURE];
    StoreField(fade.level, 0);
    fade.id = 0;
    fade.speed = LOAD_FADE_SPEED;
    g_EffectStartTime = static_cast<int64_t>(TimeGetTime());
    // Set after the fade's level, speed and start time, so that the effect does not begin with
    // values left from an earlier one.
    StoreField(fade.kind, EFFECT_LOAD);
    g_SoundSettings.fadeMode = BGM_STOP_PENDING;
    StoreField(Strip().kind, 0);
    g_RandomSeList.enabled = 0;
    FocusMainWindow();
    return true;
}
