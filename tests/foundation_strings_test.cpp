// The bounded string routines: truncate at the destination size, always terminate, never
// write past the destination.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/strings.h"

namespace {

// The guard differs from the 'd' of the prefix, the 's' of the source and the terminator, so any
// of these written past the end shows up.
constexpr char GUARD = '\x5A';

// One routine under test; size counts the whole destination, terminator included.
struct Case {
    const char* name;
    size_t size;
    bool append;
    void (*copy)(char*, const char*);
};

const Case CASES[] = {
    {"CopyString48", 48, false, CopyString48},    {"CopyString100", 100, false, CopyString100},
    {"CopyString200", 200, false, CopyString200}, {"AppendString200", 200, true, AppendString200},
    {"CopyString256", 256, false, CopyString256}, {"AppendString256", 256, true, AppendString256},
    {"CopyString512", 512, false, CopyString512},
};

TEST(BoundedStrings, TruncateTerminateAndStayInside) {
    for (const Case& c : CASES) {
        for (size_t prefix : {size_t{0}, size_t{1}, c.size / 2, c.size - 2, c.size - 1}) {
            // A plain copy ignores what the buffer held, so one round without a prefix is enough.
            if (!c.append && prefix != 0) {
                continue;
            }
            const size_t room = c.size - prefix; // bytes left, the terminator included
            // The lengths straddle the limit. With size 200 and prefix 100, room is 100: 99 bytes
            // just fit, and 100 lose one. The check on room avoids an unsigned wrap when the
            // prefix leaves room for the terminator only.
            for (size_t length :
                 {size_t{0}, size_t{1}, room > 1 ? room - 2 : 0, room - 1, room, c.size + 40}) {
                // Sixteen guard bytes follow the destination.
                std::string buffer(c.size + 16, GUARD);
                std::memset(buffer.data(), 'd', prefix);
                buffer[prefix] = 0;
                std::string source(length, 's');
                c.copy(buffer.data(), source.c_str());

                size_t expected = std::min(prefix + length, c.size - 1);
                EXPECT_EQ(std::strlen(buffer.c_str()), expected)
                    << c.name << " prefix " << prefix << " length " << length;
                EXPECT_EQ(buffer.substr(0, prefix), std::string(prefix, 'd')) << c.name;
                for (size_t i = c.size; i < buffer.size(); ++i) {
                    ASSERT_EQ(buffer[i], GUARD) << c.name << " wrote past its destination";
                }
            }
        }
    }
}

TEST(BoundedStrings, EdgeExamples) {
    char dst48[48];
    std::string text47(47, 'a');
    CopyString48(dst48, text47.c_str());
    EXPECT_EQ(std::string(dst48), text47);

    char dst200[200];
    std::string text150(150, 'b');
    std::strcpy(dst200, text150.c_str());
    // 150 + 80 is 230, but 199 characters fit, so 49 of the 80 are kept.
    AppendString200(dst200, std::string(80, 'c').c_str());
    EXPECT_EQ(std::string(dst200), text150 + std::string(49, 'c'));
}

TEST(BoundedStrings, FormatTruncatesAt256) {
    std::string buffer(300, GUARD);
    // The 400 characters fill the result alone, so "-7" is cut off entirely. The terminator lands
    // on byte 255 and byte 256 keeps its guard.
    FormatString256(buffer.data(), "%s-%d", std::string(400, 'x').c_str(), 7);
    EXPECT_EQ(std::strlen(buffer.c_str()), 255u);
    EXPECT_EQ(buffer[256], GUARD);
    char small[256];
    FormatString256(small, "save%.2d.odn", 3);
    EXPECT_STREQ(small, "save03.odn");
}

} // namespace
