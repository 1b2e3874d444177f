// The option screen: its layout reader, drawing, slider drags, clicks and the Return, Reset
// and default buttons. Drawing runs on the render thread under g_StateLock; the hover and the
// click change what it reads under the same lock, and play sounds, switch the display or call
// the shell only after letting it go.
#include "screens/option_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive_index.h"
#include "archive/pictures.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "render/effect_services.h"
#include "render/effects.h"
#include "render/layers.h"
#include "save/settings.h"
#include "screens/screen_text.h"
#include "shell/display.h"
#include "shell/errors.h"
#include "shell/game_state.h"
#include "shell/window_commands.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sound/sound_commands.h"
#include "text/message_records.h"
#include "text/name_plate.h"

// Indexed by voice number, with the entry OPTION_ALL_VOICES for the button that selects every
// voice at once. An entry with flags 0 is neither drawn nor hit.
OptionButton g_OptionVoiceSelect[OPTION_VOICES] = {};
OptionButton g_OptionVoiceSteps[OPTION_VOICE_STEPS] = {};
OptionButton g_OptionPopUps[OPTION_POPUP_COUNT] = {};
OptionButton g_OptionSubPopUps[OPTION_POPUP_COUNT] = {};
// Entry 0 chooses the wide display and entry 1 turns it off. The hover, click and draw loops test
// these alongside g_OptionButtons of the same index, but they keep their own hovered index and
// highlight.
OptionButton g_WideOptionButtons[OPTION_WIDE_COUNT] = {};
int32_t g_OptionTestEffect = 0;
// The sample number played when a voice's level changes, indexed like g_OptionVoiceSelect. The
// slider steps and the voice selectors both write it, so the last layout command read for a voice
// decides.
int32_t g_OptionTestVoices[OPTION_VOICES] = {};
// The rectangle to draw over the hovered button and where its pixels come from. The kind picks the
// picture: HIGHLIGHT_EXTRA reads the panel picture, other kinds the parts picture, and
// HIGHLIGHT_NONE draws nothing.
OptionHighlight g_OptionHighlight = {};
OptionHighlight g_WideOptionHighlight = {};
int32_t g_OptionLayout = 0;
uint8_t g_OptionRequested = 0;
// Index of the button under the pointer, -1 for none. DrawOptionScreen also uses it as the index
// into g_OptionPopUps, so pop-up n belongs to button n. The voice panel reports OPTION_VOICE_BASE
// whichever of its parts is hovered.
int32_t g_OptionHovered = -1;
int32_t g_WideOptionHovered = -1;
// The slider that owns the held mouse button: one of the DRAG_ values, or the record number 250 to
// 253 of a colour slider. While it is set, other sliders do not take a level from the pointer
// passing over them.
int32_t g_OptionDrag = 0;
// Record of the colour slider that the last press landed on. A press elsewhere stores 0 and the
// end of a drag stores -1. Neither is a colour record, so both mean that no slider follows the
// pointer.
int32_t g_ColourSliderActive = -1;
OptionSettingsTraceFn g_OptionSettingsHook = nullptr;

namespace {

// Buttons the clicks act on, the hover tests, the draw shows.
constexpr int CLICK_BUTTONS = 200;
// One more than the draw loop covers, so that the default button, record 240, is highlighted on
// hover. The click loop stops at 199, and ClickBeside tests records 230 and 240 by itself.
constexpr int HOVER_BUTTONS = 241;
constexpr int DRAW_BUTTONS = 240;
constexpr int32_t COLOUR_RANGE = 255;
// Drags: 3 + v is voice v's slider.
constexpr int32_t DRAG_NONE = 0;
constexpr int32_t DRAG_MUSIC = 1;
constexpr int32_t DRAG_EFFECTS = 2;
constexpr int32_t DRAG_VOICE = 3;
// The portrait of a voice that is off stands this many rows further down.
constexpr int32_t PORTRAIT_OFF_ROWS = 144;
constexpr int32_t PORTRAIT_COLUMNS = 10;
constexpr int32_t LABEL_COLUMNS = 6;
// The second voice set's test voices.
constexpr SoundKind SOUND_VOICE_EX = 262;
constexpr int32_t MUTED = -10000;
// The block that covers the wide-screen choice in full screen or on a 4:3 desktop.
constexpr int32_t COVER_SOURCE_X = 0;
constexpr int32_t COVER_SOURCE_Y = 340;
constexpr int32_t COVER_X = 525;
constexpr int32_t COVER_Y = 320;
constexpr int32_t COVER_W = 184;
constexpr int32_t COVER_H = 16;
constexpr int32_t EX_WIDTH = 800;
constexpr int32_t EX_HEIGHT = 600;
constexpr int32_t STOP_ON_RETURN = 15;
// Voices the defaults and the all-voices selection reach.
constexpr int32_t RESET_VOICES = 4;

// DrawOptionScreen copies this back before it draws, so selections, knobs and pop-ups of the
// previous frame vanish. It has to be captured before any button is drawn into the frame.
std::vector<uint8_t> s_Background; // the frame the screen is drawn over
std::vector<uint8_t> s_ExImage;
std::vector<uint8_t> s_ExMask;
// Guards the two vectors above: ExPicture hands out null pointers while it is false, and Blit then
// draws nothing.
bool s_ExLoaded = false;

// ---- Checks ----

bool Holds(const OptionButton& b, int32_t x, int32_t y) {
    // Both edges count: a button at x 10 with width 20 holds 10 to 30, which is 21 columns. The
    // sums are made in 64 bits because the layout supplies the numbers and a 32-bit sum could
    // overflow.
    return x >= b.x && static_cast<int64_t>(x) <= static_cast<int64_t>(b.x) + b.width && y >= b.y &&
           static_cast<int64_t>(y) <= static_cast<int64_t>(b.y) + b.height;
}
bool IsVoice(int32_t v) {
    return v >= 0 && v < OPTION_VOICES;
}
// The shadow flag is accepted on its own because L_FontShadow stores its button without
// OPTION_SWITCH. Without this test the shadow button would be neither highlighted, drawn nor
// clickable.
bool IsSwitch(const OptionButton& b) {
    return (static_cast<uint32_t>(b.flags) & (OPTION_SWITCH | OPTION_SHADOW)) != 0;
}
bool IsStep(const OptionButton& b) {
    return (static_cast<uint32_t>(b.flags) & OPTION_STEP) != 0;
}
bool Has(const OptionButton& b, uint32_t bit) {
    return (static_cast<uint32_t>(b.flags) & bit) != 0;
}
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
bool LeftButtonDown() {
    return WindowButtonDown(1);
}
// In these cases the wide buttons take no click and show no highlight, and DrawOptionScreen paints
// a block over them.
bool CoversWideChoice() {
    return g_FullScreen != 0 || IsDesktop4by3();
}
bool MusicPlays() {
    return g_BgmBuffer != AUDIO_NO_BUFFER;
}
// The voice of the message in view belongs to character v.
bool IsSpeaker(int32_t v) {
    // The view index may lie outside the history, in which case nobody is speaking. A voiceIndex
    // of 0 marks a message without a voice, so its character number is not compared.
    const int32_t view = g_BacklogView;
    if (view < 0 || view >= MESSAGE_HISTORY_SIZE) {
        return false;
    }
    const MessageRecord& record = g_MessageHistory[view];
    return record.voiceIndex != 0 && record.voiceCharacter == v;
}

// ---- Blits ----

struct Picture {
    const uint8_t* image;
    const uint8_t* mask;
};
// The parts picture lives in the thumbnail buffers, so loading anything else into them while the
// screen is open would change what the buttons are drawn from.
Picture PartsPicture() {
    return {g_ThumbImage, g_ThumbMask};
}
Picture ExPicture() {
    if (!s_ExLoaded) {
        return {nullptr, nullptr};
    }
    return {s_ExImage.data(), s_ExMask.data()};
}

// Draws w x h from (sx, sy) of a screen-shaped picture to (dx, dy) of the frame, clipped to
// both; a null mask copies.
void Blit(const Picture& from, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy,
          int32_t level = 256) {
    uint8_t* frame = g_FrameBuffer;
    if (frame == nullptr || from.image == nullptr || w <= 0 || h <= 0) {
        return;
    }
    const int64_t width = g_LayerWidth;
    const int64_t height = g_LayerHeight;
    // The clipping is done in 64 bits so that extreme layout numbers cannot wrap before they are
    // cut to the picture.
    int64_t x0 = dx, y0 = dy, s0 = sx, t0 = sy, cw = w, ch = h;
    // A cut on either side moves source and target together, which keeps the pixels aligned. For
    // dx -5, sx 0 and w 20 the cut is 5: drawing starts at column 0 from source column 5 and is 15
    // wide.
    const int64_t leftCut = std::max<int64_t>({0, -x0, -s0});
    const int64_t topCut = std::max<int64_t>({0, -y0, -t0});
    x0 += leftCut, s0 += leftCut, cw -= leftCut;
    y0 += topCut, t0 += topCut, ch -= topCut;
    cw = std::min({cw, width - x0, width - s0});
    ch = std::min({ch, height - y0, height - t0});
    if (cw <= 0 || ch <= 0) {
        return;
    }
    for (int64_t r = 0; r < ch; ++r) {
        // Source and target share PixelOffset, so a source picture must have the width and row
        // order of the frame. A picture of another shape would be read at the wrong offsets.
        const size_t d = PixelOffset(static_cast<int32_t>(x0), static_cast<int32_t>(y0 + r));
        const size_t s = PixelOffset(static_cast<int32_t>(s0), static_cast<int32_t>(t0 + r));
        const size_t bytes = static_cast<size_t>(cw) * 3;
        if (from.mask == nullptr) {
            std::memcpy(frame + d, from.image + s, bytes);
            continue;
        }
        for (size_t i = 0; i < bytes; ++i) {
            const int32_t old = frame[d + i];
            // A negative difference wraps in 16 bits and the later cut to 8 bits undoes it. With
            // old 200, image 100 and mask 255 the product -25500 becomes 40036, its high byte is
            // 156, and 200 + 156 = 356 is cut to 100.
            const uint16_t a = static_cast<uint16_t>((from.image[s + i] - old) * from.mask[s + i]);
            const int32_t t = static_cast<uint8_t>(old + (a >> 8));
            // The level fades between the old pixel and the masked result. At 256 the high byte is
            // the full difference, so the default gives t unchanged, and 128 would go half way.
            const uint16_t b = static_cast<uint16_t>((t - old) * level);
            frame[d + i] = static_cast<uint8_t>(old + (b >> 8));
        }
    }
}
// The on source shows a chosen state, such as the selected switch, a portrait selector that is on,
// or a pop-up. The lit source serves hover highlights and filled slider steps.
void DrawOn(const OptionButton& b, const Picture& from) {
    Blit(from, b.x, b.y, b.width, b.height, b.onX, b.onY);
}
void DrawLit(const OptionButton& b, const Picture& from) {
    Blit(from, b.x, b.y, b.width, b.height, b.litX, b.litY);
}
void DrawHighlight(const OptionHighlight& h) {
    if (h.kind == HIGHLIGHT_NONE) {
        return;
    }
    Blit(h.kind == HIGHLIGHT_EXTRA ? ExPicture() : PartsPicture(), h.x, h.y, h.width, h.height,
         h.sourceX, h.sourceY);
}

// ---- What a button shows ----

bool VoiceOn(int32_t v) {
    return v >= 0 && v < SOUND_VOICE_COUNT && g_SoundSettings.voiceOn[v] != 0;
}
int32_t VoiceLevel(int32_t v) {
    return v >= 0 && v < SOUND_VOICE_COUNT ? g_SoundSettings.voiceLevel[v] : 0;
}

// The choice a multi-valued flag names (-1: not that setting).
int32_t ChoiceOf(uint32_t flags, uint32_t first, int count) {
    for (int i = 0; i < count; ++i) {
        if ((flags & (first << i)) != 0) {
            return i;
        }
    }
    return -1;
}

// The first matching flag decides. Action buttons such as title, exit, return and reset match no
// branch and give false, so the draw loop leaves them as they appear in the background.
bool SwitchSelected(const OptionButton& b) {
    const uint32_t f = static_cast<uint32_t>(b.flags);
    const SoundSettings& s = g_SoundSettings;
    if ((f & OPTION_MUSIC) != 0) {
        return s.musicOn != 0;
    }
    if ((f & OPTION_EFFECTS) != 0) {
        return s.effectsOn != 0;
    }
    if ((f & (OPTION_VOICE | OPTION_VOICE_EX)) != 0) {
        return VoiceOn(b.value);
    }
    if (int32_t c = ChoiceOf(f, OPTION_TEXT_SPEED_0, 4); c >= 0) {
        return g_TextSpeed == c;
    }
    if (int32_t c = ChoiceOf(f, OPTION_REVEAL_0, 2); c >= 0) {
        return g_RevealReadText == c;
    }
    if (int32_t c = ChoiceOf(f, OPTION_SKIP_READ_0, 2); c >= 0) {
        return g_SkipReadOnly == c;
    }
    if ((f & OPTION_SHADOW) != 0) {
        return g_FontShadow == 1;
    }
    if (int32_t c = ChoiceOf(f, OPTION_AUTO_SPEED_0, 3); c >= 0) {
        return g_AutoSpeed == c;
    }
    if ((f & OPTION_AUTO_WAIT) != 0) {
        return g_AutoWaitsForVoice == 1;
    }
    if ((f & OPTION_INSTANT) != 0) {
        return g_InstantEffects == 1;
    }
    if ((f & OPTION_MOVIE_MENU) != 0) {
        // This switch works the other way round from its neighbours: it shows as selected while
        // the option is 0.
        return g_MovieMenuOption == 0;
    }
    if ((f & OPTION_WINDOWED) != 0) {
        return g_FullScreen == 0;
    }
    if ((f & OPTION_FULL) != 0) {
        return g_FullScreen != 0;
    }
    return false;
}

// Steps light cumulatively: at level 7 the steps with values up to 7 are lit and the one with
// value 8 is not. A channel that is off lights none, although its level is kept for when it is
// switched on again.
bool StepLit(const OptionButton& b) {
    const SoundSettings& s = g_SoundSettings;
    if (Has(b, OPTION_MUSIC)) {
        return s.musicOn != 0 && s.musicLevel >= b.value;
    }
    if (Has(b, OPTION_EFFECTS)) {
        return s.effectsOn != 0 && s.effectLevel >= b.value;
    }
    if (Has(b, OPTION_VOICE | OPTION_VOICE_EX)) {
        return VoiceOn(b.onX) && VoiceLevel(b.onX) >= b.value;
    }
    return false;
}

// ---- Layout ----

struct LayoutContext {
    // L_OptionState needs this because g_GameMode already says MODE_OPTIONS while the layout is
    // being read. The struct lives on the stack of LoadOptionScreen and reaches the handlers
    // through the cursor's context.
    int32_t fromMode; // the mode the screen opened over
};

// The first four arguments are the hit rectangle for every caller. The order of the on and lit
// sources differs between commands, so each handler passes those itself.
OptionButton MakeButton(const int32_t* a, int32_t onX, int32_t onY, int32_t litX, int32_t litY,
                        uint32_t flags, int32_t value) {
    return OptionButton{a[0], a[1], a[2], a[3], onX, onY, litX, litY, static_cast<int32_t>(flags),
                        value};
}
// An index outside the table is dropped without a message, so a bad layout line costs one button
// and does not write past the array.
void Store(OptionButton* table, int count, int32_t index, const OptionButton& b) {
    if (index >= 0 && index < count) {
        table[index] = b;
    }
}
void StoreButton(int32_t index, const OptionButton& b) {
    Store(g_OptionButtons, OPTION_BUTTON_COUNT, index, b);
}

// Slider steps: x, y, w, h, lx, ly, level, button (the effect slider adds its test entry).
void L_BgmVolume(ScreenCursor&, const int32_t* a) {
    StoreButton(a[7], MakeButton(a, 0, 0, a[4], a[5], OPTION_MUSIC | OPTION_STEP, a[6]));
}
void L_SeVolume(ScreenCursor&, const int32_t* a) {
    StoreButton(a[7], MakeButton(a, 0, 0, a[4], a[5], OPTION_EFFECTS | OPTION_STEP, a[6]));
    // Each effect step carries the test entry, and the last one read is used for the whole slider.
    g_OptionTestEffect = a[8];
}
// x, y, w, h, lx, ly, level, character, button, test voice of the character.
void VoiceStep(const int32_t* a, uint32_t set) {
    if (!IsVoice(a[7])) {
        return;
    }
    // The character goes into onX, not value, because value holds the step's level. Hover, click
    // and StepLit all read the character from there, while the mute switches keep theirs in value.
    StoreButton(a[8], MakeButton(a, a[7], 0, a[4], a[5], set | OPTION_STEP, a[6]));
    g_OptionTestVoices[a[7]] = a[9];
}
void L_CvVolume(ScreenCursor&, const int32_t* a) {
    VoiceStep(a, OPTION_VOICE);
}
void L_CvVolumeEx(ScreenCursor&, const int32_t* a) {
    VoiceStep(a, OPTION_VOICE_EX);
}
// Switches: x, y, w, h, lx, ly, ox, oy, button.
void Switch(const int32_t* a, uint32_t flags, int32_t button, int32_t value = 0) {
    // The lit source comes before the on source in these commands, so arguments 6 and 7 go in
    // ahead of 4 and 5.
    StoreButton(button, MakeButton(a, a[6], a[7], a[4], a[5], flags | OPTION_SWITCH, value));
}
void L_BgmMute(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_MUSIC, a[8]);
}
void L_SeMute(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_EFFECTS, a[8]);
}
void L_CvMute(ScreenCursor&, const int32_t* a) {
    if (IsVoice(a[8])) {
        Switch(a, OPTION_VOICE, a[9], a[8]);
    }
}
void L_CvMuteEx(ScreenCursor&, const int32_t* a) {
    if (IsVoice(a[8])) {
        Switch(a, OPTION_VOICE_EX, a[9], a[8]);
    }
}
// Selectors with several values: the choice before the button; one out of range leaves the
// flags 0 (no button).
void Choice(const int32_t* a, uint32_t first, int count) {
    // Example: choice 2 of the text speed stores the flag OPTION_TEXT_SPEED_0 shifted left by 2,
    // which ChoiceOf turns back into 2 when the switch is drawn or clicked.
    const int32_t choice = a[8];
    const bool known = choice >= 0 && choice < count;
    StoreButton(a[9], MakeButton(a, a[6], a[7], a[4], a[5],
                                 known ? ((first << choice) | OPTION_SWITCH) : 0, 0));
}
void L_FontRank(ScreenCursor&, const int32_t* a) {
    Choice(a, OPTION_TEXT_SPEED_0, 4);
}
void L_FontFlag(ScreenCursor&, const int32_t* a) {
    Choice(a, OPTION_REVEAL_0, 2);
}
void L_SkipFlag(ScreenCursor&, const int32_t* a) {
    Choice(a, OPTION_SKIP_READ_0, 2);
}
void L_AutoRank(ScreenCursor&, const int32_t* a) {
    Choice(a, OPTION_AUTO_SPEED_0, 3);
}
void L_FontShadow(ScreenCursor&, const int32_t* a) {
    StoreButton(a[8], MakeButton(a, a[6], a[7], a[4], a[5], OPTION_SHADOW, 0));
}
void L_AutoWait(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_AUTO_WAIT, a[8]);
}
void L_EffectFlag(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_INSTANT, a[8]);
}
void L_MovieMenu(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_MOVIE_MENU, a[8]);
}
void L_ScreenMode(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_WINDOWED, a[8]);
}
void L_FullMode(ScreenCursor&, const int32_t* a) {
    Switch(a, OPTION_FULL, a[8], 0);
}
void L_FullModeEx(ScreenCursor&, const int32_t* a) {
    // On a 4:3 desktop the command stores nothing, so the record stays as ClearOpenedTables or an
    // earlier command left it.
    if (!IsDesktop4by3()) {
        Switch(a, OPTION_FULL, a[8], 1);
    }
}
// Plain buttons: x, y, w, h, lx, ly, button.
void Plain(const int32_t* a, uint32_t flags) {
    StoreButton(a[6], MakeButton(a, 0, 0, a[4], a[5], flags | OPTION_SWITCH, 0));
}
void L_TitleBack(ScreenCursor&, const int32_t* a) {
    Plain(a, OPTION_TITLE);
}
void L_GameExit(ScreenCursor&, const int32_t* a) {
    Plain(a, OPTION_EXIT);
}
void L_Return(ScreenCursor&, const int32_t* a) {
    Plain(a, OPTION_RETURN);
}
void L_Reset(ScreenCursor&, const int32_t* a) {
    Plain(a, OPTION_RESET);
}

// The first sprite into the parts picture and blended over the frame (over the background
// picture when the screen opened over the movie menu); then the parts picture proper, and the
// frame kept as the background.
void L_OptionState(ScreenCursor& cursor, const int32_t* a) {
    const LayoutContext& context = *static_cast<const LayoutContext*>(cursor.context);
    if (g_FrameBuffer == nullptr || g_ThumbImage == nullptr) {
        return;
    }
    const size_t bytes = ScreenBytes();
    // The parts buffers serve as scratch space for the first sprite here. It has to be blended
    // into the frame before the second load overwrites it with the picture the buttons are cut
    // from.
    LoadSpritePicture(a[0], g_ThumbImage, g_ThumbMask, g_LayerWidth, g_LayerHeight);
    // Over the movie menu the frame is first replaced by the background picture, so the option
    // sprite is blended over that and not over what the frame held.
    if (context.fromMode == MODE_TEMP_MOVIE && g_BackgroundBuffer != nullptr) {
        std::memcpy(g_FrameBuffer, g_BackgroundBuffer, bytes);
    }
    Blit(PartsPicture(), 0, 0, g_LayerWidth, g_LayerHeight, 0, 0);
    LoadSpritePicture(a[1], g_ThumbImage, g_ThumbMask, g_LayerWidth, g_LayerHeight);
    // Taken after the blend, so the kept background contains the option screen's own base picture.
    // Taken earlier, each redraw would erase that picture.
    s_Background.assign(g_FrameBuffer, g_FrameBuffer + bytes);
}
void L_OptionEx(ScreenCursor&, const int32_t* a) {
    // This runs under the lock LoadOptionScreen already holds, and LoadOptionExImage takes it
    // again, so g_StateLock must allow the same thread to enter twice.
    LoadOptionExImage(a[0]);
    if (g_FrameBuffer != nullptr) {
        s_Background.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
    }
}
void L_DefaultButton(ScreenCursor&, const int32_t* a) {
    StoreButton(OPTION_DEFAULT_BUTTON, MakeButton(a, 0, 0, a[4], a[5], OPTION_SWITCH, 0));
}
// A colour slider: its knob as the on image; the value is the colour it opened with.
void ColourSlider(int32_t record, const int32_t* a) {
    OptionButton& b = g_OptionButtons[record];
    // The value is saved first because the assignment replaces the whole record. ClearOpenedTables
    // put the applied colour there, and losing it would set the slider to 0.
    const int32_t value = b.value;
    b = MakeButton(a, a[4], a[5], 0, 0, OPTION_SWITCH, value);
}
void L_ColourR(ScreenCursor&, const int32_t* a) {
    ColourSlider(OPTION_COLOR_RED, a);
}
void L_ColourG(ScreenCursor&, const int32_t* a) {
    ColourSlider(OPTION_COLOR_GREEN, a);
}
void L_ColourB(ScreenCursor&, const int32_t* a) {
    ColourSlider(OPTION_COLOR_BLUE, a);
}
void L_ColourA(ScreenCursor&, const int32_t* a) {
    ColourSlider(OPTION_COLOR_ALPHA, a);
}
void L_WindowSample(ScreenCursor&, const int32_t* a) {
    StoreButton(OPTION_COLOR_SAMPLE, MakeButton(a, a[4], a[5], 0, 0, OPTION_SWITCH, 0));
    // Refreshes the window fill from the colour now in force, as the colour sliders do after a
    // change.
    FillWindowColor();
}
// Portrait grid origin, (unused size), label grid origin, label size, the selected voice.
void L_CvParts(ScreenCursor&, const int32_t* a) {
    // The fields are reused: x and y are the portrait grid's origin, onX and onY the label grid's
    // origin, litX and litY the label size, and value the selected voice. Flags 1 only marks that
    // the panel exists, which VoicePanelExists tests.
    OptionButton b{a[0],
                   a[1],
                   a[2],
                   a[3],
                   a[4],
                   a[5],
                   a[6],
                   a[7],
                   static_cast<int32_t>(1),
                   Clamp(a[8], 0, OPTION_ALL_VOICES)};
    StoreButton(OPTION_VOICE_PARTS, b);
}
void L_CvBase(ScreenCursor&, const int32_t* a) {
    // The rectangle is the portrait's place and cell size, onX and onY the label's place, litX and
    // litY the spacing of the label grid. Flags stay 0, and the panel code reads the record
    // directly.
    StoreButton(OPTION_VOICE_BASE, MakeButton(a, a[4], a[5], a[6], a[7], 0, 0));
}
void L_CvRoll(ScreenCursor&, const int32_t* a) {
    // This record holds two highlight sources in the panel picture: x and y for a hovered voice
    // selector, litX and litY for the hovered portrait.
    StoreButton(OPTION_VOICE_ROLL, MakeButton(a, a[4], a[5], a[6], a[7], 0, 0));
}
void L_CvSelect(ScreenCursor&, const int32_t* a) {
    const int32_t v = a[6];
    // OPTION_ALL_VOICES is refused here because its entry has a lit source of its own and is
    // filled by L_CvSelectAll.
    if (v < 0 || v >= OPTION_ALL_VOICES) {
        return;
    }
    g_OptionVoiceSelect[v] = MakeButton(a, a[4], a[5], 0, 0, OPTION_SWITCH, v);
    g_OptionTestVoices[v] = a[7];
}
void L_CvSelectAll(ScreenCursor&, const int32_t* a) {
    g_OptionVoiceSelect[OPTION_ALL_VOICES] =
        MakeButton(a, a[6], a[7], a[4], a[5], OPTION_SWITCH, OPTION_ALL_VOICES);
    g_OptionTestVoices[OPTION_ALL_VOICES] = a[8];
}
void L_CvVolumeStep(ScreenCursor&, const int32_t* a) {
    Store(g_OptionVoiceSteps, OPTION_VOICE_STEPS, a[7],
          MakeButton(a, 0, 0, a[4], a[5], OPTION_STEP, a[6]));
}
void L_Help(ScreenCursor&, const int32_t* a) {
    StoreButton(OPTION_HELP_BUTTON, MakeButton(a, 0, 0, a[4], a[5], OPTION_SWITCH, 0));
}
void L_FullOptionW(ScreenCursor&, const int32_t* a) {
    g_WideOptionButtons[0] = MakeButton(a, a[6], a[7], a[4], a[5], OPTION_WIDE_ON | 1, 0);
}
void L_FullOptionF(ScreenCursor&, const int32_t* a) {
    g_WideOptionButtons[1] = MakeButton(a, a[6], a[7], a[4], a[5], OPTION_WIDE_OFF | 1, 0);
}
// n, x, y, w, h, sx, sy.
void PopUp(OptionButton* table, const int32_t* a) {
    Store(table, OPTION_POPUP_COUNT, a[0],
          OptionButton{a[1], a[2], a[3], a[4], a[5], a[6], 0, 0, 1, 0});
}
void L_PopUp(ScreenCursor&, const int32_t* a) {
    PopUp(g_OptionPopUps, a);
}
void L_SubPopUp(ScreenCursor&, const int32_t* a) {
    PopUp(g_OptionSubPopUps, a);
}

// Handlers read their arguments at fixed positions, up to a[9] in the voice and choice commands.
// The argument array passed by RunScreenSection must therefore hold at least ten values.
constexpr ScreenCommand LAYOUT_COMMANDS[] = {
    {"SetBGMVolume", L_BgmVolume},
    {"SetBGMMute", L_BgmMute},
    {"SetSEVolume", L_SeVolume},
    {"SetSEMute", L_SeMute},
    {"SetCVVolume", L_CvVolume},
    {"SetCVMute", L_CvMute},
    {"SetCVVolumeEx", L_CvVolumeEx},
    {"SetCVMuteEx", L_CvMuteEx},
    {"SetFontRank", L_FontRank},
    {"SetFontFlag", L_FontFlag},
    {"SetSkipFlag", L_SkipFlag},
    {"SetFontShadow", L_FontShadow},
    {"SetAutoRank", L_AutoRank},
    {"SetAutoWait", L_AutoWait},
    {"SetEffectFlag", L_EffectFlag},
    {"SetMovieMenu", L_MovieMenu},
    {"SetScreenMode", L_ScreenMode},
    {"SetFullMode", L_FullMode},
    {"SetFullModeEx", L_FullModeEx},
    {"SetTitleBack", L_TitleBack},
    {"SetGameExit", L_GameExit},
    {"SetReturn", L_Return},
    {"SetReset", L_Reset},
    {"SetOptionState", L_OptionState},
    {"SetOptionEx", L_OptionEx},
    {"SetDefaultButton", L_DefaultButton},
    {"SetWindowColor_R", L_ColourR},
    {"SetWindowColor_G", L_ColourG},
    {"SetWindowColor_B", L_ColourB},
    {"SetWindowColor_A", L_ColourA},
    {"SetWindowSample", L_WindowSample},
    {"SetCvSystem_Parts", L_CvParts},
    {"SetCvSystem_Base", L_CvBase},
    {"SetCvSystem_Roll", L_CvRoll},
    {"SetCvSelect", L_CvSelect},
    {"SetCvSelectAll", L_CvSelectAll},
    {"SetCvSystem_Volume", L_CvVolumeStep},
    {"SetHelp", L_Help},
    {"SetFullOptionW", L_FullOptionW},
    {"SetFullOptionF", L_FullOptionF},
    {"SetPopUp", L_PopUp},
    {"SetSubPopUp", L_SubPopUp},
};

// ---- Work done after the lock ----

// What a hover or click asks of the sound engine, the display and the shell; run after the
// state lock is let go, in order.
enum DeferredKind {
    DO_PLAY,
    DO_VOLUME,
    DO_MUTE_MUSIC,
    DO_FORGET_VOICE,
    DO_WINDOWED,
    DO_FULL,
    DO_COMMAND,
    DO_RETURN,
    DO_RESET,
    DO_HELP,
    DO_DEFAULTS,
};
// The meaning of a and b depends on the kind: sound kind and entry for DO_PLAY, target and level
// for DO_VOLUME, command id in a for DO_COMMAND. The other kinds ignore both.
struct Deferred {
    DeferredKind kind;
    int32_t a;
    int32_t b;
};
struct DeferredList {
    Deferred items[8];
    int count = 0;
    void Add(DeferredKind kind, int32_t a = 0, int32_t b = 0) {
        // Requests beyond the eighth are dropped. New code that adds several per event has to stay
        // within this or raise the size in both places.
        if (count < 8) {
            items[count++] = Deferred{kind, a, b};
        }
    }
};

// Must be called without g_StateLock. Several of these calls take it themselves, and the display
// and shell calls would otherwise run while the render thread waits for it.
void RunDeferred(const DeferredList& list) {
    for (int i = 0; i < list.count; ++i) {
        const Deferred& d = list.items[i];
        switch (d.kind) {
        case DO_PLAY:
            PlaySoundByKind(d.a, d.b);
            break;
        case DO_VOLUME:
            SetChannelVolume(static_cast<VolumeTarget>(d.a), d.b);
            break;
        case DO_MUTE_MUSIC:
            SetBgmBufferVolume(MUTED);
            break;
        case DO_FORGET_VOICE:
            ForgetLastVoice();
            break;
        case DO_WINDOWED:
            LeaveFullScreen(RESTORE_DESKTOP);
            break;
        case DO_FULL:
            EnterFullScreen();
            break;
        case DO_COMMAND:
            HandleCommand(static_cast<uint32_t>(d.a));
            break;
        case DO_RETURN:
            ReturnFromOptionScreen();
            break;
        case DO_RESET:
            ResetOptionSettings();
            break;
        case DO_HELP:
            // The game gives up the screen before the shell is asked to open the text, by
            // minimising from full screen or through WindowShow in a window.
            if (g_FullScreen != 0) {
                LeaveFullScreen(MINIMISE_WINDOW);
            } else {
                WindowShow(true);
            }
            ShellOpenPath(ResolveDataPath("readme.txt"));
            break;
        case DO_DEFAULTS:
            ApplyOptionDefaults();
            break;
        }
    }
}

void MusicVolume(DeferredList& later) {
    // The caller has already stored the new level; this only decides whether to send it to the
    // sound engine. Nothing is sent when no music buffer exists or the screen was opened over
    // MODE_MOVIE.
    if (g_OptionsSavedMode != MODE_MOVIE && MusicPlays()) {
        later.Add(DO_VOLUME, VOLUME_BGM, g_SoundSettings.musicLevel);
    }
}
void VoiceVolumeIfSpeaker(int32_t v, DeferredList& later) {
    // VOLUME_VOICE names no character, so another character's slider must not touch it. The new
    // level is still stored and applies to that character's own lines.
    if (IsSpeaker(v)) {
        later.Add(DO_VOLUME, VOLUME_VOICE, VoiceLevel(v));
    }
}
// A new level for voice v: a change plays its test voice of the given set.
void SetVoiceLevel(int32_t v, int32_t level, SoundKind set, DeferredList& later) {
    if (v < 0 || v >= SOUND_VOICE_COUNT) {
        return;
    }
    // A repeated hover on the same step changes nothing and so does not restart the sample at each
    // mouse move. The set and voice add up to the sound kind: voice 3 of the second set plays as
    // 262 + 3 = 265.
    if (g_SoundSettings.voiceLevel[v] != level) {
        g_SoundSettings.voiceLevel[v] = level;
        if (IsVoice(v)) {
            later.Add(DO_PLAY, set + v, g_OptionTestVoices[v]);
        }
    }
}
// The selected voice of the panel takes a level; with all voices selected voices 0 to 19 too.
void SetPanelVoiceLevel(int32_t level, DeferredList& later) {
    const int32_t v = g_OptionButtons[OPTION_VOICE_PARTS].value;
    if (!IsVoice(v)) {
        return;
    }
    SetVoiceLevel(v, level, SOUND_VOICE, later);
    // The single voices are written directly and not through SetVoiceLevel, so choosing a level
    // for all of them plays one sample, that of the all-voices entry, and not twenty.
    if (v == OPTION_ALL_VOICES) {
        for (int32_t i = 0; i < OPTION_ALL_VOICES; ++i) {
            g_SoundSettings.voiceLevel[i] = level;
        }
    }
}
bool VoicePanelExists() {
    return g_OptionButtons[OPTION_VOICE_PARTS].flags != 0;
}

// ---- The settings trace ----

struct SettingsView {
    int32_t values[16];
    int32_t voices[OPTION_VOICES][2];
    int32_t colour[4];
};
SettingsView ViewSettings() {
    const SoundSettings& s = g_SoundSettings;
    SettingsView v{};
    // The order here must match NAMES and the channel offsets in TellChanges. A setting inserted
    // in the middle would shift every later one to the wrong label.
    const int32_t values[] = {
        g_TextSpeed,         g_RevealReadText, g_SkipReadOnly,    g_FontShadow, g_AutoSpeed,
        g_AutoWaitsForVoice, g_InstantEffects, g_MovieMenuOption, g_FullScreen, g_WideOption,
        s.musicOn,           s.musicLevel,     s.effectsOn,       s.effectLevel};
    std::copy(std::begin(values), std::end(values), v.values);
    for (int i = 0; i < OPTION_VOICES; ++i) {
        v.voices[i][0] = s.voiceOn[i];
        v.voices[i][1] = s.voiceLevel[i];
    }
    for (int i = 0; i < 4; ++i) {
        v.colour[i] = g_OptionButtons[OPTION_COLOR_RED + i].value;
    }
    return v;
}
void TellChanges(const SettingsView& before) {
    if (g_OptionSettingsHook == nullptr) {
        return;
    }
    const SettingsView now = ViewSettings();
    static const char* const NAMES[] = {"text",     "reveal",  "skip",      "shadow", "auto",
                                        "autowait", "instant", "moviemenu", "full",   "wide"};
    std::string line;
    // Items are separated by single spaces, so a change of text speed and music gives a line such
    // as "text=2 music=1,7".
    auto add = [&line](const std::string& item) { line += (line.empty() ? "" : " ") + item; };
    for (size_t i = 0; i < std::size(NAMES); ++i) {
        if (now.values[i] != before.values[i]) {
            add(std::string(NAMES[i]) + "=" + std::to_string(now.values[i]));
        }
    }
    static const char* const CHANNELS[] = {"music", "effects"};
    for (int c = 0; c < 2; ++c) {
        // Music starts at 10 and effects at 12. Switch and level are reported as a pair even if
        // only one of them changed.
        const int k = 10 + 2 * c;
        if (now.values[k] != before.values[k] || now.values[k + 1] != before.values[k + 1]) {
            add(std::string(CHANNELS[c]) + "=" + std::to_string(now.values[k]) + "," +
                std::to_string(now.values[k + 1]));
        }
    }
    for (int i = 0; i < OPTION_VOICES; ++i) {
        if (now.voices[i][0] != before.voices[i][0] || now.voices[i][1] != before.voices[i][1]) {
            add("voice" + std::to_string(i) + "=" + std::to_string(now.voices[i][0]) + "," +
                std::to_string(now.voices[i][1]));
        }
    }
    if (!std::equal(std::begin(now.colour), std::end(now.colour), before.colour)) {
        add("color=" + std::to_string(now.colour[0]) + "," + std::to_string(now.colour[1]) + "," +
            std::to_string(now.colour[2]) + "," + std::to_string(now.colour[3]));
    }
    // No line is sent when nothing changed, which is the usual result of a mouse move.
    if (!line.empty()) {
        g_OptionSettingsHook(line.c_str());
    }
}

// Called after RunDeferred, so settings changed by a reset, the defaults or a display switch
// appear in the same line as those changed directly under the lock.
void TellChangesLocked(const SettingsView& before) {
    StateLockGuard lock(g_StateLock);
    TellChanges(before);
}

// ---- Hover ----

void ClearHover() {
    g_OptionHighlight = OptionHighlight{};
    g_WideOptionHighlight = OptionHighlight{};
    g_OptionHovered = -1;
    g_WideOptionHovered = -1;
}
void Highlight(const OptionButton& b, int32_t sx, int32_t sy, int32_t kind) {
    g_OptionHighlight = OptionHighlight{b.x, b.y, b.width, b.height, sx, sy, kind};
}

// The buttons 0 to 240 in order; true when the hover ended at one of them.
bool HoverButtons(int32_t x, int32_t y, DeferredList& later, bool* searchStopped) {
    SoundSettings& s = g_SoundSettings;
    const bool down = LeftButtonDown();
    for (int i = 0; i < HOVER_BUTTONS; ++i) {
        const OptionButton& b = g_OptionButtons[i];
        if (!Holds(b, x, y) || b.flags == 0) {
            // The wide button of the same index is looked at when the main button is not under the
            // pointer. Under the covering block it still counts as hovered but gets no highlight.
            if (i < OPTION_WIDE_COUNT) {
                const OptionButton& w = g_WideOptionButtons[i];
                if (Has(w, OPTION_WIDE_ON | OPTION_WIDE_OFF) && Holds(w, x, y)) {
                    g_WideOptionHovered = i;
                    if (!CoversWideChoice()) {
                        g_WideOptionHighlight = OptionHighlight{
                            w.x, w.y, w.width, w.height, w.litX, w.litY, HIGHLIGHT_PARTS};
                    }
                    return true;
                }
            }
            continue;
        }
        if (IsSwitch(b)) {
            // A slider being dragged across a switch must not light it up. Returning false and not
            // true also lets a colour slider keep following the pointer, because
            // HoverColourSliders is still reached.
            if (g_OptionDrag != DRAG_NONE) {
                *searchStopped = true;
                return false;
            }
            Highlight(b, b.litX, b.litY, HIGHLIGHT_PARTS);
            g_OptionHovered = i;
            return true;
        }
        if (!IsStep(b)) {
            continue;
        }
        if (Has(b, OPTION_MUSIC)) {
            g_OptionHovered = i;
            // The level follows the pointer only while the mouse button is down, the music is on
            // and no other slider owns the drag. In any other case the step is just noted as
            // hovered.
            if ((g_OptionDrag == DRAG_NONE || g_OptionDrag == DRAG_MUSIC) && down && s.musicOn) {
                g_OptionHighlight = OptionHighlight{};
                s.musicLevel = b.value;
                MusicVolume(later);
                g_OptionDrag = DRAG_MUSIC;
            }
            return true;
        }
        if (Has(b, OPTION_EFFECTS)) {
            g_OptionHovered = i;
            if ((g_OptionDrag == DRAG_NONE || g_OptionDrag == DRAG_EFFECTS) && down &&
                s.effectsOn) {
                // The test sound is played on a change of level only. Without the comparison, each
                // mouse move within one step would start it again.
                if (s.effectLevel != b.value) {
                    s.effectLevel = b.value;
                    later.Add(DO_PLAY, SOUND_SE_SINGLE_CACHED, g_OptionTestEffect);
                    g_OptionHighlight = OptionHighlight{};
                }
                later.Add(DO_VOLUME, VOLUME_SE, s.effectLevel);
                g_OptionDrag = DRAG_EFFECTS;
            }
            return true;
        }
        const int32_t v = b.onX;
        if (!IsVoice(v)) {
            continue;
        }
        // Each voice has its own drag number, for example 5 for voice 2, so a drag that began on
        // one voice's slider cannot change the level of another it passes over.
        const bool free = g_OptionDrag == DRAG_NONE || g_OptionDrag == DRAG_VOICE + v;
        if (Has(b, OPTION_VOICE)) {
            if (free) {
                g_OptionHovered = i;
                if (down && VoiceOn(v)) {
                    g_OptionHighlight = OptionHighlight{};
                    SetVoiceLevel(v, b.value, SOUND_VOICE, later);
                    VoiceVolumeIfSpeaker(v, later);
                    g_OptionDrag = DRAG_VOICE + v;
                }
            }
            return true;
        }
        if (Has(b, OPTION_VOICE_EX)) {
            if (free && down && VoiceOn(v)) {
                SetVoiceLevel(v, b.value, SOUND_VOICE_EX, later);
                VoiceVolumeIfSpeaker(v, later);
            }
            return true;
        }
    }
    return false;
}

// Tests the portrait, then the volume steps, then the selectors. Hovering the portrait or a
// selector also ends a drag in progress.
bool HoverVoicePanel(int32_t x, int32_t y, DeferredList& later) {
    if (!VoicePanelExists()) {
        return false;
    }
    const OptionButton& base = g_OptionButtons[OPTION_VOICE_BASE];
    const OptionButton& roll = g_OptionButtons[OPTION_VOICE_ROLL];
    if (Holds(base, x, y)) {
        Highlight(base, roll.litX, roll.litY, HIGHLIGHT_EXTRA);
        g_OptionHovered = OPTION_VOICE_BASE;
        g_OptionDrag = DRAG_NONE;
        return true;
    }
    const int32_t selected = g_OptionButtons[OPTION_VOICE_PARTS].value;
    for (const OptionButton& step : g_OptionVoiceSteps) {
        // Unlike Holds, the right edge is left out, so steps that touch do not overlap: one at x
        // 100 with width 10 takes 100 to 109 and its neighbour starts at 110. The bottom edge
        // stays inclusive.
        if (step.flags == 0 || x < step.x ||
            static_cast<int64_t>(x) > static_cast<int64_t>(step.x) + step.width - 1 || y < step.y ||
            static_cast<int64_t>(y) > static_cast<int64_t>(step.y) + step.height) {
            continue;
        }
        g_OptionHovered = OPTION_VOICE_BASE;
        g_OptionHighlight = OptionHighlight{};
        if ((g_OptionDrag == DRAG_NONE || g_OptionDrag == DRAG_VOICE) && LeftButtonDown() &&
            VoiceOn(selected)) {
            SetPanelVoiceLevel(step.value, later);
        }
        return true;
    }
    for (int v = 0; v < OPTION_VOICES; ++v) {
        const OptionButton& select = g_OptionVoiceSelect[v];
        if (select.flags == 0 || !Holds(select, x, y)) {
            continue;
        }
        // The all-voices button brings its own lit source. The single selectors share one
        // highlight picture, whose source is the roll record's x and y.
        if (v == OPTION_ALL_VOICES) {
            Highlight(select, select.litX, select.litY, HIGHLIGHT_EXTRA);
        } else {
            Highlight(select, roll.x, roll.y, HIGHLIGHT_EXTRA);
        }
        g_OptionHovered = OPTION_VOICE_BASE;
        g_OptionDrag = DRAG_NONE;
        return true;
    }
    return false;
}

bool HoverColourSliders(int32_t x, int32_t y) {
    for (int32_t r = OPTION_COLOR_RED; r <= OPTION_COLOR_ALPHA; ++r) {
        OptionButton& b = g_OptionButtons[r];
        // While a drag is under way, only the slider that owns it is considered.
        if (b.flags == 0 || (g_OptionDrag != DRAG_NONE && g_OptionDrag != r)) {
            continue;
        }
        // A press must first have armed this slider in ClickBeside. From then on the height of the
        // pointer does not matter here, so the knob keeps following when the hand drifts off the
        // track.
        if (LeftButtonDown() && g_ColourSliderActive == r) {
            // One pixel is one colour step. For a slider at x 300, a pointer at 340 gives 40, one
            // at 600 is held to 255 and one at 250 to 0.
            const int64_t value = static_cast<int64_t>(x) - b.x;
            b.value = static_cast<int32_t>(std::clamp<int64_t>(value, 0, COLOUR_RANGE));
            FillWindowColor();
            g_OptionDrag = r;
            return true;
        }
        // The hit area is 255 pixels wider than the record because the knob travels that far from
        // b.x.
        if (x >= b.x && static_cast<int64_t>(x) <= static_cast<int64_t>(b.x) + b.width + 255 &&
            y >= b.y && static_cast<int64_t>(y) <= static_cast<int64_t>(b.y) + b.height) {
            g_OptionHovered = r;
            return true;
        }
    }
    return false;
}

// ---- Click ----

void ClickSwitch(const OptionButton& b, DeferredList& later) {
    const uint32_t f = static_cast<uint32_t>(b.flags);
    SoundSettings& s = g_SoundSettings;
    if ((f & OPTION_MUSIC) != 0) {
        s.musicOn = s.musicOn != 0 ? 0 : 1;
        // Switching the music off lowers its buffer to the muted volume and leaves it playing.
        // Switching it on sends the stored level again, provided there is a buffer.
        if (s.musicOn == 0) {
            later.Add(DO_MUTE_MUSIC);
        } else if (MusicPlays()) {
            later.Add(DO_VOLUME, VOLUME_BGM, s.musicLevel);
        }
    } else if ((f & OPTION_EFFECTS) != 0) {
        s.effectsOn = s.effectsOn != 0 ? 0 : 1;
    } else if ((f & (OPTION_VOICE | OPTION_VOICE_EX)) != 0) {
        if (b.value >= 0 && b.value < SOUND_VOICE_COUNT) {
            s.voiceOn[b.value] = s.voiceOn[b.value] != 0 ? 0 : 1;
        }
    } else if (int32_t c = ChoiceOf(f, OPTION_TEXT_SPEED_0, 4); c >= 0) {
        g_TextSpeed = c;
    } else if (int32_t c = ChoiceOf(f, OPTION_REVEAL_0, 2); c >= 0) {
        g_RevealReadText = static_cast<uint8_t>(c);
    } else if (int32_t c = ChoiceOf(f, OPTION_SKIP_READ_0, 2); c >= 0) {
        g_SkipReadOnly = static_cast<uint8_t>(c);
    } else if ((f & OPTION_SHADOW) != 0) {
        g_FontShadow = g_FontShadow != 0 ? 0 : 1;
    } else if (int32_t c = ChoiceOf(f, OPTION_AUTO_SPEED_0, 3); c >= 0) {
        g_AutoSpeed = c;
    } else if ((f & OPTION_AUTO_WAIT) != 0) {
        g_AutoWaitsForVoice = g_AutoWaitsForVoice != 0 ? 0 : 1;
    } else if ((f & OPTION_INSTANT) != 0) {
        g_InstantEffects = g_InstantEffects != 0 ? 0 : 1;
    } else if ((f & OPTION_MOVIE_MENU) != 0) {
        g_MovieMenuOption = g_MovieMenuOption != 0 ? 0 : 1;
    } else if ((f & OPTION_WINDOWED) != 0) {
        // Choosing the display mode already in force queues nothing, so the window is not rebuilt.
        if (g_FullScreen != 0) {
            later.Add(DO_WINDOWED);
        }
    } else if ((f & OPTION_FULL) != 0) {
        if (g_FullScreen == 0) {
            later.Add(DO_FULL);
        }
    } else if ((f & OPTION_TITLE) != 0) {
        later.Add(DO_COMMAND, ID_RETURN_TO_TITLE);
    } else if ((f & OPTION_EXIT) != 0) {
        later.Add(DO_COMMAND, ID_EXIT_GAME);
    } else if ((f & OPTION_RETURN) != 0) {
        later.Add(DO_RETURN);
    } else if ((f & OPTION_RESET) != 0) {
        later.Add(DO_RESET);
    }
}

// A step takes effect only while its channel is on, as StepLit would show no change otherwise. The
// voice steps name their character in onX.
void ClickStep(const OptionButton& b, DeferredList& later) {
    SoundSettings& s = g_SoundSettings;
    if (Has(b, OPTION_MUSIC)) {
        if (s.musicOn != 0) {
            s.musicLevel = b.value;
            MusicVolume(later);
        }
    } else if (Has(b, OPTION_EFFECTS)) {
        if (s.effectsOn != 0) {
            // Compared before the level is stored, because afterwards the two would be equal and
            // the test sound would never play.
            if (s.effectLevel != b.value) {
                later.Add(DO_PLAY, SOUND_SE_SINGLE_CACHED, g_OptionTestEffect);
            }
            s.effectLevel = b.value;
        }
    } else if (Has(b, OPTION_VOICE)) {
        if (VoiceOn(b.onX)) {
            SetVoiceLevel(b.onX, b.value, SOUND_VOICE, later);
            VoiceVolumeIfSpeaker(b.onX, later);
        }
    } else if (Has(b, OPTION_VOICE_EX)) {
        if (VoiceOn(b.onX)) {
            SetVoiceLevel(b.onX, b.value, SOUND_VOICE_EX, later);
        }
        VoiceVolumeIfSpeaker(b.onX, later);
    }
}

// Clicks beside the buttons: help, default, the voice panel, the colour sliders.
void ClickBeside(int32_t x, int32_t y, DeferredList& later) {
    const OptionButton& help = g_OptionButtons[OPTION_HELP_BUTTON];
    if (help.flags != 0 && Holds(help, x, y)) {
        later.Add(DO_HELP);
    }
    const OptionButton& defaults = g_OptionButtons[OPTION_DEFAULT_BUTTON];
    if (defaults.flags != 0 && Holds(defaults, x, y)) {
        later.Add(DO_DEFAULTS);
    }
    if (VoicePanelExists()) {
        SoundSettings& s = g_SoundSettings;
        OptionButton& parts = g_OptionButtons[OPTION_VOICE_PARTS];
        const int32_t v = parts.value;
        // A click on the portrait switches the selected voice on or off. With all voices selected
        // the new state is copied to each single voice, so voices that differed before end up
        // alike.
        if (IsVoice(v) && Holds(g_OptionButtons[OPTION_VOICE_BASE], x, y)) {
            s.voiceOn[v] = s.voiceOn[v] != 0 ? 0 : 1;
            if (v == OPTION_ALL_VOICES) {
                for (int i = 0; i < OPTION_ALL_VOICES; ++i) {
                    s.voiceOn[i] = s.voiceOn[v];
                }
            }
        }
        for (const OptionButton& step : g_OptionVoiceSteps) {
            if (step.flags != 0 && Holds(step, x, y) && VoiceOn(v)) {
                SetPanelVoiceLevel(step.value, later);
            }
        }
        for (int i = 0; i < OPTION_VOICES; ++i) {
            const OptionButton& select = g_OptionVoiceSelect[i];
            // Clicking the voice already selected does nothing. Choosing another one changes only
            // which voice the panel shows and edits; its level and switch stay as they are.
            if (select.flags != 0 && Holds(select, x, y) && parts.value != i) {
                parts.value = i;
                later.Add(DO_FORGET_VOICE);
            }
        }
    }
    for (int32_t r = OPTION_COLOR_RED; r <= OPTION_COLOR_ALPHA; ++r) {
        OptionButton& b = g_OptionButtons[r];
        if (b.flags == 0 || x < b.x ||
            static_cast<int64_t>(x) > static_cast<int64_t>(b.x) + b.width + 255 || y < b.y ||
            static_cast<int64_t>(y) > static_cast<int64_t>(b.y) + b.height) {
            continue;
        }
        // No lower limit is needed, as x is at least b.x here. The upper one is, since the hit
        // area reaches past the travel: with width 10 the distance can be 265 and is held to 255.
        b.value = std::min(x - b.x, COLOUR_RANGE);
        // Arms the slider, so the hover calls that follow move it while the mouse button is down.
        // They also refresh the window fill, which happens here only if the Return key is down.
        g_ColourSliderActive = r;
        if (WindowKeyDown(KEY_RETURN)) {
            b.value = Clamp(b.value, 0, COLOUR_RANGE);
            FillWindowColor();
        }
        return;
    }
    // A press elsewhere disarms the sliders; otherwise holding the button and moving would drag
    // the one used last.
    g_ColourSliderActive = 0;
}

// ---- Drawing ----

void DrawColourSample() {
    const OptionButton& sample = g_OptionButtons[OPTION_COLOR_SAMPLE];
    uint8_t* frame = g_FrameBuffer;
    if (sample.flags == 0 || frame == nullptr) {
        return;
    }
    // The sample shows the sliders' colour at their alpha.
    const uint8_t colour[3] = {static_cast<uint8_t>(g_OptionButtons[OPTION_COLOR_BLUE].value),
                               static_cast<uint8_t>(g_OptionButtons[OPTION_COLOR_GREEN].value),
                               static_cast<uint8_t>(g_OptionButtons[OPTION_COLOR_RED].value)};
    // The alpha scales the blend below, so it is held to 0 to 255 to keep the products within 16
    // bits.
    const int32_t alpha = Clamp(g_OptionButtons[OPTION_COLOR_ALPHA].value, 0, COLOUR_RANGE);
    // The rectangle is cut to the frame first, so the loops below need no checks per pixel. A
    // sample wholly outside gives equal limits and draws nothing.
    const int32_t x0 = Clamp(sample.x, 0, g_LayerWidth);
    const int32_t x1 = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(sample.x) + sample.width, 0, g_LayerWidth));
    const int32_t y0 = Clamp(sample.y, 0, g_LayerHeight);
    const int32_t y1 = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(sample.y) + sample.height, 0, g_LayerHeight));
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            uint8_t* p = frame + PixelOffset(x, y);
            for (int c = 0; c < 3; ++c) {
                // The same wrapping blend as in Blit. For colour 0 over a pixel of 100 at alpha
                // 128 the product -12800 becomes 52736, its high byte is 206, and 306 is cut to
                // 50.
                const uint16_t w = static_cast<uint16_t>((colour[c] - p[c]) * alpha);
                p[c] = static_cast<uint8_t>(p[c] + (w >> 8));
            }
        }
    }
    // The sample's own picture goes on top of the tint, so it must be drawn after the loop.
    DrawOn(sample, PartsPicture());
}

// Draws nothing until the layout has defined the panel and its picture is loaded, since every
// source here lies in that picture.
void DrawVoicePanel() {
    const OptionButton& parts = g_OptionButtons[OPTION_VOICE_PARTS];
    const Picture ex = ExPicture();
    if (parts.flags == 0 || ex.image == nullptr) {
        return;
    }
    const OptionButton& base = g_OptionButtons[OPTION_VOICE_BASE];
    const int32_t v = parts.value;
    if (!IsVoice(v)) {
        return;
    }
    const bool on = VoiceOn(v);
    // Portraits stand ten to a row. Voice 13 is cut from column 3 of row 1, that is 3 widths right
    // and 1 height down from the grid origin, and 144 rows lower still when the voice is off.
    const int64_t px = static_cast<int64_t>(parts.x) + (v % PORTRAIT_COLUMNS) * int64_t{base.width};
    const int64_t py = static_cast<int64_t>(parts.y) +
                       (v / PORTRAIT_COLUMNS) * int64_t{base.height} + (on ? 0 : PORTRAIT_OFF_ROWS);
    Blit(ex, base.x, base.y, base.width, base.height, static_cast<int32_t>(px),
         static_cast<int32_t>(py));
    // The label: (nw, nh) at (a, b) from (nx + (v mod 6) c, ny + (v / 6) d).
    const int64_t lx = static_cast<int64_t>(parts.onX) + (v % LABEL_COLUMNS) * int64_t{base.litX};
    // For voice 13 the label comes from column 1 of row 2, because the label grid has six columns
    // where the portrait grid has ten.
    const int64_t ly = static_cast<int64_t>(parts.onY) + (v / LABEL_COLUMNS) * int64_t{base.litY};
    Blit(ex, base.onX, base.onY, parts.litX, parts.litY, static_cast<int32_t>(lx),
         static_cast<int32_t>(ly));
    if (on) {
        for (const OptionButton& step : g_OptionVoiceSteps) {
            if (step.flags != 0 && step.value <= VoiceLevel(v)) {
                DrawLit(step, ex);
            }
        }
    }
    // The all-voices button shows as on when at least one single voice with a selector is on. Its
    // own switch in the settings is not consulted.
    bool any = false;
    for (int i = 0; i < OPTION_ALL_VOICES; ++i) {
        const OptionButton& select = g_OptionVoiceSelect[i];
        if (select.flags != 0 && VoiceOn(i)) {
            DrawOn(select, ex);
            any = true;
        }
    }
    if (any && g_OptionVoiceSelect[OPTION_ALL_VOICES].flags != 0) {
        DrawOn(g_OptionVoiceSelect[OPTION_ALL_VOICES], ex);
    }
}

void ClearOpenedTables() {
    std::memset(g_OptionButtons, 0, sizeof g_OptionButtons);
    std::memset(g_OptionVoiceSelect, 0, sizeof g_OptionVoiceSelect);
    std::memset(g_OptionPopUps, 0, sizeof g_OptionPopUps);
    // The colour in force lives in records 250 to 253: the cleared records take the colour
    // last applied, so opening the screen keeps it.
    int32_t applied[4] = {};
    // Has to follow the clearing above, which sets the four colour records to zero with the rest
    // of the table.
    GetAppliedWindowColor(applied);
    for (int i = 0; i < 4; ++i) {
        g_OptionButtons[OPTION_COLOR_RED + i].value = applied[i];
    }
    g_OptionHighlight = OptionHighlight{};
    g_WideOptionHighlight = OptionHighlight{};
    g_OptionHovered = -1;
    g_WideOptionHovered = -1;
    g_OptionDrag = DRAG_NONE;
}

} // namespace

// Only notes the layout and raises the request. The screen itself is read later, when
// OpenOptionScreen runs with the stored number.
void SetOptionSetup(int32_t layout) {
    g_OptionLayout = layout;
    g_OptionRequested = 1;
}

bool IsOptionScreenRequested() {
    return g_OptionRequested != 0;
}

bool OpenOptionScreen() {
    return LoadOptionScreen(g_OptionLayout);
}

bool LoadOptionScreen(int32_t section) {
    StateLockGuard lock(g_StateLock);
    // Read before g_GameMode is overwritten on the next line. If the option screen is already
    // open, as when another layout is loaded from it, the mode beneath it is found in
    // g_OptionsSavedMode.
    LayoutContext context{g_GameMode == MODE_OPTIONS ? g_OptionsSavedMode : g_GameMode};
    g_GameMode = MODE_OPTIONS;
    // Cleared before the layout is read, so buttons of a previous layout that the new one does not
    // name are gone from the main table.
    ClearOpenedTables();
    if (g_FrameBuffer != nullptr) {
        // Until the layout names its pictures, the screen stands over the frame as it was.
        s_Background.assign(g_FrameBuffer, g_FrameBuffer + ScreenBytes());
    }
    return RunScreenSection(section, LAYOUT_COMMANDS, std::size(LAYOUT_COMMANDS), SCREEN_ARGS_SHORT,
                            &context);
}

// Paints from back to front: the kept background, selected buttons and lit steps, colour sample,
// voice panel, colour knobs, highlight, pop-ups and finally the covering block. Changing this
// order changes what hides what.
bool DrawOptionScreen() {
    StateLockGuard lock(g_StateLock);
    uint8_t* frame = g_FrameBuffer;
    if (frame == nullptr) {
        return true;
    }
    const size_t bytes = ScreenBytes();
    // A kept background smaller than the frame is skipped, as copying it would read past its end.
    if (s_Background.size() >= bytes) {
        std::memcpy(frame, s_Background.data(), bytes);
    }
    const Picture parts = PartsPicture();
    for (int i = 0; i < DRAW_BUTTONS; ++i) {
        const OptionButton& b = g_OptionButtons[i];
        if (b.flags != 0) {
            // A selected switch is drawn from its on source and a reached step from its lit
            // source. Buttons in any other state need no drawing, because the background already
            // shows them.
            if (IsSwitch(b) && SwitchSelected(b)) {
                DrawOn(b, parts);
            } else if (!IsSwitch(b) && IsStep(b) && StepLit(b)) {
                DrawLit(b, parts);
            }
        }
        if (i < OPTION_WIDE_COUNT) {
            const OptionButton& w = g_WideOptionButtons[i];
            // The button that turns the wide display on stands for g_WideOption 1 and the other
            // for 0, so one of the pair is shown as selected.
            const int32_t choice = Has(w, OPTION_WIDE_ON) ? 1 : 0;
            if (Has(w, OPTION_WIDE_ON | OPTION_WIDE_OFF) && g_WideOption == choice) {
                DrawOn(w, parts);
            }
        }
    }
    DrawColourSample();
    DrawVoicePanel();
    // The knob moves with the value: a slider at x 300 with value 40 is drawn at 340. It is cut
    // twice as wide as the record's width.
    for (int32_t r = OPTION_COLOR_RED; r <= OPTION_COLOR_ALPHA; ++r) {
        const OptionButton& b = g_OptionButtons[r];
        if (b.flags != 0) {
            Blit(parts,
                 static_cast<int32_t>(
                     std::clamp<int64_t>(int64_t{b.x} + b.value, INT32_MIN, INT32_MAX)),
                 b.y, static_cast<int32_t>(std::min<int64_t>(int64_t{b.width} * 2, INT32_MAX)),
                 b.height, b.onX, b.onY);
        }
    }
    // At most one highlight is drawn, and that of the main buttons goes before the wide one.
    if (g_OptionHighlight.kind != HIGHLIGHT_NONE) {
        DrawHighlight(g_OptionHighlight);
    } else {
        DrawHighlight(g_WideOptionHighlight);
    }
    // The range check is needed because the hovered index can also be -1 or a record number of the
    // voice panel or a colour slider.
    if (g_OptionHovered >= 0 && g_OptionHovered < OPTION_POPUP_COUNT) {
        const OptionButton& pop = g_OptionPopUps[g_OptionHovered];
        if (pop.flags != 0) {
            DrawOn(pop, parts);
        }
    }
    if (g_WideOptionHovered >= 0 && g_WideOptionHovered < OPTION_POPUP_COUNT) {
        const OptionButton& pop = g_OptionSubPopUps[g_WideOptionHovered];
        if (pop.flags != 0) {
            DrawOn(pop, parts);
        }
    }
    // Drawn last so that it also hides a selection or pop-up in that place. The null mask makes
    // Blit copy the block opaquely.
    if (CoversWideChoice()) {
        Blit({parts.image, nullptr}, COVER_X, COVER_Y, COVER_W, COVER_H, COVER_SOURCE_X,
             COVER_SOURCE_Y);
    }
    return true;
}

bool HoverOptionScreen(int32_t x, int32_t y) {
    DeferredList later;
    SettingsView before{};
    {
        StateLockGuard lock(g_StateLock);
        // Taken before anything can change, as TellChanges compares against it at the end.
        before = ViewSettings();
        bool stopped = false;
        bool matched = HoverButtons(x, y, later, &stopped);
        if (!matched) {
            matched = HoverVoicePanel(x, y, later) || HoverColourSliders(x, y);
        }
        if (!matched) {
            // Leaving the slider does not end a drag while the mouse button is held, so the
            // pointer can return to it and go on. The drag ends at the first move over empty space
            // with the button up.
            if (g_OptionDrag != DRAG_NONE && !LeftButtonDown()) {
                g_ColourSliderActive = -1;
                g_OptionDrag = DRAG_NONE;
            }
            ClearHover();
        }
    }
    // The inner block has ended, so the lock is free here. Running these calls inside it would
    // hold up drawing during sound and display work.
    RunDeferred(later);
    TellChangesLocked(before);
    return true;
}

bool ClickOptionScreen(int32_t x, int32_t y) {
    DeferredList later;
    SettingsView before{};
    {
        StateLockGuard lock(g_StateLock);
        before = ViewSettings();
        bool hit = false;
        const bool wideOffered = g_FullScreen == 0 && !IsDesktop4by3();
        // The first button hit ends the loop. A wide button does not set `hit`, so the search goes
        // on past it and the main buttons are still tested.
        for (int i = 0; i < CLICK_BUTTONS && !hit; ++i) {
            if (i < OPTION_WIDE_COUNT && wideOffered) {
                const OptionButton& w = g_WideOptionButtons[i];
                if (w.flags != 0 && Holds(w, x, y)) {
                    if (Has(w, OPTION_WIDE_OFF)) {
                        g_WideOption = 0;
                    } else if (Has(w, OPTION_WIDE_ON)) {
                        g_WideOption = 1;
                    }
                }
            }
            const OptionButton& b = g_OptionButtons[i];
            if (b.flags == 0 || !Holds(b, x, y)) {
                continue;
            }
            hit = true;
            if (IsSwitch(b)) {
                ClickSwitch(b, later);
            } else if (IsStep(b)) {
                ClickStep(b, later);
            }
        }
        if (!hit) {
            ClickBeside(x, y, later);
        }
    }
    RunDeferred(later);
    TellChangesLocked(before);
    return true;
}

// A right click acts as a left click on the return button, found by its flag and aimed one pixel
// inside its corner. The result is false when the layout has no such button.
bool RightClickOptionScreen() {
    int32_t x = 0;
    int32_t y = 0;
    {
        StateLockGuard lock(g_StateLock);
        const OptionButton* found = nullptr;
        for (const OptionButton& b : g_OptionButtons) {
            if (Has(b, OPTION_RETURN) && IsSwitch(b)) {
                found = &b;
                break;
            }
        }
        if (found == nullptr) {
            return false;
        }
        x = found->x + 1;
        y = found->y + 1;
    }
    // Called after the lock is let go, because the click runs its deferred work, the return
    // itself, outside the lock.
    return ClickOptionScreen(x, y);
}

bool ReturnFromOptionScreen() {
    int32_t colour[4] = {};
    int32_t backTo = 0;
    {
        StateLockGuard lock(g_StateLock);
        g_ColourSliderActive = -1;
        // Sounds started from the option screen are stopped before the earlier mode comes back and
        // the random effects below start again.
        StopSounds(STOP_ON_RETURN);
        backTo = g_OptionsSavedMode;
        g_GameMode = g_OptionsSavedMode;
        g_ActiveEffect = g_OptionsSavedEffect;
        g_ResumeScript = static_cast<uint8_t>(g_OptionsSavedResume);
        // Cleared only after both saved values have been copied back; clearing earlier would lose
        // the mode to return to.
        g_OptionsSavedMode = 0;
        g_OptionsSavedResume = 0;
        if (g_RandomSeList.enabled != 0) {
            PlayFirstSeSlot();
        }
        // The windowed movie of mode 25 is rebuilt by the movie player when it is shown again.
        if (backTo == MODE_TEMP_MOVIE) {
            SetAmbientChannelsRunning(true);
        }
        // The colour is copied under the lock and applied after it, so the four values belong
        // together even if the records change in between.
        for (int i = 0; i < 4; ++i) {
            colour[i] = g_OptionButtons[OPTION_COLOR_RED + i].value;
        }
    }
    // Makes the sliders' colour the applied one, which ClearOpenedTables reads back the next time
    // the screen opens. The settings are written afterwards, once mode and colour are settled.
    ApplyWindowColor(colour[0], colour[1], colour[2], colour[3]);
    FillWindowColor();
    WriteSettingsFiles();
    return true;
}

void ResetOptionSettings() {
    StateLockGuard lock(g_StateLock);
    // A first run's options, except that only voices 0 to 3 are reset, the effects come back
    // at 10, and the wide option and the quick save stay.
    SoundSettings& s = g_SoundSettings;
    // A full copy and not a reference, because SetDefaultSettings overwrites the original that `s`
    // refers to.
    const SoundSettings kept = s;
    const uint8_t wide = g_WideOption;
    const uint8_t quickSave = g_QuickSaveExists;
    SetDefaultSettings();
    // Voices from 4 upwards get back the switch and level they had, so a reset undoes changes to
    // the first four voices only.
    for (int v = RESET_VOICES; v < SOUND_VOICE_COUNT; ++v) {
        s.voiceOn[v] = kept.voiceOn[v];
        s.voiceLevel[v] = kept.voiceLevel[v];
    }
    s.effectLevel = 10;
    g_WideOption = wide;
    g_QuickSaveExists = quickSave;
}

void ApplyOptionDefaults() {
    SoundSettings& s = g_SoundSettings;
    int32_t script[4] = {};
    {
        StateLockGuard lock(g_StateLock);
        // A first run's options, the display and the movie menu as they are.
        const uint8_t full = g_FullScreen;
        const uint8_t wide = g_WideOption;
        const int32_t movieMenu = g_MovieMenuOption;
        const uint8_t quickSave = g_QuickSaveExists;
        // Overwrites the settings as a whole, which is why the four values to keep are saved
        // before it and put back after it.
        SetDefaultSettings();
        g_FullScreen = full;
        g_WideOption = wide;
        g_MovieMenuOption = movieMenu;
        g_QuickSaveExists = quickSave;
        // The sliders take the colour set by the script and not the one last applied, which is
        // what makes this differ from reopening the screen.
        GetScriptWindowColor(script);
        for (int i = 0; i < 4; ++i) {
            g_OptionButtons[OPTION_COLOR_RED + i].value = script[i];
        }
    }
    // The new levels are sent outright, whether or not something is playing. The voice channel
    // takes the level of voice 0, as no speaker is looked up here.
    SetChannelVolume(VOLUME_BGM, s.musicLevel);
    SetChannelVolume(VOLUME_SE, s.effectLevel);
    SetChannelVolume(VOLUME_VOICE, s.voiceLevel[0]);
    ApplyWindowColor(script[0], script[1], script[2], script[3]);
    FillWindowColor();
}

bool LoadOptionExImage(int32_t picture) {
    StateLockGuard lock(g_StateLock);
    const size_t bytes = static_cast<size_t>(EX_WIDTH) * EX_HEIGHT * 3;
    // Allocated on first use or after FreeOptionExImage, at 800 x 600 x 3 = 1440000 bytes each for
    // picture and mask. A later load reuses the memory and writes over the earlier picture.
    if (s_ExImage.size() != bytes) {
        s_ExImage.assign(bytes, 0);
        s_ExMask.assign(bytes, 0);
    }
    // Numbers from SPRITE_HIGH_FIRST on belong to the second archive and are counted from 0 there:
    // SPRITE_HIGH_FIRST + 5 reads its item 5.
    const bool high = picture >= SPRITE_HIGH_FIRST;
    std::vector<uint8_t> packed(WideLayerBytes(EX_WIDTH, EX_HEIGHT));
    size_t length = 0;
    const ArchiveReadResult read = ReadArchiveItem(
        high ? SPRITE_ARCHIVE_HIGH : SPRITE_ARCHIVE, ARCHIVE_KIND_B,
        high ? picture - SPRITE_HIGH_FIRST : picture, packed.data(), packed.size(), &length);
    if (read == ARCHIVE_NOT_OPENED) {
        ReportArchiveOpenError(ERROR_SPRITE_ARCHIVE);
        return false;
    }
    // Set once the archive could be opened, even if the item itself fails to read. The buffers
    // then keep what they held; after a fresh allocation that is a zero mask, which leaves the
    // frame unchanged when drawn.
    s_ExLoaded = true;
    if (read != ARCHIVE_READ_OK) {
        return false;
    }
    // Limited by the smaller of the layer and the buffers. A 640 x 480 layer decodes 307200
    // pixels, and a layer above 800 x 600 stops at 480000 so the vectors are not overrun.
    const size_t pixels = std::min(static_cast<size_t>(g_LayerWidth) * g_LayerHeight,
                                   static_cast<size_t>(EX_WIDTH) * EX_HEIGHT);
    DecodeColourAlphaPicture(packed.data(), length, s_ExImage.data(), s_ExMask.data(), pixels);
    return true;
}

bool FreeOptionExImage() {
    StateLockGuard lock(g_StateLock);
    // Swapping with an empty vector gives the memory back, whereas clear() would keep it reserved.
    // The flag has to fall with it, or ExPicture would hand out pointers to empty vectors.
    std::vector<uint8_t>().swap(s_ExImage);
    std::vector<uint8_t>().swap(s_ExMask);
    s_ExLoaded = false;
    return true;
}

bool IsOptionExLoaded() {
    return s_ExLoaded;
}

// 0 gives the picture and any other number the mask. The pointer belongs to this module and ends
// with FreeOptionExImage, so callers must not keep it.
const uint8_t* GetOptionExImage(int32_t which) {
    if (s_ExImage.empty()) {
        return nullptr;
    }
    return which == 0 ? s_ExImage.data() : s_ExMask.data();
}

// Null until the screen has captured a frame. The pointer may become invalid when the next layout
// captures another one.
const uint8_t* GetOptionBackground() {
    return s_Background.empty() ? nullptr : s_Background.data();
}
