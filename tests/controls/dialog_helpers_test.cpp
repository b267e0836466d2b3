// The two dialog helpers, used on the lists of a real dialog (the General
// options dialog: lists 1029 and 1031, both disabled when it opens).
#include "resources/control_ids.h"
#include "controls/dialog_helpers.h"
#include "platform/win_api.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using namespace controls;
using test::ScriptedDriver;

namespace {


// Runs `check` inside the open General options dialog.
void inGeneralDialog(const std::function<void(ScriptedDriver&, HWND)>& check) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(40006).click(main::GeneralOptions).expect([&] {
        ASSERT_EQ(s.activeCaption(), "General Options");
        check(s, s.activeWindow());
    });
    s.click(IDOK).click(IDCANCEL).menu(40001);
    EXPECT_EQ(test::runProgram(s), 0);
}

}  // namespace

TEST(FillListFromStrings, ChoosesTheFirstEntryBeginningWithTheText) {
    struct Case {
        int16_t first, last;
        const char* show;
        size_t count;
        const char* chosen;  // "" when nothing is chosen
    };
    const Case cases[] = {
        {203, 210, "0", 8, "0 Geneal help*"},
        {211, 266, "1 ", 56, "1  GIF"},
        {211, 266, "15", 56, "15 HP PCL"},
        {211, 266, "9 ", 56, "9  PCX"},
        {294, 297, "b", 4, "b averaging/linear interpolation"},
        {294, 297, "B", 4, "b averaging/linear interpolation"},
        {203, 210, "x", 8, ""},
        {203, 210, "0 Geneal help*!", 8, ""},
        {203, 210, "", 8, ""},
        {203, 210, nullptr, 8, ""},
        {210, 210, "7", 1, "7 PostScript input options"},
        {210, 203, "0", 0, ""},
        {0, 5, "", 0, ""},
    };
    inGeneralDialog([&](ScriptedDriver& s, HWND dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " " + (c.show ? c.show : "null"));
            fillListFromStrings(dialog, general::InputTypeList, c.first, c.last, c.show);
            EXPECT_EQ(s.items(general::InputTypeList).size(), c.count);
            EXPECT_EQ(s.selectedText(general::InputTypeList), c.chosen);
            EXPECT_EQ(s.selection(general::InputTypeList) == -1, *c.chosen == '\0');
            EXPECT_TRUE(s.enabled(general::InputTypeList));
        }
    });
}

TEST(FillListFromStrings, KeepsStringIdOrderAndNeverDoublesEntries) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        fillListFromStrings(dialog, general::InputTypeList, 291, 293, "");
        fillListFromStrings(dialog, general::InputTypeList, 203, 206, "3");
        EXPECT_EQ(s.items(general::InputTypeList), (std::vector<std::string>{"0 Geneal help*", "1 Geneal options",
                                                            "2 Output formats A through L",
                                                            "3 Output formats M through Z"}));
        EXPECT_EQ(s.selection(general::InputTypeList), 3);
    });
}

TEST(FillListFromStrings, EnablesADisabledList) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        ASSERT_FALSE(s.enabled(general::HelpTopicList));
        fillListFromStrings(dialog, general::HelpTopicList, 203, 210, "2");
        EXPECT_TRUE(s.enabled(general::HelpTopicList));
        EXPECT_EQ(s.selectedText(general::HelpTopicList), "2 Output formats A through L");
        EXPECT_FALSE(s.enabled(general::InputTypeList));  // the other list is left alone
        EXPECT_TRUE(s.items(general::InputTypeList).empty());
    });
}

TEST(FillListFromStrings, AMissingListIsPassedOver) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        fillListFromStrings(dialog, 4321, 203, 210, "0");
        EXPECT_EQ(s.control(4321), 0);
        EXPECT_TRUE(s.items(general::InputTypeList).empty());
        EXPECT_TRUE(s.items(general::HelpTopicList).empty());
    });
}

TEST(EnableDialogControl, SwitchesTheControlAndPassesOverAMissingOne) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        enableDialogControl(dialog, 1024, 0);
        EXPECT_FALSE(s.enabled(general::Overwrite));
        enableDialogControl(dialog, 1024, 0);
        EXPECT_FALSE(s.enabled(general::Overwrite));
        enableDialogControl(dialog, 1024, 7);  // any non-zero switch enables
        EXPECT_TRUE(s.enabled(general::Overwrite));
        enableDialogControl(dialog, general::InputTypeList, -1);
        EXPECT_TRUE(s.enabled(general::InputTypeList));
        enableDialogControl(dialog, 4321, 0);  // no such control: nothing happens
        for (int id : {1, 1001, 1002, 1020, 1025, 1030}) EXPECT_TRUE(s.enabled(id)) << id;
    });
}
