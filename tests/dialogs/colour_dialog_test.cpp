// The Colour options dialog as the user works it: what it shows, what its
// boxes and buttons switch, and what OK puts on the command line.
#include "controls/context_help.h"
#include "dialogs/colour_session.h"
#include "model/composer.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ids;

using namespace win;
using colour_test::fragment;
using colour_test::session;
using test::ScriptedDriver;

namespace {

// Every edit, list, label and Browse button the option boxes switch.
const std::vector<int> kSwitchedControls = {colour::ColoursLabel,
                                            colour::Colours,
                                            colour::ReserveLabel,
                                            colour::Reserve,
                                            colour::Serpentine,
                                            colour::DitherTypeLabel,
                                            colour::DitherType,
                                            colour::PerturbationLabel,
                                            colour::Perturbation,
                                            colour::InputGammaLabel,
                                            colour::InputGammaValue,
                                            colour::OutputGammaLabel,
                                            colour::OutputGammaValue,
                                            colour::PaletteGammaLabel,
                                            colour::PaletteGammaValue,
                                            colour::SpiffTypeLabel,
                                            colour::SpiffType,
                                            colour::MatchFileLabel,
                                            colour::MatchFile,
                                            colour::BrowseMatchFile,
                                            colour::UndercolourFileLabel,
                                            colour::UndercolourFile,
                                            colour::BrowseUndercolourFile,
                                            colour::SortType,
                                            colour::SelectionType,
                                            colour::SwapType,
                                            colour::SelectionTypeLabel,
                                            colour::SortTypeLabel,
                                            colour::SwapTypeLabel};
// Serpentine stands here and among the switched controls, because it is a box that the Dither box
// enables. The mapping and palette choices are left out: they are single-choice buttons, which
// expectResetLook covers by their id range.
const std::vector<int> kBoxes = {colour::SpecifyColours,     colour::Dither,        colour::Serpentine,
                                 colour::InputGamma,         colour::OutputGamma,   colour::PaletteGamma,
                                 colour::UndercolourRemoval, colour::BlackAndWhite, colour::Negate,
                                 colour::PaletteSelection};
// Fields that must read as empty, not as "0" or "0.0", while their group is off. Each is also a
// switched control, so a new edit belongs in both lists.
const std::vector<int> kEdits = {colour::Colours,         colour::Reserve,          colour::Perturbation,
                                 colour::InputGammaValue, colour::OutputGammaValue, colour::PaletteGammaValue,
                                 colour::MatchFile,       colour::UndercolourFile};
// Lists that hold no entries while their group is off. They are filled when the group is switched
// on, so a test has to switch the group on before it picks an entry.
const std::vector<int> kLists = {colour::DitherType, colour::SpiffType, colour::SortType, colour::SelectionType,
                                 colour::SwapType};

// Shared by the first opening and by Clear, which must look the same. It reads controls only, so
// the dialog has to be open, and callers check the record and the fragment themselves. EXPECT with
// the id streamed lets one run report every control that differs.
void expectResetLook(ScriptedDriver& s) {
    for (int id : kBoxes) EXPECT_FALSE(s.checked(id)) << id;
    // Walks the ids by number, so the buttons must stay numbered without a stranger between
    // TrueColour15 and FalseColour. Only the two "none" buttons may be chosen; another button
    // added inside the range is expected to be off.
    for (int id = colour::TrueColour15; id <= colour::FalseColour; ++id)
        EXPECT_EQ(s.checked(id), id == colour::PaletteNone || id == colour::MappingNone) << id;
    for (int id : kSwitchedControls) EXPECT_FALSE(s.enabled(id)) << id;
    for (int id : kEdits) EXPECT_EQ(s.text(id), "") << id;
    for (int id : kLists) EXPECT_TRUE(s.items(id).empty()) << id;
}

}  // namespace

TEST(ColourDialog, OpensInTheResetStateWithTheFocusOnOk) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // The inner s hides the outer one but is the same kind of driver, handed back by session to
    // run the steps. The result 0 is part of the expectation here and in the fragment cases; the
    // other tests look only at what happens inside the session.
    EXPECT_EQ(session(s,
                      [](ScriptedDriver& s) {
                          s.expect([&] {
                              EXPECT_EQ(s.activeCaption(), "Colour Options");
                              expectResetLook(s);
                              // 1 is the value of IDOK, so Enter on a freshly opened dialog lands
                              // on OK.
                              EXPECT_EQ(getDlgCtrlID(getFocus()), 1);
                              // Opening alone sets the context, before any F1 or Help click.
                              EXPECT_EQ(controls::helpContext, help::colour::Dialog);
                          });
                          // OK on an untouched dialog must add nothing, so the command line is the
                          // bare program name without a trailing blank.
                          s.click(IDOK).expect([&] {
                              EXPECT_EQ(fragment(), "");
                              EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                          });
                      }),
              0);
}

// ---- the worked fragments, reached through the dialog ----

namespace {

using test::FragmentCase;

// Carries one FragmentCase per test: a name, the steps to take in the open dialog and the exact
// text that OK must build from them.
class ColourFragment : public ::testing::TestWithParam<FragmentCase> {};

}  // namespace

// Every case gets its own settings directory and driver, so no case sees the options of the one
// before. The steps run first and only then does okBuildsFragment get the function that reads the
// fragment and the text to compare with.
TEST_P(ColourFragment, OkPutsItOnTheCommandLine) {
    const FragmentCase& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [&](ScriptedDriver& s) {
                          c.actions(s);
                          test::okBuildsFragment(s, fragment, c.fragment);
                      }),
              0);
}

namespace {

// The expected texts are exact, leading blank included, since fragments are joined straight onto
// the program name. Their order is that of the command line, not of the clicks: FalseColourAndEga
// clicks FalseColour first and still expects " -E" before " -F PAL.GIF". The names become test
// names, so they must be unique and made of letters, digits or underscores.
std::vector<FragmentCase> fragmentCases() {
    std::vector<FragmentCase> cases = {
        {"PalettedCountsAndSerpentineDither",
         [](ScriptedDriver& s) {
             // The box has to be ticked before the counts are typed, because ticking enables the
             // fields and fills them with the stored 16 and 0. That is also why replaceText is
             // used: the old text must go. The result is " -c256 16", count first and reserve
             // second.
             s.click(colour::Paletted)
                 .click(colour::SpecifyColours)
                 .replaceText(colour::Colours, "256")
                 .replaceText(colour::Reserve, "16");
             // Three controls end up in one switch: Serpentine gives the s, the list the 1 and the
             // perturbation field the 5, hence " -ds1 5". Without Serpentine the same group reads
             // like " -d1 0".
             s.click(colour::Dither)
                 .click(colour::Serpentine)
                 .pick(colour::DitherType, "1 ")
                 .replaceText(colour::Perturbation, "5");
         },
         " -8 -c256 16 -ds1 5"},
        {"EveryOtherGroupAtOnce",
         [](ScriptedDriver& s) {
             // Output gamma is left alone in this case, and the expected text goes from Gi2.2
             // straight to Gp1.0: a box that is off leaves no gap.
             s.click(colour::BlackAndWhite).click(colour::Negate).click(colour::TrueColour24);
             // Every gamma box rewrites all three fields, so the boxes go first.
             s.click(colour::InputGamma)
                 .click(colour::PaletteGamma)
                 .replaceText(colour::InputGammaValue, "2.2")
                 .replaceText(colour::PaletteGammaValue, "1.0");
             // Sort, selection and swap become "-z1 2 3" in that order. Their places are kept even
             // when nothing is picked: PaletteSelectionWithOnlyTheSortShown expects " -z0  ",
             // where the two closing blanks are the separators before two empty codes.
             s.click(colour::PaletteSelection)
                 .pick(colour::SortType, "1")
                 .pick(colour::SelectionType, "2")
                 .pick(colour::SwapType, "3");
             // The button comes first because it enables the field. The field starts empty, so
             // type is enough where the counts needed replaceText.
             s.click(colour::MatchPalette).type(colour::MatchFile, "C:\\PAL\\STD.PAL");
             s.click(colour::UndercolourRemoval).type(colour::UndercolourFile, "C:\\UCR.DAT");
         },
         " -b -N -24 Gi2.2 Gp1.0 -z1 2 3 -f C:\\PAL\\STD.PAL -C C:\\UCR.DAT"},
        {"OutputGammaAtZeroAndSpiffWithoutType",
         [](ScriptedDriver& s) { s.click(colour::OutputGamma).click(colour::Spiff); }, " Go0.0 -S"},
        {"PaletteSelectionWithOnlyTheSortShown", [](ScriptedDriver& s) { s.click(colour::PaletteSelection); },
         " -z0  "},
        {"DitherWithNothingChosenGetsType1", [](ScriptedDriver& s) { s.click(colour::Dither); }, " -d1 0"},
        {"FalseColourAndEga",
         [](ScriptedDriver& s) { s.click(colour::FalseColour).type(colour::MatchFile, "PAL.GIF").click(colour::Ega); },
         " -E -F PAL.GIF"},
        {"SpecifyColoursAsShownAtFirst", [](ScriptedDriver& s) { s.click(colour::SpecifyColours); }, " -c16 0"},
        {"TwoCharacterDitherCodeReachesTheConverter",
         [](ScriptedDriver& s) { s.click(colour::Dither).pick(colour::DitherType, "21"); }, " -d21 0"},
        {"SpiffWithAType", [](ScriptedDriver& s) { s.click(colour::Spiff).pick(colour::SpiffType, "b"); }, " -Sb"},
        {"NoneAfterSpiffAddsNoMapping",
         [](ScriptedDriver& s) { s.click(colour::Spiff).pick(colour::SpiffType, "c").click(colour::MappingNone); }, ""},
        {"FileNameWithBlanksIsOneName",
         [](ScriptedDriver& s) { s.click(colour::MatchPalette).type(colour::MatchFile, " MY PAL.GIF "); },
         R"( -f " MY PAL.GIF ")"},
        {"UncheckedCountsAreNeitherReadNorChecked",
         [](ScriptedDriver& s) {
             // The second click on the box unticks it, so the 300 typed in between must leave
             // nothing in the fragment.
             s.click(colour::SpecifyColours).replaceText(colour::Colours, "300").click(colour::SpecifyColours);
         },
         ""},
    };
    // Indexed by the distance from TrueColour15, so the entries must follow the order of the
    // button ids: index 0 is TrueColour15 and the empty last entry is PaletteNone, which adds no
    // switch. A button id inserted in this range needs an entry at the same place, or the loop
    // pairs the wrong texts and runs past the end.
    const char* switches[] = {" -15", " -16", " -24", " -32", " -8", " -E", " -u", ""};
    // id is captured by value because the step runs long after the loop variable is gone. The
    // number in the name keeps the generated cases apart.
    for (int id = colour::TrueColour15; id <= colour::PaletteNone; ++id)
        cases.push_back({"PaletteButton" + std::to_string(id), [id](ScriptedDriver& s) { s.click(id); },
                         switches[id - colour::TrueColour15]});
    return cases;
}

}  // namespace

// Names each test after its case instead of a bare index, so a failure can be traced to its entry.
INSTANTIATE_TEST_SUITE_P(Worked, ColourFragment, ::testing::ValuesIn(fragmentCases()),
                         [](const auto& info) { return info.param.name; });

// ---- what the dialog shows again ----

TEST(ColourDialog, ReopenedItShowsWhatOkStored) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Both openings happen in one session: OK closes the dialog and the main window's button opens
    // it again, so what is shown the second time comes from the stored options and not from the
    // old controls.
    session(s, [](ScriptedDriver& s) {
        s.click(colour::BlackAndWhite)
            .click(colour::TrueColour24)
            .click(colour::InputGamma)
            .replaceText(colour::InputGammaValue, "2.2");
        // 200 and 8 differ from the initial 16 and 0, so a dialog that fell back to its initial
        // counts would fail.
        s.click(colour::SpecifyColours).replaceText(colour::Colours, "200").replaceText(colour::Reserve, "8");
        s.click(colour::PaletteSelection)
            .pick(colour::SortType, "1")
            .pick(colour::SelectionType, "2")
            .pick(colour::SwapType, "3");
        s.click(colour::MatchPalette)
            .type(colour::MatchFile, "STD.PAL")
            .click(colour::UndercolourRemoval)
            .type(colour::UndercolourFile, "UCR.DAT");
        s.click(IDOK).click(ids::main::ColourOptions).expect([&] {
            // Each stored choice is paired with a neighbour that was not made, so a dialog that
            // ticked everything would fail too: Negate stays off and PaletteNone gives way to
            // TrueColour24.
            EXPECT_TRUE(s.checked(colour::BlackAndWhite));
            EXPECT_FALSE(s.checked(colour::Negate));
            EXPECT_TRUE(s.checked(colour::TrueColour24));
            EXPECT_FALSE(s.checked(colour::PaletteNone));
            EXPECT_EQ(s.text(colour::Colours), "200");
            EXPECT_EQ(s.text(colour::Reserve), "8");
            EXPECT_TRUE(s.checked(colour::InputGamma));
            EXPECT_EQ(s.text(colour::InputGammaValue), "2.2");
            // Input gamma is on, yet the output field must stay disabled and empty: each gamma box
            // rules its own field when the dialog opens.
            EXPECT_FALSE(s.enabled(colour::OutputGammaValue));
            EXPECT_EQ(s.text(colour::OutputGammaValue), "");
            // The picks gave only the digit; the whole entry is compared here, so the stored code
            // must lead back to the right line of the list.
            EXPECT_EQ(s.selectedText(colour::SortType), "1 Popularity");
            EXPECT_EQ(s.selectedText(colour::SelectionType), "2 Corner");
            EXPECT_EQ(s.selectedText(colour::SwapType), "3 Sun (0=white, 1=black)");
            EXPECT_TRUE(s.checked(colour::MatchPalette));
            // Opening has to redo the switching as well as the texts, or the file name would be
            // shown in a group that cannot be used.
            EXPECT_TRUE(s.enabled(colour::BrowseMatchFile));
            EXPECT_EQ(s.text(colour::MatchFile), "STD.PAL");
            EXPECT_TRUE(s.checked(colour::UndercolourRemoval));
            EXPECT_EQ(s.text(colour::UndercolourFile), "UCR.DAT");
        });
        s.click(IDOK);
    });
}

namespace {

// One list entry on its way through the dialog: the text handed to pick, the code OK must leave in
// the record, and the full entry selected after reopening.
struct DitherShown {
    const char* picked;
    // Also forms the test name, so no two rows may share a code.
    const char* stored;
    const char* shownAgain;
};

class ColourDitherType : public ::testing::TestWithParam<DitherShown> {};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
// DitherShown. Without it a failure would show the struct as raw bytes.
void PrintTo(const DitherShown& c, std::ostream* os) { *os << c.shownAgain; }

}  // namespace

// Guards the two-character codes. If only the first character were kept, "21" would be stored as
// "2" and come back as "2 Stucki" instead of "21 Bayer (dispersed dot)".
TEST_P(ColourDitherType, IsStoredWholeAndShownAgain) {
    const DitherShown& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [&](ScriptedDriver& s) {
        s.click(colour::Dither).pick(colour::DitherType, c.picked).click(IDOK).expect([&] {
            EXPECT_EQ(model::colourOptions.ditherType.view(), c.stored);
        });
        s.click(ids::main::ColourOptions).expect([&] { EXPECT_EQ(s.selectedText(colour::DitherType), c.shownAgain); });
        s.click(IDOK);
    });
}

// The blank in "2 " tells "2 Stucki" from the entries starting with 20, 21 and 22. Both one- and
// two-character codes are covered.
INSTANTIATE_TEST_SUITE_P(Entries, ColourDitherType,
                         ::testing::Values(DitherShown{"0 ", "0", "0 None"}, DitherShown{"2 ", "2", "2 Stucki"},
                                           DitherShown{"20", "20", "20 Halftone (clustered dot)"},
                                           DitherShown{"21", "21", "21 Bayer (dispersed dot)"},
                                           DitherShown{"22", "22", "22 Halftone 2 (clustered dot)"}),
                         [](const auto& info) { return std::string("Code") + info.param.stored; });

// ---- the boxes and what they switch ----

TEST(ColourDialog, SpecifyColoursShowsTheStoredCountsAndUntickedEmptiesThem) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // The flag reaches the record with the click, before any OK, while 16 and 0 are the counts
        // of a fresh record.
        s.click(colour::SpecifyColours).expect([&] {
            EXPECT_EQ(model::colourOptions.specifyColours, 1);
            EXPECT_EQ(s.text(colour::Colours), "16");
            EXPECT_EQ(s.text(colour::Reserve), "0");
            for (int id : {colour::ColoursLabel, colour::Colours, colour::ReserveLabel, colour::Reserve})
                EXPECT_TRUE(s.enabled(id)) << id;
        });
        // Unticking clears the flag at once and empties the fields, rather than leaving greyed
        // numbers behind. The labels follow their fields.
        s.click(colour::SpecifyColours).expect([&] {
            EXPECT_EQ(model::colourOptions.specifyColours, 0);
            EXPECT_EQ(s.text(colour::Colours), "");
            EXPECT_EQ(s.text(colour::Reserve), "");
            for (int id : {colour::ColoursLabel, colour::Colours, colour::ReserveLabel, colour::Reserve})
                EXPECT_FALSE(s.enabled(id)) << id;
        });
        s.click(IDOK);
    });
}

TEST(ColourDialog, DitherSwitchesItsControlsAndKeepsTheStoredSerpentine) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::Dither).expect([&] {
            for (int id : {colour::Serpentine, colour::DitherTypeLabel, colour::DitherType, colour::PerturbationLabel,
                           colour::Perturbation})
                EXPECT_TRUE(s.enabled(id)) << id;
            // Nine entries end at index 8, but the last code is 22, so a list position can never
            // stand in for the code.
            EXPECT_EQ(s.items(colour::DitherType).size(), 9u);
            EXPECT_EQ(s.items(colour::DitherType).front(), "0 None");
            EXPECT_EQ(s.items(colour::DitherType).back(), "22 Halftone 2 (clustered dot)");
            EXPECT_EQ(s.selection(colour::DitherType), -1);  // the stored code is empty
            EXPECT_EQ(s.text(colour::Perturbation), "0");
        });
        // Serpentine is stored by OK only; Dither off unticks the box, not the record.
        s.click(colour::Serpentine).click(IDOK).click(ids::main::ColourOptions);
        s.expect([&] { EXPECT_EQ(model::colourOptions.serpentine, 1); });
        // The box was ticked again on reopening, so this click switches Dither off. The Serpentine
        // tick vanishes with it while the record keeps its 1.
        s.click(colour::Dither).expect([&] {
            EXPECT_FALSE(s.checked(colour::Serpentine));
            EXPECT_EQ(model::colourOptions.serpentine, 1);
            for (int id : {colour::Serpentine, colour::DitherTypeLabel, colour::DitherType, colour::PerturbationLabel,
                           colour::Perturbation})
                EXPECT_FALSE(s.enabled(id)) << id;
            EXPECT_TRUE(s.items(colour::DitherType).empty());
            EXPECT_EQ(s.text(colour::Perturbation), "");
        });
        // Switching Dither on again brings the tick back from the record, although nobody clicked
        // Serpentine since the reopening.
        s.click(colour::Dither).expect([&] { EXPECT_TRUE(s.checked(colour::Serpentine)); });
        s.click(IDOK);
    });
}

TEST(ColourDialog, AnyGammaBoxRewritesAllThreeFieldsFromTheRecord) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // Only the input pair is enabled. The stored zero is written with one decimal, as "0.0".
        s.click(colour::InputGamma).expect([&] {
            EXPECT_TRUE(s.enabled(colour::InputGammaLabel));
            EXPECT_TRUE(s.enabled(colour::InputGammaValue));
            EXPECT_FALSE(s.enabled(colour::OutputGammaValue));
            EXPECT_EQ(s.text(colour::InputGammaValue), "0.0");
        });
        // A box's flag is stored by the click, but a typed value waits for OK. The click on the
        // palette box therefore puts 0.0 over the 2.5, which is why the fragment cases tick all
        // gamma boxes before typing.
        s.replaceText(colour::InputGammaValue, "2.5").click(colour::PaletteGamma).expect([&] {
            EXPECT_EQ(s.text(colour::InputGammaValue), "0.0");  // typed but not stored: replaced
            EXPECT_EQ(s.text(colour::PaletteGammaValue), "0.0");
            EXPECT_EQ(model::colourOptions.paletteGamma, 1);
        });
        // Unticking one box empties and disables its own field and leaves the palette value shown.
        s.click(colour::InputGamma).expect([&] {
            EXPECT_EQ(model::colourOptions.inputGamma, 0);
            EXPECT_FALSE(s.enabled(colour::InputGammaValue));
            EXPECT_EQ(s.text(colour::InputGammaValue), "");
            EXPECT_EQ(s.text(colour::PaletteGammaValue), "0.0");
        });
        s.click(IDOK);
    });
}

TEST(ColourDialog, MappingButtonsSwitchTheSpiffListAndTheFileName) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::Spiff).expect([&] {
            // The record holds the control id of the chosen button itself, so these ids are also
            // stored values and not merely dialog numbering.
            EXPECT_EQ(model::colourOptions.colourMapping, colour::Spiff);
            EXPECT_TRUE(s.enabled(colour::SpiffTypeLabel));
            EXPECT_TRUE(s.enabled(colour::SpiffType));
            EXPECT_EQ(s.items(colour::SpiffType).size(), 3u);
            for (int id : {colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile})
                EXPECT_FALSE(s.enabled(id)) << id;
        });
        // Leaving Spiff empties its list, so the picked "a" is gone from the screen. The two
        // groups are never enabled together.
        s.pick(colour::SpiffType, "a").click(colour::MatchPalette).expect([&] {
            EXPECT_EQ(model::colourOptions.colourMapping, colour::MatchPalette);
            EXPECT_FALSE(s.enabled(colour::SpiffTypeLabel));
            EXPECT_FALSE(s.enabled(colour::SpiffType));
            EXPECT_TRUE(s.items(colour::SpiffType).empty());
            for (int id : {colour::MatchFileLabel, colour::MatchFile, colour::BrowseMatchFile})
                EXPECT_TRUE(s.enabled(id)) << id;
        });
        // None switches both groups off and wipes the typed name as well.
        s.type(colour::MatchFile, "X.PAL").click(colour::MappingNone).expect([&] {
            EXPECT_EQ(model::colourOptions.colourMapping, colour::MappingNone);
            for (int id : {colour::SpiffTypeLabel, colour::SpiffType, colour::MatchFileLabel, colour::MatchFile,
                           colour::BrowseMatchFile})
                EXPECT_FALSE(s.enabled(id)) << id;
            EXPECT_EQ(s.text(colour::MatchFile), "");
            EXPECT_TRUE(s.items(colour::SpiffType).empty());
        });
        // Neither the "a" nor X.PAL, both given earlier, may turn up in the fragment.
        s.click(IDOK).expect([&] { EXPECT_EQ(fragment(), ""); });
    });
}

TEST(ColourDialog, UndercolourRemovalOffAndOnAgainShowsAnEmptyName) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::UndercolourRemoval).type(colour::UndercolourFile, "UCR.DAT").expect([&] {
            for (int id : {colour::UndercolourFileLabel, colour::UndercolourFile, colour::BrowseUndercolourFile})
                EXPECT_TRUE(s.enabled(id)) << id;
        });
        s.click(colour::UndercolourRemoval).expect([&] {
            EXPECT_EQ(model::colourOptions.undercolourRemoval, 0);
            for (int id : {colour::UndercolourFileLabel, colour::UndercolourFile, colour::BrowseUndercolourFile})
                EXPECT_FALSE(s.enabled(id)) << id;
        });
        // The name typed before was never stored by an OK, so the box has nothing to show again
        // and the field is empty.
        s.click(colour::UndercolourRemoval).expect([&] {
            EXPECT_EQ(s.text(colour::UndercolourFile), "");
            EXPECT_TRUE(s.enabled(colour::UndercolourFile));
        });
        s.click(IDOK).expect([&] {
            // ASSERT, because the next line reads the first message. OK with the box ticked and no
            // name is refused and leaves the dialog open.
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "Filename must be supplied");
            EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
        });
        // Carries on in the same dialog: after the refusal a name is enough for OK to succeed,
        // with no need to tick the box again.
        s.type(colour::UndercolourFile, "UCR2.DAT").click(IDOK).expect([&] { EXPECT_EQ(fragment(), " -C UCR2.DAT"); });
    });
}

TEST(ColourDialog, PaletteSelectionBoxFillsTheListsWithoutStoringTheFlag) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(colour::PaletteSelection).expect([&] {
            // Unlike the counts and the gamma boxes, the tick alone leaves the record at 0.
            EXPECT_EQ(model::colourOptions.paletteSelection, 0);
            for (int id : {colour::SortType, colour::SelectionType, colour::SwapType, colour::SelectionTypeLabel,
                           colour::SortTypeLabel, colour::SwapTypeLabel})
                EXPECT_TRUE(s.enabled(id)) << id;
            // With a fresh record the sort list has a selection and the other two have none (-1),
            // which is how " -z0  " comes about.
            EXPECT_EQ(s.selectedText(colour::SortType), "0 None*");
            EXPECT_EQ(s.selection(colour::SelectionType), -1);
            EXPECT_EQ(s.selection(colour::SwapType), -1);
            EXPECT_EQ(s.items(colour::SortType).size(), 5u);
            EXPECT_EQ(s.items(colour::SelectionType).size(), 3u);
            EXPECT_EQ(s.items(colour::SwapType).size(), 4u);
        });
        s.click(colour::PaletteSelection).expect([&] {
            for (int id : {colour::SortType, colour::SelectionType, colour::SwapType, colour::SelectionTypeLabel,
                           colour::SortTypeLabel, colour::SwapTypeLabel})
                EXPECT_FALSE(s.enabled(id)) << id;
            for (int id : {colour::SortType, colour::SelectionType, colour::SwapType})
                EXPECT_TRUE(s.items(id).empty()) << id;
        });
        s.click(IDOK).expect([&] {
            EXPECT_EQ(model::colourOptions.paletteSelection, 0);
            EXPECT_EQ(fragment(), "");
        });
    });
}

// ---- Clear, and the ways that do not close ----

TEST(ColourDialog, ClearResetsTheDialogButOnlyOkRecomposes) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        // Builds a command line worth clearing. Dither with no type chosen contributes "-d1 0".
        s.click(colour::BlackAndWhite).click(colour::Paletted).click(colour::Dither).click(IDOK).expect([&] {
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -b -8 -d1 0");
        });
        // Clear resets the record at once, so the fragment is already empty, but the composed
        // command line still has its old switches. The dialog stays open and looks as on first
        // opening.
        s.click(ids::main::ColourOptions).click(common::Clear).expect([&] {
            expectResetLook(s);
            EXPECT_EQ(model::colourOptions.blackAndWhite, 0);
            EXPECT_EQ(fragment(), "");
            EXPECT_EQ(model::commandRecord.commandLine.view(), "KALVINE.EXE -b -8 -d1 0");
            EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
        });
        // Only now is the line composed again, from the reset options, and it shrinks to the
        // program name.
        s.click(IDOK).expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE"); });
    });
}
