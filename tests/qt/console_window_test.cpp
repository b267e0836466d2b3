// The console window of a program run under the Qt driver: what it shows,
// its buttons and keys, and a flood of output that never holds it up.
#include "platform/program_runs.h"
#include "platform/qt/console_window.h"
#include "platform/qt/help_viewer.h"
#include "qt_session.h"
#include "support/stand_ins.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <chrono>
#include <csignal>
#include <functional>

using namespace win;
using qttest::DriverTest;

namespace {

class ConsoleWindowTest : public DriverTest {
protected:
    void SetUp() override {
        std::string state = (dir_.path() / "state").string();
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }

    // Executes the converter on IN.GIF as the main dialog does; the run's id.
    int execute(const std::string& converter) {
        executeInConsole(converter + " IN.GIF", converter, "IN.GIF", VIVIRO_HELP_FILE, 301);
        std::vector<int> ids = programRunIds();
        EXPECT_FALSE(ids.empty());
        return ids.empty() ? 0 : ids.back();
    }
    // Lets Qt's loop (and so the driver's following of the runs) go on until
    // `done`; the bound only keeps a broken run from hanging the test.
    bool until(const std::function<bool()>& done) {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > bound) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(2);
        }
        return true;
    }
    bool ended(int id) {
        return until([id] { return programRun(id) == nullptr || programRun(id)->end != RunEnd::Running; });
    }
    QString shown(int id) { return session.console(id)->textArea()->toPlainText(); }

    test::StandInDir dir_;
};

QString expectedText(const std::string& converter, const test::StandIn& c) {
    std::string output = c.output;
    return QString::fromStdString(converter + " IN.GIF\n" + output + (output.ends_with('\n') ? "" : "\n") + c.closing);
}

}  // namespace

TEST_F(ConsoleWindowTest, ShowsTheCommandLineTheOutputAndHowTheRunEndedInAFixedPitchFont) {
    for (const test::StandIn& c : test::kEndingStandIns) {
        SCOPED_TRACE(c.name);
        const std::string converter = dir_.script(c.name, c.body);
        const int id = execute(converter);
        ASSERT_TRUE(ended(id));
        qtdrv::ConsoleWindow* console = session.console(id);
        ASSERT_NE(console, nullptr);
        EXPECT_TRUE(console->isVisible());
        EXPECT_TRUE(console->isWindow());
        EXPECT_EQ(console->windowTitle(), QString::fromStdString(c.name + std::string(" - IN.GIF")));
        EXPECT_EQ(shown(id), expectedText(converter, c));
        EXPECT_TRUE(console->textArea()->isReadOnly());
        const QFontMetrics metrics(console->textArea()->font());
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")))
            << "a fixed-pitch font";
        EXPECT_FALSE(console->stopButton()->isEnabled());
        EXPECT_EQ(console->textArea()->accessibleName(), QStringLiteral("Output"));
        closeProgramConsole(id);
    }
    for (const test::Unstartable& c : test::unstartables(dir_)) {
        SCOPED_TRACE(c.what);
        const int id = execute(c.path);
        ASSERT_NE(session.console(id), nullptr);
        EXPECT_EQ(shown(id), QString::fromStdString(c.path + " IN.GIF\n" + c.closing));
        EXPECT_FALSE(session.console(id)->stopButton()->isEnabled());
        closeProgramConsole(id);
    }
}

TEST_F(ConsoleWindowTest, StopEndsTheRunThenKillsWhatIgnoresIt) {
    for (const test::StandIn& c : test::kStoppedStandIns) {
        SCOPED_TRACE(c.name);
        const std::string converter = dir_.script(c.name, c.body);
        const int id = execute(converter);
        ASSERT_TRUE(until([&] { return shown(id).contains(QStringLiteral("started")); }));
        qtdrv::ConsoleWindow* console = session.console(id);
        EXPECT_TRUE(console->stopButton()->isEnabled());
        QTest::mouseClick(console->stopButton(), Qt::LeftButton);
        EXPECT_FALSE(console->stopButton()->isEnabled()) << "pressed once";
        ASSERT_TRUE(ended(id));
        EXPECT_EQ(shown(id), expectedText(converter, c));
        closeProgramConsole(id);
    }
}

TEST_F(ConsoleWindowTest, CopyEscapeF1AndClose) {
    const std::string converter = dir_.script("endless", test::kStoppedStandIns[0].body);
    const int id = execute(converter);
    ASSERT_TRUE(until([&] { return shown(id).contains(QStringLiteral("started")); }));
    qtdrv::ConsoleWindow* console = session.console(id);
    QTest::keyClick(console->textArea(), Qt::Key_Escape);
    EXPECT_NE(session.console(id), nullptr) << "Esc leaves a running console open";
    QTest::keyClick(console->textArea(), Qt::Key_F1);
    ASSERT_NE(session.helpViewer(), nullptr);
    EXPECT_TRUE(session.helpViewer()->shownText().startsWith(QStringLiteral("The console window")))
        << session.helpViewer()->shownText().left(80).toStdString();
    QTest::mouseClick(console->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(ended(id));
    QTest::mouseClick(console->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown(id));
    QTest::keyClick(console->copyButton(), Qt::Key_Escape);
    until([&] { return session.console(id) == nullptr; });
    EXPECT_EQ(session.console(id), nullptr) << "Esc closes a finished console";
    EXPECT_EQ(programRun(id), nullptr);

    // Its window's Close while the converter runs leaves the converter running.
    const std::string pidFile = (dir_.path() / "pid.txt").string();
    const int second = execute(dir_.script("pid", "echo $$ > '" + pidFile + "'\nwhile :; do sleep 1; done\n"));
    ASSERT_TRUE(until([&] { return std::filesystem::exists(pidFile) && !test::readFile(pidFile).empty(); }));
    session.console(second)->close();
    until([&] { return session.console(second) == nullptr; });
    EXPECT_EQ(session.console(second), nullptr);
    const pid_t pid = std::stoi(test::readFile(pidFile));
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(-pid, SIGKILL);
}

TEST_F(ConsoleWindowTest, AFloodKeepsTheLastMebibyteAndTheViewStaysWhereTheUserScrolled) {
    const std::string converter = dir_.script("flood", test::kFloodBody);
    const int id = execute(converter);
    ASSERT_TRUE(ended(id));
    const QString text = shown(id);
    EXPECT_EQ(text, QString::fromStdString(consoleText(*programRun(id))));
    EXPECT_LE(static_cast<std::size_t>(text.size()), kConsoleTextLimit + 4096);
    EXPECT_TRUE(text.contains(QStringLiteral("(earlier output is not shown here; all of it is in ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("the last line\nfinished (exit status 0)")));
    closeProgramConsole(id);

    // A steady trickle: scrolled back, the view stays; at the end, it follows.
    const std::string trickle = dir_.script(
        "trickle", "i=0\nwhile [ $i -lt 400 ]; do echo line $i; i=$((i+1)); sleep 0.005; done\necho end\n");
    const int slow = execute(trickle);
    QPlainTextEdit* area = session.console(slow)->textArea();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(until([&] { return bar->maximum() > 10; }));
    bar->setValue(0);
    const int maxBefore = bar->maximum();
    ASSERT_TRUE(until([&] { return bar->maximum() > maxBefore + 10; }));
    EXPECT_EQ(bar->value(), 0) << "the user's place is kept";
    bar->setValue(bar->maximum());
    ASSERT_TRUE(ended(slow));
    EXPECT_TRUE(shown(slow).endsWith(QStringLiteral("end\nfinished (exit status 0)")));
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the end, the view follows";
    closeProgramConsole(slow);
}
