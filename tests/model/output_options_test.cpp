// The output format catalogue, choosing a format and building its fragment.
#include "fresh_model.h"
#include "list_prefix.h"

#include "resources/string_table.h"

#include <set>
#include <string>

using namespace model;
using model_test::firstEntryWithPrefix;
using model_test::FreshModel;

namespace {

// Checks the catalogue of output formats against the string table, then drives selection,
// clearing, building and reset through the global outputOptions. Selecting a format fills the
// parameter fields and returns a help context, but leaves formatEntry alone, so the tests store
// that entry themselves before a build. Building reads the entry, the parameter and the quality,
// and writes the fragment and the palette-only flag. A cleared parameter means an empty entry, the
// label "Parameter", and zero for both list ids and the quality.
void expectParameterCleared() {
    EXPECT_TRUE(outputOptions.parameterEntry.empty());
    EXPECT_EQ(outputOptions.parameterLabel.view(), "Parameter");
    EXPECT_EQ(outputOptions.parameterFirstId, 0);
    EXPECT_EQ(outputOptions.parameterLastId, 0);
    EXPECT_EQ(outputOptions.jpegQuality, 0);
}

// A format's id is at once its position in the catalogue plus one and the id of its list entry in
// the string table, so a row inserted in the middle shifts every later one.
TEST(OutputCatalogue, RowsMatchTheFormatList) {
    const auto formats = outputFormats();
    ASSERT_EQ(formats.size(), 62u);
    std::set<std::string> switches;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const OutputFormat& f = formats[i];
        SCOPED_TRACE(f.id);
        EXPECT_EQ(f.id, static_cast<int>(i) + 1);  // id order, no gap
        const std::string_view entry = res::stringTableText(f.id);
        // Stops the test before entry[3] could read past a short text. Five bytes are the three of
        // the switch, a blank and at least one of the name.
        ASSERT_GE(entry.size(), 5u);
        EXPECT_EQ(entry.substr(0, 3), f.switchText);
        EXPECT_EQ(entry[3], ' ');
        EXPECT_TRUE(entry.starts_with(" -") || entry.starts_with("--"));
        // insert reports false in second when the text is already in the set. All three characters
        // are compared, so " -j" and "--j" count as two switches.
        EXPECT_TRUE(switches.insert(f.switchText).second) << "switch used twice: " << f.switchText;
    }
}

TEST(OutputCatalogue, HelpContextIsThousandPlusIdWithTiffAndTargaSwapped) {
    for (const OutputFormat& f : outputFormats()) {
        // Id 31 gives 1031, for example, while 53 gives 1054 and 54 gives 1053.
        const int expected = f.id == 53 ? 1054 : f.id == 54 ? 1053 : 1000 + f.id;
        EXPECT_EQ(f.helpContext, expected) << res::stringTableText(f.id);
    }
    // Ties the two exceptions to their formats: if the list entries changed places, the numbers
    // above would belong to the wrong names.
    EXPECT_STREQ(res::stringTableText(53), " -t TIFF");
    EXPECT_STREQ(res::stringTableText(54), " -a Targa");
}

TEST(OutputCatalogue, ParameterListsLieInTheirRangeAndDefaultsSelectAnEntry) {
    const std::set<std::string_view> labels = {"Compression Type", "Type",   "Output type", "Goes type",
                                               "Version",          "Coding", "MacBinary"};
    int withList = 0;
    for (const OutputFormat& f : outputFormats()) {
        SCOPED_TRACE(res::stringTableText(f.id));
        if (f.firstParameterId == 0) {
            EXPECT_EQ(f.lastParameterId, 0);
            EXPECT_EQ(f.label, nullptr);
            EXPECT_EQ(f.defaultParameter, nullptr);
            EXPECT_EQ(f.defaultQuality, 0);
            // A format without a list has null texts, which the checks below must not turn into
            // string views.
            continue;
        }
        ++withList;
        // Ids 1 to 62 are the formats themselves, so the parameter lists can start at 63 at the
        // earliest.
        EXPECT_GE(f.firstParameterId, 63);
        EXPECT_LE(f.lastParameterId, 194);
        EXPECT_LE(f.firstParameterId, f.lastParameterId);
        // Has to be fatal: the lookup in labels builds a string_view from this pointer, which is
        // undefined for null.
        ASSERT_NE(f.label, nullptr);
        EXPECT_TRUE(labels.contains(f.label)) << f.label;
        ASSERT_NE(f.defaultParameter, nullptr);
        // The default is only a prefix, and it has to find an entry within the format's own list;
        // 0 is the helper's answer for no match.
        EXPECT_NE(firstEntryWithPrefix({f.firstParameterId, f.lastParameterId}, f.defaultParameter), 0)
            << "default prefix selects nothing: \"" << f.defaultParameter << '"';
        EXPECT_EQ(f.defaultQuality, f.id == 31 ? 32 : 0);
    }
    // A row that lost its list and had all its parameter fields emptied would pass the first
    // branch above; only this count would show it.
    EXPECT_EQ(withList, 25);
}

// Every row is found again from the entry the dialog stores (its first seven
// characters): the family of the switch and its letter both count.
TEST_F(FreshModel, SelectingEachFormatAppliesItsRow) {
    for (const OutputFormat& f : outputFormats()) {
        // " -t TIFF", for example, is passed on as " -t TIF".
        const std::string entry = std::string(res::stringTableText(f.id)).substr(0, 7);
        SCOPED_TRACE(entry);
        outputOptions.parameterEntry = "xyz";  // leftovers of an earlier choice
        outputOptions.jpegQuality = 77;
        const auto help = selectOutputFormat(entry);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(help.has_value());
        EXPECT_EQ(*help, f.helpContext);
        if (f.firstParameterId == 0) {
            expectParameterCleared();
        } else {
            EXPECT_EQ(outputOptions.parameterEntry.view(), f.defaultParameter);
            EXPECT_EQ(outputOptions.parameterLabel.view(), f.label);
            EXPECT_EQ(outputOptions.parameterFirstId, f.firstParameterId);
            EXPECT_EQ(outputOptions.parameterLastId, f.lastParameterId);
            EXPECT_EQ(outputOptions.jpegQuality, f.defaultQuality);
        }
    }
}

// The expected values are written out here, whereas the test above takes them from the catalogue
// and so would follow a wrong row. The pairs " -j" and "--j", " -t" and "--t", " -a" and " -A"
// show that family and letter case both matter.
TEST_F(FreshModel, SelectingFormatsByExample) {
    struct Case {
        const char* entry;
        uint16_t help;
        const char* parameter;
        const char* label;
        int first, last;
        uint16_t quality;
    };
    const Case cases[] = {
        {" -j JPE", 1031, " d", "Coding", 135, 136, 32},
        {"--j NVX", 1024, "", "Parameter", 0, 0, 0},  // same letter, other family
        {" -m Mac", 1033, "0", "MacBinary", 137, 138, 0},
        {"--t Mac", 1034, "0", "MacBinary", 137, 138, 0},
        {" -t TIF", 1054, "1", "Compression Type", 176, 187, 0},
        {" -a Tar", 1053, "0", "Output type", 188, 191, 0},
        {" -A PCP", 1038, "18", "Type", 141, 164, 0},
        {"--r HP ", 1022, "2", "Type", 123, 132, 0},
        {" -L Mul", 1036, "", "Parameter", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(selectOutputFormat(c.entry), std::optional<uint16_t>(c.help));
        EXPECT_EQ(outputOptions.parameterEntry.view(), c.parameter);
        EXPECT_EQ(outputOptions.parameterLabel.view(), c.label);
        EXPECT_EQ(outputOptions.parameterFirstId, c.first);
        EXPECT_EQ(outputOptions.parameterLastId, c.last);
        EXPECT_EQ(outputOptions.jpegQuality, c.quality);
    }
}

TEST_F(FreshModel, JpegQualityNeverLeaksIntoAnotherFormat) {
    selectOutputFormat(" -j JPE");
    ASSERT_EQ(outputOptions.jpegQuality, 32);
    selectOutputFormat(" -g GIF");
    EXPECT_EQ(outputOptions.jpegQuality, 0);
    // JPEG is chosen again so that there is a quality of 32 to be cleared by the second format
    // too.
    selectOutputFormat(" -j JPE");
    selectOutputFormat("--a Aut");
    EXPECT_EQ(outputOptions.jpegQuality, 0);
}

TEST_F(FreshModel, UnknownFormatClearsTheParameterAndGivesNoHelpContext) {
    // An unused letter in each family, a text too short to hold a switch, and no text at all.
    for (const char* entry : {"--z Foo", " -z Foo", "xx", ""}) {
        SCOPED_TRACE(entry);
        outputOptions.formatEntry = " -j JPE";
        outputOptions.paletteOnlyFlag = 1;
        outputOptions.outputFragment = " -j32";
        // Fills the parameter fields first, so that the failed selection has something to clear.
        selectOutputFormat(" -j JPE");
        EXPECT_EQ(selectOutputFormat(entry), std::nullopt);
        expectParameterCleared();
        // The chosen format and the last build stay as they were.
        EXPECT_EQ(outputOptions.formatEntry.view(), " -j JPE");
        EXPECT_EQ(outputOptions.paletteOnlyFlag, 1);
        EXPECT_EQ(outputOptions.outputFragment.view(), " -j32");
    }
}

TEST_F(FreshModel, ClearOutputParameterKeepsFormatFlagAndFragment) {
    outputOptions.formatEntry = " -e Enc";
    outputOptions.paletteOnlyFlag = 1;
    outputOptions.outputFragment = " -e100";
    // The parameter comes from JPEG while the stored format stays " -e Enc", which shows that
    // neither selecting nor clearing touches the format, the flag or the fragment.
    selectOutputFormat(" -j JPE");
    clearOutputParameter();
    expectParameterCleared();
    EXPECT_EQ(outputOptions.formatEntry.view(), " -e Enc");
    EXPECT_EQ(outputOptions.paletteOnlyFlag, 1);
    EXPECT_EQ(outputOptions.outputFragment.view(), " -e100");
}

TEST_F(FreshModel, TakesJpegQualityOnlyForJpegJfif) {
    // The near misses share the letter with JPEG but differ in family or in case.
    const std::pair<const char*, bool> cases[] = {
        {" -j JPE", true}, {"--j NVX", false}, {" -J xxx", false}, {"", false}, {" -g GIF", false}};
    for (const auto& [entry, takes] : cases) {
        outputOptions.formatEntry = entry;
        EXPECT_EQ(takesJpegQuality(), takes) << entry;
    }
}

TEST_F(FreshModel, BuildsTheFragment) {
    struct Case {
        const char* format;
        const char* parameter;
        uint16_t quality;
        const char* fragment;
        uint16_t paletteOnly;
    };
    // In these rows the switch is followed by the parameter up to its first blank: "18 " gives "
    // -A18" and "1 R" gives "--A1". For JPEG the quality comes after that, so "h o" with 75 gives
    // " -jh75", while " de" starts with a blank and adds nothing, leaving " -j32".
    const Case cases[] = {
        {" -B Bin", "", 0, " -B", 0},
        {"--A ADE", "1 R", 0, "--A1", 0},
        {" -e Enc", "100", 0, " -e100", 0},
        {" -e Enc", "21 ", 0, " -e21", 0},
        {" -j JPE", " de", 32, " -j32", 0},
        {" -j JPE", "h o", 75, " -jh75", 0},
        {" -j JPE", " de", 100, " -j100", 0},
        {" -A PCP", "18 ", 0, " -A18", 0},
        {" -A PCP", "0  ", 0, " -A0", 0},
        {" -M Alp", "0 N", 0, " -M0", 0},
        {" -L Mul", "", 0, "", 1},
        {" -L Mul", "1 R", 32, "", 1},  // the palette empties whatever was set
        {"", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + "|" + c.parameter);
        outputOptions.formatEntry = c.format;
        outputOptions.parameterEntry = c.parameter;
        outputOptions.jpegQuality = c.quality;
        outputOptions.paletteOnlyFlag = 1 - c.paletteOnly;  // the build must set it either way
        buildOutputFragment();
        EXPECT_EQ(outputOptions.outputFragment.view(), c.fragment);
        EXPECT_EQ(outputOptions.paletteOnlyFlag, c.paletteOnly);
        buildOutputFragment();  // nothing accumulates
        EXPECT_EQ(outputOptions.outputFragment.view(), c.fragment);
    }
}

TEST_F(FreshModel, ResetGivesTheStartValues) {
    selectOutputFormat(" -j JPE");
    // Building with this format is what raises the palette-only flag. It also empties the
    // fragment, so the format and the fragment are filled again afterwards, and the reset then
    // finds every field it must clear in use.
    outputOptions.formatEntry = " -L Mul";
    buildOutputFragment();
    outputOptions.formatEntry = " -j JPE";
    outputOptions.outputFragment = " -j32";
    resetOutputOptions();
    EXPECT_TRUE(outputOptions.formatEntry.empty());
    expectParameterCleared();
    EXPECT_EQ(outputOptions.paletteOnlyFlag, 0);
    EXPECT_TRUE(outputOptions.outputFragment.empty());
}

}  // namespace
