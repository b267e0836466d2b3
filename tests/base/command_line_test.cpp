// Execute's split of the command line, and names written so that it gives
// them back whole.
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using base::splitCommandLine;

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, BlanksOutsideQuotesEndArgumentsAndEachOneCounts) {
    struct Case {
        const char* line;
        Args expected;
    };
    const Case cases[] = {
        {"KALVINE.EXE", {"KALVINE.EXE"}},
        {"KALVINE.EXE in.gif out.jpg -j32", {"KALVINE.EXE", "in.gif", "out.jpg", "-j32"}},
        // The blanks at either end are passed over.
        {"  KALVINE.EXE in.gif\t ", {"KALVINE.EXE", "in.gif"}},
        {"", {}},
        {" \t ", {}},
        // An empty code between two blanks keeps its place.
        {"k a -z0  2", {"k", "a", "-z0", "", "2"}},
        {"k -z0   -X2x", {"k", "-z0", "", "", "-X2x"}},
        {"k a\t\tb", {"k", "a", "", "b"}},
        // Quotes hold blanks; they are no part of the argument.
        {"k \"Screenshot from 2027-01-03 10-45-12.png\" out.gif",
         {"k", "Screenshot from 2027-01-03 10-45-12.png", "out.gif"}},
        {"\"/opt/my kv/kalvine\" in.gif", {"/opt/my kv/kalvine", "in.gif"}},
        {"k a\"b c\"d", {"k", "ab cd"}},
        {"k \"\" x", {"k", "", "x"}},
        {"k x \"\"", {"k", "x", ""}},
        {"k x \"\"  ", {"k", "x", ""}},
        // Backslashes are plain, but before a quote: 2n give n, 2n+1 n and a plain quote.
        {R"(k C:\PAL\STD.PAL)", {"k", R"(C:\PAL\STD.PAL)"}},
        {R"(k "a\"b")", {"k", R"(a"b)"}},
        {R"(k "a\\" b)", {"k", R"(a\)", "b"}},
        {R"(k a\\\"b)", {"k", R"(a\"b)"}},
        {R"(k a\\b)", {"k", R"(a\\b)"}},
        // Single quotes and shell characters are plain text.
        {"k 'c d' a;b $(x) |y", {"k", "'c", "d'", "a;b", "$(x)", "|y"}},
    };
    for (const Case& c : cases) {
        const base::SplitLine split = splitCommandLine(c.line);
        EXPECT_FALSE(split.unbalanced) << "[" << c.line << "]";
        EXPECT_EQ(split.arguments, c.expected) << "[" << c.line << "]";
    }
}

TEST(SplitCommandLine, AQuoteLeftOpenRunsNothing) {
    for (const char* line : {"k \"a b", "k \"", "k a\" b", R"(k "a\")", "\"k"}) {
        const base::SplitLine split = splitCommandLine(line);
        EXPECT_TRUE(split.unbalanced) << "[" << line << "]";
        EXPECT_EQ(split.arguments, Args{}) << "[" << line << "]";
    }
}

// Whatever a name holds, the field it goes into and the line it makes give
// it back as one argument.
TEST(NamesOnTheLine, ComeBackWholeFromTheSplit) {
    const char* names[] = {
        "plain.gif",
        "Screenshot from 2027-01-03 10-45-12.png",
        "tab\there",
        R"(C:\My Dir\)",
        R"(say "hi".png)",
        R"(odd \" name)",
        R"(ends in a quote")",
        "\xC3\xA9t\xC3\xA9 2027.jpg",  // "été 2027.jpg"
        " lead and trail ",
    };
    for (const char* name : names) {
        const std::string line = "k " + base::nameOnLine(base::fieldTextOf(name)) + " next";
        const base::SplitLine split = splitCommandLine(line);
        EXPECT_EQ(split.arguments, (Args{"k", name, "next"})) << line;
        EXPECT_LE(base::quotedArgument(name).size(), base::quotedLength(std::string(name).size())) << name;
    }
}

TEST(NamesOnTheLine, AFieldWithQuotesIsTheUsersOwnQuoting) {
    EXPECT_EQ(base::nameOnLine("\"My Photos/a b.png\""), "\"My Photos/a b.png\"");
    EXPECT_EQ(base::nameOnLine("My Photos/a b.png"), "\"My Photos/a b.png\"");
    EXPECT_EQ(base::nameOnLine("*.GIF"), "*.GIF");
    EXPECT_EQ(base::nameOnLine(""), "");
    // A name the split would read a quote in goes quoted into its field.
    EXPECT_EQ(base::fieldTextOf("a\"b"), R"("a\"b")");
    EXPECT_EQ(base::fieldTextOf("a b"), "a b");
}

}  // namespace
