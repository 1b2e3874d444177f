#include "platform/codec.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <utility>

namespace {

// One descriptor per direction, opened on first use. iconv descriptors carry state and are
// not safe to share between threads, so every conversion holds the direction's mutex.
struct Converter {
    Converter(const char* toCode, const char* fromCode) : to(toCode), from(fromCode) {}
    const char* to;
    const char* from;
    std::mutex lock;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    bool opened = false;

    ~Converter() {
        if (opened) {
            iconv_close(cd);
        }
    }
};

Converter g_ToUtf8{"UTF-8", "CP932"};
Converter g_ToCp932{"CP932", "UTF-8"};

// Length of the UTF-8 sequence at p (1 for a byte that does not start a well-formed one), so
// that a character with no CP932 form becomes one '?' rather than one per byte.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
    const unsigned char lead = p[0];
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length > left) {
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Converts in, replacing what does not convert with '?' when lenient; in the strict form the
// first such byte ends the conversion with false.
bool Convert(Converter& conv, std::string_view in, bool lenient, bool fromUtf8, std::string* out) {
    std::lock_guard<std::mutex> guard(conv.lock);
    if (!conv.opened) {
        conv.cd = iconv_open(conv.to, conv.from);
        if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
            // No converter on this system: ASCII passes, everything else is unknown.
            out->clear();
            for (char c : in) {
                out->push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
            }
            return false;
        }
        conv.opened = true;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);

    out->clear();
    char buffer[1024];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof(buffer);
        const size_t result = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
        const int error = errno;
        out->append(buffer, static_cast<size_t>(dst - buffer));
        if (result != static_cast<size_t>(-1)) {
            continue;
        }
        if (error == E2BIG) {
            continue;
        }
        // EILSEQ (a byte that does not convert) or EINVAL (a sequence cut off at the end).
        ok = false;
        if (!lenient) {
            break;
        }
        out->push_back('?');
        if (error == EINVAL) {
            break; // the text ends inside a character
        }
        const size_t skip =
            fromUtf8 ? Utf8SequenceLength(reinterpret_cast<const unsigned char*>(src), srcLeft) : 1;
        src += skip;
        srcLeft -= skip;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (ok || lenient) {
        char* dst = buffer;
        size_t dstLeft = sizeof(buffer);
        iconv(conv.cd, nullptr, nullptr, &dst, &dstLeft);
        out->append(buffer, static_cast<size_t>(dst - buffer));
    }
    return ok;
}

} // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    Convert(g_ToUtf8, cp932, true, false, &out);
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    Convert(g_ToCp932, utf8, true, true, &out);
    return out;
}

bool Cp932ToUtf8Strict(std::string_view cp932, std::string* out) {
    std::string result;
    if (!Convert(g_ToUtf8, cp932, false, false, &result)) {
        return false;
    }
    *out = std::move(result);
    return true;
}

bool Utf8ToCp932Strict(std::string_view utf8, std::string* out) {
    std::string result;
    if (!Convert(g_ToCp932, utf8, false, true, &result)) {
        return false;
    }
    *out = std::move(result);
    return true;
}
