// How long the program's event loop is held up at most while a converter
// floods its console: 50 MB printed over some 25 seconds without a single
// line end, against the same bytes in lines of 64, in the same run, through
// the real layer, console procedure and Qt driver (offscreen). A timer asks
// to tick every 10 ms; the most it was late is the longest freeze a user
// would feel.
//
//   bench_console_freeze [megabytes [seconds]]      (default 50 and 24)
#include "event_loop_lateness.h"
#include "platform/module_resources.h"
#include "platform/program_runs.h"
#include "platform/qt/qt_driver.h"
#include "platform/win_api.h"
#include "resources/resources.h"
#include "shell/shell.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Freeze {
    double longestMs = 0;  // the timer's worst lateness
    double seconds = 0;    // until the console showed the end
    bool ended = false;
};

std::string script(const fs::path& dir, const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
    return path.string();
}

// Runs the converter in a console and keeps both loops going (Qt's, and the
// program's as its own loop hands a console's messages on) until the console
// shows how the run ended.
Freeze measure(const std::string& converter) {
    shell::openConsole(converter, {converter}, "");
    win::HWND console = 0;
    for (win::HWND h : win::allWindows())
        if (shell::consoleRun(h) != 0) console = h;
    const win::HWND output = win::getDlgItem(console, 1180);

    Freeze result;
    LatenessMeter meter;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < bound) {
        pumpLoops();
        const win::WindowInfo* info = win::windowInfo(output);
        if (info && info->text.ends_with("finished (exit status 0)")) {
            result.ended = true;
            break;
        }
    }
    result.seconds = meter.seconds();
    // Shown: the last layout of it is part of the figure too.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    meter.stop();
    result.longestMs = meter.longestMs();
    if (const win::ProgramRun* run = win::programRun(shell::consoleRun(console))) std::remove(run->logPath.c_str());
    win::sendMessage(console, win::WM_CLOSE, 0, 0);
    QCoreApplication::processEvents();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 50;
    const double seconds = argc > 2 ? std::max(0.0, std::atof(argv[2])) : 24.0;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QtDriver driver;
    win::setDriver(&driver);
    // What the program's entry does first: the layer is given its resources.
    shell::programInstance = 1;
    win::setModuleResources(shell::programInstance, res::programResources());

    char tmpl[] = "/tmp/kv-freeze-XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    const fs::path dir = tmpl;
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    // In 800 pieces, a pause after each.
    const std::string piece = std::to_string(megabytes * 1000000 / 800);
    char pause[32];
    std::snprintf(pause, sizeof pause, "%.3f", seconds / 800);
    const std::string loop = "i=0\nwhile [ $i -lt 800 ]; do ";
    const std::string done = "; sleep " + std::string(pause) + "; i=$((i+1)); done\n";
    const std::string unbroken = script(dir, "unbroken", loop + "head -c " + piece + " /dev/zero | tr '\\0' x" + done);
    const std::string lines = script(dir, "lines", loop + "yes " + std::string(63, 'x') + " | head -c " + piece + done);

    // The lines first, as the reference; then the same bytes without a line end.
    const Freeze inLines = measure(lines);
    const Freeze withoutEnds = measure(unbroken);
    std::printf("%ld MB of output in 800 pieces over %.0f s or more, a timer every 10 ms (offscreen Qt):\n", megabytes,
                seconds);
    std::printf("  in lines of 64 bytes:     longest freeze %7.1f ms, shown whole after %.1f s%s\n", inLines.longestMs,
                inLines.seconds, inLines.ended ? "" : " (never ended)");
    std::printf("  without a single line end: longest freeze %7.1f ms, shown whole after %.1f s%s\n",
                withoutEnds.longestMs, withoutEnds.seconds, withoutEnds.ended ? "" : " (never ended)");
    std::printf("  ratio: %.2fx (goal: under 100 ms)\n",
                inLines.longestMs > 0 ? withoutEnds.longestMs / inLines.longestMs : 0.0);
    win::setDriver(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return inLines.ended && withoutEnds.ended ? 0 : 1;
}
