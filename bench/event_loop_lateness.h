// What the console benchmarks measure the event loop with: a timer that asks
// to tick every 10 ms, whose worst lateness is the longest freeze a user
// would feel, and one turn of both loops (Qt's, and the program's as its own
// loop hands a console's messages on).
#pragma once

#include "platform/win_api.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class LatenessMeter {
public:
    LatenessMeter() {
        clock_.start();
        last_ = clock_.nsecsElapsed();
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(10);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestMs_ = std::max(longestMs_, double(now - last_) / 1e6 - 10.0);
            last_ = now;
        });
        tick_.start();
    }
    LatenessMeter(const LatenessMeter&) = delete;
    LatenessMeter& operator=(const LatenessMeter&) = delete;

    void stop() { tick_.stop(); }
    double longestMs() const { return longestMs_; }
    double seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }  // since the meter started

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longestMs_ = 0;
    QTimer tick_;
};

// Lets Qt's loop and the program's go on once, as the program's own loop does.
inline void pumpLoops() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    win::MSG msg;
    while (win::peekMessage(msg, true)) {
        if (shell::isConsoleMessage(msg)) continue;
        win::translateMessage(msg);
        win::dispatchMessage(msg);
    }
}
