// Files dragged from a file manager onto the program's Qt windows: the
// pointer's answer at every move, and what a drop does.
#include "program_road.h"
#include "resources/control_ids.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ids;
using qttest::DriverTest;

namespace {

namespace fs = std::filesystem;

struct Picture {
    fs::path dir = fs::temp_directory_path() / ("viviro-qt-drop-" + std::to_string(::getpid()));
    std::string path = (dir / "a b.png").string();
    Picture() {
        fs::create_directories(dir);
        std::ofstream(path) << "x";
    }
    ~Picture() { fs::remove_all(dir); }
};

QMimeData* uris(const std::string& list) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(list));
    return data;
}

// What a drag says over the widget at `at` (its own coordinates): the action
// taken, or nothing when it is refused; the drop when `drop` is set.
struct DragAnswer {
    bool moveTaken = false;
    bool dropTaken = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
DragAnswer drag(QWidget* widget, QPoint at, QMimeData* data, Qt::DropActions offered, bool drop = true) {
    DragAnswer answer;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    answer.moveTaken = move.isAccepted();
    if (drop) {
        QDropEvent dropped(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropped);
        answer.dropTaken = dropped.isAccepted();
        answer.action = dropped.dropAction();
    }
    delete data;
    return answer;
}

TEST_F(DriverTest, AFileDroppedOnTheInputFieldIsItsPathAndAnythingElseIsRefused) {
    Picture picture;
    const std::string file = test::uriList({picture.path});
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] {
            auto* input = session.widgetOf<QLineEdit>(main::InputFile);
            ASSERT_NE(input, nullptr);
            // A move offered only: taken as a copy would be, never as a move.
            DragAnswer moved = drag(input, {5, 5}, uris(file), Qt::MoveAction);
            EXPECT_FALSE(moved.moveTaken);
            EXPECT_FALSE(moved.dropTaken);
            DragAnswer taken = drag(input, {5, 5}, uris(file), Qt::CopyAction | Qt::MoveAction);
            EXPECT_TRUE(taken.moveTaken);
            EXPECT_TRUE(taken.dropTaken);
            EXPECT_EQ(taken.action, Qt::CopyAction);
        })
        .step([&] {
            EXPECT_EQ(session.widgetOf<QLineEdit>(main::InputFile)->text().toStdString(), picture.path);
            EXPECT_EQ(session.widgetOf<QPlainTextEdit>(main::CommandLine)->toPlainText().toStdString(),
                      "KALVINE.EXE \"" + picture.path + "\"");
            // A web address, or plain text, on the output field: refused, and
            // Qt's own drop of text into an edit does not happen either.
            auto* output = session.widgetOf<QLineEdit>(main::OutputFile);
            DragAnswer web = drag(output, {5, 5}, uris("https://example.org/a.png\r\n"), Qt::CopyAction);
            EXPECT_FALSE(web.moveTaken);
            EXPECT_FALSE(web.dropTaken);
            auto* text = new QMimeData;
            text->setText(QStringLiteral("some text"));
            auto* additional = session.widgetOf<QLineEdit>(main::AdditionalOptions);
            DragAnswer plain = drag(additional, {5, 5}, text, Qt::CopyAction);
            EXPECT_FALSE(plain.dropTaken);
            // The file on the dialog's Execute button: the dialog takes none there.
            QWidget* dialog = session.widget(session.activeDialog());
            QWidget* execute = session.widget(session.control(main::Execute));
            DragAnswer onButton = drag(dialog, execute->geometry().center(), uris(file), Qt::CopyAction);
            EXPECT_FALSE(onButton.moveTaken);
            EXPECT_FALSE(onButton.dropTaken);
        })
        .step([&] {
            EXPECT_EQ(session.widgetOf<QLineEdit>(main::OutputFile)->text(), QString());
            EXPECT_EQ(session.widgetOf<QLineEdit>(main::AdditionalOptions)->text(), QString());
            EXPECT_EQ(session.widgetOf<QPlainTextEdit>(main::CommandLine)->toPlainText().toStdString(),
                      "KALVINE.EXE \"" + picture.path + "\"");
            session.widgetOf<QPushButton>(win::IDCANCEL)->click();
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(DriverTest, AFileDroppedOnTheMainWindowOpensTheMainDialogOnIt) {
    Picture picture;
    session
        .step([&] {
            QWidget* frame = session.widget(shell::mainWindow);
            DragAnswer answer = drag(frame, frame->rect().center(), uris(test::uriList({picture.path})),
                                     Qt::CopyAction);
            EXPECT_TRUE(answer.moveTaken);
            EXPECT_TRUE(answer.dropTaken);
        })
        .step([&] {
            ASSERT_NE(session.activeDialog(), 0);
            EXPECT_EQ(session.widget(session.activeDialog())->windowTitle(), QStringLiteral("Kalvine Command"));
            EXPECT_EQ(session.widgetOf<QLineEdit>(main::InputFile)->text().toStdString(), picture.path);
            // The main window is held by the dialog now: it takes no drop.
            QWidget* frame = session.widget(shell::mainWindow);
            DragAnswer below = drag(frame, frame->rect().center(), uris(test::uriList({picture.path})), Qt::CopyAction,
                                    false);
            EXPECT_FALSE(below.moveTaken);
            session.widgetOf<QPushButton>(win::IDCANCEL)->click();
        })
        .step([&] { qttest::mainMenuItem(session, "E&xit")->trigger(); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
}

}  // namespace
