// The Qt driver's part in program runs: the timer that follows them while
// any goes on, and the clipboard.
#include "platform/qt/qt_driver.h"

#include "platform/program_runs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace {

// How often the runs' logs are looked at while any run goes on.
constexpr int kFollowIntervalMs = 100;

}  // namespace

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
