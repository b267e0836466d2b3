// String resources: the table's texts, cut to the caller's buffer.
#include "platform/win_api.h"
#include "resources/string_table.h"
#include "support/program_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace win;

TEST(LoadString, CopiesTheTableTextCutToTheBuffer) {
    test::handOverProgramResources();
    for (UINT id : std::initializer_list<UINT>{1, 62, 203, 267, 291, 302, 311}) {
        const char* text = res::stringTableText(id);
        ASSERT_NE(text, nullptr) << id;
        const std::string full = text;
        ASSERT_GE(full.size(), 2u) << id;

        char big[256];
        EXPECT_EQ(loadString(test::kProgramInstance, id, big, sizeof big), static_cast<int>(full.size())) << id;
        EXPECT_EQ(std::string(big), full) << id;

        char small[3];
        EXPECT_EQ(loadString(test::kProgramInstance, id, small, sizeof small), 2) << id;
        EXPECT_EQ(std::string(small), full.substr(0, 2)) << id;
    }
}

TEST(LoadString, MissingIdsAndEmptyBuffersGiveNothing) {
    test::handOverProgramResources();
    for (UINT id : std::initializer_list<UINT>{0, 312, 9999}) {
        char buf[8] = "junk";
        EXPECT_EQ(loadString(test::kProgramInstance, id, buf, sizeof buf), 0) << id;
        EXPECT_STREQ(buf, "") << id;
    }
    char keep[4] = "abc";
    EXPECT_EQ(loadString(test::kProgramInstance, 1, keep, 0), 0);
    EXPECT_STREQ(keep, "abc");
    EXPECT_EQ(loadString(test::kProgramInstance, 1, nullptr, 64), 0);
}
