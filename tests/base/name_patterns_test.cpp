// A batch's input as one pattern of several names: groups in braces, and the
// plain text the program writes for names that hold special characters.
#include "base/name_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

Names expanded(const std::string& pattern, std::size_t most = 1000) {
    Names out;
    EXPECT_TRUE(base::expandBraces(pattern, out, most)) << pattern;
    return out;
}

TEST(NamePatterns, GroupsStandForEachAlternativeInOrder) {
    struct Case {
        const char* pattern;
        Names names;
    };
    const Case cases[] = {
        {"/p/*.jpg", {"/p/*.jpg"}},
        {"/p/{a.png,b 2.jpg}", {"/p/a.png", "/p/b 2.jpg"}},
        {"/{home/u/a.png,tmp/c.gif,tmp/d/*.JPG}", {"/home/u/a.png", "/tmp/c.gif", "/tmp/d/*.JPG"}},
        {"{a,b}{1,2}", {"a1", "a2", "b1", "b2"}},
        {"x{a,{b,c}d}y", {"xay", "xbdy", "xcdy"}},
        {"{a,}.png", {"a.png", ".png"}},
        // A group without a comma, or one that never closes, is plain text.
        {"photo{1}.png", {"photo{1}.png"}},
        {"{a,b", {"{a,b"}},
        {"{a{b,c}", {"{ab", "{ac"}},
        {"a}b,c", {"a}b,c"}},
        // A backslash keeps a brace or a comma plain (and stays for the unescaping).
        {R"(/p/{a\,b.png,c\}.png})", {R"(/p/a\,b.png)", R"(/p/c\}.png)"}},
        {R"(\{a,b})", {R"(\{a,b})"}},
    };
    for (const Case& c : cases) EXPECT_EQ(expanded(c.pattern), c.names) << c.pattern;
}

TEST(NamePatterns, TooManyNamesAreRefusedNotMade) {
    Names out;
    EXPECT_FALSE(base::expandBraces("{a,b}{a,b}{a,b}{a,b}", out, 15));
    EXPECT_TRUE(base::expandBraces("{a,b}{a,b}{a,b}{a,b}", out, 16));
    std::string huge;
    for (int i = 0; i < 40; ++i) huge += "{a,b}";
    EXPECT_FALSE(base::expandBraces(huge, out, 100000));
    EXPECT_FALSE(base::expandBraces("{" + std::string(1000, 'x') + ",y}", out, 10, 1500));
}

// What the program writes of a name comes back as that name, and matches
// nothing else.
TEST(NamePatterns, PlainTextComesBackAsItWas) {
    const char* names[] = {"a,b {1}.png", "*star?.png", "[x].gif", R"(back\slash)", "plain name.jpg", "trail\\"};
    for (const char* name : names) {
        const std::string within = base::patternLiteral(name, true);
        const Names out = expanded("/p/{" + within + ",other}");
        ASSERT_EQ(out.size(), 2u) << within;
        EXPECT_FALSE(base::hasWildcard(out[0])) << within;
        EXPECT_EQ(base::unescapedPattern(out[0]), std::string("/p/") + name) << within;
        const std::string outside = base::patternLiteral(name, false);
        EXPECT_EQ(expanded(outside).size(), 1u) << outside;
        EXPECT_EQ(base::unescapedPattern(outside), name) << outside;
    }
    EXPECT_TRUE(base::hasWildcard("*.png"));
    EXPECT_TRUE(base::hasWildcard("a[bc]"));
    EXPECT_FALSE(base::hasWildcard(R"(a\*b)"));
    // A backslash before any other character is one itself.
    EXPECT_EQ(base::unescapedPattern(R"(C:\PAL\*.GIF)"), R"(C:\PAL*.GIF)");
    EXPECT_EQ(base::unescapedPattern(R"(C:\PAL\STD.PAL)"), R"(C:\PAL\STD.PAL)");
}

}  // namespace
