// The Qt driver's part in program runs: a console window per run, the timer
// that follows the runs, and the clipboard.
#include "platform/qt/console_window.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/qt_driver.h"

#include "platform/program_runs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

// How often the runs' logs are looked at while any run goes on.
constexpr int kFollowIntervalMs = 100;

}  // namespace

void QtDriver::consoleOpened(int runId) {
    auto* console = new qtdrv::ConsoleWindow(runId, qtdrv::dialogFont());
    consoles_[runId] = console;
    console->show();
    console->raise();
    console->activateWindow();
}

void QtDriver::consoleChanged(int runId) {
    if (qtdrv::ConsoleWindow* c = console(runId)) c->refresh();
}

void QtDriver::consoleClosed(int runId) {
    auto it = consoles_.find(runId);
    if (it == consoles_.end()) return;
    if (it->second) {
        it->second->hide();
        // It may be closing from inside one of its own handlers.
        it->second->deleteLater();
    }
    consoles_.erase(it);
}

void QtDriver::followRuns(bool on) {
    // Stopped, not deleted: this is called from inside its own timeout.
    if (!runTimer_) {
        runTimer_ = std::make_unique<QTimer>();
        runTimer_->setInterval(kFollowIntervalMs);
        connect(runTimer_.get(), &QTimer::timeout, this, [] { win::pollProgramRuns(); });
    }
    if (on)
        runTimer_->start();
    else
        runTimer_->stop();
}

void QtDriver::setClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

qtdrv::ConsoleWindow* QtDriver::console(int runId) const {
    auto it = consoles_.find(runId);
    return it == consoles_.end() ? nullptr : it->second.data();
}
