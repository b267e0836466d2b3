// The help file shipped beside the program: every context the program can ask
// the viewer for has a topic, the contents page reaches every topic, no link
// leads nowhere, and each output format's topic describes that format.
#include "model/output_options.h"
#include "platform/os/help_file.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The contexts the dialogs request: the option dialogs as a whole, their
// controls, the main command dialog (203 is not used) and the output formats.
std::vector<uint32_t> requestableContexts() {
    struct Range {
        uint32_t first, last;
    };
    constexpr Range kRanges[] = {
        {101, 105}, {110, 119}, {130, 137}, {140, 144}, {150, 165}, {200, 202}, {204, 204}, {1001, 1062},
    };
    std::vector<uint32_t> contexts;
    for (const Range& r : kRanges)
        for (uint32_t c = r.first; c <= r.last; ++c) contexts.push_back(c);
    return contexts;
}

// Topic numbers that a body links to with [text](#NUMBER).
std::set<uint32_t> linkTargets(const std::string& body) {
    static const std::regex kLink(R"(\]\(#([0-9]+)\))");
    std::set<uint32_t> targets;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), kLink); it != std::sregex_iterator(); ++it)
        targets.insert(static_cast<uint32_t>(std::stoul((*it)[1].str())));
    return targets;
}

bool hasText(const std::string& s) { return s.find_first_not_of(" \t\r\n") != std::string::npos; }

// A switch or code as the help writes it: in backticks, without the leading blank.
std::string inBackticks(std::string_view code) {
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    return "`" + std::string(code) + "`";
}

// The code a parameter entry puts on the command line: its first three
// characters up to the first blank among them.
std::string parameterCode(std::string_view entry) {
    std::string_view head = entry.substr(0, 3);
    return std::string(head.substr(0, head.find(' ')));
}

class HelpTopics : public ::testing::Test {
protected:
    static void SetUpTestSuite() { help = win::loadHelpFile(VIVIRO_HELP_FILE); }
    void SetUp() override { ASSERT_TRUE(help.has_value()) << "cannot read " << VIVIRO_HELP_FILE; }
    static std::optional<win::HelpFile> help;
};
std::optional<win::HelpFile> HelpTopics::help;

TEST_F(HelpTopics, EveryRequestableContextHasATitledTopicWithABody) {
    for (uint32_t context : requestableContexts()) {
        const win::HelpTopic* topic = help->find(context);
        ASSERT_NE(topic, nullptr) << "no topic " << context;
        EXPECT_TRUE(hasText(topic->title)) << "topic " << context << " has no title";
        EXPECT_TRUE(hasText(topic->body)) << "topic " << context << " has no body";
    }
}

TEST_F(HelpTopics, ContentsLinksEveryOtherTopic) {
    const win::HelpTopic* contents = help->find(0);
    ASSERT_NE(contents, nullptr);
    const std::set<uint32_t> linked = linkTargets(contents->body);
    for (uint32_t context : requestableContexts())
        EXPECT_TRUE(linked.count(context)) << "contents does not link " << context;
    // Topics the program never requests (the converter path) are reached from here only.
    for (const auto& [number, topic] : help->topics)
        if (number != 0) {
            EXPECT_TRUE(linked.count(number)) << "contents does not link " << number;
        }
}

// F1 answers in the main command dialog and the option dialogs only; the
// contents page must not promise it anywhere else, and says where it does
// nothing.
TEST_F(HelpTopics, ContentsSaysWhereF1DoesNothing) {
    const win::HelpTopic* contents = help->find(0);
    ASSERT_NE(contents, nullptr);
    const std::string& body = contents->body;
    EXPECT_EQ(body.find("every dialog"), std::string::npos);
    const std::size_t nothing = body.find("F1 does nothing");
    ASSERT_NE(nothing, std::string::npos);
    const std::string sentence = body.substr(nothing, body.find('.', nothing) - nothing);
    for (const char* where : {"path dialog", "About box", "file dialogs", "message boxes"})
        EXPECT_NE(sentence.find(where), std::string::npos) << where << " in: " << sentence;
}

TEST_F(HelpTopics, EveryLinkLeadsToATopic) {
    for (const auto& [number, topic] : help->topics)
        for (uint32_t target : linkTargets(topic.body))
            EXPECT_NE(help->find(target), nullptr) << "topic " << number << " links to missing " << target;
}

TEST_F(HelpTopics, NoTitleIsUsedTwice) {
    std::map<std::string, uint32_t> seen;
    for (const auto& [number, topic] : help->topics) {
        auto [it, fresh] = seen.emplace(topic.title, number);
        EXPECT_TRUE(fresh) << "title \"" << topic.title << "\" of " << number << " is also " << it->second;
    }
}

// Each format's topic, found by the context the Output dialog makes current
// (TIFF and Targa swapped), is titled with the format's name and names its
// switch and every parameter code of its list.
TEST_F(HelpTopics, EachFormatTopicDescribesItsFormat) {
    for (const model::OutputFormat& format : model::outputFormats()) {
        const win::HelpTopic* topic = help->find(format.helpContext);
        ASSERT_NE(topic, nullptr) << "no topic " << format.helpContext;
        const std::string_view entry = res::stringTableText(format.id);
        EXPECT_EQ(topic->title, entry.substr(4)) << "topic " << format.helpContext;
        EXPECT_NE(topic->body.find(inBackticks(format.switchText)), std::string::npos)
            << "topic " << format.helpContext << " does not name " << format.switchText;
        for (int id = format.firstParameterId; format.firstParameterId != 0 && id <= format.lastParameterId; ++id) {
            const std::string code = parameterCode(res::stringTableText(id));
            if (code.empty()) continue;  // " default Huffman coding*" writes no code
            EXPECT_NE(topic->body.find(inBackticks(code)), std::string::npos)
                << "topic " << format.helpContext << " lacks code " << code << " of entry " << id;
        }
    }
}

}  // namespace
