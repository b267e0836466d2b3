// The help file's page of each output format tells, before Execute, what the
// bundled converter does not write, with the reason and the nearest format
// it writes, in the very words of the format's row.
#include "converter/command/catalogue.h"
#include "converter/formats/formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// The help file's topics by number: the text after each "[N] Title" line.
std::map<int, std::string> helpTopics() {
    // The path is joined from the macro and the literal at compile time. If the file can't be
    // opened, the loop reads nothing and the map stays empty, so the test stops at its first topic
    // lookup.
    std::ifstream in(VIVIRO_SOURCE_DIR "/help/kv.hlp");
    std::map<int, std::string> topics;
    // Lines before the first heading belong to no topic and are dropped.
    int current = -1;
    for (std::string line; std::getline(in, line);) {
        // The space after the bracket keeps a line that merely starts with a link, "[Name](#12)",
        // from counting as a heading by that bracket. For "[12] Title", stoi gets "12] Title" and
        // stops at 12; with no number there it would throw.
        if (line.size() > 2 && line[0] == '[' && line.find("] ") != std::string::npos) {
            current = std::stoi(line.substr(1));
            continue;
        }
        // Line breaks are kept, so a sentence the test looks for must stand on one line of the
        // help file.
        if (current >= 0) topics[current] += line + "\n";
    }
    return topics;
}

// Finds the format from a switch as typed, ignoring any code after it: "-w4" is looked up as "
// -w", "--W4" as "--W". The line must not be empty, or substr throws.
const model::OutputFormat* formatOfLine(const std::string& line) {
    const bool twoDash = line.starts_with("--");
    return kalvine::findFormat((twoDash ? "--" : " -") + line.substr(twoDash ? 2 : 1, 1));
}

// The entry's description without its leading code, the spaces after it and one closing asterisk;
// empty when the format has no such code.
std::string entryText(const model::OutputFormat& format, const std::string& code) {
    for (const kalvine::ParameterEntry& e : kalvine::parameterEntries(format))
        if (e.code == code) {
            std::string text(e.text.substr(e.code.size()));
            while (!text.empty() && text.front() == ' ') text.erase(0, 1);
            if (!text.empty() && text.back() == '*') text.pop_back();
            return text;
        }
    return {};
}

// What the page says of a format that is not written, or of a code that is not.
std::string notWrittenLine(const model::OutputFormat& f) {
    // An empty code asks about the format as a whole.
    const std::string nearest = kalvine::nearestWrittenOf(f, "");
    // Dereferenced below without a check, so the test asserts beforehand that the nearest switch
    // leads to a format.
    const model::OutputFormat* to = formatOfLine(nearest);
    return "The bundled converter does not write this format: " + kalvine::refusalOf(f, "") +
           ". The nearest format it writes is [" + std::string(kalvine::formatName(*to)) + "](#" +
           std::to_string(to->helpContext) + ") (`" + nearest + "`).";
}

std::string codeNotWrittenLine(const model::OutputFormat& f, const std::string& code) {
    const std::string sw = std::string(kalvine::formatSwitch(f)) + code;
    return "The bundled converter does not write `" + sw + "` (" + entryText(f, code) +
           "): " + kalvine::refusalOf(f, code) + ". The nearest it writes is `" + kalvine::nearestWrittenOf(f, code) +
           "`.";
}

TEST(FormatsHelp, EachFormatsPageTellsWhatIsNotWrittenWhyAndWhatIsNearest) {
    const std::map<int, std::string> topics = helpTopics();
    for (const model::OutputFormat& f : model::outputFormats()) {
        if (std::string_view(f.switchText) == " -L") continue;  // the input's palette
        // ASSERT ends the whole test here, since at() below would throw on a missing topic.
        ASSERT_TRUE(topics.count(f.helpContext)) << f.switchText;
        const std::string& page = topics.at(f.helpContext);
        if (!kalvine::formatWritten(f)) {
            const std::string nearest = kalvine::nearestWrittenOf(f, "");
            ASSERT_FALSE(nearest.empty()) << kalvine::formatName(f) << ": no nearest format";
            ASSERT_NE(formatOfLine(nearest), nullptr) << nearest;
            // "-L" is accepted whatever formatWritten says of it.
            EXPECT_TRUE(kalvine::formatWritten(*formatOfLine(nearest)) || nearest == "-L") << nearest;
            EXPECT_NE(page.find(notWrittenLine(f)), std::string::npos) << "[" << f.helpContext << "] should say:\n"
                                                                       << notWrittenLine(f);
            // One sentence covers the whole format, so its codes are not checked singly.
            continue;
        }
        // Catches a refusal left on the page after the format became written. The sentences about
        // single codes don't match, as they name a switch in place of "this format".
        EXPECT_EQ(page.find("does not write this format"), std::string::npos) << f.switchText;
        for (const kalvine::ParameterEntry& e : kalvine::parameterEntries(f)) {
            if (kalvine::parameterWritten(f, e.code)) continue;
            const std::string nearest = kalvine::nearestWrittenOf(f, e.code);
            ASSERT_FALSE(nearest.empty()) << kalvine::formatName(f) << " " << e.code << ": no nearest";
            EXPECT_NE(page.find(codeNotWrittenLine(f, e.code)), std::string::npos)
                << "[" << f.helpContext << "] should say:\n"
                << codeNotWrittenLine(f, e.code);
        }
    }
}

}  // namespace
