/*
 * An application-wide event filter waits for the first top-level window to be exposed, queues one
 * report behind that event, prints the time and window size, then runs the callback. The filter
 * returns false on every path, so it takes no event from its receiver. The application object must
 * exist before construction.
 */
#include "platform/qt/first_shown_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace qtdrv {

FirstShownReport::FirstShownReport(std::function<void()> done) : done_(std::move(done)) {
    QCoreApplication::instance()->installEventFilter(this);
}

FirstShownReport::~FirstShownReport() {
    // At shutdown the application may be gone first, and then there is nothing to unregister from.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

std::unique_ptr<FirstShownReport> FirstShownReport::fromEnvironment(std::function<void()> done) {
    if (!qEnvironmentVariableIsSet("VIVIRO_BENCH_SHOWN")) return nullptr;
    return std::make_unique<FirstShownReport>(std::move(done));
}

bool FirstShownReport::eventFilter(QObject* watched, QEvent* event) {
    if (seen_ || event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);
    // Qt also sends Expose when a window stops being exposed, so the event type alone proves
    // nothing.
    if (!window->isTopLevel() || !window->isExposed()) return false;
    seen_ = true;
    // The window paints while Qt handles this event; the report comes after.
    QPointer<QObject> guarded(window);
    QMetaObject::invokeMethod(
        this, [this, guarded] { report(guarded); }, Qt::QueuedConnection);
    return false;
}

void FirstShownReport::report(QObject* window) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int width = 0, height = 0;
    // A window deleted before the queued call arrives as null and is reported as 0x0.
    if (auto* w = qobject_cast<QWindow*>(window)) {
        width = w->width();
        height = w->height();
    }
    // The monotonic clock is the system's, so the benchmark compares it with its own.
    std::printf("shown %lld %dx%d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, width, height);
    // Output to a pipe is buffered, so the line must be pushed out before the callback runs.
    std::fflush(stdout);
    if (done_) done_();
}

}  // namespace qtdrv
