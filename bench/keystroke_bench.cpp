// One keystroke in the main dialog's input field until the command line shows
// it, through the real program, layer and Qt driver (offscreen), against the
// floor of a bare QLineEdit mirrored into a read-only QPlainTextEdit in the
// same process (and against that floor with a group box behind the line
// edit, as the dialog has one). Each iteration types a letter or takes it
// back with Backspace, so the text stays the same length throughout, and ends
// once the command line shows the new text and has been painted.
//
// The program runs as it always does, from winMain; the benchmarks run in a
// coroutine of their own that the driver enters whenever the program waits
// for input once its main dialog is up. A keystroke is sent to the widget,
// then the benchmark hands back to the program, whose dialog loop takes the
// typed text, composes and shows the command line, and waits again: the very
// road a user's keystroke takes.
//
// The program's keystrokes are measured once more while a converter floods
// its console window with output, against the idle figure of the same run.
#include "platform/program_runs.h"
#include "platform/qt/qt_driver.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "shell/shell.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A body that runs on a stack of its own and gives way with yield(); it
// comes back where it left off at the next resume().
class Coroutine {
public:
    explicit Coroutine(std::function<void()> body) : body_(std::move(body)), stack_(8 << 20) {}

    void resume() {
        if (done_) return;
        if (!started_) {
            started_ = true;
            getcontext(&self_);
            self_.uc_stack.ss_sp = stack_.data();
            self_.uc_stack.ss_size = stack_.size();
            self_.uc_link = &caller_;  // where the body goes when it returns
            running_ = this;
            makecontext(&self_, &Coroutine::entry, 0);
        }
        swapcontext(&caller_, &self_);
    }
    void yield() { swapcontext(&self_, &caller_); }
    bool done() const { return done_; }

private:
    static void entry() {
        running_->body_();
        running_->done_ = true;
    }
    static inline Coroutine* running_ = nullptr;

    std::function<void()> body_;
    std::vector<char> stack_;
    ucontext_t caller_{}, self_{};
    bool started_ = false, done_ = false;
};

void benchmarksBody();

// The Qt driver of the program, which opens the main dialog from the menu and
// then runs the benchmarks whenever the program waits for input.
class BenchDriver : public QtDriver {
public:
    void waitForInput() override {
        if (!menuChosen_) {
            menuChosen_ = true;
            if (QAction* run = menuItem("&Run Kalvine")) {
                run->trigger();
                return;
            }
            std::fprintf(stderr, "the main window has no \"Run Kalvine\"\n");
            win::postQuitMessage(1);
            return;
        }
        if (dialog_ && win::isWindow(dialog_) && !benchmarks_.done()) {
            benchmarks_.resume();
            return;
        }
        if (benchmarks_.done() && !exitChosen_) {
            // The dialog is gone: leave the program by its menu.
            exitChosen_ = true;
            if (QAction* exit = menuItem("E&xit")) exit->trigger();
            return;
        }
        QtDriver::waitForInput();
    }
    void modalStarted(win::HWND dialog) override {
        QtDriver::modalStarted(dialog);
        if (!dialog_) dialog_ = dialog;
    }

    // Back to the program for one turn of its loop.
    void yieldToProgram() { benchmarks_.yield(); }
    win::HWND dialog() const { return dialog_; }
    template <class W>
    W* control(int id) const {
        return qobject_cast<W*>(widget(win::getDlgItem(dialog_, id)));
    }

private:
    QAction* menuItem(const QString& text) const {
        auto* frame = qobject_cast<QMainWindow*>(widget(shell::mainWindow));
        if (!frame) return nullptr;
        for (QAction* popup : frame->menuBar()->actions())
            for (QAction* item : popup->menu()->actions())
                if (item->text() == text) return item;
        return nullptr;
    }

    Coroutine benchmarks_{benchmarksBody};
    win::HWND dialog_ = 0;
    bool menuChosen_ = false, exitChosen_ = false;
};

BenchDriver* driver = nullptr;

const QString kInitialName = QStringLiteral("photo.gif");
const QString kConverter = QStringLiteral("KALVINE.EXE ");

// The key of the i-th keystroke, and the field's text after it.
Qt::Key keyOf(int64_t i) { return i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace; }
QString textAfter(int64_t i) { return i % 2 == 0 ? kInitialName + u'a' : kInitialName; }

// Turns without an answer after which a keystroke is taken as lost.
constexpr int kMaxTurns = 1000;

// Gives the program turns (Qt's events first) until `done`; false when it never came.
bool programUntil(const std::function<bool()>& done) {
    for (int turn = 0; !done(); ++turn) {
        if (turn == kMaxTurns) return false;
        QCoreApplication::processEvents();
        driver->yieldToProgram();
    }
    return true;
}

// Takes turns until the text box shows `expected`; false when it never did.
template <class Turn>
bool shownAfterTurns(const QPlainTextEdit& box, const QString& expected, Turn turn) {
    for (int n = 0; box.toPlainText() != expected; ++n) {
        if (n == kMaxTurns) return false;
        turn();
    }
    return true;
}

// Makes the window the active one, as a user's click would (Qt on the
// offscreen platform activates in a later turn of its loop).
bool activate(QWidget* window) {
    window->activateWindow();
    for (int turn = 0; turn < kMaxTurns && !window->isActiveWindow(); ++turn) QCoreApplication::processEvents();
    return window->isActiveWindow();
}

// The floor: a line edit whose every edit is copied into a read-only text
// box, of the same sizes and fonts as the dialog's input field and command
// line; with a group box, also one like the dialog's around the input field.
struct Floor {
    QWidget window;
    QLineEdit* edit;
    QPlainTextEdit* line;

    Floor(const QWidget& realEdit, const QWidget& realLine, const QGroupBox* realGroup) {
        window.setWindowTitle(QStringLiteral("Floor"));
        // The dialog's size and font, so that both lay out and paint alike.
        window.resize(realLine.window()->size());
        window.setFont(realLine.window()->font());
        if (realGroup) (new QGroupBox(realGroup->title(), &window))->setGeometry(realGroup->geometry());
        edit = new QLineEdit(&window);
        line = new QPlainTextEdit(&window);
        edit->setGeometry(realEdit.geometry());
        line->setGeometry(realLine.geometry());
        line->setReadOnly(true);
        QObject::connect(edit, &QLineEdit::textEdited, line, [this](const QString& t) { line->setPlainText(t); });
        window.show();
    }
};

// Made on first use, gone before the application (no widget may outlive it).
std::map<bool, std::unique_ptr<Floor>> floors;

// The dialog's group box that surrounds the input field.
const QGroupBox* groupAround(const QWidget& edit) {
    for (const QGroupBox* g : edit.parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (g->geometry().contains(edit.geometry())) return g;
    return nullptr;
}

void floorKeystrokes(benchmark::State& state, bool withGroup) {
    auto* realEdit = driver->control<QLineEdit>(ids::main::InputFile);
    auto* realLine = driver->control<QPlainTextEdit>(ids::main::CommandLine);
    if (!realEdit || !realLine) {
        state.SkipWithError("the main dialog is not up");
        return;
    }
    const QGroupBox* realGroup = groupAround(*realEdit);
    if (withGroup && !realGroup) {
        state.SkipWithError("the input field has no group box around it");
        return;
    }
    std::unique_ptr<Floor>& floor = floors[withGroup];
    if (!floor) floor = std::make_unique<Floor>(*realEdit, *realLine, withGroup ? realGroup : nullptr);
    if (!activate(&floor->window)) {
        state.SkipWithError("the floor's window never became active");
        return;
    }
    floor->edit->setFocus();
    floor->edit->setText(kInitialName);
    floor->line->setPlainText(kInitialName);
    QCoreApplication::processEvents();

    int64_t i = 0;
    for (auto _ : state) {
        QTest::keyClick(floor->edit, keyOf(i));
        if (!shownAfterTurns(*floor->line, textAfter(i), [] { QCoreApplication::processEvents(); })) {
            state.SkipWithError("the text box never showed the keystroke");
            break;
        }
        QCoreApplication::processEvents();  // and painted
        ++i;
    }
}

void BM_KeystrokeFloor(benchmark::State& state) { floorKeystrokes(state, false); }

// The same with the dialog's group box behind the field, which a repaint of
// the field repaints too: how much of the program's figure its dialog's look
// costs rather than the program.
void BM_KeystrokeFloorInGroupBox(benchmark::State& state) { floorKeystrokes(state, true); }

// Gives the program turns until `done`, for up to `seconds` of real time
// (a converter's run takes its own time); false when it never came.
bool programWithin(double seconds, const std::function<bool()>& done) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        QCoreApplication::processEvents();
        driver->yieldToProgram();
        usleep(1000);
    }
    return true;
}

// A converter that floods its console: about 20 MB of output a second,
// eight times what the console shows (the rest it skips), until stopped.
std::string floodConverter;

// The flood's run, started for one repetition and stopped at its end, so
// that the other benchmarks run without it.
class Flood {
public:
    Flood() {
        shell::openConsole(floodConverter, {floodConverter}, "");
        for (win::HWND h : win::allWindows())
            if (shell::consoleRun(h) != 0) console_ = h;
        id_ = shell::consoleRun(console_);
    }
    ~Flood() {
        if (!id_) return;
        win::stopProgramRun(id_);
        programWithin(10, [this] {
            const win::ProgramRun* run = win::programRun(id_);
            return !run || run->end != win::RunEnd::Running;
        });
        if (const win::ProgramRun* run = win::programRun(id_)) std::remove(run->logPath.c_str());
        if (win::isWindow(console_)) win::sendMessage(console_, win::WM_CLOSE, 0, 0);
        QCoreApplication::processEvents();
    }
    // The console shows a part of the flood that was dropped for newer text.
    bool flooding() const {
        const win::ProgramRun* run = win::programRun(id_);
        return run && run->end == win::RunEnd::Running && run->dropped;
    }

private:
    win::HWND console_ = 0;
    int id_ = 0;
};

void programKeystrokes(benchmark::State& state, bool flooded) {
    std::optional<Flood> flood;
    if (flooded) {
        flood.emplace();
        if (!programWithin(10, [&] { return flood->flooding(); })) {
            state.SkipWithError("the flood never reached the console");
            return;
        }
    }
    auto* edit = driver->control<QLineEdit>(ids::main::InputFile);
    auto* line = driver->control<QPlainTextEdit>(ids::main::CommandLine);
    if (!edit || !line) {
        state.SkipWithError("the main dialog is not up");
        return;
    }
    // The user clicks into the input field and the name is typed there.
    if (!activate(edit->window())) {
        state.SkipWithError("the main dialog never became active");
        return;
    }
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!programUntil([&] { return win::getFocus() == win::getDlgItem(driver->dialog(), ids::main::InputFile); })) {
        state.SkipWithError("the input field never took the focus");
        return;
    }
    if (edit->text() != kInitialName) {
        edit->selectAll();
        QTest::keyClicks(edit, kInitialName);
    }
    if (!programUntil([&] { return line->toPlainText() == kConverter + kInitialName; })) {
        state.SkipWithError("the command line never showed the name");
        return;
    }

    int64_t i = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, keyOf(i));
        if (!shownAfterTurns(*line, kConverter + textAfter(i), [] { driver->yieldToProgram(); })) {
            state.SkipWithError("the command line never showed the keystroke");
            break;
        }
        QCoreApplication::processEvents();  // and painted
        ++i;
    }
    // The next run starts from the same name.
    if (i % 2 == 1) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        programUntil([&] { return line->toPlainText() == kConverter + kInitialName; });
    }
}

void BM_KeystrokeProgram(benchmark::State& state) { programKeystrokes(state, false); }

// The same while a converter floods its console with output.
void BM_KeystrokeProgramWhileFlooding(benchmark::State& state) { programKeystrokes(state, true); }

// What handing over to the program and back costs when it has nothing to
// do: the share of the program's figure that the benchmark's coroutine adds.
void BM_TurnOfProgramLoop(benchmark::State& state) {
    if (!driver->dialog()) {
        state.SkipWithError("the main dialog is not up");
        return;
    }
    for (auto _ : state) driver->yieldToProgram();
}

BENCHMARK(BM_KeystrokeFloor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeFloorInGroupBox)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeProgram)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeProgramWhileFlooding)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnOfProgramLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The console's report, and at its end the program against the floors (the
// median of the repetitions, when there are several).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration) times_[name].push_back(r.GetAdjustedRealTime());
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double program = median("BM_KeystrokeProgram");
        double floor = median("BM_KeystrokeFloor"), grouped = median("BM_KeystrokeFloorInGroupBox");
        if (program > 0 && floor > 0)
            std::printf("Keystroke to command line shown: program %.1f us, floor %.1f us: %.2fx (target 1.5x)\n",
                        program, floor, program / floor);
        if (program > 0 && grouped > 0)
            std::printf("  against the floor with the dialog's group box behind the field, %.1f us: %.2fx\n", grouped,
                        program / grouped);
        double flooded = median("BM_KeystrokeProgramWhileFlooding");
        if (program > 0 && flooded > 0)
            std::printf("While a converter floods its console: %.1f us, against %.1f us idle: %.2fx (goal 1.5x)\n",
                        flooded, program, flooded / program);
    }

private:
    double median(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

void benchmarksBody() {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    floors.clear();
    // Out through the dialog's Exit, then the menu's (the driver does that).
    if (win::HWND exit = win::getDlgItem(driver->dialog(), win::IDCANCEL)) win::inputClick(exit);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No settings file: the command line starts with the default converter.
    char configDir[] = "/tmp/viviro-keystroke-XXXXXX";
    if (!mkdtemp(configDir)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", configDir, 1);
    // The flood's logs go to a directory of their own, gone at the end.
    const std::string stateDir = std::string(configDir) + "/state";
    setenv("XDG_STATE_HOME", stateDir.c_str(), 1);
    floodConverter = std::string(configDir) + "/flood";
    const std::string chunk = std::string(configDir) + "/chunk";
    {
        std::string line = "a line of flood output, 0123456789 0123456789 0123456789\n";
        std::FILE* f = std::fopen(chunk.c_str(), "w");
        for (int i = 0; f && i < 2000000 / static_cast<int>(line.size()); ++i) std::fputs(line.c_str(), f);
        if (f) std::fclose(f);
        f = std::fopen(floodConverter.c_str(), "w");
        if (f) {
            std::fprintf(f, "#!/bin/sh\nwhile :; do cat '%s'; sleep 0.1; done\n", chunk.c_str());
            std::fclose(f);
        }
        chmod(floodConverter.c_str(), 0755);
    }

    QApplication app(argc, argv);
    BenchDriver bench;
    driver = &bench;
    win::setDriver(&bench);
    int code = winMain(1, 0, "", win::SW_SHOWNORMAL);
    win::setDriver(nullptr);
    std::filesystem::remove_all(configDir);
    return code;
}
