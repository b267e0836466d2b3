// The dialog helpers, used on the controls of a real dialog (the General
// options dialog: lists 1029 and 1031, both disabled when it opens).
#include "controls/dialog_helpers.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"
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
    // The program starts on a fresh settings directory, so what an earlier test saved can't change
    // how the dialog opens.
    test::freshSettingsDir();
    ScriptedDriver s;
    // The steps are only queued here and run inside runProgram, so `check` and `s` can be captured
    // by reference: both outlive that call. If the caption is wrong, ASSERT_EQ leaves just the
    // lambda; `check` is skipped and the script goes on to close the program.
    s.menu(menu::RunConverter).click(main::GeneralOptions).expect([&] {
        ASSERT_EQ(s.activeCaption(), "General Options");
        check(s, s.activeWindow());
    });
    // OK closes the General options, IDCANCEL the converter dialog under it, and Exit ends the
    // program so that runProgram can return. A check therefore has to leave the OK button usable.
    s.click(IDOK).click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

}  // namespace

TEST(FillListFromStrings, ChoosesTheFirstEntryBeginningWithTheText) {
    struct Case {
        // Both ends of a run count: the topics are ids 203 to 210, which gives 210 - 203 + 1 = 8
        // entries.
        strings::Run run;
        const char* show;
        size_t count;
        const char* chosen;  // "" when nothing is chosen
    };
    constexpr strings::Run topics = strings::general::HelpTopics, types = strings::general::InputTypes;
    // The text is matched as a beginning, without regard to case. The blank in "1 " rules out
    // entries such as "15 HP PCL", and "0 Geneal help*!" chooses nothing because it is one
    // character longer than the entry it resembles.
    const Case cases[] = {
        {topics, "0", 8, "0 Geneal help*"},
        {types, "1 ", 56, "1  GIF"},
        {types, "15", 56, "15 HP PCL"},
        {types, "9 ", 56, "9  PCX"},
        {strings::scaling::ScaleTypes, "b", 4, "b averaging/linear interpolation"},
        {strings::scaling::ScaleTypes, "B", 4, "b averaging/linear interpolation"},
        {topics, "x", 8, ""},
        {topics, "0 Geneal help*!", 8, ""},
        {topics, "", 8, ""},
        {topics, nullptr, 8, ""},
        {{210, 210}, "7", 1, "7 PostScript input options"},  // the last topic alone
        {{210, 203}, "0", 0, ""},                            // a run backwards is empty
        {{0, 5}, "", 0, ""},                                 // so is one from id 0
    };
    inGeneralDialog([&](ScriptedDriver& s, HWND dialog) {
        // The cases share one list and nothing empties it between them, so the counts hold only if
        // a fill drops the entries and the choice of the fill before: 56 types go before 4 scale
        // types.
        for (const Case& c : cases) {
            // A null `show` is written out as "null", since a std::string can't be built from a
            // null pointer.
            SCOPED_TRACE(std::to_string(c.run.first) + ".." + std::to_string(c.run.last) + " " +
                         (c.show ? c.show : "null"));
            fillListFromStrings(dialog, general::InputTypeList, c.run, c.show);
            EXPECT_EQ(s.items(general::InputTypeList).size(), c.count);
            EXPECT_EQ(s.selectedText(general::InputTypeList), c.chosen);
            // The index is checked as well as the text, because an empty text alone would not tell
            // "nothing chosen" from a chosen blank entry.
            EXPECT_EQ(s.selection(general::InputTypeList) == -1, *c.chosen == '\0');
            // The list ends up enabled even when the run is empty and it holds no entries.
            EXPECT_TRUE(s.enabled(general::InputTypeList));
        }
    });
}

TEST(FillListFromStrings, KeepsStringIdOrderAndNeverDoublesEntries) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        // This first fill puts unrelated strings in the list; the second must replace them, not
        // add to them.
        fillListFromStrings(dialog, general::InputTypeList, strings::scaling::OffsetUnits, "");
        fillListFromStrings(dialog, general::InputTypeList, {203, 206}, "3");  // the first four topics
        EXPECT_EQ(s.items(general::InputTypeList),
                  (std::vector<std::string>{"0 Geneal help*", "1 Geneal options", "2 Output formats A through L",
                                            "3 Output formats M through Z"}));
        // Selections count from 0, so the fourth entry, "3 Output formats M through Z", is index
        // 3.
        EXPECT_EQ(s.selection(general::InputTypeList), 3);
    });
}

TEST(FillListFromStrings, EnablesADisabledList) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        // The list has to start disabled, or the check after the fill would prove nothing.
        ASSERT_FALSE(s.enabled(general::HelpTopicList));
        fillListFromStrings(dialog, general::HelpTopicList, strings::general::HelpTopics, "2");
        EXPECT_TRUE(s.enabled(general::HelpTopicList));
        EXPECT_EQ(s.selectedText(general::HelpTopicList), "2 Output formats A through L");
        EXPECT_FALSE(s.enabled(general::InputTypeList));  // the other list is left alone
        EXPECT_TRUE(s.items(general::InputTypeList).empty());
    });
}

TEST(FillListFromStrings, AMissingListIsPassedOver) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        fillListFromStrings(dialog, 4321, strings::general::HelpTopics, "0");
        // Confirms that the dialog has no control 4321, which the test relies on; the two real
        // lists must then still be empty.
        EXPECT_EQ(s.control(4321), 0);
        EXPECT_TRUE(s.items(general::InputTypeList).empty());
        EXPECT_TRUE(s.items(general::HelpTopicList).empty());
    });
}

TEST(EnableDialogControl, SwitchesTheControlAndPassesOverAMissingOne) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        enableDialogControl(dialog, general::Overwrite, 0);
        EXPECT_FALSE(s.enabled(general::Overwrite));
        // Disabling a second time must leave the box disabled: the call sets a state and does not
        // toggle it.
        enableDialogControl(dialog, general::Overwrite, 0);
        EXPECT_FALSE(s.enabled(general::Overwrite));
        enableDialogControl(dialog, general::Overwrite, 7);  // any non-zero switch enables
        EXPECT_TRUE(s.enabled(general::Overwrite));
        // A negative switch counts as non-zero too. This list is disabled when the dialog opens,
        // so the call has something to change.
        enableDialogControl(dialog, general::InputTypeList, -1);
        EXPECT_TRUE(s.enabled(general::InputTypeList));
        enableDialogControl(dialog, 4321, 0);  // no such control: nothing happens
        for (int id : {general::Ok, general::Clear, general::Help, general::ConserveMemory, general::Quiet,
                       general::OverrideInputType})
            EXPECT_TRUE(s.enabled(id)) << id;
    });
}

TEST(EmptyList, EmptiesAndDisablesTheListAndPassesOverAMissingOne) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        // Filled first, so that there are entries, a choice and an enabled state for emptyList to
        // take away.
        fillListFromStrings(dialog, general::HelpTopicList, strings::general::HelpTopics, "2");
        emptyList(dialog, general::HelpTopicList);
        EXPECT_TRUE(s.items(general::HelpTopicList).empty());
        EXPECT_EQ(s.selection(general::HelpTopicList), -1);
        EXPECT_FALSE(s.enabled(general::HelpTopicList));
        emptyList(dialog, 4321);  // no such list: nothing happens
        EXPECT_TRUE(s.enabled(general::Ok));
    });
}

TEST(Tick, TicksAndClearsABoxAndReadsItAsAFlag) {
    inGeneralDialog([](ScriptedDriver& s, HWND dialog) {
        tick(dialog, general::Quiet, 7);  // any non-zero flag ticks
        EXPECT_TRUE(s.checked(general::Quiet));
        // The box was ticked with 7 but reads back as 1, so a flag that goes through a box comes
        // out as 0 or 1.
        EXPECT_EQ(ticked(dialog, general::Quiet), 1);
        tick(dialog, general::Quiet, 0);
        EXPECT_FALSE(s.checked(general::Quiet));
        EXPECT_EQ(ticked(dialog, general::Quiet), 0);
        EXPECT_EQ(ticked(dialog, 4321), 0);  // a missing box is not ticked
    });
}
