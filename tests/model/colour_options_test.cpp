// The Colour group: its fragment, gamma texts and dither codes.
#include "fresh_model.h"
#include "list_prefix.h"

#include <ostream>
#include <string>

using namespace model;
using model_test::firstEntryWithPrefix;
using model_test::FreshModel;

namespace {

// Checks how Colour choices become converter switches, and how gamma texts and dither codes are
// read. A table row pairs a set of options with the exact fragment expected; the fixture copies
// the row into the model's shared colourOptions record, calls buildColourFragment and compares
// colourFragment. Other tests write that same record directly, so a build must follow each change
// before the fragment is read. The gamma tests work on plain texts without the model, while the
// dither and list tests walk the string table, where a stored code finds its entry by leading
// characters.
struct ColourCase {
    const char* name;
    ColourOptions options;
    const char* fragment;
};

// Starts from a default ColourOptions, so a row states only what differs from the start values.
// The parameter is a plain function pointer, so the lambdas passed here must capture nothing.
ColourOptions with(void (*set)(ColourOptions&)) {
    ColourOptions c;
    set(c);
    return c;
}

// ResetColourGivesTheStartValues takes row 2 by its index, so a new row belongs after that one.
// The names become test names, which GoogleTest requires to be unique and made of letters, digits
// and underscores.
const ColourCase kCases[] = {
    {"reset_state", ColourOptions{}, ""},
    {"paletted_colours_dither", with([](ColourOptions& c) {
         c.paletteMode = 1064;
         c.specifyColours = 1;
         c.colourCount = 256;
         c.reservedColours = 16;
         // Serpentine adds an s to the dither switch, the type code follows without a blank and
         // the perturbation comes after one: -ds, 1 and 5 give -ds1 5.
         c.dither = c.serpentine = 1;
         c.ditherType = "1";
         c.perturbation = 5;
     }),
     " -8 -c256 16 -ds1 5"},
    {"many_items_in_order", with([](ColourOptions& c) {
         c.blackAndWhite = c.negate = 1;
         c.paletteMode = 1062;
         // The output gamma stays off in this row, so Gi2.2 is followed directly by Gp1.0 with no
         // gap or placeholder.
         c.inputGamma = 1;
         c.inputGammaText = "2.2";
         c.paletteGamma = 1;
         c.paletteGammaText = "1.0";
         c.paletteSelection = 1;
         c.sortType = "1";
         c.selectionType = "2";
         c.swapType = "3";
         c.colourMapping = 1070;
         c.mappingFile = R"(C:\PAL\STD.PAL)";
         c.undercolourRemoval = 1;
         c.undercolourFile = R"(C:\UCR.DAT)";
     }),
     R"( -b -N -24 Gi2.2 Gp1.0 -z1 2 3 -f C:\PAL\STD.PAL -C C:\UCR.DAT)"},
    {"output_gamma_and_bare_spiff", with([](ColourOptions& c) {
         // No gamma text is set here, so the start text 0.0 is written. The SPIFF type is empty
         // too, which leaves a bare -S.
         c.outputGamma = 1;
         c.colourMapping = 1069;
     }),
     " Go0.0 -S"},
    {"spiff_with_type", with([](ColourOptions& c) {
         c.colourMapping = 1069;
         c.spiffType = "b";
     }),
     " -Sb"},
    {"selection_blanks_around_empty_codes", with([](ColourOptions& c) { c.paletteSelection = 1; }), " -z0  "},
    {"dither_without_serpentine", with([](ColourOptions& c) {
         // The perturbation is written even when it is still 0, so the switch keeps both of its
         // parts.
         c.dither = 1;
         c.ditherType = "1";
     }),
     " -d1 0"},
    {"false_colour_and_ega", with([](ColourOptions& c) {
         // The mapping is set before the palette mode, yet -E comes out before -F: the builder
         // fixes the order, not the assignments.
         c.colourMapping = 1071;
         c.mappingFile = "PAL.GIF";
         c.paletteMode = 1065;
     }),
     " -E -F PAL.GIF"},
    {"file_names_with_blanks_quoted", with([](ColourOptions& c) {
         c.colourMapping = 1070;
         c.mappingFile = "/home/u/My Palettes/STD.PAL";
         c.undercolourRemoval = 1;
         c.undercolourFile = "MY UCR.DAT";
     }),
     R"( -f "/home/u/My Palettes/STD.PAL" -C "MY UCR.DAT")"},
    {"items_off_ignore_their_fields", with([](ColourOptions& c) {
         // Every value here belongs to an item whose own switch or choice is still at its start
         // value, so a filled field alone must add nothing.
         c.colourCount = 256;
         c.reservedColours = 8;
         c.serpentine = 1;
         c.ditherType = "3";
         c.perturbation = 9;
         c.inputGammaText = "1.1";
         c.outputGammaText = "1.2";
         c.paletteGammaText = "1.3";
         c.spiffType = "a";
         c.mappingFile = "X.PAL";
         c.undercolourFile = "Y.DAT";
         c.sortType = "4";
     }),
     ""},
    {"no_palette_other_items_stay", with([](ColourOptions& c) {
         c.paletteMode = 1067;
         c.negate = 1;
     }),
     " -N"},
    {"unknown_palette_and_mapping_write_nothing", with([](ColourOptions& c) {
         // 1059 lies just below the first palette choice, 1060, and 1072 just above the last
         // mapping choice, 1071. The file name must not appear without a known mapping.
         c.paletteMode = 1059;
         c.colourMapping = 1072;
         c.mappingFile = "X.PAL";
     }),
     ""},
    // The halftone and Bayer dithers keep their two-character codes.
    {"two_character_dither_code", with([](ColourOptions& c) {
         c.dither = 1;
         c.ditherType = "20";
     }),
     " -d20 0"},
    {"two_character_dither_code_serpentine", with([](ColourOptions& c) {
         c.dither = c.serpentine = 1;
         c.ditherType = "22";
         c.perturbation = 127;
     }),
     " -ds22 127"},
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as ColourCase. A
// failure then shows the row's name instead of the raw bytes of the struct.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourTable : public FreshModel, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTable, BuildsTheFragment) {
    colourOptions = GetParam().options;
    // Set after the row is copied in, since that copy overwrites the fragment as well. The builder
    // must replace this text rather than append to it; in reset_state the expected result is empty
    // only if the stale text is gone.
    colourOptions.colourFragment = " stale";
    buildColourFragment();
    EXPECT_EQ(colourOptions.colourFragment.view(), GetParam().fragment);
}

INSTANTIATE_TEST_SUITE_P(Colour, ColourTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshModel, EachPaletteChoiceWritesItsSwitch) {
    const std::pair<uint16_t, const char*> cases[] = {{1060, " -15"}, {1061, " -16"}, {1062, " -24"}, {1063, " -32"},
                                                      {1064, " -8"},  {1065, " -E"},  {1066, " -u"},  {1067, ""}};
    // The record is not reset between choices, so each build must drop the switch before it. The
    // closing 1067 shows this best: the -u of 1066 has to vanish and leave an empty text.
    for (const auto& [mode, fragment] : cases) {
        colourOptions.paletteMode = mode;
        buildColourFragment();
        EXPECT_EQ(colourOptions.colourFragment.view(), fragment) << mode;
    }
}

// Both file names full and every number at its largest: the fragment is
// built whole, since Execute must run what the dialog shows.
TEST_F(FreshModel, TheLongestColourFragmentIsNotCut) {
    ColourOptions& c = colourOptions;
    c.blackAndWhite = c.negate = c.specifyColours = c.dither = c.serpentine = 1;
    c.inputGamma = c.outputGamma = c.paletteGamma = c.paletteSelection = c.undercolourRemoval = 1;
    c.paletteMode = 1060;
    c.colourCount = c.reservedColours = c.perturbation = 65535;
    // A two-character code makes the dither switch as long as it gets: -ds21 65535.
    c.ditherType = "21";
    c.inputGammaText = "4.0";
    c.outputGammaText = "3.9";
    c.paletteGammaText = "0.1";
    c.sortType = "4";
    c.selectionType = "2";
    c.swapType = "3";
    c.colourMapping = 1071;
    // These names hold no blank, so they go into the fragment without quotes and add exactly 259
    // characters each.
    const std::string mapping(259, 'm');
    const std::string undercolour(259, 'u');
    c.mappingFile = mapping;
    c.undercolourFile = undercolour;
    // Stops the test if the field did not take the whole name, which would otherwise look like a
    // cut made by the builder.
    ASSERT_EQ(c.mappingFile.size(), 259u);

    buildColourFragment();

    const std::string expected = " -b -N -15 -c65535 65535 -ds21 65535 Gi4.0 Go3.9 Gp0.1 -z4 2 3 -F " + mapping +
                                 " -C " + undercolour;
    EXPECT_EQ(colourOptions.colourFragment.view(), expected);
    // The two names give 518 characters and the switches, numbers and blanks around them give 70,
    // together 588.
    EXPECT_EQ(expected.size(), 588u);
}

TEST(GammaText, Validity) {
    // A valid text is exactly digit, dot, digit, from 0.0 to 4.0. The slash and the colon are the
    // characters just before 0 and just after 9, so they catch a digit test that is off by one at
    // either end.
    const std::pair<const char*, bool> cases[] = {
        {"0.0", true},  {"3.9", true},   {"4.0", true},  {"0.9", true},  {"2.2", true},   {"1.0", true},
        {"4.1", false}, {"4.9", false},  {"5.0", false}, {"9.9", false}, {"-1.0", false}, {"1.25", false},
        {"1", false},   {"", false},     {"1,0", false}, {"10", false},  {"1.a", false},  {"a.1", false},
        {" .0", false}, {"0.0 ", false}, {"0 0", false}, {"/.0", false}, {"0.:", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(isValidGammaText(text), valid) << '"' << text << '"';
}

TEST(GammaText, SteppingAtTheEdges) {
    struct Case {
        const char* text;
        bool up;
        const char* next;  // nullptr: no step
    };
    // Tenths carry into the units both ways: 0.9 goes up to 1.0 and 1.0 goes down to 0.9. A text
    // that is not valid gets no step in either direction, so 4.1 down is not pulled back to 4.0.
    const Case cases[] = {
        {"3.9", true, "4.0"},   {"4.0", true, nullptr},  {"1.0", false, "0.9"},  {"0.0", false, nullptr},
        {"0.9", true, "1.0"},   {"0.0", true, "0.1"},    {"4.0", false, "3.9"},  {"2.2", false, "2.1"},
        {"4.5", true, nullptr}, {"5.0", false, nullptr}, {"1,0", true, nullptr}, {"10", true, nullptr},
        {"", false, nullptr},   {"4.1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.up ? " up" : " down"));
        const auto next = stepGammaText(c.text, c.up);
        if (c.next == nullptr) {
            EXPECT_FALSE(next.has_value());
        } else {
            // Must stop the test here, because the next line reads the value inside the optional.
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(next->view(), c.next);
        }
    }
}

// From the bottom up and back down, every step lands on a valid text, and
// exactly 40 steps span 0.0 to 4.0 (the 41 valid texts).
TEST(GammaText, WalkingTheWholeRange) {
    for (const bool up : {true, false}) {
        FixedText<4> text(up ? "0.0" : "4.0");
        int steps = 0;
        while (const auto next = stepGammaText(text, up)) {
            ASSERT_TRUE(isValidGammaText(*next)) << next->view();
            ASSERT_NE(next->view(), text.view());
            text = *next;
            // Also keeps a faulty step from looping for ever: the 41st step ends the test.
            ASSERT_LE(++steps, 40);
        }
        EXPECT_EQ(steps, 40);
        EXPECT_EQ(text.view(), up ? "4.0" : "0.0");
    }
}

TEST(DitherCode, EveryEntryGivesItsCode) {
    const char* const codes[] = {"0", "1", "2", "3", "4", "5", "20", "21", "22"};
    constexpr strings::Run dither = strings::colour::DitherTypes;
    // The loop below indexes codes by distance from the first id, so a longer list in the string
    // table would read past the array without this stop.
    ASSERT_EQ(dither.size(), static_cast<int>(std::size(codes)));
    for (int id = dither.first; id <= dither.last; ++id) {
        const char* entry = res::stringTableText(id);
        EXPECT_EQ(ditherCode(entry), codes[id - dither.first]) << entry;
    }
    EXPECT_EQ(ditherCode(""), "");
    // A text that is already a bare code comes back unchanged.
    EXPECT_EQ(ditherCode("2"), "2");
}

// A stored dither code, shown again by prefix, chooses its own entry: "20"
// finds the halftone entry, while "2" still finds Stucki, the first entry
// beginning with it.
TEST_F(FreshModel, StoredDitherCodesShowTheirOwnEntry) {
    constexpr strings::Run dither = strings::colour::DitherTypes;
    // The run is 267 to 275, with code 2 at 269 and codes 20, 21 and 22 at 273 to 275. Since 2
    // also begins those three, its entry must stay ahead of them in the string table.
    for (int id = dither.first; id <= dither.last; ++id) {
        colourOptions.ditherType = ditherCode(res::stringTableText(id));
        EXPECT_EQ(firstEntryWithPrefix(dither, colourOptions.ditherType), id) << res::stringTableText(id);
    }
    EXPECT_EQ(firstEntryWithPrefix(dither, "2"), 269);   // Stucki
    EXPECT_EQ(firstEntryWithPrefix(dither, "20"), 273);  // the halftone
}

TEST(ColourLists, EveryCodeShowsItsOwnEntry) {
    using namespace strings::colour;
    for (const strings::Run list : {SpiffTypes, SortTypes, SelectionTypes, SwapTypes}) {
        for (int id = list.first; id <= list.last; ++id) {
            // In these lists the code is the entry's first character alone, so no two entries of
            // one list may begin with the same character.
            const std::string code(1, res::stringTableText(id)[0]);
            EXPECT_EQ(firstEntryWithPrefix(list, code), id) << res::stringTableText(id);
        }
    }
}

TEST_F(FreshModel, ResetColourGivesTheStartValues) {
    colourOptions = kCases[2].options;
    // Changes the fields that row 2 leaves at their start values. Without this, a reset that
    // forgot one of them would still pass.
    colourOptions.specifyColours = colourOptions.dither = colourOptions.serpentine = 1;
    colourOptions.colourCount = 2;
    colourOptions.reservedColours = 5;
    colourOptions.perturbation = 7;
    colourOptions.ditherType = "21";
    colourOptions.outputGamma = 1;
    colourOptions.outputGammaText = "3.3";
    colourOptions.spiffType = "c";
    buildColourFragment();
    // The fragment must hold something first, or finding it empty after the reset would prove
    // nothing.
    ASSERT_FALSE(colourOptions.colourFragment.empty());

    resetColourOptions();

    const ColourOptions& c = colourOptions;
    for (uint16_t flag :
         {c.specifyColours, c.reservedColours, c.dither, c.serpentine, c.perturbation, c.inputGamma, c.outputGamma,
          c.paletteGamma, c.undercolourRemoval, c.blackAndWhite, c.negate, c.paletteSelection}) {
        EXPECT_EQ(flag, 0);
    }
    // Not all start values are zero or empty: the colour count is 16, the palette and mapping have
    // their own ids for no choice, the gamma texts are 0.0 and the sort type is 0.
    EXPECT_EQ(c.colourCount, 16);
    EXPECT_EQ(c.paletteMode, 1067);
    EXPECT_EQ(c.colourMapping, 1068);
    EXPECT_EQ(c.inputGammaText.view(), "0.0");
    EXPECT_EQ(c.outputGammaText.view(), "0.0");
    EXPECT_EQ(c.paletteGammaText.view(), "0.0");
    EXPECT_EQ(c.sortType.view(), "0");
    for (std::string_view text :
         {c.ditherType.view(), c.spiffType.view(), c.mappingFile.view(), c.undercolourFile.view(),
          c.selectionType.view(), c.swapType.view(), c.colourFragment.view()}) {
        EXPECT_TRUE(text.empty());
    }
}

}  // namespace
