// The model's texts keep their byte capacities and never split a UTF-8
// character when they are cut.
#include "model/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

using model::FixedText;

namespace {

TEST(FixedText, SetCutsAtCapacityOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::string kept;
    };
    // Capacity 6: at most five bytes.
    const Case cases[] = {
        {"abcde", "abcde"},
        {"abcdefgh", "abcde"},
        {"abcd\xC3\xA9", "abcd"},                          // é would need bytes 5 and 6
        {"abc\xC3\xA9z", "abc\xC3\xA9"},                   // é fits whole
        {"ab\xE2\x82\xAC\xE2\x82\xAC", "ab\xE2\x82\xAC"},  // €€
        {"a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80"},       // a 4-byte character fits whole
        {"ab\xF0\x9F\x98\x80", "ab"},                      // ... or not at all
        {"", ""},
    };
    for (const Case& c : cases) {
        FixedText<6> t(c.text);
        EXPECT_EQ(t.view(), c.kept);
        EXPECT_EQ(t.size(), c.kept.size());
        EXPECT_EQ(t.c_str()[t.size()], '\0');
    }
}

TEST(FixedText, AppendStopsAtCapacityOnACharacterBoundary) {
    FixedText<8> t("ab");
    t.append("cd");
    t.append('e');
    EXPECT_EQ(t.view(), "abcde");
    t.append("\xC3\xA9\xC3\xA9");  // only one é has room
    EXPECT_EQ(t.view(), "abcde\xC3\xA9");
    t.append('z');
    t.append("more");
    EXPECT_EQ(t.view(), "abcde\xC3\xA9");
    EXPECT_EQ(t.size(), 7u);
}

TEST(FixedText, TruncateAndIndexing) {
    FixedText<8> t("abcdef");
    t.truncate(9);  // beyond the text: nothing changes
    EXPECT_EQ(t.view(), "abcdef");
    t.truncate(3);
    EXPECT_EQ(t.view(), "abc");
    EXPECT_STREQ(t.c_str(), "abc");
    EXPECT_EQ(t[2], 'c');
    EXPECT_EQ(t[3], '\0');  // past the end reads as the terminator
    EXPECT_EQ(t[100], '\0');
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.c_str(), "");
}

TEST(FixedText, FileNameBuffersKeepAtMost259Bytes) {
    FixedText<260> name(std::string(300, 'n'));
    EXPECT_EQ(name.size(), 259u);
    std::string twoByte;
    for (int i = 0; i < 150; ++i) twoByte += "\xC3\xA9";
    FixedText<260> cut(twoByte);
    EXPECT_EQ(cut.size(), 258u);  // 129 whole characters; the 130th would split
}

}  // namespace
