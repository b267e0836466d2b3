// How long the program's event loop is held up at most while a console
// reads the picture of a large result: a PNG of 6000 x 4000 pixels (24
// megapixels), through the real layer, console procedure and Qt driver
// (offscreen). A timer asks to tick every 10 ms from the run's end until the
// picture is shown; the most it was late is the longest freeze a user would
// feel. Each round opens a console of its own; the worst and the middle
// round are told.
//
//   bench_console_picture [rounds]      (default 5)
#include "event_loop_lateness.h"
#include "platform/module_resources.h"
#include "platform/program_runs.h"
#include "platform/qt/qt_driver.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/resources.h"
#include "shell/run_result.h"
#include "shell/shell.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Freeze {
    double longestMs = 0;  // the timer's worst lateness while the picture was read
    double seconds = 0;    // from the run's end until the picture was shown
    bool shown = false;
};

Freeze measure(const std::string& converter, const std::string& output) {
    shell::RunFacts facts;
    facts.output = output;
    facts.started = std::time(nullptr);
    std::set<win::HWND> before;
    for (win::HWND h : win::allWindows()) before.insert(h);
    shell::openConsole(converter + " " + output, {converter, output}, "", facts);
    win::HWND console = 0;
    for (win::HWND h : win::allWindows())
        if (!before.count(h) && shell::consoleRun(h) != 0) console = h;
    const win::HWND picture = win::getDlgItem(console, ids::console::Picture);
    Freeze result;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The run first: a stand-in that only writes the output anew.
    for (;;) {
        const win::ProgramRun* run = win::programRun(shell::consoleRun(console));
        if (run == nullptr || run->end != win::RunEnd::Running || std::chrono::steady_clock::now() > bound) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        win::pollProgramRuns();
        ::usleep(1000);
    }
    LatenessMeter meter;
    while (std::chrono::steady_clock::now() < bound) {
        win::pollProgramRuns();  // the run's end reaches the console here; the read starts
        pumpLoops();
        const win::WindowInfo* info = win::windowInfo(picture);
        if (info != nullptr && info->visible) {
            result.shown = true;
            break;
        }
    }
    result.seconds = meter.seconds();
    for (int i = 0; i < 10; ++i) pumpLoops();  // the picture's first paint belongs to the figure too
    meter.stop();
    result.longestMs = meter.longestMs();
    if (const win::ProgramRun* run = win::programRun(shell::consoleRun(console))) std::remove(run->logPath.c_str());
    win::sendMessage(console, win::WM_CLOSE, 0, 0);
    pumpLoops();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QtDriver driver;
    win::setDriver(&driver);
    shell::programInstance = 1;
    win::setModuleResources(shell::programInstance, res::programResources());

    char tmpl[] = "/tmp/kv-picture-XXXXXX";
    if (!::mkdtemp(tmpl)) return 2;
    const fs::path dir = tmpl;
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    const std::string output = (dir / "big.png").string();
    // Gradients with noise, so that it compresses about as a photograph does.
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28);
            line[x] = qRgb((x / 24 + n) & 0xFF, (y / 16 + n) & 0xFF, ((x + y) / 40 + n) & 0xFF);
        }
    }
    if (!image.save(QString::fromStdString(output), "PNG")) return 2;
    const fs::path converter = dir / "writes";
    std::ofstream(converter) << "#!/bin/sh\n/usr/bin/touch \"$1\"\n";
    ::chmod(converter.c_str(), 0755);

    std::vector<Freeze> all;
    for (int i = 0; i < rounds; ++i) all.push_back(measure(converter.string(), output));
    std::vector<double> stalls;
    bool everyShown = true;
    double slowest = 0;
    for (const Freeze& f : all) {
        stalls.push_back(f.longestMs);
        everyShown = everyShown && f.shown;
        slowest = std::max(slowest, f.seconds);
    }
    std::sort(stalls.begin(), stalls.end());
    std::printf(
        "the picture of a 6000 x 4000 PNG (%.1f MB) in a console, %d rounds, a timer every 10 ms "
        "(offscreen Qt):\n",
        static_cast<double>(fs::file_size(output)) / 1e6, rounds);
    std::printf("  longest freeze: worst %.1f ms, middle %.1f ms; shown at most %.2f s after the run's end%s\n",
                stalls.back(), stalls[stalls.size() / 2], slowest, everyShown ? "" : " (not always shown)");
    win::setDriver(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return everyShown ? 0 : 1;
}
