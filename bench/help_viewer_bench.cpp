// A help topic of a 10,000- and a 100,000-row table in the help viewer
// (offscreen): how long until the topic shows, until the whole of it is in,
// and the longest the event loop waits meanwhile (the longest time the
// program does not answer), against the floor of the same text put into a
// bare QPlainTextEdit in one go, in the same run.
#include "platform/qt/help_viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string tableTopic(int rows) {
    std::string text = "[7] Big table\n| code | meaning |\n|---|---|\n";
    for (int i = 0; i < rows; ++i) text += "| " + std::to_string(i) + " | row " + std::to_string(i) + " |\n";
    return text;
}

struct Figures {
    double shownMs = 0;    // until the call returned with the topic's first screen in place
    double wholeMs = 0;    // until the last of it was in
    double longestMs = 0;  // the longest event-loop turn meanwhile
};

Figures viewer(const std::string& file) {
    qtdrv::HelpViewer viewer;
    viewer.resize(520, 440);
    QElapsedTimer clock;
    clock.start();
    viewer.showTopic(file, 7);
    QApplication::processEvents();  // painted once
    Figures f;
    f.shownMs = double(clock.nsecsElapsed()) / 1e6;
    double last = f.shownMs;
    f.longestMs = f.shownMs;
    while (viewer.loading()) {
        QApplication::processEvents();
        const double now = double(clock.nsecsElapsed()) / 1e6;
        f.longestMs = std::max(f.longestMs, now - last);
        last = now;
    }
    f.wholeMs = double(clock.nsecsElapsed()) / 1e6;
    return f;
}

double floorEdit(const std::string& text) {
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(520, 440);
    edit.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    edit.setPlainText(QString::fromStdString(text));
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    // Fonts and the first window's set-up, once, outside the figures.
    {
        const std::string warm = (dir.path() + QStringLiteral("/warm.hlp")).toStdString();
        QFile out(QString::fromStdString(warm));
        if (!out.open(QIODevice::WriteOnly)) return 2;
        out.write(tableTopic(500).c_str());
        out.close();
        viewer(warm);
        floorEdit(tableTopic(500));
    }
    std::printf("%-8s %14s %14s %20s %16s %8s\n", "rows", "shown (ms)", "whole (ms)", "longest turn (ms)", "floor (ms)",
                "ratio");
    for (int rows : {10000, 100000}) {
        const std::string text = tableTopic(rows);
        const std::string file = (dir.path() + QStringLiteral("/t%1.hlp").arg(rows)).toStdString();
        QFile out(QString::fromStdString(file));
        if (!out.open(QIODevice::WriteOnly)) return 2;
        out.write(text.data(), static_cast<qint64>(text.size()));
        out.close();
        const Figures f = viewer(file);
        const double floor = floorEdit(text);
        // The ratio: the longest the program does not answer, against the floor's one block.
        std::printf("%-8d %14.1f %14.1f %20.1f %16.1f %7.2fx\n", rows, f.shownMs, f.wholeMs, f.longestMs, floor,
                    f.longestMs / floor);
    }
    return 0;
}
