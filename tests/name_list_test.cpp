// The kit's name lists: UTF-8 lines become CP932 lines ended by a line feed alone, which the
// engine's lookup finds; text without a CP932 form is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "script/rebuild.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/name_list.h"

namespace {

TEST(KitNameList, Utf8LinesBecomeCp932LinesTheLookupFinds) {
    std::string list;
    std::string error;
    ASSERT_TRUE(KitNameListFromUtf8("桜\r\nalice\n\n蒼", &list, &error)) << error;
    EXPECT_EQ(list, "\x8d\xf7\nalice\n\n\x91\x93\n");
    EXPECT_EQ(KitNameListToUtf8(list), "0\t桜\n1\talice\n2\t\n3\t蒼\n");
    TempDir dir;
    dir.Write("data01.lst", list);
    const std::string saved = PathsGameFolder();
    PathsSetGameFolder(dir.path());
    EXPECT_EQ(FindListIndex("\x91\x93", "data01.lst", 0), 3);
    EXPECT_EQ(FindListIndex("alice", "data01.lst", 10), 11);
    PathsSetGameFolder(saved);
    EXPECT_FALSE(KitNameListFromUtf8("ok\n\xf0\x9f\x98\x80\n", &list, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

} // namespace
