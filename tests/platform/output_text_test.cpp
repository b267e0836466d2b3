// A program's output made valid UTF-8 for its console, piece by piece as it
// is read.
#include "platform/os/output_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

// Feeds the pieces in order, the last one final.
std::string repaired(const std::vector<std::string>& pieces) {
    // `pending` carries the bytes of an unfinished sequence from one call to the next, so it has
    // to outlive the loop. With pieces "a\xF0\x9F", "\x98", "\x80z" the character is complete only
    // in the third call.
    std::string out, pending;
    // Only the last piece is passed as final. Until then a cut-off sequence may still be
    // completed; at the final call it becomes a replacement, as in "ok\xE2\x82".
    for (std::size_t i = 0; i < pieces.size(); ++i) appendValidUtf8(out, pending, pieces[i], i + 1 == pieces.size());
    return out;
}

}  // namespace

TEST(OutputText, EveryIllFormedPartBecomesOneReplacementAndSplitSequencesSurviveTheRead) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::string expected;
    };
    // The number of replacements depends on how far a sequence was valid. E2 82 is a good
    // beginning of a three-byte character, so when 'x' breaks it off the two bytes give one
    // replacement. In E0 80 AF the 80 may not follow E0, so no byte joins another and three
    // replacements come out. The same holds for the surrogate and for the value past U+10FFFF.
    const Case cases[] = {
        {"ASCII", {"plain text\n"}, "plain text\n"},
        {"valid of every length",
         {"\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
         "\x41\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a sequence split over three reads", {"a\xF0\x9F", "\x98", "\x80z"}, "a\xF0\x9F\x98\x80z"},
        {"a Latin-1 byte", {"caf\xE9!"}, "caf" + kBad + "!"},
        {"a lone continuation byte",
         {"a\x80"
          "b"},
         "a" + kBad + "b"},
        {"bytes that start nothing", {"\xFF\xFE\xC0\xC1\xF5"}, kBad + kBad + kBad + kBad + kBad},
        {"an overlong form", {"\xE0\x80\xAF"}, kBad + kBad + kBad},
        {"a surrogate", {"\xED\xA0\x80"}, kBad + kBad + kBad},
        {"past U+10FFFF", {"\xF4\x90\x80\x80"}, kBad + kBad + kBad + kBad},
        {"a sequence broken off by ASCII", {"\xE2\x82x"}, kBad + "x"},
        {"a sequence cut off at the very end", {"ok\xE2\x82"}, "ok" + kBad},
        {"cut off at the end of a read, broken in the next", {"\xE2", "\x82x"}, kBad + "x"},
        {"nothing at all", {""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(repaired(c.pieces), c.expected) << c.what;
}

TEST(OutputText, ACutLeavesWholeLinesOrWholeCharacters) {
    struct Case {
        std::string text;
        // Both fields are byte offsets: `from` is the earliest place wanted for the cut, `cut` the
        // place returned.
        std::size_t from;
        std::size_t cut;
    };
    const std::string longLine(kLineSearch + 10, 'x');
    // A line end found at or after `from` puts the cut just behind it, even when `from` is already
    // a line start: 4 gives 8 in "one\ntwo\nthree\n". Without a line end in reach the cut stays at
    // `from`, moved forward out of a character (1 becomes 2), and an offset past the end becomes
    // the length (9 becomes 5).
    const Case cases[] = {
        {"one\ntwo\nthree\n", 0, 4},
        {"one\ntwo\nthree\n", 4, 8},
        {"one\ntwo\nthree\n", 5, 8},
        {"no line end", 3, 3},
        {"\xC3\xA9\xC3\xA9", 1, 2},   // not inside a character
        {longLine + "\nnext", 0, 0},  // a line end too far away: at the character
        {"short", 9, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineCutPoint(c.text, c.from), c.cut) << c.text.substr(0, 20) << " from " << c.from;
}

TEST(OutputText, LongLinesAreBrokenAtTheLimitAndCharactersStayWhole) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        // Counted in bytes, without the line end: "abc" and a two-byte character make 5, one too
        // many for a limit of 4.
        std::size_t limit;
        std::string expected;
    };
    // With limit 6, "ab cdef gh" first offers "ab cde"; the last blank in it ends the line, and
    // the blank stays there. Then "cdef g" breaks after its blank and "gh" remains. When no blank
    // fits, the break falls at the limit itself.
    const Case cases[] = {
        {"short lines pass", {"ab\ncd\n"}, 4, "ab\ncd\n"},
        {"a line of exactly the limit", {"abcd\nef"}, 4, "abcd\nef"},
        {"a long line, in one piece", {"abcdefghij"}, 4, "abcd\nefgh\nij"},
        {"a long line over several pieces", {"ab", "cde", "fghij", "\nk"}, 4, "abcd\nefgh\nij\nk"},
        {"a line end right at the limit adds no empty line", {"abcd", "\nx"}, 4, "abcd\nx"},
        {"a character is not cut: it goes to the next line",
         {"abc\xC3\xA9"
          "d"},
         4,
         "abc\n\xC3\xA9"
         "d"},
        {"a character wider than what is left of a line",
         {"a\xF0\x9F\x98\x80"
          "b"},
         4,
         "a\n\xF0\x9F\x98\x80\nb"},
        {"a limit below one character still moves on",
         {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
         2,
         "\xF0\x9F\x98\x80\n\xF0\x9F\x98\x80"},
        {"after the last blank that fits", {"ab cdef gh"}, 6, "ab \ncdef \ngh"},
        {"a tab is a blank", {"ab\tcdef"}, 4, "ab\t\ncdef"},
        {"a blank of an earlier piece is not gone back to", {"ab ", "cdefg"}, 4, "ab c\ndefg"},
        {"a blank right after the limit: the word after it stays whole", {"abcd efgh"}, 4, "abcd\n \nefgh"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Bytes already in the unfinished output line, kept between pieces. After "abcd" it stands
        // at 4 with no break written yet, so a following "\n" ends that line and adds no empty
        // one.
        std::size_t lineLength = 0;
        for (const std::string& piece : c.pieces) appendBrokenLines(out, lineLength, piece, c.limit);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(OutputText, ControlCharactersAreShownAsEscapesAndAReturnEndsALine) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::string expected;
    };
    // A NUL needs the string built with an explicit length, as a plain literal would end at it. C2
    // 85 is the C1 control U+0085 and is escaped by its code point, while C2 A0 lies just past
    // that range and stays.
    const Case cases[] = {
        {"tabs and line ends stay", {"a\tb\nc"}, "a\tb\nc"},
        {"a NUL", {std::string("a\0b", 3)}, "a\\x00b"},
        {"the escape of a colour", {"\x1B[31mred"}, "\\x1b[31mred"},
        {"DEL and a C1 control", {"\x7F\xC2\x85\xC2\xA0"}, "\\x7f\\u0085\xC2\xA0"},
        {"CR LF is one line end", {"a\r\nb"}, "a\nb"},
        {"a lone CR ends a line", {"50%\r60%\r"}, "50%\n60%\n"},
        {"CR and LF in two pieces", {"a\r", "\nb"}, "a\nb"},
        {"CR, then text", {"a\r", "b\n"}, "a\nb\n"},
        {"two line ends after a CR: one is kept", {"a\r\n\nb"}, "a\n\nb"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Remembers a CR across pieces. The CR itself already gives "\n", so an LF coming directly
        // after it is dropped, but only one: "a\r\n\nb" keeps its second line end.
        bool afterReturn = false;
        for (const std::string& piece : c.pieces) appendVisibleControls(out, afterReturn, piece);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}
