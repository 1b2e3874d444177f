// The name plate of the name system (a base plate and one picture a name, from the name
// archive) and the window colour: the colour in force lives in the value words of option
// records 250 to 253, beside the copy last applied and the script's default.
#include "text/name_plate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/name_archive.h"
#include "archive/pictures.h"
#include "input/window_buttons.h"
#include "render/blend.h"
#include "render/effects.h"
#include "render/layers.h"
#include "render/layout.h"
#include "screens/option_records.h"
#include "shell/game_state.h"
#include "text/message_records.h"

uint8_t g_NameAtlasLoaded = 0;
uint8_t g_NameSystemOn = 0;

namespace {

// The records that hold the colour in force, red first.
constexpr int COLOR_RECORDS[4] = {OPTION_COLOR_RED, OPTION_COLOR_GREEN, OPTION_COLOR_BLUE,
                                  OPTION_COLOR_ALPHA};
// The sample strip is laid in rows of this many pixels from the start of g_ThumbImage.
constexpr int32_t SAMPLE_ROW_PIXELS = 256;
// The first two pixels of the window pictures keep their own colour.
constexpr size_t UNTINTED_PIXELS = 2;
constexpr int32_t ATLAS_BASE_ROWS = 32;

// The colour last applied by the script or the settings file, and the script's last request.
int32_t s_AppliedWindowColor[4] = {};
int32_t s_ScriptWindowColor[4] = {};

// The name system's base plate and current name, width x height x 3 bytes each.
std::vector<uint8_t> s_BaseImage;
std::vector<uint8_t> s_BaseMask;
std::vector<uint8_t> s_NameImage;
std::vector<uint8_t> s_NameMask;

int32_t ColorByte(int32_t value) {
    return std::clamp(value, 0, 255);
}

int32_t InForce(int i) {
    return ColorByte(g_OptionButtons[COLOR_RECORDS[i]].value);
}

bool NoColorInForce() {
    for (int i = 0; i < 4; ++i) {
        if (InForce(i) != 0) {
            return false;
        }
    }
    return true;
}

void PutInForce(const int32_t color[4]) {
    for (int i = 0; i < 4; ++i) {
        g_OptionButtons[COLOR_RECORDS[i]].value = color[i];
        s_AppliedWindowColor[i] = color[i];
    }
}

// Pixels [from, to) of a picture of `bytes` bytes take the colour (bytes blue, green, red);
// pixels past its end are left alone.
void FillPixels(uint8_t* picture, size_t bytes, size_t from, size_t to, const uint8_t bgr[3]) {
    if (picture == nullptr) {
        return;
    }
    to = std::min(to, bytes / 3);
    for (size_t p = from; p < to; ++p) {
        std::memcpy(picture + p * 3, bgr, 3);
    }
}

size_t PlateBytes() {
    return static_cast<size_t>(g_NamePlateRect.width) *
           static_cast<size_t>(g_NamePlateRect.height) * 3;
}

bool PlateReady() {
    const size_t bytes = PlateBytes();
    return bytes != 0 && s_BaseImage.size() >= bytes && s_BaseMask.size() >= bytes &&
           s_NameImage.size() >= bytes && s_NameMask.size() >= bytes;
}

// Rows 0 to height - 2 of a plate picture into the frame with its top at y, x from the
// rectangle's x, clipped to the frame (whole 8-byte groups a row).
void BlendPlateRows(uint8_t* frame, const uint8_t* image, const uint8_t* mask, int32_t y,
                    int32_t level) {
    const NamePlateRect& r = g_NamePlateRect;
    const int64_t left = std::max<int64_t>(r.x, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, g_LayerWidth);
    const int32_t count = static_cast<int32_t>(((right - left) * 3) & ~int64_t{7});
    if (count <= 0) {
        return;
    }
    const int64_t skip = left - r.x;
    const int32_t rows = r.height - 1;
    for (int32_t k = 0; k < rows; ++k) {
        const int64_t row = int64_t{g_LayerHeight} - y - rows + k;
        if (row < 0 || row >= g_LayerHeight) {
            continue;
        }
        const size_t source = (static_cast<size_t>(k) * r.width + static_cast<size_t>(skip)) * 3;
        uint8_t* destination =
            frame + (static_cast<size_t>(row) * g_LayerWidth + static_cast<size_t>(left)) * 3;
        BlendMasked(destination, image + source, mask + source, count, level);
    }
}

// The name the plate shows: the viewed record's in the backlog, else the name-plate element's.
int32_t NameIdShown() {
    if (g_GameMode == MODE_BACKLOG) {
        const int32_t view = LoadField(g_BacklogView);
        return view >= 0 && view < MESSAGE_HISTORY_SIZE ? g_MessageHistory[view].nameId : 0;
    }
    return LoadField(g_EffectSlots[FX_NAME_PLATE].id);
}

} // namespace

bool SetNameSystem(int32_t on, int32_t width, int32_t height, int32_t x, int32_t y) {
    StateLockGuard lock(g_StateLock);
    if (on == 0) {
        g_NameSystemOn = 0;
        return true;
    }
    const int32_t screenWidth = std::max(g_LayerWidth, 1);
    const int32_t screenHeight = std::max(g_LayerHeight, 1);
    NamePlateRect& r = g_NamePlateRect;
    r.width = std::clamp(width == 0 ? NAME_PLATE_DEFAULT_WIDTH : width, 1, screenWidth);
    r.height = std::clamp(height == 0 ? NAME_PLATE_DEFAULT_HEIGHT : height, 1, screenHeight);
    r.x = std::clamp(x, -r.width, screenWidth);
    r.y = std::clamp(y == 0 ? NAME_PLATE_DEFAULT_Y : y, -r.height, screenHeight);
    g_NameSystemOn = 1;
    const size_t bytes = PlateBytes();
    for (auto* v : {&s_BaseImage, &s_BaseMask, &s_NameImage, &s_NameMask}) {
        v->assign(bytes, 0);
    }
    LoadNamePlatePicture(0, s_BaseImage.data(), s_BaseMask.data());
    return true;
}

bool LoadNamePlateName(int32_t nameId, bool skip) {
    if (skip) {
        return true;
    }
    StateLockGuard lock(g_StateLock);
    if (PlateReady()) {
        LoadNamePlatePicture(nameId, s_NameImage.data(), s_NameMask.data());
    }
    return true;
}

bool FreeNamePlate() {
    StateLockGuard lock(g_StateLock);
    g_NameSystemOn = 0; // without its buffers the system is off, as in a fresh start
    for (auto* v : {&s_BaseImage, &s_BaseMask, &s_NameImage, &s_NameMask}) {
        std::vector<uint8_t>().swap(*v);
    }
    return true;
}

bool DrawNamePlate(uint8_t* frame, int32_t opacity) {
    if (frame == nullptr || !PlateReady() || NameIdShown() == 0) {
        return true;
    }
    const int32_t y =
        g_NamePlateRect.y != 0 ? g_NamePlateRect.y : LoadField(g_EffectSlots[FX_NAME_PLATE].p1);
    BlendPlateRows(frame, s_BaseImage.data(), s_BaseMask.data(), y, opacity);
    BlendPlateRows(frame, s_NameImage.data(), s_NameMask.data(), y,
                   LoadField(g_EffectSlots[FX_NAME_PLATE].level));
    return true;
}

size_t NamePlateBufferBytes(const uint8_t* buffer) {
    for (const auto* v : {&s_BaseImage, &s_BaseMask, &s_NameImage, &s_NameMask}) {
        if (buffer != nullptr && !v->empty() && v->data() == buffer) {
            return v->size();
        }
    }
    return 0;
}

bool FillNamePlateColor(int32_t blue, int32_t green, int32_t red) {
    StateLockGuard lock(g_StateLock);
    const uint8_t bgr[3] = {static_cast<uint8_t>(ColorByte(blue)),
                            static_cast<uint8_t>(ColorByte(green)),
                            static_cast<uint8_t>(ColorByte(red))};
    FillPixels(s_BaseImage.data(), s_BaseImage.size(), 0, s_BaseImage.size() / 3, bgr);
    return true;
}

bool ApplyWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    StateLockGuard lock(g_StateLock);
    const int32_t color[4] = {ColorByte(red), ColorByte(green), ColorByte(blue), ColorByte(alpha)};
    PutInForce(color);
    return true;
}

bool SetWindowColor(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    // The compositor reads the colour in force while it draws, under the lock.
    StateLockGuard lock(g_StateLock);
    const int32_t asked[4] = {ColorByte(red), ColorByte(green), ColorByte(blue), ColorByte(alpha)};
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        same = same && InForce(i) == asked[i];
        s_ScriptWindowColor[i] = asked[i];
    }
    // A colour the player chose stays in force; the script's only becomes the default.
    if (same || NoColorInForce()) {
        PutInForce(asked);
    }
    return true;
}

bool FillWindowColor() {
    StateLockGuard lock(g_StateLock);
    if (NoColorInForce()) {
        return true;
    }
    const uint8_t bgr[3] = {static_cast<uint8_t>(InForce(2)), static_cast<uint8_t>(InForce(1)),
                            static_cast<uint8_t>(InForce(0))};
    const size_t width = static_cast<size_t>(std::max(g_LayerWidth, 0));
    const size_t height = static_cast<size_t>(std::max(g_LayerHeight, 0));

    // The options screen's colour sample: rows of 256 pixels from the start of the picture.
    const OptionButton& sample = g_OptionButtons[OPTION_COLOR_SAMPLE];
    const size_t sampleWidth = static_cast<size_t>(std::clamp(sample.width, 0, SAMPLE_ROW_PIXELS));
    const size_t sampleRows = static_cast<size_t>(std::max(sample.height, -1) + 1);
    const size_t thumbBytes = KnownBufferBytes(g_ThumbImage);
    for (size_t row = 0; row < sampleRows && row * SAMPLE_ROW_PIXELS * 3 < thumbBytes; ++row) {
        const size_t from = row * SAMPLE_ROW_PIXELS;
        FillPixels(g_ThumbImage, thumbBytes, from, from + sampleWidth, bgr);
    }

    // The window: the custom window's rows 0 to H - 2, or the system picture's bottom rows
    // that the built-in window is cut from.
    if (g_EffectSlots[FX_INCOMING_BACKGROUND].id == 1) {
        if (LoadField(g_WindowExState.kind) != 0) {
            FillPixels(g_WindowImage, g_WindowPictureBytes, UNTINTED_PIXELS,
                       (height > 0 ? height - 1 : 0) * width, bgr);
        } else {
            const size_t rows = std::min(static_cast<size_t>(std::max(g_WindowRows, 0)), height);
            FillPixels(g_SystemImage, KnownBufferBytes(g_SystemImage), UNTINTED_PIXELS,
                       rows * width, bgr);
        }
    }

    // The name plate's base.
    if (g_NameSystemOn != 0) {
        FillNamePlateColor(bgr[0], bgr[1], bgr[2]);
    } else if (g_NameAtlasLoaded != 0) {
        const size_t rows = std::min<size_t>(ATLAS_BASE_ROWS, height);
        FillPixels(g_NameAtlasImage, KnownBufferBytes(g_NameAtlasImage), (height - rows) * width,
                   height * width, bgr);
    }
    return true;
}

void GetScriptWindowColor(int32_t color[4]) {
    StateLockGuard lock(g_StateLock);
    std::copy(s_ScriptWindowColor, s_ScriptWindowColor + 4, color);
}

void GetAppliedWindowColor(int32_t color[4]) {
    StateLockGuard lock(g_StateLock);
    std::copy(s_AppliedWindowColor, s_AppliedWindowColor + 4, color);
}

void GetWindowColor(int32_t color[4]) {
    for (int i = 0; i < 4; ++i) {
        color[i] = InForce(i);
    }
}

int32_t GetWindowColorR() {
    return InForce(0);
}
int32_t GetWindowColorG() {
    return InForce(1);
}
int32_t GetWindowColorB() {
    return InForce(2);
}
int32_t GetWindowAlpha() {
    return NoColorInForce() ? 255 : InForce(3);
}
