// The General group's fragment and wildcard flag.
#include "fresh_model.h"
#include "list_prefix.h"

#include <ostream>
#include <string>

using namespace model;
using model_test::firstEntryWithPrefix;
using model_test::FreshModel;

namespace {

// Runs the General fragment builder over a table of option records and compares the text and the
// wildcard flag it leaves in the global generalOptions. The parameterised test copies a row's
// record into that global, spoils the two results, builds and compares. Two further tests reuse
// one row of the table for the longest text and for the reset, and the last one checks the stored
// codes against the string table.
struct GeneralCase {
    const char* name;
    GeneralOptions options;
    const char* fragment;
    uint16_t wildcardFlag;
};

// Starts from a default record, so a row spells out only the fields that differ from it. The
// parameter is a plain function pointer, so the lambdas in the table cannot capture anything.
GeneralOptions with(void (*set)(GeneralOptions&)) {
    GeneralOptions g;
    set(g);
    return g;
}

// Two tests below take kCases[2] by index, so everything_on has to stay third.
const GeneralCase kCases[] = {
    {"nothing_on", GeneralOptions{}, "", 0},
    {"overwrite_and_quiet", with([](GeneralOptions& g) { g.overwrite = g.quiet = 1; }), " -o -Q", 0},
    {"everything_on", with([](GeneralOptions& g) {
         // The wildcard switch adds no text of its own; it shows only as the flag value 1 at the
         // end of this row.
         g.conserveMemory = g.displayImageStats = g.keepOutputName = g.programInformation = 1;
         g.overwrite = g.quiet = g.warnings = g.wildcard = g.converterHelp = g.overrideInputType = 1;
         g.helpTopic = "3";
         // The code is two characters wide, and its blank is expected in the fragment, which
         // therefore ends in a space.
         g.inputType = "1 ";
     }),
     " -$ -x -. -? -o -Q --W -h3 -=1 ", 1},
    {"help_without_topic", with([](GeneralOptions& g) { g.converterHelp = 1; }), " -h", 0},
    {"input_type_two_digits", with([](GeneralOptions& g) {
         g.overrideInputType = 1;
         g.inputType = "24";
     }),
     " -=24", 0},
    {"input_type_without_code", with([](GeneralOptions& g) { g.overrideInputType = 1; }), " -=", 0},
    {"wildcard_alone", with([](GeneralOptions& g) { g.wildcard = 1; }), "", 1},
    {"codes_ignored_when_off", with([](GeneralOptions& g) {
         g.helpTopic = "5";
         g.inputType = "33";
     }),
     "", 0},
    {"each_switch_in_its_place", with([](GeneralOptions& g) {
         g.warnings = g.conserveMemory = g.converterHelp = 1;
         g.helpTopic = "0";
     }),
     " -$ --W -h0", 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GeneralCase.
void PrintTo(const GeneralCase& c, std::ostream* os) { *os << c.name; }

class GeneralTable : public FreshModel, public ::testing::WithParamInterface<GeneralCase> {};

TEST_P(GeneralTable, BuildsFragmentAndWildcardFlag) {
    const GeneralCase& c = GetParam();
    generalOptions = c.options;
    // Text from an earlier build must be replaced, not added to, even when the new fragment is
    // empty.
    generalOptions.generalFragment = " stale";
    generalOptions.wildcardFlag = 1 - c.wildcardFlag;  // the build sets it either way
    buildGeneralFragment();
    EXPECT_EQ(generalOptions.generalFragment.view(), c.fragment);
    EXPECT_EQ(generalOptions.wildcardFlag, c.wildcardFlag);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(General, GeneralTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshModel, TheLongestGeneralFragmentHasThirtyOneCharacters) {
    generalOptions = kCases[2].options;
    buildGeneralFragment();
    // Six three-character switches make 18, " --W" and " -h3" add 4 each, and " -=1 " adds 5: 31.
    EXPECT_EQ(generalOptions.generalFragment.size(), 31u);
    EXPECT_EQ(generalOptions.generalFragment.view().back(), ' ');
}

TEST_F(FreshModel, ResetGeneralGivesTheStartValues) {
    generalOptions = kCases[2].options;
    // The row itself has an empty fragment and a zero flag; building fills both, so that the reset
    // has something to clear.
    buildGeneralFragment();
    resetGeneralOptions();
    const GeneralOptions& g = generalOptions;
    for (uint16_t flag : {g.conserveMemory, g.displayImageStats, g.keepOutputName, g.programInformation, g.overwrite,
                          g.quiet, g.warnings, g.wildcard, g.converterHelp, g.overrideInputType, g.wildcardFlag}) {
        EXPECT_EQ(flag, 0);
    }
    EXPECT_TRUE(g.helpTopic.empty());
    EXPECT_TRUE(g.inputType.empty());
    EXPECT_TRUE(g.generalFragment.empty());
}

// A stored code finds its own entry again: no entry begins with another's code.
TEST(GeneralLists, EveryStoredCodeShowsItsOwnEntry) {
    struct List {
        strings::Run run;
        std::size_t codeLength;
    };
    for (const List list : {List{strings::general::HelpTopics, 1}, List{strings::general::InputTypes, 2}}) {
        for (int id = list.run.first; id <= list.run.last; ++id) {
            const std::string code = std::string(res::stringTableText(id)).substr(0, list.codeLength);
            // The search returns the topmost match, so a code that also began an earlier entry
            // would give a lower id. That is why input types keep two characters: a bare "1" would
            // also match a text starting with "10".
            EXPECT_EQ(firstEntryWithPrefix(list.run, code), id) << '"' << code << '"';
        }
    }
}

}  // namespace
