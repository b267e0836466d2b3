// The whole program on the Qt driver: the main road from the menu to the
// command line, help on F1, and the way out.
#include "platform/qt/help_viewer.h"
#include "qt_session.h"
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/files.h"
#include "support/scripted_driver.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <string>

using namespace ids;

using namespace win;
using qttest::DriverTest;

namespace {

// The main window's menu item of that text.
QAction* menuItem(qttest::QtSession& session, const QString& text) {
    // The result is null when there is no main window yet or the text is not found. The text is
    // compared with its ampersand, as in "E&xit".
    auto* frame = qobject_cast<QMainWindow*>(session.widget(shell::mainWindow));
    if (!frame) return nullptr;
    // Looks through the items directly under each menu of the bar, not through submenus; the first
    // match wins.
    for (QAction* popup : frame->menuBar()->actions())
        for (QAction* item : popup->menu()->actions())
            if (item->text() == text) return item;
    return nullptr;
}

// Which windows Qt's window modality holds at present.
class BlockedWindows : public QObject {
public:
    // A filter on the application object sees the events of every object, so the windows need not
    // be known, or even exist, when it is installed.
    BlockedWindows() { qApp->installEventFilter(this); }
    ~BlockedWindows() override { qApp->removeEventFilter(this); }
    // A window that got neither event counts as not blocked.
    bool now(QObject* window) const { return blocked_.count(window) && blocked_.at(window); }

protected:
    // Keeps the latest state of each window. Returning false lets the event go on to its receiver,
    // so watching changes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) blocked_[watched] = true;
        if (event->type() == QEvent::WindowUnblocked) blocked_[watched] = false;
        return false;
    }

private:
    // The pointers serve as keys and are not followed.
    std::map<QObject*, bool> blocked_;
};

}  // namespace

// The watcher is made before winMain runs, so it sees the main window being blocked when the
// dialog opens.
TEST_F(DriverTest, TheProgramsMainRoadRunsOnQt) {
    BlockedWindows blocked;
    test::freshSettingsDir();
    // Lets the program find the help file in the source tree. The setting outlives the test, so it
    // is taken back at the end.
    setModuleFileNameOverride(std::string(VIVIRO_SOURCE_DIR) + "/help/viviro");
    session
        .step([&] {
            QWidget* frame = session.widget(shell::mainWindow);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kalvine Helper"));
            ASSERT_NE(menuItem(session, "&Run Kalvine"), nullptr);
            // The dialog opened from here is modal; the next step runs when that dialog waits for
            // input.
            menuItem(session, "&Run Kalvine")->trigger();
        })
        .step([&] {
            QWidget* dialog = session.widget(session.activeDialog());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kalvine Command"));
            EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
            EXPECT_EQ(session.widgetOf<QPlainTextEdit>(main::CommandLine)->toPlainText(),
                      QStringLiteral("KALVINE.EXE"));
            EXPECT_TRUE(session.widget(session.control(main::Execute))->hasFocus());
            // The command line is checked one step later, after the edit's change has had time to
            // reach the layer and the program.
            QTest::keyClicks(session.widgetOf<QLineEdit>(main::InputFile), QStringLiteral("A"));
        })
        .step([&] {
            EXPECT_EQ(session.widgetOf<QPlainTextEdit>(main::CommandLine)->toPlainText(),
                      QStringLiteral("KALVINE.EXE A"));
            QTest::mouseClick(session.widget(session.control(main::AdditionalOptions)), Qt::LeftButton);
        })
        .step([&] {
            // The click gave the button the layer's focus, and F1 must bring up the help topic for
            // that button.
            EXPECT_EQ(getFocus(), session.control(main::AdditionalOptions));
            QTest::keyClick(session.widget(session.control(main::AdditionalOptions)), Qt::Key_F1);
        })
        .step([&] {
            ASSERT_NE(session.helpViewer(), nullptr);
            EXPECT_TRUE(session.helpViewer()->isVisible());
            EXPECT_TRUE(session.helpViewer()->shownText().startsWith(QStringLiteral("Additional options")))
                << session.helpViewer()->shownText().toStdString();
            // The modal dialog holds the main window, not the help viewer.
            EXPECT_TRUE(blocked.now(session.widget(shell::mainWindow)));
            EXPECT_FALSE(blocked.now(session.helpViewer()));
            QTest::mouseClick(session.widget(session.control(main::Exit)), Qt::LeftButton);
        })
        .step([&] {
            // With the dialog ended, none is active and the main window can take the menu command.
            EXPECT_EQ(session.activeDialog(), 0);
            ASSERT_NE(menuItem(session, "E&xit"), nullptr);
            menuItem(session, "E&xit")->trigger();
        });
    // Returns after the last step has triggered Exit; the steps above run inside this call.
    EXPECT_EQ(winMain(1, 0, "", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(session.scriptDone());
    // Leaving the program closed the help it had opened.
    ASSERT_NE(session.helpViewer(), nullptr);
    EXPECT_FALSE(session.helpViewer()->isVisible());
    setModuleFileNameOverride(std::nullopt);
}

// A path the original platform stored in its code page shows as the letters
// it stands for, and an edit in the path dialog stores those letters, never a
// replacement character.
TEST_F(DriverTest, APathInTheOriginalsCodePageSurvivesAnEditInThePathDialog) {
    // Comes before the file is written, so that the program finds just this one setting.
    test::freshSettingsDir();
    // In code page 1252 the byte C9 is the letter É and the byte 80 is the euro sign. Neither is
    // valid UTF-8 where it stands here.
    test::writeFile(test::settingsFilePath(), "[KV]\nPath=/opt/\xC9tudes \x80/KALVINE.EXE\n");
    setModuleFileNameOverride(std::string(VIVIRO_SOURCE_DIR) + "/help/viviro");
    const QString shown = QStringLiteral("/opt/\u00C9tudes \u20AC/KALVINE.EXE");
    session
        .step([&] {
            ASSERT_NE(menuItem(session, "Kalvine &Path"), nullptr);
            menuItem(session, "Kalvine &Path")->trigger();
        })
        .step([&] {
            auto* field = session.widgetOf<QLineEdit>(path::Path);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text(), shown);
            field->setFocus();
            // Moves the cursor to the end without selecting, so the X is added behind the path and
            // Backspace removes just that X. With the text selected, the X would replace the whole
            // path.
            field->end(false);
            QTest::keyClick(field, Qt::Key_X);
            QTest::keyClick(field, Qt::Key_Backspace);
        })
        .step([&] {
            // The text is as before, but it has now made the way from the widget through the layer
            // twice.
            EXPECT_EQ(session.widgetOf<QLineEdit>(path::Path)->text(), shown);
            QTest::mouseClick(session.widget(session.control(IDOK)), Qt::LeftButton);
        })
        .step([&] {
            EXPECT_EQ(session.activeDialog(), 0);
            menuItem(session, "E&xit")->trigger();
        });
    EXPECT_EQ(winMain(1, 0, "", SW_SHOWNORMAL), 0);
    EXPECT_TRUE(session.scriptDone());
    // The path is stored as UTF-8: the single byte C9 has become C3 89, and 80 has become E2 82
    // AC. The rest of the file is unchanged.
    EXPECT_EQ(test::readFile(test::settingsFilePath()), "[KV]\nPath=/opt/\xC3\x89tudes \xE2\x82\xAC/KALVINE.EXE\n");
    setModuleFileNameOverride(std::nullopt);
}
