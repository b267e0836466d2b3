// The Colour options dialog as the user works it: what it shows, what its
// boxes and buttons switch, and what OK puts on the command line.
#include "dialogs/colour_session.h"
#include "model/composer.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
using colour_test::fragment;
using colour_test::session;
using test::ScriptedDriver;

namespace {

// Every edit, list, label and Browse button the option boxes switch.
const std::vector<int> kSwitchedControls = {1041, 1042, 1043, 1044, 1046, 1047, 1048, 1049, 1050, 1052,
                                            1053, 1055, 1056, 1058, 1059, 1072, 1073, 1074, 1075, 1076,
                                            1078, 1079, 1080, 1084, 1085, 1086, 1087, 1088, 1089};
const std::vector<int> kBoxes = {1040, 1045, 1046, 1051, 1054, 1057, 1077, 1081, 1082, 1083};
const std::vector<int> kEdits = {1042, 1044, 1050, 1053, 1056, 1059, 1075, 1079};
const std::vector<int> kLists = {1048, 1073, 1084, 1085, 1086};

void expectResetLook(ScriptedDriver& s) {
    for (int id : kBoxes) EXPECT_FALSE(s.checked(id)) << id;
    for (int id = 1060; id <= 1071; ++id) EXPECT_EQ(s.checked(id), id == 1067 || id == 1068) << id;
    for (int id : kSwitchedControls) EXPECT_FALSE(s.enabled(id)) << id;
    for (int id : kEdits) EXPECT_EQ(s.text(id), "") << id;
    for (int id : kLists) EXPECT_TRUE(s.items(id).empty()) << id;
}

}  // namespace

TEST(ColourDialog, OpensInTheResetStateWithTheFocusOnOk) {
    test::freshSettingsDir();
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [](ScriptedDriver& s) {
                          s.expect([&] {
                              EXPECT_EQ(s.activeCaption(), "Colour Options");
                              expectResetLook(s);
                              EXPECT_EQ(getDlgCtrlID(getFocus()), 1);
                              EXPECT_EQ(shell::helpContext, 104u);
                          });
                          s.click(1).expect([&] {
                              EXPECT_EQ(fragment(), "");
                              EXPECT_EQ(s.text(1013), "KALVINE.EXE");
                          });
                      }),
              0);
}

// ---- the worked fragments, reached through the dialog ----

namespace {

struct FragmentCase {
    std::string name;
    std::function<void(ScriptedDriver&)> drive;  // works the dialog, ending before OK
    std::string fragment;
};

class ColourFragment : public ::testing::TestWithParam<FragmentCase> {};

void PrintTo(const FragmentCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(ColourFragment, OkPutsItOnTheCommandLine) {
    const FragmentCase& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    EXPECT_EQ(session(s,
                      [&](ScriptedDriver& s) {
                          c.drive(s);
                          s.click(1).expect([&] {
                              EXPECT_TRUE(s.messageBoxes.empty());
                              EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                              EXPECT_EQ(fragment(), c.fragment);
                              EXPECT_EQ(s.text(1013), "KALVINE.EXE" + c.fragment);
                          });
                      }),
              0);
}

namespace {

std::vector<FragmentCase> fragmentCases() {
    std::vector<FragmentCase> cases = {
        {"PalettedCountsAndSerpentineDither",
         [](ScriptedDriver& s) {
             s.click(1064).click(1040).replaceText(1042, "256").replaceText(1044, "16");
             s.click(1045).click(1046).pick(1048, "1 ").replaceText(1050, "5");
         },
         " -8 -c256 16 -ds1 5"},
        {"EveryOtherGroupAtOnce",
         [](ScriptedDriver& s) {
             s.click(1081).click(1082).click(1062);
             // Every gamma box rewrites all three fields, so the boxes go first.
             s.click(1051).click(1057).replaceText(1053, "2.2").replaceText(1059, "1.0");
             s.click(1083).pick(1084, "1").pick(1085, "2").pick(1086, "3");
             s.click(1070).type(1075, "C:\\PAL\\STD.PAL");
             s.click(1077).type(1079, "C:\\UCR.DAT");
         },
         " -b -N -24 Gi2.2 Gp1.0 -z1 2 3 -f C:\\PAL\\STD.PAL -C C:\\UCR.DAT"},
        {"OutputGammaAtZeroAndSpiffWithoutType", [](ScriptedDriver& s) { s.click(1054).click(1069); },
         " Go0.0 -S"},
        {"PaletteSelectionWithOnlyTheSortShown", [](ScriptedDriver& s) { s.click(1083); }, " -z0  "},
        {"DitherWithNothingChosenGetsType1", [](ScriptedDriver& s) { s.click(1045); }, " -d1 0"},
        {"FalseColourAndEga", [](ScriptedDriver& s) { s.click(1071).type(1075, "PAL.GIF").click(1065); },
         " -E -F PAL.GIF"},
        {"SpecifyColoursAsShownAtFirst", [](ScriptedDriver& s) { s.click(1040); }, " -c16 0"},
        {"TwoCharacterDitherCodeReachesTheConverter",
         [](ScriptedDriver& s) { s.click(1045).pick(1048, "21"); }, " -d21 0"},
        {"SpiffWithAType", [](ScriptedDriver& s) { s.click(1069).pick(1073, "b"); }, " -Sb"},
        {"NoneAfterSpiffAddsNoMapping", [](ScriptedDriver& s) { s.click(1069).pick(1073, "c").click(1068); }, ""},
        {"FileNameWithBlanksIsTakenAsTyped",
         [](ScriptedDriver& s) { s.click(1070).type(1075, " MY PAL.GIF "); }, " -f  MY PAL.GIF "},
        {"UncheckedCountsAreNeitherReadNorChecked",
         [](ScriptedDriver& s) { s.click(1040).replaceText(1042, "300").click(1040); }, ""},
    };
    const char* switches[] = {" -15", " -16", " -24", " -32", " -8", " -E", " -u", ""};
    for (int id = 1060; id <= 1067; ++id)
        cases.push_back({"PaletteButton" + std::to_string(id), [id](ScriptedDriver& s) { s.click(id); },
                         switches[id - 1060]});
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Worked, ColourFragment, ::testing::ValuesIn(fragmentCases()),
                         [](const auto& info) { return info.param.name; });

// ---- what the dialog shows again ----

TEST(ColourDialog, ReopenedItShowsWhatOkStored) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1081).click(1062).click(1051).replaceText(1053, "2.2");
        s.click(1040).replaceText(1042, "200").replaceText(1044, "8");
        s.click(1083).pick(1084, "1").pick(1085, "2").pick(1086, "3");
        s.click(1070).type(1075, "STD.PAL").click(1077).type(1079, "UCR.DAT");
        s.click(1).click(colour_test::kColourButton).expect([&] {
            EXPECT_TRUE(s.checked(1081));
            EXPECT_FALSE(s.checked(1082));
            EXPECT_TRUE(s.checked(1062));
            EXPECT_FALSE(s.checked(1067));
            EXPECT_EQ(s.text(1042), "200");
            EXPECT_EQ(s.text(1044), "8");
            EXPECT_TRUE(s.checked(1051));
            EXPECT_EQ(s.text(1053), "2.2");
            EXPECT_FALSE(s.enabled(1056));
            EXPECT_EQ(s.text(1056), "");
            EXPECT_EQ(s.selectedText(1084), "1 Popularity");
            EXPECT_EQ(s.selectedText(1085), "2 Corner");
            EXPECT_EQ(s.selectedText(1086), "3 Sun (0=white, 1=black)");
            EXPECT_TRUE(s.checked(1070));
            EXPECT_TRUE(s.enabled(1076));
            EXPECT_EQ(s.text(1075), "STD.PAL");
            EXPECT_TRUE(s.checked(1077));
            EXPECT_EQ(s.text(1079), "UCR.DAT");
        });
        s.click(1);
    });
}

namespace {

struct DitherShown {
    const char* picked;
    const char* stored;
    const char* shownAgain;
};

class ColourDitherType : public ::testing::TestWithParam<DitherShown> {};

void PrintTo(const DitherShown& c, std::ostream* os) { *os << c.shownAgain; }

}  // namespace

TEST_P(ColourDitherType, IsStoredWholeAndShownAgain) {
    const DitherShown& c = GetParam();
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [&](ScriptedDriver& s) {
        s.click(1045).pick(1048, c.picked).click(1).expect([&] {
            EXPECT_EQ(model::colourOptions.ditherType.view(), c.stored);
        });
        s.click(colour_test::kColourButton).expect([&] { EXPECT_EQ(s.selectedText(1048), c.shownAgain); });
        s.click(1);
    });
}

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
        s.click(1040).expect([&] {
            EXPECT_EQ(model::colourOptions.specifyColours, 1);
            EXPECT_EQ(s.text(1042), "16");
            EXPECT_EQ(s.text(1044), "0");
            for (int id : {1041, 1042, 1043, 1044}) EXPECT_TRUE(s.enabled(id)) << id;
        });
        s.click(1040).expect([&] {
            EXPECT_EQ(model::colourOptions.specifyColours, 0);
            EXPECT_EQ(s.text(1042), "");
            EXPECT_EQ(s.text(1044), "");
            for (int id : {1041, 1042, 1043, 1044}) EXPECT_FALSE(s.enabled(id)) << id;
        });
        s.click(1);
    });
}

TEST(ColourDialog, DitherSwitchesItsControlsAndKeepsTheStoredSerpentine) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1045).expect([&] {
            for (int id : {1046, 1047, 1048, 1049, 1050}) EXPECT_TRUE(s.enabled(id)) << id;
            EXPECT_EQ(s.items(1048).size(), 9u);
            EXPECT_EQ(s.items(1048).front(), "0 None");
            EXPECT_EQ(s.items(1048).back(), "22 Halftone 2 (clustered dot)");
            EXPECT_EQ(s.selection(1048), -1);  // the stored code is empty
            EXPECT_EQ(s.text(1050), "0");
        });
        // Serpentine is stored by OK only; Dither off unticks the box, not the record.
        s.click(1046).click(1).click(colour_test::kColourButton);
        s.expect([&] { EXPECT_EQ(model::colourOptions.serpentine, 1); });
        s.click(1045).expect([&] {
            EXPECT_FALSE(s.checked(1046));
            EXPECT_EQ(model::colourOptions.serpentine, 1);
            for (int id : {1046, 1047, 1048, 1049, 1050}) EXPECT_FALSE(s.enabled(id)) << id;
            EXPECT_TRUE(s.items(1048).empty());
            EXPECT_EQ(s.text(1050), "");
        });
        s.click(1045).expect([&] { EXPECT_TRUE(s.checked(1046)); });
        s.click(1);
    });
}

TEST(ColourDialog, AnyGammaBoxRewritesAllThreeFieldsFromTheRecord) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1051).expect([&] {
            EXPECT_TRUE(s.enabled(1052));
            EXPECT_TRUE(s.enabled(1053));
            EXPECT_FALSE(s.enabled(1056));
            EXPECT_EQ(s.text(1053), "0.0");
        });
        s.replaceText(1053, "2.5").click(1057).expect([&] {
            EXPECT_EQ(s.text(1053), "0.0");  // typed but not stored: replaced
            EXPECT_EQ(s.text(1059), "0.0");
            EXPECT_EQ(model::colourOptions.paletteGamma, 1);
        });
        s.click(1051).expect([&] {
            EXPECT_EQ(model::colourOptions.inputGamma, 0);
            EXPECT_FALSE(s.enabled(1053));
            EXPECT_EQ(s.text(1053), "");
            EXPECT_EQ(s.text(1059), "0.0");
        });
        s.click(1);
    });
}

TEST(ColourDialog, MappingButtonsSwitchTheSpiffListAndTheFileName) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1069).expect([&] {
            EXPECT_EQ(model::colourOptions.colourMapping, 1069);
            EXPECT_TRUE(s.enabled(1072));
            EXPECT_TRUE(s.enabled(1073));
            EXPECT_EQ(s.items(1073).size(), 3u);
            for (int id : {1074, 1075, 1076}) EXPECT_FALSE(s.enabled(id)) << id;
        });
        s.pick(1073, "a").click(1070).expect([&] {
            EXPECT_EQ(model::colourOptions.colourMapping, 1070);
            EXPECT_FALSE(s.enabled(1072));
            EXPECT_FALSE(s.enabled(1073));
            EXPECT_TRUE(s.items(1073).empty());
            for (int id : {1074, 1075, 1076}) EXPECT_TRUE(s.enabled(id)) << id;
        });
        s.type(1075, "X.PAL").click(1068).expect([&] {
            EXPECT_EQ(model::colourOptions.colourMapping, 1068);
            for (int id : {1072, 1073, 1074, 1075, 1076}) EXPECT_FALSE(s.enabled(id)) << id;
            EXPECT_EQ(s.text(1075), "");
            EXPECT_TRUE(s.items(1073).empty());
        });
        s.click(1).expect([&] { EXPECT_EQ(fragment(), ""); });
    });
}

TEST(ColourDialog, UndercolourRemovalOffAndOnAgainShowsAnEmptyName) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1077).type(1079, "UCR.DAT").expect([&] {
            for (int id : {1078, 1079, 1080}) EXPECT_TRUE(s.enabled(id)) << id;
        });
        s.click(1077).expect([&] {
            EXPECT_EQ(model::colourOptions.undercolourRemoval, 0);
            for (int id : {1078, 1079, 1080}) EXPECT_FALSE(s.enabled(id)) << id;
        });
        s.click(1077).expect([&] {
            EXPECT_EQ(s.text(1079), "");
            EXPECT_TRUE(s.enabled(1079));
        });
        s.click(1).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "Filename must be supplied");
            EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
        });
        s.type(1079, "UCR2.DAT").click(1).expect([&] { EXPECT_EQ(fragment(), " -C UCR2.DAT"); });
    });
}

TEST(ColourDialog, PaletteSelectionBoxFillsTheListsWithoutStoringTheFlag) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1083).expect([&] {
            EXPECT_EQ(model::colourOptions.paletteSelection, 0);
            for (int id : {1084, 1085, 1086, 1087, 1088, 1089}) EXPECT_TRUE(s.enabled(id)) << id;
            EXPECT_EQ(s.selectedText(1084), "0 None*");
            EXPECT_EQ(s.selection(1085), -1);
            EXPECT_EQ(s.selection(1086), -1);
            EXPECT_EQ(s.items(1084).size(), 5u);
            EXPECT_EQ(s.items(1085).size(), 3u);
            EXPECT_EQ(s.items(1086).size(), 4u);
        });
        s.click(1083).expect([&] {
            for (int id : {1084, 1085, 1086, 1087, 1088, 1089}) EXPECT_FALSE(s.enabled(id)) << id;
            for (int id : {1084, 1085, 1086}) EXPECT_TRUE(s.items(id).empty()) << id;
        });
        s.click(1).expect([&] {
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
        s.click(1081).click(1064).click(1045).click(1).expect([&] {
            EXPECT_EQ(s.text(1013), "KALVINE.EXE -b -8 -d1 0");
        });
        s.click(colour_test::kColourButton).click(1001).expect([&] {
            expectResetLook(s);
            EXPECT_EQ(model::colourOptions.blackAndWhite, 0);
            EXPECT_EQ(fragment(), "");
            EXPECT_EQ(model::commandRecord.commandLine.view(), "KALVINE.EXE -b -8 -d1 0");
            EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
        });
        s.click(1).expect([&] { EXPECT_EQ(s.text(1013), "KALVINE.EXE"); });
    });
}

TEST(ColourDialog, EscapeAndCloseLeaveItOpen) {
    test::freshSettingsDir();
    ScriptedDriver s;
    session(s, [](ScriptedDriver& s) {
        s.click(1081).key(VK_ESCAPE).expect([&] { EXPECT_TRUE(colour_test::hasColourDialogOpen(s)); });
        s.close().expect([&] {
            EXPECT_TRUE(colour_test::hasColourDialogOpen(s));
            EXPECT_TRUE(s.messageBoxes.empty());
        });
        s.click(1).expect([&] { EXPECT_EQ(s.text(1013), "KALVINE.EXE -b"); });
    });
}
