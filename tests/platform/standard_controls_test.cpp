// The standard controls: buttons, edits and drop-down lists, and the
// dialog groups they form.
#include "test_dialogs.h"

#include <functional>

namespace layertest {
namespace {

class ControlsTest : public LayerTest {};

// ---- buttons ----

TEST_F(ControlsTest, ACheckBoxTogglesOnEachClickBeforeItNotifies) {
    s.click(kCheck).click(kCheck).click(kCheck);
    s.expect([&] {
        std::vector<Command> got = commandsFrom(kCheck);
        // The clicks also move the focus, but a check box sends no command for that, so exactly
        // three arrive.
        ASSERT_EQ(got.size(), 3u);
        // checkThen is the state at the moment of the command. If the button notified before
        // toggling, the first entry would be unchecked.
        const UINT expected[] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].code, BN_CLICKED);
            EXPECT_EQ(got[i].from, item(kCheck));
            EXPECT_EQ(got[i].checkThen, expected[i]) << "click " << i;
        }
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, AnAutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    // A, B and C form one group, D and E another. D is clicked first so that the later clicks on A
    // and C have a chance to clear it wrongly.
    s.click(kRadioD).click(kRadioA).click(kRadioC);
    s.expect([&] {
        EXPECT_FALSE(s.checked(kRadioA));
        EXPECT_FALSE(s.checked(kRadioB));
        EXPECT_TRUE(s.checked(kRadioC));
        EXPECT_TRUE(s.checked(kRadioD)) << "another group";
        // A disabled member of the group is unchecked as well.
        checkDlgButton(dialogOf(), kRadioB, BST_CHECKED);
        // B is now checked and disabled. A user's click could not bring this about, and the next
        // click on A has to clear it along with C.
        enableWindow(item(kRadioB), false);
    });
    s.click(kRadioA);
    s.expect([&] {
        EXPECT_FALSE(s.checked(kRadioB));
        EXPECT_FALSE(s.checked(kRadioC));
        EXPECT_TRUE(s.checked(kRadioA));
        EXPECT_EQ(getFocus(), item(kRadioA)) << "a click focuses the button";
    });
    // E shares its group with D, so this click clears D and leaves A as it was.
    s.click(kRadioE);
    s.expect([&] {
        EXPECT_EQ(getFocus(), item(kRadioE)) << "also one without a tab stop";
        EXPECT_FALSE(s.checked(kRadioD));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, CheckRadioButtonSetsExactlyOneOfARange) {
    s.expect([&] {
        // The arguments are the first and last id of the range and then the one to check. The
        // range is given by ids, not by the WS_GROUP style.
        checkRadioButton(dialogOf(), kRadioA, kRadioC, kRadioB);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadioA), BST_UNCHECKED);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadioB), BST_CHECKED);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadioC), BST_UNCHECKED);
        checkRadioButton(dialogOf(), kRadioA, kRadioC, kRadioA);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadioA), BST_CHECKED);
        EXPECT_EQ(isDlgButtonChecked(dialogOf(), kRadioB), BST_UNCHECKED);
        // Unlike a click, setting checks from the program sends no BN_CLICKED, so a dialog that
        // reacts to clicks has to update itself after such a call.
        EXPECT_TRUE(record.commands.empty()) << "setting a check notifies nobody";
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

// ---- edits ----

TEST_F(ControlsTest, EveryTextChangeSendsUpdateThenChangeWithTheNewTextInPlace) {
    // Has the dialog set this edit's text to "init" while it handles WM_INITDIALOG.
    record.initTexts = {kEdit};
    s.expect([&] {
        std::vector<Command> got = commandsFrom(kEdit);
        ASSERT_EQ(got.size(), 2u) << "the program's text at WM_INITDIALOG notifies too";
        EXPECT_EQ(got[0].code, EN_UPDATE);
        EXPECT_EQ(got[0].textThen, "init");
        EXPECT_EQ(got[1].code, EN_CHANGE);
        // Emptied so that the next step counts only what the typing causes.
        record.commands.clear();
    });
    s.type(kEdit, "ab");
    s.expect([&] {
        std::vector<Command> got;
        // Typing first moves the focus to the edit, which sends a command of its own; the filter
        // leaves that out.
        for (const Command& c : commandsFrom(kEdit))
            if (c.code == EN_UPDATE || c.code == EN_CHANGE) got.push_back(c);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].code, EN_UPDATE);
        // The new text is already readable at EN_UPDATE, before EN_CHANGE is sent. Typing goes to
        // the end, so "init" becomes "inita" and then "initab".
        EXPECT_EQ(got[0].textThen, "inita");
        EXPECT_EQ(got[1].code, EN_CHANGE);
        EXPECT_EQ(got[2].code, EN_UPDATE);
        EXPECT_EQ(got[2].textThen, "initab");
        EXPECT_EQ(s.text(kEdit), "initab");
        record.commands.clear();
        setDlgItemText(dialogOf(), kEdit, "initab");  // the same text again
        // The old and new texts are not compared, and both commands have arrived by the time the
        // call returns. A handler that sets its own edit's text on EN_CHANGE therefore needs a
        // guard against calling itself again.
        EXPECT_EQ(codesFrom(kEdit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, TheTextLimitCutsTheUsersTextAtACharacterBoundary) {
    struct Case {
        int limit;
        const char* typed;
        const char* expected;
    };
    // The limit counts bytes, not characters, and 0 means no limit. With limit 3, "ab" leaves one
    // byte of room and the é needs two, so it is dropped whole and never cut in half.
    const Case cases[] = {
        {3, "ab\xC3\xA9", "ab"},          // the 2-byte é does not fit in 3 bytes
        {4, "ab\xC3\xA9", "ab\xC3\xA9"},  // it fits in 4
        {4, "abcdef", "abcd"},
        {0, "no limit at all, however long", "no limit at all, however long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case runs a dialog of its own with its own driver and an empty record, so nothing
        // carries over from the case before.
        record = Record{};
        test::ScriptedDriver d;
        // A step of its own ahead of the text: the limit acts on what the user enters afterwards.
        d.expect([&] { sendDlgItemMessage(dialogOf(), kEdit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0); });
        d.replaceText(kEdit, c.typed);
        d.expect([&] {
            EXPECT_EQ(d.text(kEdit), c.expected);
            EXPECT_EQ(d.info(kEdit).textLimit, c.limit);
        });
        d.key(VK_ESCAPE);
        runDialog(d, kForm);
    }
}

TEST_F(ControlsTest, AtTheLimitWhatTheUserPutInIsKeptWhereItWasAsFarAsItFits) {
    struct Case {
        int limit;
        const char* before;  // the text the edit had (the program's, not held to the limit)
        const char* after;   // the user's new text
        const char* kept;
    };
    // What is cut is the inserted part, not the end of the text. With limit 5, "ABC" leaves room
    // for two bytes, so of "xyz" put in after the A only "xy" stays and "BC" survives. Simply
    // cutting the new text at 5 bytes would give "AxyzB" and lose the C. In the è case both
    // letters begin with the byte C3, so a comparison byte by byte would place the insertion
    // inside a character; the old text has to come back whole.
    const Case cases[] = {
        {3, "ABC", "AXBC", "ABC"},                      // a key typed in the middle of a full edit
        {5, "ABC", "AxyzBC", "AxyBC"},                  // a paste, cut where it was put
        {4, "ab", "ab\xC3\xA9\xC3\xA9", "ab\xC3\xA9"},  // cut at a character boundary
        {4,
         "a\xC3\xA9"
         "b",
         "a\xC3\xA8\xC3\xA9"
         "b",
         "a\xC3\xA9"
         "b"},                                                             // the new letter shares a byte with the next
        {3, "longer than three", "longer than thre", "longer than thre"},  // a deletion is always taken
        {3, "longer", "longerX", "longer"},                                // but nothing is added to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        record = Record{};
        test::ScriptedDriver d;
        d.expect([&] {
            sendDlgItemMessage(dialogOf(), kEdit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
            // Set after the limit and not cut by it. This is how the last two cases get an edit
            // that is already longer than 3 bytes.
            setDlgItemText(dialogOf(), kEdit, c.before);
        });
        // The user's edit arrives as the complete new text, so where something was inserted can
        // only be told by comparing it with the old one.
        d.replaceText(kEdit, c.after);
        d.expect([&] { EXPECT_EQ(d.text(kEdit), c.kept); });
        d.key(VK_ESCAPE);
        runDialog(d, kForm);
    }
}

TEST_F(ControlsTest, TypingAtTheLimitChangesNothingAndTheProgramIsNotLimited) {
    s.expect([&] { sendDlgItemMessage(dialogOf(), kEdit, EM_LIMITTEXT, 2, 0); });
    s.type(kEdit, "abc");
    s.expect([&] {
        EXPECT_EQ(s.text(kEdit), "ab");
        // The refused "c" sends nothing at all: one focus command plus an update and a change for
        // each of "a" and "b" makes 5.
        EXPECT_EQ(codesFrom(kEdit).size(), 1u + 4u) << "focus, then two characters' updates and changes";
        // The limit of 2 is still in force here, yet it binds only the user, so the program's
        // longer text stays whole.
        setDlgItemText(dialogOf(), kEdit, "longer than two");
        EXPECT_EQ(s.text(kEdit), "longer than two");
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, AReadOnlyEditTakesNoUserText) {
    s.expect([&] { setDlgItemText(dialogOf(), kReadOnly, "shown"); });
    s.replaceText(kReadOnly, "typed");
    s.expect([&] {
        EXPECT_EQ(s.text(kReadOnly), "shown");
        // The first two codes come from the program's own setDlgItemText. The user's attempt adds
        // only the focus command, so a read-only edit can be focused but reports no change.
        EXPECT_EQ(codesFrom(kReadOnly), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_SETFOCUS}));
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

// The driver tells its own echo by the input's number: every text of the
// user's is answered with it, whether the edit took it, cut it or refused it,
// and a text the program sets answers none.
TEST_F(ControlsTest, EachTextOfTheUsersIsAnsweredByItsNumber) {
    struct Case {
        const char* what;
        int id;
        // Run inside the dialog, where the controls exist; it puts the edit into the state the
        // case needs.
        std::function<void()> before;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"taken", kEdit, [] {}, "abc", "abc"},
        {"cut at the limit", kEdit, [] { sendDlgItemMessage(dialogOf(), kEdit, EM_LIMITTEXT, 2, 0); }, "abc", "ab"},
        {"refused by a read-only edit", kReadOnly, [] { setDlgItemText(dialogOf(), kReadOnly, "shown"); }, "typed",
         "shown"},
        {"refused by a disabled edit", kEdit,
         [] {
             setDlgItemText(dialogOf(), kEdit, "old");
             // Disabled only after its text is set. The user's input is then refused, yet it must
             // still be answered with its number.
             enableWindow(getDlgItem(dialogOf(), kEdit), false);
         },
         "new", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record = Record{};
        test::ScriptedDriver d;
        // Declared outside the steps because the first step stores the numbers and the second one
        // compares them.
        uint32_t first = 0, second = 0;
        d.expect([&] {
            c.before();
            // 0 stands for a text the program set, so the numbers given to inputs have to stay
            // above it.
            EXPECT_EQ(d.info(c.id).textAnswered, 0u) << "the program's own text";
            first = inputText(item(c.id), "x");
            // Two texts are sent within one step. The numbers rise, and the next step has to find
            // the number of the later one, not of the first.
            second = inputText(item(c.id), c.typed);
            EXPECT_GT(second, first);
        });
        d.expect([&] {
            EXPECT_EQ(d.text(c.id), c.shown);
            EXPECT_EQ(d.info(c.id).textAnswered, second);
            setDlgItemText(dialogOf(), c.id, "set");
            // A text set by the program takes the number back to 0, so an earlier answer is not
            // mistaken for one to the text now shown.
            EXPECT_EQ(d.info(c.id).textAnswered, 0u);
        });
        d.key(VK_ESCAPE);
        runDialog(d, kForm);
    }
}

TEST_F(ControlsTest, GetDlgItemIntReadsBlankPaddedDecimalNumbers) {
    struct Case {
        const char* text;
        bool isSigned;
        bool translated;
        UINT value;
    };
    // Values are 16 bits wide: 0 to 65535 unsigned, -32768 to 32767 signed. Anything outside is
    // not translated and gives 0. Blanks and tabs may surround the number but not split it, and
    // the unsigned reading takes no sign, not even a plus. A signed -3 comes back as 0xFFFD, which
    // is 65536 - 3.
    const Case cases[] = {
        {"12", false, true, 12},        {" 7 ", false, true, 7},       {"\t42\t", false, true, 42},
        {"0", false, true, 0},          {"65535", false, true, 65535}, {"65536", false, false, 0},
        {"", false, false, 0},          {"  ", false, false, 0},       {"1a", false, false, 0},
        {"1 2", false, false, 0},       {"-3", false, false, 0},       {"+3", false, false, 0},
        {"-3", true, true, 0xFFFD},     {"32767", true, true, 32767},  {"32768", true, false, 0},
        {"-32768", true, true, 0x8000}, {"-", true, false, 0},
    };
    s.expect([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.isSigned ? " signed" : ""));
            setDlgItemText(dialogOf(), kEdit, c.text);
            // Preset to the opposite of what is expected, so the check fails if the call leaves
            // the flag untouched.
            bool ok = !c.translated;
            EXPECT_EQ(getDlgItemInt(dialogOf(), kEdit, &ok, c.isSigned), c.value);
            EXPECT_EQ(ok, c.translated);
        }
        // The same 16 bits shown both ways: 0xFFFD is -3 when read as signed and 65533 when not.
        setDlgItemInt(dialogOf(), kEdit, 0xFFFD, true);
        EXPECT_EQ(s.text(kEdit), "-3");
        setDlgItemInt(dialogOf(), kEdit, 0xFFFD, false);
        EXPECT_EQ(s.text(kEdit), "65533");
        bool ok = true;
        // A missing control gives 0, just like an edit that holds "0"; only the flag tells them
        // apart.
        EXPECT_EQ(getDlgItemInt(dialogOf(), 12345, &ok, false), 0) << "a missing control";
        EXPECT_FALSE(ok);
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

// ---- drop-down lists ----

const char* const kEntries[] = {"0 Geneal help*", "1  GIF", "15 HP PCL", "b averaging/linear interpolation",
                                "B second b"};

// Empties the list before adding, so a second call does not double the entries. The list keeps the
// order of adding, so its indexes match those of kEntries, which the tests rely on.
void fill(HWND dialog) {
    sendDlgItemMessage(dialog, kList, CB_RESETCONTENT, 0, 0);
    for (const char* e : kEntries) sendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
}

TEST_F(ControlsTest, SelectStringChoosesTheFirstEntryBeginningWithTheTextIgnoringCase) {
    struct Case {
        const char* prefix;
        WPARAM start;
        LRESULT expected;  // CB_ERR: nothing chosen, selection unchanged
    };
    // The start index is the entry before the first one looked at, and 0xFFFF begins at the top.
    // "1 " with its blank finds only "1  GIF". "1" from 1 goes on to "15 HP PCL" at 2, "b" from 3
    // finds "B second b" at 4, and "0" from 4 wraps around to 0. The empty text finds nothing,
    // although every entry could be said to begin with it.
    const Case cases[] = {
        {"1 ", 0xFFFF, 1}, {"15", 0xFFFF, 2},     {"1", 0xFFFF, 1},     {"b", 0xFFFF, 3},
        {"B", 0xFFFF, 3},  {"B AVER", 0xFFFF, 3}, {"", 0xFFFF, CB_ERR}, {"x", 0xFFFF, CB_ERR},
        {"1", 1, 2},       {"b", 3, 4},           {"0", 4, 0},  // from after the start index, wrapping
    };
    s.expect([&] {
        fill(dialogOf());
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETCOUNT, 0, 0), 5);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.prefix + "\" from " + std::to_string(c.start));
            // Every case starts with entry 4 chosen, so a search that fails can be seen to leave
            // the choice alone.
            sendDlgItemMessage(dialogOf(), kList, CB_SETCURSEL, 4, 0);
            LRESULT got = sendDlgItemMessage(dialogOf(), kList, CB_SELECTSTRING, c.start,
                                             reinterpret_cast<LPARAM>(c.prefix));
            EXPECT_EQ(got, c.expected);
            LRESULT sel = sendDlgItemMessage(dialogOf(), kList, CB_GETCURSEL, 0, 0);
            // On CB_ERR the old choice 4 must still stand; otherwise the choice equals the index
            // returned.
            EXPECT_EQ(sel, c.expected == CB_ERR ? 4 : c.expected);
            char text[64];
            getDlgItemText(dialogOf(), kList, text, sizeof text);
            EXPECT_STREQ(text, kEntries[sel]) << "the list's text is its chosen entry";
        }
        EXPECT_TRUE(record.commands.empty()) << "the program's choices notify nobody";
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, ResetAndOutOfRangeSelectionsLeaveNothingChosen) {
    s.expect([&] {
        fill(dialogOf());
        sendDlgItemMessage(dialogOf(), kList, CB_SETCURSEL, 2, 0);
        EXPECT_EQ(s.text(kList), "15 HP PCL");
        // Index 9 in a list of five: the call fails and also drops the choice of entry 2. This
        // differs from a failed CB_SELECTSTRING, which keeps the old choice.
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_SETCURSEL, 9, 0), CB_ERR);
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(s.text(kList), "");
        sendDlgItemMessage(dialogOf(), kList, CB_SETCURSEL, 1, 0);
        // Entry 1 is chosen again just before, so the reset has a choice to clear along with the
        // entries.
        sendDlgItemMessage(dialogOf(), kList, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(s.text(kList), "");
        // Filling twice gives each entry once.
        fill(dialogOf());
        fill(dialogOf());
        EXPECT_EQ(s.items(kList).size(), 5u);
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETLBTEXTLEN, 2, 0), 9);
        // CB_GETLBTEXT is given no buffer size, so the caller must provide the length plus one.
        // "15 HP PCL" has 9 characters, and the tenth byte is for the terminator that
        // CB_GETLBTEXTLEN does not count.
        char buffer[10];
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), 9);
        EXPECT_STREQ(buffer, "15 HP PCL");
        // Index 5 is one past the last of the five entries.
        EXPECT_EQ(sendDlgItemMessage(dialogOf(), kList, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

TEST_F(ControlsTest, APickSendsSelChangeWithTheNewChoiceThenCloseUp) {
    s.expect([&] { fill(dialogOf()); });
    // An int picks by index, where a string would pick by prefix; 2 is "15 HP PCL".
    s.pick(kList, 2);
    s.expect([&] {
        std::vector<Command> got = commandsFrom(kList);
        ASSERT_EQ(got.size(), 3u);
        // The pick focuses the list before it changes the choice, so the focus command comes
        // first.
        EXPECT_EQ(got[0].code, CBN_SETFOCUS);
        EXPECT_EQ(got[1].code, CBN_SELCHANGE);
        // The new choice is already in place when CBN_SELCHANGE is sent, so a handler may read the
        // list's text directly.
        EXPECT_EQ(got[1].textThen, "15 HP PCL");
        EXPECT_EQ(got[2].code, CBN_CLOSEUP);
        EXPECT_EQ(s.selection(kList), 2);
        EXPECT_EQ(s.selectedText(kList), "15 HP PCL");
        record.commands.clear();
    });
    s.key(VK_DOWN);  // the arrows step through the closed list
    s.expect([&] {
        EXPECT_EQ(s.selection(kList), 3);
        // Only the change is reported: the list already has the focus, and as it never opened
        // there is no CBN_CLOSEUP.
        EXPECT_EQ(codesFrom(kList), std::vector<WORD>{CBN_SELCHANGE});
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

// ---- dialog groups ----

TEST_F(ControlsTest, GroupNavigationWrapsWithinTheGroupAndPassesOverDisabledControls) {
    struct Case {
        const char* name;
        std::vector<int> disabled;
        int from;
        bool previous;
        int expected;
    };
    // A, B and C form a group, as do D and E. From C the next one wraps to A, and with B disabled
    // A leads to C. With both B and C disabled the search comes back round to A itself. Going back
    // from IDOK wraps to kCheck, the last control of the dialog's first group.
    const Case cases[] = {
        {"next", {}, kRadioA, false, kRadioB},
        {"next wraps to the group's first", {}, kRadioC, false, kRadioA},
        {"previous wraps to the group's last", {}, kRadioA, true, kRadioC},
        {"a disabled control is passed over", {kRadioB}, kRadioA, false, kRadioC},
        {"the start may be disabled itself", {kRadioA}, kRadioA, false, kRadioB},
        {"alone in its group: itself", {kRadioB, kRadioC}, kRadioA, false, kRadioA},
        {"a group of two", {}, kRadioE, false, kRadioD},
        {"the first control opens a group without WS_GROUP", {}, IDOK, true, kCheck},
        {"a static closes the group before it", {}, kLabel, false, kLabel},
    };
    s.expect([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Disabled for this case only. All cases share one dialog, so the controls are enabled
            // again after the check, or the later cases would pass over them too.
            for (int id : c.disabled) enableWindow(item(id), false);
            EXPECT_EQ(getDlgCtrlID(getNextDlgGroupItem(dialogOf(), item(c.from), c.previous)), c.expected);
            for (int id : c.disabled) enableWindow(item(id), true);
        }
    });
    s.key(VK_ESCAPE);
    runDialog(s, kForm);
}

}  // namespace
}  // namespace layertest
