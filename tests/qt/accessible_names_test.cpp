// What assistive technology is told about the program's windows: every
// control of every dialog named and given its role, the names that follow a
// label's new text, and a spin button that a screen reader can press.
#include "resources/control_ids.h"
#include "program_road.h"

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

using Role = QAccessible::Role;
constexpr Role kPush = QAccessible::PushButton;
constexpr Role kCheck = QAccessible::CheckBox;
constexpr Role kRadio = QAccessible::RadioButton;
constexpr Role kEdit = QAccessible::EditableText;
constexpr Role kList = QAccessible::ComboBox;
constexpr Role kText = QAccessible::StaticText;
constexpr Role kGroup = QAccessible::Grouping;
constexpr Role kSpin = QAccessible::Button;
constexpr Role kPicture = QAccessible::Graphic;

// One control as assistive technology sees it, in template order.
struct Seen {
    const char* name;
    Role role;
};

const Seen kMain[] = {
    {"Input image", kGroup}, {"Output image", kGroup}, {"Options", kGroup},
    {"Execute", kPush}, {"Clear", kPush}, {"Help", kPush}, {"Exit", kPush},
    {"Browse...", kPush}, {"Browse...", kPush},
    {"Output...", kPush}, {"General...", kPush}, {"Scaling...", kPush}, {"Colour...", kPush}, {"Viewing...", kPush},
    {"Additional options", kText}, {"Additional options", kEdit},
    {"MSDOS command line", kText}, {"MSDOS command line", kEdit},
    // Their own labels follow them, and the text before them is the command line's.
    {"Input image Filename", kEdit}, {"Output image Filename", kEdit},
    {"Filename", kText}, {"Filename", kText},
};

const Seen kPath[] = {
    {"OK", kPush}, {"Cancel", kPush},
    {"Kalvine pathname/filename", kEdit}, {"Kalvine pathname/filename", kText},
    {"Help", kPush}, {"Browse...", kPush},
};

const Seen kAbout[] = {
    {"", kPicture},
    {"Kalvine Helper V1.01", kText}, {"A dialog front end for the", kText}, {"Kalvine image converter", kText},
    {"Linux edition", kText}, {"Settings: VIVIRO.INI in your", kText}, {"configuration directory", kText},
    {"Help: kv.hlp beside the program,", kText}, {"F1 in the main and option dialogs", kText},
    {"OK", kPush},
};

const Seen kOutput[] = {
    {"OK", kPush}, {"Clear", kPush}, {"Help", kPush},
    {"Output file type", kList}, {"Output file type", kText},
    {"Parameter", kList}, {"Parameter", kText},
    {"JPEG quality up", kSpin}, {"JPEG quality", kEdit}, {"JPEG quality down", kSpin}, {"JPEG quality", kText},
};

const Seen kGeneral[] = {
    {"OK", kPush}, {"Clear", kPush}, {"Help", kPush},
    {"Conserve memory", kCheck}, {"Display image stats", kCheck}, {"Do not alter output filename", kCheck},
    {"Program information", kCheck}, {"Overwrite", kCheck}, {"Quiet", kCheck}, {"Warnings", kCheck},
    {"Wildcard", kCheck},
    // No text labels the lists: the check boxes above them that switch them on do.
    {"Help", kCheck}, {"Help", kList}, {"Override input type", kCheck}, {"Override input type", kList},
};

const Seen kColour[] = {
    {"OK", kPush}, {"Clear", kPush}, {"Help", kPush},
    {"Colours", kGroup}, {"Specify colours", kCheck},
    {"colours up", kSpin}, {"colours", kEdit}, {"colours down", kSpin}, {"colours", kText},
    {"reserve up", kSpin}, {"reserve", kEdit}, {"reserve down", kSpin}, {"reserve", kText},
    {"Dithering", kGroup}, {"Dither", kCheck}, {"Serpentine raster", kCheck},
    {"dither type", kText}, {"dither type", kList},
    {"perturbation up", kSpin}, {"perturbation", kEdit}, {"perturbation down", kSpin}, {"perturbation", kText},
    // Three texts read "value": the check box on each line tells them apart.
    {"Gamma correction", kGroup},
    {"Input", kCheck}, {"Input value up", kSpin}, {"Input value", kEdit}, {"Input value down", kSpin},
    {"value", kText},
    {"Output", kCheck}, {"Output value up", kSpin}, {"Output value", kEdit}, {"Output value down", kSpin},
    {"value", kText},
    {"Palette", kCheck}, {"Palette value up", kSpin}, {"Palette value", kEdit}, {"Palette value down", kSpin},
    {"value", kText},
    {"Palette", kGroup},
    {"15 bits true colour", kRadio}, {"16 bits true colour", kRadio}, {"24 bits true colour", kRadio},
    {"32 bits true colour", kRadio}, {"Paletted", kRadio}, {"EGA", kRadio}, {"Uniform", kRadio}, {"none", kRadio},
    {"", kGroup},
    {"none", kRadio}, {"Spiff", kRadio}, {"Match Palette", kRadio}, {"False Colour", kRadio},
    {"Spiff type", kText}, {"Spiff type", kList},
    {"Filename", kText}, {"Filename", kEdit}, {"Browse...", kPush},
    // The second "Filename": its box's check box tells it apart.
    {"", kGroup},
    {"Undercolour removal", kCheck}, {"Filename", kText}, {"Undercolour removal Filename", kEdit},
    {"Browse...", kPush},
    {"Black & White", kCheck}, {"Negate", kCheck},
    {"", kGroup},
    {"Palette selection", kCheck},
    {"sort type", kText}, {"sort type", kList},
    {"selection type", kText}, {"selection type", kList},
    {"swap type", kText}, {"swap type", kList},
};

const Seen kScaling[] = {
    {"OK", kPush}, {"Clear", kPush}, {"Help", kPush},
    {"Preserve aspect ratio", kCheck},
    {"Scale image horizontally", kCheck}, {"scale type", kText},
    {"Scale image horizontally scale type", kList}, {"Scale image horizontally", kEdit},
    {"Scale image vertically", kCheck}, {"scale type", kText},
    {"Scale image vertically scale type", kList}, {"Scale image vertically", kEdit},
    {"%  aspect ratio", kEdit}, {"%  aspect ratio", kText},
    {"dpi X", kEdit}, {"dpi X", kText},
    {"dpi Y", kEdit}, {"dpi Y", kText},
    {"Specify image aspect ratio", kRadio}, {"Specify image resolution", kRadio}, {"Neither", kRadio},
    {"Flip Image", kCheck}, {"Mirror Image", kCheck}, {"Offset Image", kCheck},
    // The size units lists have no label: the group's check box above names them.
    {"Scale image horizontally", kList}, {"Scale image vertically", kList},
    {"Xoffset   [units]", kEdit}, {"Xoffset   [units]", kList}, {"Xoffset   [units]", kText},
    {"Yoffset   [units]", kEdit}, {"Yoffset   [units]", kList}, {"Yoffset   [units]", kText},
};

const Seen kViewing[] = {
    {"OK", kPush}, {"Clear", kPush}, {"Help", kPush},
    {"View image", kRadio}, {"View scaled image", kRadio}, {"View image in true colour mode", kRadio},
    {"View scaled image in true colour mode", kRadio},
    {"horizontal resolution", kList}, {"horizontal resolution", kText},
    {"Offset View", kCheck},
    {"Xoffset", kEdit}, {"Xoffset", kText}, {"Yoffset", kEdit}, {"Yoffset", kText},
};

QAccessibleInterface* accessibleOf(qttest::QtSession& session, HWND hwnd) {
    QWidget* w = session.widget(hwnd);
    return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

// The open dialog, its caption and every control against the table.
void expectSeen(qttest::QtSession& session, const char* templateName, std::span<const Seen> expected) {
    HWND dialog = session.activeDialog();
    const res::DialogTemplate* tpl = res::findDialogTemplate(templateName);
    ASSERT_NE(tpl, nullptr) << templateName;
    QAccessibleInterface* whole = accessibleOf(session, dialog);
    ASSERT_NE(whole, nullptr) << templateName;
    EXPECT_EQ(whole->role(), QAccessible::Dialog) << templateName;
    EXPECT_EQ(whole->text(QAccessible::Name), QString::fromUtf8(tpl->caption)) << templateName;

    // The dialog's accessible children are its controls in template order.
    std::vector<HWND> controls = childWindows(dialog);
    ASSERT_EQ(controls.size(), expected.size()) << templateName;
    ASSERT_EQ(whole->childCount(), static_cast<int>(controls.size())) << templateName;
    for (size_t i = 0; i < controls.size(); ++i) {
        QAccessibleInterface* iface = whole->child(static_cast<int>(i));
        ASSERT_NE(iface, nullptr) << templateName << " control " << i;
        EXPECT_EQ(iface->object(), session.widget(controls[i])) << templateName << " control " << i;
        EXPECT_EQ(whole->indexOfChild(iface), static_cast<int>(i)) << templateName << " control " << i;
        std::string where = std::string(templateName) + " control " + std::to_string(i) + " (id " +
                            std::to_string(getDlgCtrlID(controls[i])) + ")";
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), expected[i].name) << where;
        EXPECT_EQ(iface->role(), expected[i].role) << where;
    }
}

void click(qttest::QtSession& session, int id) { QTest::mouseClick(session.widget(session.control(id)), Qt::LeftButton); }

}  // namespace

TEST_F(DriverTest, EveryControlOfEveryDialogHasItsNameAndRole) {
    struct OptionDialog {
        int button;
        const char* templateName;
        std::span<const Seen> expected;
    };
    const OptionDialog options[] = {
        {1007, "OUTOPTDLG", kOutput}, {1008, "GENOPTDLG", kGeneral}, {1009, "COLOPTDLG", kColour},
        {1010, "SCALOPTDLG", kScaling}, {1011, "VIEWOPTDLG", kViewing},
    };
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] {
            expectSeen(session, "MAINDLG", kMain);
            // The two Browse buttons are told apart by the box each sits in.
            EXPECT_EQ(accessibleOf(session, session.control(main::BrowseInput))->text(QAccessible::Description),
                      QStringLiteral("Input image"));
            EXPECT_EQ(accessibleOf(session, session.control(main::BrowseOutput))->text(QAccessible::Description),
                      QStringLiteral("Output image"));
            click(session, 1007);
        });
    for (size_t i = 0; i < std::size(options); ++i) {
        session.step([&, i] {
            expectSeen(session, options[i].templateName, options[i].expected);
            click(session, IDOK);
        });
        if (i + 1 < std::size(options)) session.step([&, i] { click(session, options[i + 1].button); });
    }
    session.step([&] { click(session, IDCANCEL); })  // Exit
        .step([&] { qttest::mainMenuItem(session, "Kalvine &Path")->trigger(); })
        .step([&] {
            expectSeen(session, "PATHCFGDLG", kPath);
            click(session, IDCANCEL);
        })
        .step([&] { qttest::mainMenuItem(session, "&About VIVIRO")->trigger(); })
        .step([&] {
            expectSeen(session, "ABOUTDLG", kAbout);
            click(session, IDOK);
        })
        .step([&] {
            QAccessibleInterface* frame = accessibleOf(session, shell::mainWindow);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Kalvine Helper"));
            qttest::mainMenuItem(session, "E&xit")->trigger();
        });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AListIsNamedByItsLabelsNewText) {
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { click(session, 1007); })
        .step([&] {
            // The user picks " -j JPEG/JFIF" (entry 31) and the list closes.
            inputPick(session.control(output::FormatList), 30);
            inputCloseUp(session.control(output::FormatList));
        })
        .step([&] {
            ASSERT_EQ(getWindowText(session.control(output::ParameterLabel)), "Coding");
            EXPECT_EQ(session.widget(session.control(output::ParameterList))->accessibleName(), QStringLiteral("Coding"));
            EXPECT_EQ(accessibleOf(session, session.control(output::ParameterLabel))->text(QAccessible::Name), QStringLiteral("Coding"));
            // A list that shows an entry is called by it here; its label is told by relation.
            QAccessibleInterface* list = accessibleOf(session, session.control(output::ParameterList));
            EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral(" default Huffman coding*"));
            auto labels = list->relations(QAccessible::Label);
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
    QAccessibleActionInterface* up = nullptr;
    QAccessibleActionInterface* down = nullptr;
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { click(session, 1009); })
        .step([&] { click(session, 1040); })  // Specify colours: 16 colours
        .step([&] {
            ASSERT_EQ(getWindowText(session.control(colour::Colours)), "16");
            std::vector<HWND> controls = childWindows(session.activeDialog());
            for (HWND h : controls) {
                QAccessibleInterface* iface = accessibleOf(session, h);
                if (!iface) continue;
                if (iface->text(QAccessible::Name) == QStringLiteral("colours up")) up = iface->actionInterface();
                if (iface->text(QAccessible::Name) == QStringLiteral("colours down")) down = iface->actionInterface();
            }
            ASSERT_NE(up, nullptr);
            ASSERT_NE(down, nullptr);
            EXPECT_EQ(up->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            up->doAction(QAccessibleActionInterface::pressAction());
        })
        .step([&] {
            EXPECT_EQ(getWindowText(session.control(colour::Colours)), "17");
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
