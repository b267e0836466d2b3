// What assistive technology is told about the program's windows: every
// control of every dialog named and given its role, the names that follow a
// label's new text, and a spin button that a screen reader can press.
#include "program_road.h"
#include "resources/control_ids.h"
#include "support/dialog_names.h"
#include "support/program_resources.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <span>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using qttest::DriverTest;

namespace {

using test::names::Seen;

// The role Qt gives each kind of control.
QAccessible::Role roleOf(WindowKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a kind added later. Such a kind would fall through to NoRole, as Frame and Dialog do on
    // purpose: they are windows and not controls.
    switch (kind) {
    case WindowKind::PushButton:
        return QAccessible::PushButton;
    case WindowKind::CheckBox:
        return QAccessible::CheckBox;
    case WindowKind::RadioButton:
        return QAccessible::RadioButton;
    case WindowKind::Edit:
    case WindowKind::TextBox:
        return QAccessible::EditableText;
    case WindowKind::DropDownList:
        return QAccessible::ComboBox;
    case WindowKind::Text:
        return QAccessible::StaticText;
    case WindowKind::GroupBox:
        return QAccessible::Grouping;
    case WindowKind::Custom:
        return QAccessible::Button;
    case WindowKind::Icon:
    case WindowKind::Picture:
        return QAccessible::Graphic;
    case WindowKind::ProgressBar:
        return QAccessible::ProgressBar;
    case WindowKind::Frame:
    case WindowKind::Dialog:
        break;
    }
    return QAccessible::NoRole;
}

// Gives null for a handle without a widget, so callers test the result before using it. The
// interface belongs to Qt's accessibility cache and must not be deleted here.
QAccessibleInterface* accessibleOf(qttest::QtSession& session, HWND hwnd) {
    QWidget* w = session.widget(hwnd);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

// The open dialog, its caption and every control against the table.
void expectSeen(qttest::QtSession& session, const char* templateName, std::span<const Seen> expected) {
    HWND dialog = session.activeDialog();
    // The expected caption comes from the dialog's template, while the expected controls come from
    // the caller's table.
    const win::DialogTemplate* tpl = test::programDialog(templateName);
    ASSERT_NE(tpl, nullptr) << templateName;
    QAccessibleInterface* whole = accessibleOf(session, dialog);
    ASSERT_NE(whole, nullptr) << templateName;
    EXPECT_EQ(whole->role(), QAccessible::Dialog) << templateName;
    EXPECT_EQ(whole->text(QAccessible::Name), QString::fromUtf8(tpl->caption)) << templateName;

    // The dialog's accessible children are its controls in template order.
    std::vector<HWND> controls = childWindows(dialog);
    // Both counts are asserted before the loop because it indexes expected and the children by the
    // same i. A failed ASSERT returns from this function alone: the step that called it goes on to
    // its click, so the dialog is still closed and the script does not hang on it.
    ASSERT_EQ(controls.size(), expected.size()) << templateName;
    ASSERT_EQ(whole->childCount(), static_cast<int>(controls.size())) << templateName;
    for (size_t i = 0; i < controls.size(); ++i) {
        QAccessibleInterface* iface = whole->child(static_cast<int>(i));
        ASSERT_NE(iface, nullptr) << templateName << " control " << i;
        // The mapping has to agree in both directions: child i is the widget of window i, and that
        // interface reports i as its own index.
        EXPECT_EQ(iface->object(), session.widget(controls[i])) << templateName << " control " << i;
        EXPECT_EQ(whole->indexOfChild(iface), static_cast<int>(i)) << templateName << " control " << i;
        // The id is added because a position alone is hard to find in a template when a check
        // fails.
        std::string where = std::string(templateName) + " control " + std::to_string(i) + " (id " +
                            std::to_string(getDlgCtrlID(controls[i])) + ")";
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), expected[i].name) << where;
        EXPECT_EQ(iface->role(), roleOf(expected[i].kind)) << where;
    }
}

// Goes through a Qt mouse event on the widget, the way a user's click arrives, rather than calling
// the program's command directly. The control's window must be open when the step runs.
void click(qttest::QtSession& session, int id) {
    QTest::mouseClick(session.widget(session.control(id)), Qt::LeftButton);
}

}  // namespace

// The body first queues a script of steps and then runs the program, which carries them out one by
// one. Nothing in a lambda happens before runProgramOnQt is called.
TEST_F(DriverTest, EveryControlOfEveryDialogHasItsNameAndRole) {
    struct OptionDialog {
        int button;
        const char* templateName;
        std::span<const Seen> expected;
    };
    // The order matters: the main dialog's step opens the first entry, and each later entry is
    // opened by the loop once the one before it has been closed. To cover another option dialog,
    // add its row here.
    const OptionDialog options[] = {
        {main::OutputOptions, "OUTOPTDLG", test::names::kOutput},
        {main::GeneralOptions, "GENOPTDLG", test::names::kGeneral},
        {main::ColourOptions, "COLOPTDLG", test::names::kColour},
        {main::ScalingOptions, "SCALOPTDLG", test::names::kScaling},
        {main::ViewingOptions, "VIEWOPTDLG", test::names::kViewing},
    };
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); }).step([&] {
        expectSeen(session, "MAINDLG", test::names::kMain);
        // The box a control sits in, where its name does not say it.
        EXPECT_EQ(accessibleOf(session, session.control(main::AdditionalOptions))->text(QAccessible::Description),
                  QStringLiteral("Options"));
        // The counterpart of the check above: this control gets an empty description.
        EXPECT_EQ(accessibleOf(session, session.control(main::BrowseInput))->text(QAccessible::Description), QString());
        click(session, main::OutputOptions);
    });
    // Each dialog takes one step to check and close it, and each but the last a second step that
    // opens the next one: five dialogs give nine steps.
    for (size_t i = 0; i < std::size(options); ++i) {
        // i is captured by value because the step runs after the loop has ended. options may be
        // captured by reference, since it lives until the program has returned.
        session.step([&, i] {
            expectSeen(session, options[i].templateName, options[i].expected);
            click(session, IDOK);
        });
        if (i + 1 < std::size(options)) session.step([&, i] { click(session, options[i + 1].button); });
    }
    session
        .step([&] { click(session, IDCANCEL); })  // Exit
        .step([&] { qttest::mainMenuItem(session, "Kalvine &Path")->trigger(); })
        .step([&] {
            expectSeen(session, "PATHCFGDLG", test::names::kPath);
            click(session, IDCANCEL);
        })
        .step([&] { qttest::mainMenuItem(session, "&About VIVIRO")->trigger(); })
        .step([&] {
            expectSeen(session, "ABOUTDLG", test::names::kAbout);
            click(session, IDOK);
        })
        .step([&] {
            // The frame is looked at last, with the dialogs closed, so the name read is that of
            // the main window itself.
            QAccessibleInterface* frame = accessibleOf(session, shell::mainWindow);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Kalvine Helper"));
            qttest::mainMenuItem(session, "E&xit")->trigger();
        });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    // An exit code of 0 is not enough: the program could end early with steps still waiting, and
    // their checks would then never have run.
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AListIsNamedByItsLabelsNewText) {
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { click(session, main::OutputOptions); })
        .step([&] {
            // The user picks " -j JPEG/JFIF" (entry 31) and the list closes.
            inputPick(session.control(output::FormatList), 30);
            // Picking and closing are separate inputs, as they are for a user. The label is read
            // in the next step, after the program has handled both.
            inputCloseUp(session.control(output::FormatList));
        })
        .step([&] {
            // The label has to have changed before the names that follow it mean anything, so this
            // check ends the step if it fails.
            ASSERT_EQ(getWindowText(session.control(output::ParameterLabel)), "Coding");
            // The name set on the widget follows the label. What the accessible interface reports
            // as the name can differ, as the list below shows.
            EXPECT_EQ(session.widget(session.control(output::ParameterList))->accessibleName(),
                      QStringLiteral("Coding"));
            EXPECT_EQ(accessibleOf(session, session.control(output::ParameterLabel))->text(QAccessible::Name),
                      QStringLiteral("Coding"));
            // A list that shows an entry is called by it here; its label is told by relation.
            QAccessibleInterface* list = accessibleOf(session, session.control(output::ParameterList));
            EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral(" default Huffman coding*"));
            auto labels = list->relations(QAccessible::Label);
            // Asserted because the next line reads element 0. Each element pairs the related
            // interface with the kind of relation.
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0].first, accessibleOf(session, session.control(output::ParameterLabel)));
            click(session, IDOK);
        })
        .step([&] { click(session, IDCANCEL); })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AScreenReaderPressesASpinButtonAndTheEditStepsOnce) {
    // Declared outside the steps because one step finds them and the next uses them again. They
    // stay usable while the dialog that holds the two buttons is open.
    QAccessibleActionInterface* up = nullptr;
    QAccessibleActionInterface* down = nullptr;
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { click(session, main::ColourOptions); })
        .step([&] { click(session, colour::SpecifyColours); })  // Specify colours: 16 colours
        .step([&] {
            ASSERT_EQ(getWindowText(session.control(colour::Colours)), "16");
            std::vector<HWND> controls = childWindows(session.activeDialog());
            // The spin buttons are looked up by the names a screen reader would hear, so a wrong
            // name fails the test at the two assertions below.
            for (HWND h : controls) {
                QAccessibleInterface* iface = accessibleOf(session, h);
                // A window without a widget has no interface and is passed over.
                if (!iface) continue;
                if (iface->text(QAccessible::Name) == QStringLiteral("colours up")) up = iface->actionInterface();
                if (iface->text(QAccessible::Name) == QStringLiteral("colours down")) down = iface->actionInterface();
            }
            ASSERT_NE(up, nullptr);
            ASSERT_NE(down, nullptr);
            EXPECT_EQ(up->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            // The effect is read in the next step: 16 becomes 17, so one press is exactly one step
            // of the edit.
            up->doAction(QAccessibleActionInterface::pressAction());
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(colour::Colours)), "17");
            // Two presses in a row must both count: 17 goes down to 15.
            down->doAction(QAccessibleActionInterface::pressAction());
            down->doAction(QAccessibleActionInterface::pressAction());
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(colour::Colours)), "15");
            click(session, IDOK);
        })
        .step([&] { click(session, IDCANCEL); })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}
