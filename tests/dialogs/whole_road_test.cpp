// The whole road: every option group set through its dialog in one session,
// then the command line holds every piece in its fixed place.
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace win;
using test::ScriptedDriver;

namespace {

// Fills in every option group through its own dialog and compares the finished command line as one
// string. Each set function starts from the main dialog, opens one group, makes its choices and
// returns with OK, so the functions can run in whatever order a test likes. The constants hold the
// piece each group should give for exactly those choices; changing a set function means changing
// its constant too. The two tests run the groups in opposite orders and expect the same order in
// the line.
const std::string kGeneral = " -$ -x -. -? -o -Q --W -h3 -=1 ";
// kGeneral ends with a blank and this begins with one, so two blanks meet in the expected line.
// The values come from setColour: 256 and 16 give "-c256 16", and the picks 1, 2 and 3 give "-z1 2
// 3".
const std::string kColour =
    " -b -N -8 -c256 16 -ds1 5 Gi2.2 Go1.5 Gp1.0 -z1 2 3 -f C:\\PAL\\STD.PAL -C C:\\UCR.DAT";
// Each size is written between its type and its unit: b, 640 and p give "-Xb640p". The offsets 0 p
// and 15 c run together as "-_0p15c".
const std::string kScaling = " -Xb640p -Yb480p -_0p15c -+ -^ --^ D300 150";
// The viewing offsets carry no units, so a blank parts them, unlike the scaling offsets.
const std::string kViewing = " --V1024 -_10 20";

void setOutput(ScriptedDriver& s, const std::string& format) { s.click(1007).pick(1150, format).click(1); }

// Every box of the General dialog, Wildcard included, and both lists.
void setGeneral(ScriptedDriver& s) {
    s.click(1008);
    for (int id : {1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1030}) s.click(id);
    s.pick(1029, "3").pick(1031, "1 ").click(1);
}

void setColour(ScriptedDriver& s) {
    s.click(1009).click(1081).click(1082).click(1064);
    s.click(1040).replaceText(1042, "256").replaceText(1044, "16");
    s.click(1045).click(1046).pick(1048, "1 ").replaceText(1050, "5");
    // Each gamma box shows the three values again from the record, so all are ticked before typing.
    s.click(1051).click(1054).click(1057).replaceText(1053, "2.2").replaceText(1056, "1.5").replaceText(1059, "1.0");
    s.click(1083).pick(1084, "1").pick(1085, "2").pick(1086, "3");
    s.click(1070).type(1075, "C:\\PAL\\STD.PAL");
    s.click(1077).type(1079, "C:\\UCR.DAT");
    s.click(1);
}

void setScaling(ScriptedDriver& s) {
    s.click(1010);
    s.click(1101).pick(1103, "b").type(1104, "640").pick(1121, "p");
    s.click(1105).pick(1107, "b").type(1108, "480").pick(1122, "p");
    s.click(1120).type(1123, "0").pick(1124, "p").type(1126, "15").pick(1127, "c");
    s.click(1100).click(1118).click(1119);
    s.click(1116).type(1111, "300").type(1113, "150");
    s.click(1);
}

void setViewing(ScriptedDriver& s) {
    s.click(1011).click(1133).pick(1134, "1024").click(1135).type(1136, "10").type(1138, "20").click(1);
}

void typeNames(ScriptedDriver& s) { s.type(1003, "*.GIF").type(1005, "OUT.GIF").type(1012, "--X 1"); }

int road(ScriptedDriver& s, const std::function<void(ScriptedDriver&)>& body) {
    // Comes before the dialog starts, so that settings kept from another run cannot add pieces to
    // the expected line.
    test::freshSettingsDir();
    return test::runInMainDialog(s, body);
}

// The palette switch stands between the names, and the Output group adds no fragment.
TEST(WholeRoad, EveryGroupWithThePaletteSwitch) {
    ScriptedDriver s;
    EXPECT_EQ(road(s, [](ScriptedDriver& s) {
                  typeNames(s);
                  setOutput(s, " -L");
                  setGeneral(s);
                  setColour(s);
                  setScaling(s);
                  setViewing(s);
                  s.expect([&] {
                      EXPECT_TRUE(s.messageBoxes.empty());
                      EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                      EXPECT_EQ(s.text(1013), "KALVINE.EXE -- *.GIF -L OUT.GIF" + kGeneral + kColour + kScaling +
                                                  kViewing + " --X 1");
                  });
              }),
              0);
}

// Set in the reverse of the group order: the line keeps the group order.
TEST(WholeRoad, EveryGroupWithAnOutputFormatInReverseOrder) {
    ScriptedDriver s;
    EXPECT_EQ(road(s, [](ScriptedDriver& s) {
                  setViewing(s);
                  setScaling(s);
                  setColour(s);
                  setGeneral(s);
                  setOutput(s, " -j");
                  typeNames(s);
                  s.expect([&] {
                      EXPECT_TRUE(s.messageBoxes.empty());
                      EXPECT_EQ(s.text(1013), "KALVINE.EXE -- *.GIF OUT.GIF -j32" + kGeneral + kColour + kScaling +
                                                  kViewing + " --X 1");
                  });
                  // The main dialog's Clear takes every group back out.
                  s.click(1001).expect([&] { EXPECT_EQ(s.text(1013), "KALVINE.EXE"); });
              }),
              0);
}

}  // namespace
