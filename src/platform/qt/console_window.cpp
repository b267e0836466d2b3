/*
 * Mirrors one program run, known only by runId_, in a read-only text area with three buttons. The
 * buttons, Esc, F1 and closing the window change nothing here themselves: each calls the layer
 * with the run's id, and the effect comes back through refresh() or through the driver removing
 * the window. Four fields record how much of the run is on screen, so that refresh() can be called
 * at any time and adds just what is missing.
 */
#include "platform/qt/console_window.h"

#include "platform/program_runs.h"
#include "platform/win_types.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qtdrv {

namespace {

QString qstr(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ConsoleWindow::ConsoleWindow(int runId, const QFont& font) : QMainWindow(nullptr), runId_(runId) {
    // Closing must not delete the window: the driver still holds it and does that with
    // deleteLater() once the layer has closed the console.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(font);
    auto* body = new QWidget(this);
    setCentralWidget(body);
    text_ = new QPlainTextEdit(body);
    text_->setReadOnly(true);
    // Keyboard users select and copy in it as in any read-only text.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1; the fixed font then keeps its own size.
    if (font.pointSizeF() > 0) fixed.setPointSizeF(font.pointSizeF());
    text_->setFont(fixed);
    text_->setAccessibleName(QStringLiteral("Output"));
    stop_ = new QPushButton(QStringLiteral("&Stop"), body);
    copy_ = new QPushButton(QStringLiteral("&Copy"), body);
    close_ = new QPushButton(QStringLiteral("C&lose"), body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    buttons->addWidget(copy_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    // Room for 80 columns and 24 lines of the fixed font.
    QFontMetrics metrics(fixed);
    resize(metrics.horizontalAdvance(QString(80, u'M')) + 40, metrics.lineSpacing() * 24 + 60);

    connect(stop_, &QPushButton::clicked, this, [this] { win::stopProgramRun(runId_); });
    connect(copy_, &QPushButton::clicked, this, [this] { win::copyProgramConsole(runId_); });
    connect(close_, &QPushButton::clicked, this, [this] { win::closeProgramConsole(runId_); });
    // Esc and F1 on whichever part has the focus.
    for (QWidget* part : {static_cast<QWidget*>(text_), static_cast<QWidget*>(stop_), static_cast<QWidget*>(copy_),
                          static_cast<QWidget*>(close_)})
        part->installEventFilter(this);
    refresh();
}

void ConsoleWindow::refresh() {
    const win::ProgramRun* run = win::programRun(runId_);
    if (!run) return;
    setWindowTitle(qstr(run->caption));
    QScrollBar* bar = text_->verticalScrollBar();
    // Taken before the text changes, because added lines raise the maximum: a bar at 50 of 50
    // follows the output, one at 30 of 50 stays at 30.
    const bool following = bar->value() >= bar->maximum();
    const int scrolledTo = bar->value();
    const bool ended = run->end != win::RunEnd::Running;
    // The first call, or a generation other than the one shown, replaces the whole text; the byte
    // count shown so far means nothing for it.
    if (!shown_ || run->generation != shownGeneration_) {
        text_->setPlainText(qstr(win::consoleText(*run)));
        shown_ = true;
        shownGeneration_ = run->generation;
        shownBytes_ = run->output.size();
        shownEnd_ = ended;
        bar->setValue(following ? bar->maximum() : std::min(scrolledTo, bar->maximum()));
    } else {
        QString added;
        // With 100 bytes shown and 130 held, the last 30 are added.
        if (run->output.size() > shownBytes_) added += qstr(run->output.substr(shownBytes_));
        shownBytes_ = run->output.size();
        // The tail comes after the last output, even when both arrive in one call; shownEnd_ keeps
        // later calls from adding it again.
        if (ended && !shownEnd_) added += qstr(win::consoleTail(*run));
        shownEnd_ = ended;
        if (!added.isEmpty()) {
            QTextCursor cursor(text_->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(added);
            if (following) bar->setValue(bar->maximum());
        }
    }
    stop_->setEnabled(!ended && !run->stopping);
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1)) {
            // The layer says what they do.
            win::programConsoleKey(runId_, key->key() == Qt::Key_Escape ? win::VK_ESCAPE : win::VK_F1);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ConsoleWindow::keyPressEvent(QKeyEvent* event) {
    // The filter is installed on the parts and not on the window, so keys that reach the window
    // itself are put through it here.
    if (eventFilter(this, event)) return;
    QMainWindow::keyPressEvent(event);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    // The layer closes it (and the driver then deletes the window).
    event->ignore();
    win::closeProgramConsole(runId_);
}

}  // namespace qtdrv
