// The whole program on Qt, as a user drives it: a picture dropped on the
// input field, Execute, and the console's picture of the result; a folder
// dropped, Execute, and the batch's progress bar, full at the end.
#include "program_road.h"
#include "resources/control_ids.h"

#include <QAccessible>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ids;
using qttest::DriverTest;
using win::HWND;

namespace {

namespace fs = std::filesystem;

// Left half red, right half blue.
QImage halves(int width, int height) {
    // For a width of 300 the columns 0 to 149 are red and 150 to 299 blue. The top byte 0xFF is
    // the opaque alpha of each pixel.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? 0xFFFF0000 : 0xFF0000FF);
    return image;
}

// Plays the whole drag: enter, move, then drop. sendEvent returns after the event has been
// handled, so data can live on the stack.
void dropFiles(QWidget* widget, const std::vector<std::string>& paths) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(test::uriList(paths)));
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

// Lets Qt and the program's messages go on (a console's through the dialog
// manager, as the program's loop hands them) until `done`, within a bound.
bool pumpUntil(const std::function<bool()>& done) {
    // Measured on the steady clock, so a change of the system time can neither cut the wait short
    // nor extend it. Running out returns false, and the caller's ASSERT reports it.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        // Qt's events get at most 20 ms a round, and then the program's own queue is emptied. Both
        // have to run, because a console depends on its widgets and on its window messages.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        win::MSG msg;
        while (win::peekMessage(msg, true)) {
            // A message that isConsoleMessage has taken is finished; dispatching it as well would
            // handle it twice.
            if (shell::isConsoleMessage(msg)) continue;
            win::translateMessage(msg);
            win::dispatchMessage(msg);
        }
        // Gives the processor away for a moment, so that waiting for the converter is not a busy
        // loop.
        QThread::msleep(2);
    }
    return true;
}

// The consoles open now, oldest first.
std::vector<HWND> consoles() {
    // consoleRun gives 0 for a window that is not a console. The test relies on the order: its
    // first console is at index 0, the batch's at 1.
    std::vector<HWND> found;
    for (HWND h : win::allWindows())
        if (shell::consoleRun(h) != 0) found.push_back(h);
    return found;
}

// An unknown run counts as not ended, so a wait goes on instead of ending on a console that has no
// run.
bool runEnded(HWND console) {
    const win::ProgramRun* run = win::programRun(shell::consoleRun(console));
    return run != nullptr && run->end != win::RunEnd::Running;
}

// fx and fy are fractions of the size, from 0 to below 1; 1.0 would land one pixel outside. For a
// width of 300, 0.25 reads column 75. The mask drops the alpha byte, so results compare with plain
// RGB values.
uint32_t rgbAt(const QImage& image, double fx, double fy) {
    return image.pixel(static_cast<int>(fx * image.width()), static_cast<int>(fy * image.height())) & 0xFFFFFF;
}

// Allows each channel to be off by up to 48, since a JPEG that has also been scaled does not give
// back exact colours. 0xE01010 passes for 0xFF0000, with differences of 31, 16 and 16; a blue
// pixel does not.
bool near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 48) return false;
    return true;
}

TEST_F(DriverTest, TheConsoleShowsAFinishedRunsPictureAndABatchsProgress) {
    // The process id keeps test runs going on at the same time out of each other's files. The
    // directory is removed first in case an earlier process with this id left one.
    const fs::path dir = fs::temp_directory_path() / ("viviro-qt-result-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "batch");
    fs::create_directories(dir / "gifs");
    const std::string photo = (dir / "photo.png").string();
    ASSERT_TRUE(halves(300, 200).save(QString::fromStdString(photo)));
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(halves(40, 30).save(QString::fromStdString((dir / "batch" / name).string())));
    // The fourth file has the right ending but no picture in it, which gives the batch its one
    // failure.
    std::ofstream(dir / "batch" / "d.png") << "not a picture";
    const std::string out = (dir / "out.jpg").string();

    // The fresh directory comes first, then the settings file written into it, and both before
    // winMain, so that the program starts with the converter's path already set.
    test::freshSettingsDir();
    std::ofstream(test::settingsFilePath()) << "[KV]\nPath=" << VIVIRO_BUILD_DIR << "/kalvine\n";
    // This override outlasts the program's run, so it is taken back after winMain.
    win::setModuleFileNameOverride(std::string(VIVIRO_SOURCE_DIR) + "/help/viviro");
    // Looked up anew on each call: the widgets do not exist yet while the script is being put
    // together.
    auto input = [&] { return session.widgetOf<QLineEdit>(main::InputFile); };
    auto control = [&](HWND console, int id) { return session.widget(win::getDlgItem(console, id)); };
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] {
            dropFiles(input(), {photo});
            QTest::keyClicks(session.widgetOf<QLineEdit>(main::OutputFile), QString::fromStdString(out));
        })
        .step([&] { session.widgetOf<QPushButton>(main::Execute)->click(); })
        .step([&] {
            // The end of the run alone is not enough, because the picture appears on its own after
            // it. The size is tested first, so consoles()[0] is not read from an empty list.
            ASSERT_TRUE(pumpUntil([&] {
                return consoles().size() == 1 && runEnded(consoles()[0]) &&
                       control(consoles()[0], console::Picture)->isVisible();
            }));
            const HWND console = consoles()[0];
            // Beside the main dialog it would reach past the screen's edge: it lies whole on it.
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(screen.contains(session.widget(console)->frameGeometry()))
                << session.widget(console)->frameGeometry().right() << " " << screen.right();
            const QString text = qobject_cast<QPlainTextEdit*>(control(console, console::Output))->toPlainText();
            EXPECT_TRUE(text.contains(QString::fromStdString("\nOutput: " + out + ", 300 x 200 pixels, ")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromStdString("\nInput: " + photo + ", 300 x 200 pixels, ")))
                << text.toStdString();
            // The picture, scaled to fit its place with its shape kept, read back from the widget.
            auto* picture = qobject_cast<QLabel*>(control(console, console::Picture));
            ASSERT_NE(picture, nullptr);
            const QImage shown = picture->pixmap().toImage();
            ASSERT_FALSE(shown.isNull());
            // The pixmap is measured in device pixels and the widget in logical ones, hence the
            // ratio; the extra pixel allows for rounding.
            EXPECT_LE(shown.width(), picture->width() * picture->devicePixelRatioF() + 1);
            // 300 by 200 is 1.5, and the scaled copy may be off only by what rounding to whole
            // pixels costs.
            EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.05);
            // A quarter and three quarters across lie in the middle of each half, away from the
            // edge where scaling mixes red and blue.
            EXPECT_TRUE(near(rgbAt(shown, 0.25, 0.5), 0xFF0000)) << std::hex << rgbAt(shown, 0.25, 0.5);
            EXPECT_TRUE(near(rgbAt(shown, 0.75, 0.5), 0x0000FF)) << std::hex << rgbAt(shown, 0.75, 0.5);
            // A screen reader finds an image named for the output file.
            QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(picture);
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(seen->role(), QAccessible::Graphic);
            EXPECT_EQ(seen->text(QAccessible::Name), QStringLiteral("out.jpg"));
            EXPECT_FALSE(control(console, console::Progress)->isVisible());
            // Now a folder: its pattern, and the batch into another folder.
            dropFiles(input(), {(dir / "batch").string()});
            auto* output = session.widgetOf<QLineEdit>(main::OutputFile);
            // Selects the first output path so that typing replaces it; otherwise the folder would
            // be typed into the old text.
            output->selectAll();
            QTest::keyClicks(output, QString::fromStdString((dir / "gifs").string()));
            QTest::keyClicks(session.widgetOf<QLineEdit>(main::AdditionalOptions), QStringLiteral("-g"));
        })
        .step([&] {
            // Dropping a folder has filled the input field with a pattern for the pictures in it.
            EXPECT_EQ(input()->text().toStdString(), (dir / "batch" / "*.png").string());
            session.widgetOf<QPushButton>(main::Execute)->click();
        })
        .step([&] {
            ASSERT_TRUE(pumpUntil([&] { return consoles().size() == 2 && runEnded(consoles()[1]); }));
            const HWND console = consoles()[1];
            ASSERT_TRUE(pumpUntil([&] { return control(console, console::Progress)->isVisible(); }));
            auto* bar = qobject_cast<QProgressBar*>(control(console, console::Progress));
            ASSERT_NE(bar, nullptr);
            // Three pictures and the broken file make 4. A file that failed counts as done, which
            // is why the bar still gets to its maximum.
            EXPECT_EQ(bar->maximum(), 4);
            EXPECT_EQ(bar->value(), 4) << "full at the end";
            EXPECT_EQ(qobject_cast<QLabel*>(control(console, console::FilesCount))->text(),
                      QStringLiteral("4 of 4, 1 failed"));
            QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(bar);
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(seen->role(), QAccessible::ProgressBar);
            EXPECT_EQ(seen->text(QAccessible::Name), QStringLiteral("Files done"));
            EXPECT_FALSE(control(console, console::Picture)->isVisible()) << "a batch has no one result";
            // consoles() returns its own list, so closing windows inside the loop does not disturb
            // it. They are closed before the main dialog and the program.
            for (HWND c : consoles()) win::sendMessage(c, win::WM_CLOSE, 0, 0);
            session.widgetOf<QPushButton>(win::IDCANCEL)->click();
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(winMain(1, 0, "", win::SW_SHOWNORMAL), 0);
    win::setModuleFileNameOverride(std::nullopt);
    EXPECT_TRUE(session.scriptDone());
    fs::remove_all(dir);
}

}  // namespace
