// Small dialogs of the tests' own, and a dialog procedure that records what
// reaches it, for testing the layer without the program.
#pragma once

#include "platform/resource_table.h"
#include "platform/win_api.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layertest {

using namespace win;

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A form: three push buttons, an edit, a check box, two radio groups split by
// a static, a drop-down list and a read-only multi-line edit.
inline constexpr int kApply = 10, kEdit = 20, kCheck = 30, kRadioA = 41, kRadioB = 42, kRadioC = 43, kLabel = 50,
                     kRadioD = 44, kRadioE = 45, kList = 60, kReadOnly = 70;

inline const win::ControlTemplate kFormControls[] = {
    {"BUTTON", "OK", IDOK, 150, 5, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "Cancel", IDCANCEL, 150, 22, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"BUTTON", "Apply", kApply, 150, 40, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {"EDIT", "", kEdit, 5, 5, 80, 12, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"BUTTON", "Check", kCheck, 5, 20, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "A", kRadioA, 5, 32, 40, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {"BUTTON", "B", kRadioB, 5, 44, 40, 10, kChild | BS_AUTORADIOBUTTON},
    {"BUTTON", "C", kRadioC, 5, 56, 40, 10, kChild | BS_AUTORADIOBUTTON},
    {"STATIC", "label", kLabel, 50, 32, 40, 8, kChild | WS_GROUP | SS_LEFT},
    {"BUTTON", "D", kRadioD, 50, 44, 40, 10, kChild | WS_GROUP | BS_AUTORADIOBUTTON},
    {"BUTTON", "E", kRadioE, 50, 56, 40, 10, kChild | BS_AUTORADIOBUTTON},
    {"COMBOBOX", "", kList, 5, 70, 80, 40, kChild | WS_GROUP | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"EDIT", "", kReadOnly, 5, 90, 120, 30, kChild | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY},
};

inline const win::DialogTemplate kForm = {"FORMDLG",
                                          "Form",
                                          10,
                                          20,
                                          210,
                                          130,
                                          WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                          "MS Sans Serif",
                                          8,
                                          kFormControls};

// An inner dialog with OK only.
inline const win::ControlTemplate kInnerControls[] = {
    {"STATIC", "inner", -1, 5, 5, 40, 8, kChild | SS_LEFT},
    {"BUTTON", "OK", IDOK, 50, 5, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
inline const win::DialogTemplate kInner = {"INNERDLG",
                                           "Inner",
                                           0,
                                           0,
                                           100,
                                           30,
                                           WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                           "MS Sans Serif",
                                           8,
                                           kInnerControls};

struct Command {
    int id;
    WORD code;
    HWND from;
    UINT checkThen;        // the control's check state when the command arrived
    std::string textThen;  // the control's text when the command arrived
};

// What the recording dialog procedure saw, and how it behaves.
struct Record {
    std::vector<Command> commands;
    std::vector<HWND> dialogs;  // every dialog that got WM_INITDIALOG
    WPARAM initFocusParam = 0;
    bool closeOnCancel = true;  // IDCANCEL ends the dialog
    BOOL initResult = TRUE;
    int openInnerOn = 0;  // a command id that opens kInner over the dialog
    int innerResult = 0;
    std::vector<int> initTexts;                   // ids of edits to set to "init" in WM_INITDIALOG
    std::vector<int> disableOnInit;               // ids of controls to disable in WM_INITDIALOG
    int focusOnInit = 0;                          // a control WM_INITDIALOG gives the focus to
    std::vector<std::pair<UINT, WPARAM>> others;  // registered messages that reached the procedure
};

inline Record record;

inline BOOL innerProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) endDialog(dialog, 77);
        return TRUE;
    default:
        return FALSE;
    }
}

inline BOOL recordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        record.dialogs.push_back(dialog);
        record.initFocusParam = wParam;
        for (int id : record.initTexts) setDlgItemText(dialog, id, "init");
        for (int id : record.disableOnInit) enableWindow(getDlgItem(dialog, id), false);
        if (record.focusOnInit) setFocus(getDlgItem(dialog, record.focusOnInit));
        return record.initResult;
    case WM_COMMAND: {
        HWND ctl = getDlgItem(dialog, wParam);
        record.commands.push_back(Command{wParam, HIWORD(static_cast<DWORD>(lParam)),
                                          LOWORD(static_cast<DWORD>(lParam)), isDlgButtonChecked(dialog, wParam),
                                          ctl ? getWindowText(ctl) : std::string()});
        if (wParam == IDOK) {
            endDialog(dialog, IDOK);
        } else if (wParam == IDCANCEL) {
            if (!record.closeOnCancel) return FALSE;
            endDialog(dialog, IDCANCEL);
        } else if (record.openInnerOn != 0 && wParam == record.openInnerOn &&
                   HIWORD(static_cast<DWORD>(lParam)) == BN_CLICKED) {
            record.innerResult = dialogBoxIndirect(0, kInner, dialog, innerProc);
        }
        return TRUE;
    }
    default:
        if (msg >= 0xC000) {
            record.others.emplace_back(msg, wParam);
            return TRUE;
        }
        return FALSE;
    }
}

// The commands that came from one control.
inline std::vector<Command> commandsFrom(int id) {
    std::vector<Command> out;
    for (const Command& c : record.commands)
        if (c.id == id) out.push_back(c);
    return out;
}

// The commands that say a button was clicked (or stood for by a key).
inline std::vector<Command> clicks() {
    std::vector<Command> out;
    for (const Command& c : record.commands)
        if (c.code == BN_CLICKED) out.push_back(c);
    return out;
}

inline std::vector<WORD> codesFrom(int id) {
    std::vector<WORD> out;
    for (const Command& c : record.commands)
        if (c.id == id) out.push_back(c.code);
    return out;
}

// Runs a dialog under the scripted driver; the script must be used up.
inline int runDialog(test::ScriptedDriver& s, const win::DialogTemplate& tpl, DLGPROC proc = recordingProc,
                     HWND owner = 0) {
    setDriver(&s);
    int result = -1000;
    try {
        result = dialogBoxIndirect(0, tpl, owner, proc);
    } catch (const test::ScriptRanDry&) {
        ADD_FAILURE() << "the script ran dry while the dialog \"" << s.activeCaption() << "\" waited";
    }
    EXPECT_TRUE(s.scriptDone()) << "the dialog closed before its script ended";
    setDriver(nullptr);
    return result;
}

inline HWND dialogOf(int index = 0) { return record.dialogs.at(static_cast<size_t>(index)); }

}  // namespace layertest

namespace layertest {

// Each test starts with a fresh record and leaves no driver behind.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override { record = Record{}; }
    void TearDown() override { setDriver(nullptr); }
    HWND item(int id) const { return getDlgItem(dialogOf(), id); }
    test::ScriptedDriver s;
};

}  // namespace layertest
