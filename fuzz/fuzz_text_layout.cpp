// The text layout: RenderMessageText and its proportional variant (writable and constant
// texts), the 27-cell copy and the proportional offsets, at both screen sizes, with the
// machine's Japanese face or a fake glyph source whose boxes, origins and levels come from
// the input. The text buffer and the mask are sized exactly, so any read or write past them
// is caught.
#include <algorithm>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/font.h"
#include "text/glyph_font.h"
#include "text/message_records.h"
#include "text/text_layout.h"

namespace {

constexpr size_t MASK_BYTES = size_t{TEXT_LAYER_WIDTH} * TEXT_LAYER_HEIGHT * 3;

struct FakeGlyph {
    uint32_t width = 20;
    uint32_t rows = 20;
    int32_t originX = 0;
    int32_t originY = 18;
    int16_t advance = 24;
    uint8_t level = 16;
    uint16_t failing = 0; // this code fails to render (0: none)
};
FakeGlyph s_Glyph;

bool RenderFake(uint16_t code, int32_t, GlyphBitmap* out) {
    if (s_Glyph.failing != 0 && code == s_Glyph.failing) {
        return false;
    }
    out->metrics.blackBoxX = s_Glyph.width;
    out->metrics.blackBoxY = s_Glyph.rows;
    out->metrics.originX = s_Glyph.originX;
    out->metrics.originY = s_Glyph.originY;
    out->metrics.cellIncX = s_Glyph.advance;
    out->levels.assign(size_t{GlyphPitch(s_Glyph.width)} * s_Glyph.rows,
                       static_cast<uint8_t>(s_Glyph.level + (code & 1)) % 17);
    return true;
}

// The font for the screen width and source, made again only when either changes.
void UseFont(bool wide, bool fake) {
    static int current = -1;
    const int want = (wide ? 1 : 0) | (fake ? 2 : 0);
    if (current == want) {
        return;
    }
    current = want;
    DestroyGlyphFont();
    if (fake) {
        SetFakeGlyphSource({RenderFake, false});
    } else {
        ClearFakeGlyphSource();
    }
    g_ScreenWidth = wide ? 800 : 640;
    g_ScreenHeight = wide ? 600 : 480;
    CreateGlyphFont();
}

} // namespace

// fontconfig's first look-up takes longer than an input may: it is done here, untimed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSetUpEngine();
    UseFont(true, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool wide = in.ConsumeBool();
    const bool fake = in.ConsumeBool();
    const int variant = in.ConsumeIntegralInRange<int>(0, 5);
    const bool clear = in.ConsumeBool();
    const int32_t offsets = in.ConsumeIntegralInRange<int32_t>(-2, 600);
    const bool unterminated = in.ConsumeBool();
    s_Glyph.width = in.ConsumeIntegralInRange<uint32_t>(0, 48);
    s_Glyph.rows = in.ConsumeIntegralInRange<uint32_t>(0, 48);
    s_Glyph.originX = in.ConsumeIntegralInRange<int32_t>(-40, 40);
    s_Glyph.originY = in.ConsumeIntegralInRange<int32_t>(-40, 60);
    s_Glyph.advance = in.ConsumeIntegralInRange<int16_t>(-4, 64);
    s_Glyph.level = in.ConsumeIntegralInRange<uint8_t>(0, 16);
    s_Glyph.failing = in.ConsumeIntegral<uint16_t>();
    std::string text = in.ConsumeRemainingBytesAsString();
    UseFont(wide, fake);

    // Ends at its NUL, or (when long enough) at the layout's limit with no NUL at all.
    std::vector<char> buffer(text.begin(), text.end());
    if (unterminated && buffer.size() >= TEXT_LAYOUT_LIMIT) {
        buffer.resize(TEXT_LAYOUT_LIMIT);
    } else {
        buffer.push_back('\0');
    }
    std::vector<uint8_t> mask(MASK_BYTES);
    // Each input starts from an empty history, as a new game does.
    ClearMessageHistory();
    ClearWaitMarks();
    int32_t cells = 0;
    switch (variant) {
    case 0:
        cells = RenderMessageText(buffer.data(), mask.data(), clear);
        break;
    case 1:
        cells = RenderMessageText(static_cast<const char*>(buffer.data()), mask.data(), clear);
        break;
    case 2:
    case 3:
        cells = RenderMessageTextProportional(buffer.data(), mask.data(), clear, variant == 2);
        BuildProportionalOffsets(offsets);
        break;
    case 4:
        cells = RenderMessageTextProportional(static_cast<const char*>(buffer.data()), mask.data(),
                                              clear, true);
        BuildProportionalOffsets();
        break;
    default:
        if (!unterminated || buffer.back() == '\0') {
            BuildMessageLayout(buffer.data());
        }
        break;
    }
    FuzzCheck(cells >= 0, "a layout has no negative cell count");
    for (int32_t mark : g_WaitMarks) {
        FuzzCheck(mark >= 0, "a wait mark is a cell position");
    }
    return 0;
}
