// The console of a program run under the Qt driver: what it shows, its
// buttons and keys, its frame, and a flood of output that never holds it up.
#include "controls/context_help.h"
#include "platform/program_runs.h"
#include "platform/qt/help_viewer.h"
#include "qt_session.h"
#include "resources/control_ids.h"
#include "shell/run_result.h"
#include "shell/shell.h"
#include "support/program_resources.h"
#include "support/stand_ins.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>

using namespace win;
using qttest::DriverTest;
namespace console = ids::console;

namespace {

// Opens consoles on small shell scripts that stand in for the converter and checks text, buttons,
// keys, layout and the picture of a result. SetUp prepares what the program's own start would, and
// TearDown closes consoles left open and removes the help hook. A test calls execute to get a
// console's handle, waits with until, ended or closed, and looks at the widgets through textArea,
// button and shown. Those waits drive both Qt's events and the program's message queue; without
// them neither the script's output nor a click would get anywhere. Waiting for ended covers the
// process alone, so the text is waited for separately.
class ConsoleWindowTest : public DriverTest {
protected:
    void SetUp() override {
        // Points the user's state directory into the test's own folder, so that a run writes no
        // state into the real one.
        std::string state = (dir_.path() / "state").string();
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        // What the program's start-up sets up: its resources, where the
        // console's template lies, and F1.
        shell::programInstance = test::kProgramInstance;
        test::handOverProgramResources();
        controls::helpRequestMessage = registerWindowMessage("HelpHookMessage");
        controls::helpHook = setWindowsHookEx(WH_MSGFILTER, HELPMESSAGEFILTERHOOK, 0, 1);
        std::snprintf(controls::helpFilePath, sizeof controls::helpFilePath, "%s", VIVIRO_HELP_FILE);
    }
    // Also serves a test that an ASSERT ended early: its consoles are closed here, while the hook
    // and the layer are still in place.
    void TearDown() override {
        for (HWND h : allWindows())
            if (shell::consoleRun(h) != 0) sendMessage(h, WM_CLOSE, 0, 0);
        unhookWindowsHookEx(controls::helpHook);
    }

    // Executes the converter on IN.GIF as the main dialog does; its console.
    HWND execute(const std::string& converter) {
        // The new console is found by difference: the windows are noted before the call, and the
        // one that is new and has a run is it. Consoles opened earlier in the same test are
        // therefore not mistaken for it.
        std::set<HWND> before;
        for (HWND h : allWindows()) before.insert(h);
        shell::openConsole(converter + " IN.GIF", {converter, "IN.GIF"}, "IN.GIF");
        for (HWND h : allWindows())
            if (!before.count(h) && shell::consoleRun(h) != 0) return h;
        ADD_FAILURE() << "no console opened";
        return 0;
    }
    // Lets Qt's loop and the program's (the way its own loop hands a
    // console's messages to the dialog manager) go on until `done`; the
    // bound only keeps a broken run from hanging the test.
    bool until(const std::function<bool()>& done) {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done()) {
            if (std::chrono::steady_clock::now() > bound) return false;
            // Takes up to 20 ms of Qt events, then lets the program empty its own queue before
            // done is asked again.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents does not carry out deferred deletions here by itself. Without this
            // call, widgets given to deleteLater would stay alive and a wait for their end could
            // run into the bound.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MSG msg;
            while (peekMessage(msg, true)) {
                if (shell::isConsoleMessage(msg)) continue;
                translateMessage(msg);
                dispatchMessage(msg);
            }
            QThread::msleep(2);
        }
        return true;
    }
    // Lets both loops go on for a while, for what must not happen.
    void settle() {
        // Uses until with a condition that just watches the clock. 300 ms is far below the
        // two-minute bound, so the wait ends by its own condition.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        until([&] { return std::chrono::steady_clock::now() > end; });
    }
    const ProgramRun* run(HWND console) { return programRun(shell::consoleRun(console)); }
    // A run that is no longer known also counts as ended, so the wait does not hang when the
    // console and its run have gone. Tests that read the run afterwards need the console still
    // open.
    bool ended(HWND console) {
        return until([&] { return run(console) == nullptr || run(console)->end != RunEnd::Running; });
    }
    bool closed(HWND console) {
        return until([&] { return !isWindow(console); });
    }
    QWidget* frame(HWND console) { return session.widget(console); }
    // Gives null if the control has no widget or one of another type. shown uses the result
    // unchecked, so it needs an open console.
    QPlainTextEdit* textArea(HWND console) {
        return qobject_cast<QPlainTextEdit*>(session.widget(getDlgItem(console, console::Output)));
    }
    QPushButton* button(HWND console, int id) {
        return qobject_cast<QPushButton*>(session.widget(getDlgItem(console, id)));
    }
    QString shown(HWND console) { return textArea(console)->toPlainText(); }

    test::StandInDir dir_;
};

QString expectedText(const std::string& converter, const test::StandIn& c) {
    // Builds the command line, the output and the closing line, with a line end added only where
    // the output lacks one. Output "abc" gives "x IN.GIF", "abc" and the closing line, each on its
    // own line; "abc\n" gives the same.
    std::string output = c.output;
    return QString::fromStdString(converter + " IN.GIF\n" + output + (output.ends_with('\n') ? "" : "\n") + c.closing);
}

}  // namespace

TEST_F(ConsoleWindowTest, ShowsTheCommandLineTheOutputAndHowTheRunEndedInAFixedPitchFont) {
    for (const test::StandIn& c : test::kEndingStandIns) {
        SCOPED_TRACE(c.name);
        const std::string converter = dir_.script(c.name, c.body);
        const HWND console = execute(converter);
        ASSERT_TRUE(ended(console));
        // The last output and the closing line can reach the text after the process has ended, so
        // this waits for the full text instead of comparing once.
        ASSERT_TRUE(until([&] { return shown(console) == expectedText(converter, c); }))
            << shown(console).toStdString();
        QWidget* window = frame(console);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), QString::fromStdString(c.name + std::string(" - IN.GIF")));
        EXPECT_TRUE(textArea(console)->isReadOnly());
        const QFontMetrics metrics(textArea(console)->font());
        // In a proportional font four narrow letters are shorter than four wide ones; equal widths
        // show that the font has one pitch.
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")))
            << "a fixed-pitch font";
        EXPECT_FALSE(button(console, console::Stop)->isEnabled());
        EXPECT_EQ(textArea(console)->accessibleName(), QStringLiteral("Output"));
        QTest::mouseClick(button(console, console::Close), Qt::LeftButton);
        EXPECT_TRUE(closed(console));
    }
    // These programs cannot be started, so there is no end to wait for: the closing line follows
    // the command line at once, with no output between them.
    for (const test::Unstartable& c : test::unstartables(dir_)) {
        SCOPED_TRACE(c.what);
        const HWND console = execute(c.path);
        ASSERT_NE(textArea(console), nullptr);
        EXPECT_EQ(shown(console), QString::fromStdString(c.path + " IN.GIF\n" + c.closing));
        EXPECT_FALSE(button(console, console::Stop)->isEnabled());
        QTest::mouseClick(button(console, console::Close), Qt::LeftButton);
        EXPECT_TRUE(closed(console));
    }
}

TEST_F(ConsoleWindowTest, StopEndsTheRunThenKillsWhatIgnoresIt) {
    for (const test::StandIn& c : test::kStoppedStandIns) {
        SCOPED_TRACE(c.name);
        const std::string converter = dir_.script(c.name, c.body);
        const HWND console = execute(converter);
        // Stop is pressed only after the script has spoken, so that it is certainly running its
        // own body when the signal comes.
        ASSERT_TRUE(until([&] { return shown(console).contains(QStringLiteral("started")); }));
        QPushButton* stop = button(console, console::Stop);
        EXPECT_TRUE(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
        // The button goes grey in answer to the click, and this is waited for before the end of
        // the run.
        EXPECT_TRUE(until([&] { return !stop->isEnabled(); })) << "pressed once";
        ASSERT_TRUE(ended(console));
        EXPECT_TRUE(until([&] { return shown(console) == expectedText(converter, c); }))
            << shown(console).toStdString();
        QTest::mouseClick(button(console, console::Close), Qt::LeftButton);
        EXPECT_TRUE(closed(console));
    }
}

TEST_F(ConsoleWindowTest, CopyEscapeF1AndClose) {
    const std::string converter = dir_.script("endless", test::kStoppedStandIns[0].body);
    const HWND console = execute(converter);
    ASSERT_TRUE(until([&] { return shown(console).contains(QStringLiteral("started")); }));
    QTest::keyClick(textArea(console), Qt::Key_Escape);
    // Nothing should happen, so there is no condition to wait for; giving both loops some time is
    // what makes the next check mean something.
    settle();
    EXPECT_TRUE(isWindow(console)) << "Esc leaves a running console open";
    QTest::keyClick(textArea(console), Qt::Key_F1);
    ASSERT_TRUE(until([&] { return session.helpViewer() != nullptr; }));
    EXPECT_TRUE(session.helpViewer()->shownText().startsWith(QStringLiteral("The console window")))
        << session.helpViewer()->shownText().left(80).toStdString();
    QTest::mouseClick(button(console, console::Stop), Qt::LeftButton);
    ASSERT_TRUE(ended(console));
    // The text must name Stop as the cause as well as the signal, and that line may arrive after
    // the run has ended.
    ASSERT_TRUE(
        until([&] { return shown(console).endsWith(QStringLiteral("stopped with Stop (SIGTERM, terminated)")); }));
    QTest::mouseClick(button(console, console::Copy), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return QGuiApplication::clipboard()->text() == shown(console); }));
    // Kept now, because the closed console can no longer be asked for its run.
    const int runId = shell::consoleRun(console);
    // The key goes to a button this time, where the earlier Esc went to the text, so the key has
    // to work from either.
    QTest::keyClick(button(console, console::Copy), Qt::Key_Escape);
    EXPECT_TRUE(closed(console)) << "Esc closes a finished console";
    EXPECT_EQ(session.widget(console), nullptr);
    // The record of a finished run goes away with its console.
    EXPECT_EQ(programRun(runId), nullptr);

    // Its frame's Close while the converter runs leaves the converter running.
    const std::string pidFile = (dir_.path() / "pid.txt").string();
    // The shell writes its own process id to the file and then loops without end, so it ends only
    // when something kills it.
    const HWND second = execute(dir_.script("pid", "echo $$ > '" + pidFile + "'\nwhile :; do sleep 1; done\n"));
    // The redirection creates the file before echo writes to it, so existing is not enough; an
    // empty file would make stoi throw.
    ASSERT_TRUE(until([&] { return std::filesystem::exists(pidFile) && !test::readFile(pidFile).empty(); }));
    frame(second)->close();
    EXPECT_TRUE(closed(second));
    const pid_t pid = std::stoi(test::readFile(pidFile));
    // Signal 0 delivers nothing and just reports whether the process exists. The SIGKILL after it
    // goes to -pid, the whole process group, so that the shell's sleep does not stay behind.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(-pid, SIGKILL);
}

TEST_F(ConsoleWindowTest, AFloodKeepsTheLastMebibyteAndTheViewStaysWhereTheUserScrolled) {
    const std::string converter = dir_.script("flood", test::kFloodBody);
    const HWND console = execute(converter);
    ASSERT_TRUE(ended(console));
    // The text computed from the run is the reference, and the widget must arrive at exactly the
    // same. This has to be read before the console closes and the run is dropped.
    const std::string whole = consoleText(*run(console));
    ASSERT_TRUE(until([&] { return shown(console) == QString::fromStdString(whole); }));
    const QString text = shown(console);
    EXPECT_LE(static_cast<std::size_t>(text.size()), kConsoleTextLimit + 4096);
    EXPECT_TRUE(text.contains(QStringLiteral("(earlier output is not shown here; ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("the last line\nfinished (exit status 0)")));
    QTest::mouseClick(button(console, console::Close), Qt::LeftButton);
    EXPECT_TRUE(closed(console));

    // A steady trickle: scrolled back, the view stays; at the end, it follows.
    const std::string trickle =
        dir_.script("trickle", "i=0\nwhile [ $i -lt 400 ]; do echo line $i; i=$((i+1)); sleep 0.005; done\necho end\n");
    // 400 lines with a pause of 5 ms each take at least two seconds, which leaves time to scroll
    // while output is still coming.
    const HWND slow = execute(trickle);
    QScrollBar* bar = textArea(slow)->verticalScrollBar();
    // The bar needs a range first; with all lines in view, start and end would be the same place.
    ASSERT_TRUE(until([&] { return bar->maximum() > 10; }));
    bar->setValue(0);
    const int maxBefore = bar->maximum();
    // Waits for more than ten further lines of range, so the check after it sees a view that had
    // reason to move.
    ASSERT_TRUE(until([&] { return bar->maximum() > maxBefore + 10; }));
    EXPECT_EQ(bar->value(), 0) << "the user's place is kept";
    // Set while the run still goes on: lines that come from now on must carry the view along.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(ended(slow));
    ASSERT_TRUE(until([&] { return shown(slow).endsWith(QStringLiteral("end\nfinished (exit status 0)")); }));
    EXPECT_EQ(bar->value(), bar->maximum()) << "at the end, the view follows";
}

// Output without a line end is shown in lines of a bounded length, and each
// piece that comes is added to the end: no block of the text grows past the
// limit, so no piece lays out more than a line or two anew.
TEST_F(ConsoleWindowTest, OutputWithoutLineEndsIsShownInBoundedLines) {
    // printf repeats its format for each argument, and %.0s prints nothing of the argument itself.
    // So a round writes ten times ten letters, and 300 rounds make 30000 characters without a line
    // end.
    const std::string converter = dir_.script(
        "one-line", "i=0\nwhile [ $i -lt 300 ]; do printf 'abcdefghij%.0s' 1 2 3 4 5 6 7 8 9 10; i=$((i+1)); done\n");
    const HWND console = execute(converter);
    ASSERT_TRUE(ended(console));
    ASSERT_TRUE(until([&] { return shown(console).endsWith(QStringLiteral("finished (exit status 0)")); }));
    const QTextDocument* document = textArea(console)->document();
    // The output needs at least 30000 divided by the limit, and the command line and the closing
    // line add two blocks.
    EXPECT_GE(document->blockCount(), 30000 / static_cast<int>(kShownLineLimit) + 2);
    // A block's length counts its separator, hence the one above the limit.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        EXPECT_LE(static_cast<std::size_t>(b.length()), kShownLineLimit + 1) << b.blockNumber();
    // With the line breaks taken out, the 3000 repetitions must stand in one piece: no character
    // is lost, doubled or out of order where a line was split.
    QString joined = shown(console);
    joined.remove(u'\n');
    EXPECT_TRUE(joined.contains(QString(QStringLiteral("abcdefghij")).repeated(3000)));
}

// The text wraps where the console is too narrow for a line, but never
// between a number and its unit ("0.10" and a lone "s"), and what it shows
// reads with plain blanks.
TEST_F(ConsoleWindowTest, ANumberAndItsUnitStayOnOneLineWhereTheTextWraps) {
    // A word one longer on each line, short words, then the value: lines of
    // every length around the width, so that a wrap falls at each place.
    const std::string converter = dir_.script(
        "timed",
        "word=''\ni=0\nwhile [ $i -lt 40 ]; do echo \"x$word abcd abcd abcd abcd abcd abcd 640 x 480, 0.10 s\"; "
        "word=\"${word}x\"; i=$((i+1)); done\n");
    const HWND console = execute(converter);
    ASSERT_TRUE(ended(console));
    QWidget* window = frame(console);
    // The text may still be coming in at this point; the two waits below see to both the whole
    // text and the new width before lines are measured.
    window->resize(360, window->height());
    ASSERT_TRUE(until([&] { return shown(console).endsWith(QStringLiteral("finished (exit status 0)")); }));
    QPlainTextEdit* text = textArea(console);
    ASSERT_TRUE(until([&] { return text->width() < 360; }));
    EXPECT_TRUE(shown(console).contains(QStringLiteral("640 x 480, 0.10 s\n")));
    int wraps = 0;
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
        text->document()->documentLayout()->blockBoundingRect(b);  // laid out, seen or not
        const QTextLayout* layout = b.layout();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            ++wraps;
            const QString line = b.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()).trimmed();
            const QString next = b.text().mid(layout->lineAt(i + 1).textStart(), layout->lineAt(i + 1).textLength());
            // The last word of one line and the first of the next decide whether the break is
            // allowed. Between "480," and "0.10" it is, because the comma is not a digit.
            const QString last = line.section(u' ', -1), first = next.section(u' ', 0, 0);
            // Catches "0.10" at a line's end with "s" below it, and likewise "640" with "x" below
            // it.
            const bool unitAfterNumber = !last.isEmpty() && last.back().isDigit() && !first.isEmpty() &&
                                         first.front().isLetter();
            // Catches "x" at a line's end with "480" below it. The filler words have four letters
            // so that a break between "abcd" and "640" is not counted as one.
            const bool numberAfterShortWord = last.size() <= 3 && !last.isEmpty() && last.front().isLetter() &&
                                              last.back().isLetter() && !first.isEmpty() && first.front().isDigit();
            EXPECT_FALSE(unitAfterNumber || numberAfterShortWord) << line.toStdString() << " | " << next.toStdString();
        }
    }
    // Without this the test would pass when no line wrapped, since the inner loop would never run.
    EXPECT_GT(wraps, 10) << "the lines were not wrapped at all";
}

TEST_F(ConsoleWindowTest, AResizedConsoleKeepsItsButtonsInTheCornerAndGivesTheTextTheRest) {
    const HWND console = execute(dir_.script("quick", test::kEndingStandIns[0].body));
    ASSERT_TRUE(ended(console));
    QWidget* window = frame(console);
    QPlainTextEdit* text = textArea(console);
    QPushButton* close = button(console, console::Close);
    const QSize before = window->size();
    // QRect's right() is one less than left plus width. The gaps after the resize are worked out
    // the same way, so the difference cancels.
    const int rightGap = before.width() - close->geometry().right();
    const int bottomGap = before.height() - close->geometry().bottom();
    const QSize textBefore = text->size();
    window->resize(before.width() + 120, before.height() + 80);
    // The layout follows the resize through events. Once the width has arrived, the height and the
    // buttons are checked without another wait.
    ASSERT_TRUE(until([&] { return text->width() == textBefore.width() + 120; }));
    EXPECT_EQ(text->height(), textBefore.height() + 80);
    EXPECT_EQ(window->width() - close->geometry().right(), rightGap);
    EXPECT_EQ(window->height() - close->geometry().bottom(), bottomGap);
    // Read from the window layer and not from Qt, so the two must agree on the size.
    RECT client{};
    getClientRect(console, client);
    EXPECT_EQ(client.right, before.width() + 120) << "the layer knows its new size";
}

// A result of 24 megapixels: its picture is read on a thread of the driver's
// while the console goes on. A console closed before the read ends drops it,
// the next console's picture still comes, and a read still going on when the
// driver goes is waited for (the sanitizer build sees any leak or race).
TEST_F(ConsoleWindowTest, APictureIsReadBesideTheConsoleAndAClosedConsoleDropsItsRead) {
    const std::string big = (dir_.path() / "big.png").string(), small = (dir_.path() / "small.png").string();
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Writes whole rows through a pointer; setPixel for each of 24 million pixels would be far
        // slower.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    ASSERT_TRUE(image.save(QString::fromStdString(big), "PNG", 90));
    ASSERT_TRUE(image.copy(0, 0, 60, 40).save(QString::fromStdString(small), "PNG"));
    // Each run writes its output anew, as the converter would.
    const auto resultOf = [&](const std::string& output) {
        // touch gives the file a new time and leaves the picture in it as it is, so the run seems
        // to have written it.
        const std::string converter = dir_.script("writes", "/usr/bin/touch \"$1\"\n");
        shell::RunFacts facts;
        facts.output = output;
        // Taken before the console opens, so the output's new time is not earlier than the run's
        // start, to the second.
        facts.started = std::time(nullptr);
        std::set<HWND> before;
        for (HWND h : allWindows()) before.insert(h);
        shell::openConsole(converter + " " + output, {converter, output}, "", facts);
        for (HWND h : allWindows())
            if (!before.count(h) && shell::consoleRun(h) != 0) return h;
        ADD_FAILURE() << "no console opened";
        // Written as HWND{0} because a lambda without a stated return type needs the same type in
        // each return.
        return HWND{0};
    };
    const auto picture = [&](HWND console) { return session.widget(getDlgItem(console, console::Picture)); };
    const QString bigLine = QString::fromStdString("\nOutput: " + big + ", 6000 x 4000 pixels, ");

    const HWND first = resultOf(big);
    ASSERT_TRUE(ended(first));
    ASSERT_TRUE(until([&] { return shown(first).contains(bigLine); })) << shown(first).toStdString();
    // The line with the size is already there, but the pixels may still be being read, and this is
    // the moment the console is closed.
    sendMessage(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(closed(first));

    const HWND second = resultOf(small);
    // The picture must come even if the first read is still going on. The name checked next shows
    // that it is this console's own result.
    ASSERT_TRUE(until([&] { return picture(second)->isVisible(); }));
    EXPECT_EQ(accessibleName(getDlgItem(second, console::Picture)), "small.png");

    const HWND third = resultOf(big);
    ASSERT_TRUE(ended(third));
    ASSERT_TRUE(until([&] { return picture(third)->isVisible(); })) << shown(third).toStdString();
    EXPECT_FALSE(shown(third).contains(QStringLiteral("The picture is not shown")));
    // Asks the control for the bitmap it holds, which gives the size after scaling and not that of
    // the file.
    const win::Bitmap* shownBitmap = bitmapOf(
        static_cast<HBITMAP>(sendDlgItemMessage(third, console::Picture, STM_GETIMAGE, IMAGE_BITMAP, 0)));
    ASSERT_NE(shownBitmap, nullptr);
    EXPECT_EQ(shownBitmap->width, win::kPictureSide) << "read scaled to fit";
    // 4000 to 6000 is 2 to 3, so with the width at the full side the height is two thirds of it.
    EXPECT_EQ(shownBitmap->height, win::kPictureSide * 2 / 3);

    // Left reading when the test ends: the driver waits for it as it goes.
    const HWND fourth = resultOf(big);
    ASSERT_TRUE(ended(fourth));
    // No wait for the picture follows, and the console is not closed in the test itself; TearDown
    // does that with the read possibly still under way.
    ASSERT_TRUE(until([&] { return shown(fourth).contains(bigLine); }));
}
