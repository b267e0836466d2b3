// Composing the converter's command line and clearing the whole model.
#include "base/command_line.h"
#include "fresh_model.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace model;
using model_test::FreshModel;

namespace {

// Records what the main dialog would be shown, in order.
class RecordingView : public CommandView {
public:
    // Both methods append to this one list with a prefix of their own, so a test can check the
    // order of calls across the two and not just their contents.
    std::vector<std::string> events;
    void showCommandLine(std::string_view line) override { events.push_back("line:" + std::string(line)); }
    // The bars keep the three texts apart even when they are empty: a cleared model gives
    // fields:|| here.
    void showTextFields(std::string_view input, std::string_view output, std::string_view additional) override {
        events.push_back("fields:" + std::string(input) + "|" + std::string(output) + "|" + std::string(additional));
    }
};

// One row of parts and the line they must give. The fragments are ready-made texts, so these rows
// test the composer apart from the group builders.
struct ComposeCase {
    const char* name;
    const char* converterPath;
    // A name with a blank is quoted by the composer, but one that already carries quotes is passed
    // on unchanged.
    const char* input;
    const char* output;
    // Fragments normally bring their own leading blank. One that starts with a dash instead, such
    // as --A, has a blank put before it so that it does not run into the name.
    const char* outputFragment;
    const char* generalFragment;
    const char* colourFragment;
    const char* scalingFragment;
    const char* viewingFragment;
    // Comes without a leading blank, and the composer adds one: -h gives KALVINE.EXE -h. When it
    // is empty, no trailing blank is left.
    const char* additional;
    // Puts -- before the input name, and still writes it when that name is empty.
    uint16_t wildcardFlag;
    // Puts -L after the input name and before the output name. With no output name it still comes
    // ahead of the fragments, as in IN.GIF -L -o -b.
    uint16_t paletteOnlyFlag;
    const char* expected;
};

// Rows are filled by position: the row name, nine texts, the two flags, then the expected line.
// Blanks inside the fragments are kept exactly, so " -=1 " followed by " -b" leaves two blanks
// between them, and a composer that tidied blanks would fail.
const ComposeCase kComposeCases[] = {
    {"start", "KALVINE.EXE", "", "", "", "", "", "", "", "", 0, 0, "KALVINE.EXE"},
    {"one_dash_switch", R"(D:\KV\KALVINE.EXE)", "IN.GIF", "OUT.BMP", " -w", " -o", "", "", "", "", 0, 0,
     R"(D:\KV\KALVINE.EXE IN.GIF OUT.BMP -w -o)"},
    {"two_dash_switch_gets_a_blank", R"(D:\KV\KALVINE.EXE)", "IN.GIF", "OUT.BMP", "--A", " -o", "", "", "", "", 0, 0,
     R"(D:\KV\KALVINE.EXE IN.GIF OUT.BMP --A -o)"},
    {"two_dash_switch_without_output_name", "KALVINE.EXE", "IN.GIF", "", "--A1", "", "", "", "", "", 0, 0,
     "KALVINE.EXE IN.GIF --A1"},
    {"wildcard_before_input", R"(D:\KV\KALVINE.EXE)", "*.GIF", "OUT.BMP", "", "", "", "", "", "", 1, 0,
     R"(D:\KV\KALVINE.EXE -- *.GIF OUT.BMP)"},
    {"wildcard_without_input", "KALVINE.EXE", "", "", "", "", "", "", "", "", 1, 0, "KALVINE.EXE --"},
    {"palette_between_names", R"(D:\KV\KALVINE.EXE)", "IN.GIF", "OUT.BMP", "", " -o", "", "", "", "", 0, 1,
     R"(D:\KV\KALVINE.EXE IN.GIF -L OUT.BMP -o)"},
    {"palette_without_output_name", R"(D:\KV\KALVINE.EXE)", "IN.GIF", "", "", " -o", " -b", "", "", "", 0, 1,
     R"(D:\KV\KALVINE.EXE IN.GIF -L -o -b)"},
    {"empty_input_no_double_blank", R"(D:\KV\KALVINE.EXE)", "", "OUT.BMP", " -w", "", "", "", "", "", 0, 0,
     R"(D:\KV\KALVINE.EXE OUT.BMP -w)"},
    {"additional_options_last", "KALVINE.EXE", "A.GIF", "B.BMP", " -w", "", "", "", "", "-x -Q", 0, 0,
     "KALVINE.EXE A.GIF B.BMP -w -x -Q"},
    {"additional_options_alone", "KALVINE.EXE", "", "", "", "", "", "", "", "-h", 0, 0, "KALVINE.EXE -h"},
    {"groups_in_fixed_order", "KALVINE.EXE", "A.GIF", "B.BMP", " -j32", " -o", " -b -N", " -+", " -v640", "-q", 1, 0,
     "KALVINE.EXE -- A.GIF B.BMP -j32 -o -b -N -+ -v640 -q"},
    // A name with a blank stays one name when Execute splits the line; one
    // the user quoted goes as typed.
    {"names_with_blanks_quoted", "/opt/my kv/kalvine", "MY FILE.GIF", "OUT FILE.BMP", "", "", "", "", "", "", 0, 0,
     R"("/opt/my kv/kalvine" "MY FILE.GIF" "OUT FILE.BMP")"},
    {"names_quoted_by_the_user_as_typed", "KALVINE.EXE", R"("MY FILE.GIF")", R"(OUT" "FILE.BMP)", "", "", "", "", "",
     R"(-f "MY PAL.PAL")", 0, 0, R"(KALVINE.EXE "MY FILE.GIF" OUT" "FILE.BMP -f "MY PAL.PAL")"},
    {"palette_selection_keeps_its_blanks", "KALVINE.EXE", "A", "B", "", "", " -z0  2", "", "", "", 0, 0,
     "KALVINE.EXE A B -z0  2"},
    {"one_digit_input_type_keeps_its_blank", "KALVINE.EXE", "A", "B", " -w", " -=1 ", " -b", "", "", "", 0, 0,
     "KALVINE.EXE A B -w -=1  -b"},
};

// Lets GoogleTest name the row in a failure message; it is found through the type's namespace, so
// the two must stay together.
void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.name; }

class ComposeTable : public FreshModel, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeTable, ComposesAndShowsTheLine) {
    const ComposeCase& c = GetParam();
    RecordingView view;
    // The model is handed the address of a local object, so the view has to be registered before
    // composing and stay alive during each call that may show something.
    setCommandView(&view);
    commandRecord.converterPath = c.converterPath;
    commandRecord.inputFileName = c.input;
    commandRecord.outputFileName = c.output;
    commandRecord.additionalOptions = c.additional;
    outputOptions.outputFragment = c.outputFragment;
    generalOptions.generalFragment = c.generalFragment;
    colourOptions.colourFragment = c.colourFragment;
    scalingOptions.scalingFragment = c.scalingFragment;
    viewingOptions.viewingFragment = c.viewingFragment;
    // The flags are set directly here because no builder runs in this test.
    generalOptions.wildcardFlag = c.wildcardFlag;
    outputOptions.paletteOnlyFlag = c.paletteOnlyFlag;

    composeCommandLine();
    EXPECT_EQ(commandRecord.commandLine.view(), c.expected);
    // One composition shows the line exactly once and leaves the text fields alone. This is
    // checked before the second composition, whose events are not looked at.
    EXPECT_EQ(view.events, std::vector<std::string>{"line:" + std::string(c.expected)});

    // Composing again gives the same line: nothing accumulates.
    composeCommandLine();
    EXPECT_EQ(commandRecord.commandLine.view(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Composer, ComposeTable, ::testing::ValuesIn(kComposeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshModel, ComposesWithoutAViewAndFromTheBuiltGroups) {
    commandRecord.inputFileName = "IN.GIF";
    commandRecord.outputFileName = "OUT.BMP";
    // Only the leading code of each list entry reaches the line: "--A ADE" and "1 R" join to --A1.
    outputOptions.formatEntry = "--A ADE";
    outputOptions.parameterEntry = "1 R";
    buildOutputFragment();
    // Only the option is set, not wildcardFlag, so the -- in the expected line depends on
    // buildGeneralFragment having run before the composition.
    generalOptions.wildcard = 1;
    generalOptions.overwrite = 1;
    buildGeneralFragment();
    viewingOptions.viewMode = 1130;
    // The trailing x is not part of the number written: view mode 1130 with this entry gives
    // -v640.
    viewingOptions.resolutionEntry = "640x";
    buildViewingFragment();

    composeCommandLine();  // no view: nothing shown, nothing fails
    EXPECT_EQ(commandRecord.commandLine.view(), "KALVINE.EXE -- IN.GIF OUT.BMP --A1 -o -v640");
}

TEST_F(FreshModel, ClearAllEmptiesEverythingAndShowsTheFieldsThenTheLine) {
    RecordingView view;
    setCommandView(&view);
    // Differs from the start value KALVINE.EXE, so the checks below can tell a path that was kept
    // from one that was reset.
    commandRecord.converterPath = R"(D:\KV\KALVINE.EXE)";
    commandRecord.inputFileName = "IN.GIF";
    commandRecord.outputFileName = "OUT.BMP";
    commandRecord.additionalOptions = "-q";
    // This entry adds nothing in the output group's usual place; it shows up as the -L between the
    // two names.
    outputOptions.formatEntry = " -L Mul";
    buildOutputFragment();
    generalOptions.wildcard = 1;
    generalOptions.quiet = 1;
    buildGeneralFragment();
    colourOptions.negate = 1;
    buildColourFragment();
    scalingOptions.flipImage = 1;
    buildScalingFragment();
    viewingOptions.viewMode = 1131;
    buildViewingFragment();
    composeCommandLine();
    // Each group has put a piece into the line: -Q, -N, -^ and -V, besides the -- and -L switches.
    // This makes the empty results after clearAll meaningful.
    ASSERT_EQ(commandRecord.commandLine.view(), R"(D:\KV\KALVINE.EXE -- IN.GIF -L OUT.BMP -Q -N -^ -V -q)");
    // Drops the line event of the composition above, so that only the events of clearAll are
    // compared.
    view.events.clear();

    clearAll();

    // The converter path survives the clearing, and the line shrinks to it alone.
    EXPECT_EQ(commandRecord.commandLine.view(), R"(D:\KV\KALVINE.EXE)");
    EXPECT_EQ(commandRecord.converterPath.view(), R"(D:\KV\KALVINE.EXE)");
    EXPECT_TRUE(commandRecord.inputFileName.empty());
    EXPECT_TRUE(commandRecord.outputFileName.empty());
    EXPECT_TRUE(commandRecord.additionalOptions.empty());
    EXPECT_TRUE(outputOptions.outputFragment.empty());
    EXPECT_TRUE(outputOptions.formatEntry.empty());
    EXPECT_EQ(outputOptions.paletteOnlyFlag, 0);
    EXPECT_TRUE(generalOptions.generalFragment.empty());
    EXPECT_EQ(generalOptions.wildcardFlag, 0);
    EXPECT_EQ(generalOptions.quiet, 0);
    EXPECT_TRUE(colourOptions.colourFragment.empty());
    EXPECT_EQ(colourOptions.negate, 0);
    EXPECT_TRUE(scalingOptions.scalingFragment.empty());
    EXPECT_EQ(scalingOptions.flipImage, 0);
    EXPECT_TRUE(viewingOptions.viewingFragment.empty());
    EXPECT_EQ(viewingOptions.viewMode, 0);
    // The emptied fields are shown first and the new line second, once each; the comparison
    // depends on that order.
    const std::vector<std::string> expected = {"fields:||", R"(line:D:\KV\KALVINE.EXE)"};
    EXPECT_EQ(view.events, expected);

    // What clearAll set is what a composition gives from the cleared model.
    composeCommandLine();
    EXPECT_EQ(commandRecord.commandLine.view(), R"(D:\KV\KALVINE.EXE)");
}

TEST_F(FreshModel, ClearAllWithoutAView) {
    commandRecord.inputFileName = "IN.GIF";
    clearAll();
    // Nothing was composed beforehand, so clearAll itself must have written the line.
    EXPECT_EQ(commandRecord.commandLine.view(), "KALVINE.EXE");
    EXPECT_TRUE(commandRecord.inputFileName.empty());
}

// Execute runs what the dialog shows, so the longest line the parts can form
// must come out whole: every text and fragment full, the names quoted at
// their longest (a blank, then backslashes, each doubled before the closing
// quote), both flags set and a two-dash output switch.
TEST_F(FreshModel, TheLongestPossibleRecordComposesWithoutACut) {
    // A capacity counts one place more than the longest text, hence the minus one. The sizes below
    // come from the field types, so the test grows with the fields.
    auto full = [](char fill, std::size_t capacity) { return std::string(capacity - 1, fill); };
    // One blank and capacity - 2 backslashes fill the field exactly. With a capacity of 6 that is
    // a blank and 4 backslashes; quoting makes it 11 characters: two quotes, the blank and 8
    // backslashes.
    auto name = [](std::size_t capacity) { return " " + std::string(capacity - 2, '\\'); };
    const std::string path = name(decltype(commandRecord.converterPath)::capacity);
    const std::string input = name(decltype(commandRecord.inputFileName)::capacity);
    const std::string output = name(decltype(commandRecord.outputFileName)::capacity);
    const std::string additional = full('a', decltype(commandRecord.additionalOptions)::capacity);
    // The dash takes one place, so the fill is one shorter and the whole is again capacity - 1.
    // Starting with a dash instead of a blank, it makes the composer add a blank, the longest
    // case.
    const std::string outFragment = "-" + full('O', decltype(outputOptions.outputFragment)::capacity - 1);
    const std::string general = full('g', decltype(generalOptions.generalFragment)::capacity);
    const std::string colour = full('c', decltype(colourOptions.colourFragment)::capacity);
    const std::string scaling = full('s', decltype(scalingOptions.scalingFragment)::capacity);
    const std::string viewing = full('v', decltype(viewingOptions.viewingFragment)::capacity);
    commandRecord.converterPath = path;
    commandRecord.inputFileName = input;
    commandRecord.outputFileName = output;
    commandRecord.additionalOptions = additional;
    outputOptions.outputFragment = outFragment;
    generalOptions.generalFragment = general;
    colourOptions.colourFragment = colour;
    scalingOptions.scalingFragment = scaling;
    viewingOptions.viewingFragment = viewing;
    generalOptions.wildcardFlag = 1;
    outputOptions.paletteOnlyFlag = 1;
    // Every part really is at its longest before composing.
    ASSERT_EQ(commandRecord.inputFileName.size(), kTextFieldCapacity - 1);
    ASSERT_EQ(commandRecord.additionalOptions.size(), kTextFieldCapacity - 1);
    ASSERT_EQ(colourOptions.colourFragment.size(), kColourFragmentCapacity - 1);

    composeCommandLine();

    const auto quoted = [](const std::string& n) { return base::quotedArgument(n); };
    // Spells out the fixed order with both flags set. The group fragments are joined without
    // blanks because these fill texts have no leading blank of their own.
    const std::string expected = quoted(path) + " -- " + quoted(input) + " -L " + quoted(output) + " " + outFragment +
                                 general + colour + scaling + viewing + " " + additional;
    EXPECT_EQ(commandRecord.commandLine.view(), expected);
    // Strictly less, since the capacity includes the one place that text cannot use.
    EXPECT_LT(expected.size(), kCommandLineCapacity);
    // And Execute's split gives the names back whole.
    const base::SplitLine split = base::splitCommandLine(commandRecord.commandLine.view());
    // Guards the indexing below. The pieces are path, --, input, -L and output, so the names stand
    // at 0, 2 and 4.
    ASSERT_GE(split.arguments.size(), 5u);
    EXPECT_EQ(split.arguments[0], path);
    EXPECT_EQ(split.arguments[2], input);
    EXPECT_EQ(split.arguments[4], output);
}

}  // namespace
