// A driver that runs the real program without a display, from a script of
// user actions. Each time the program waits for input the next step runs; a
// script that runs dry while the program still waits fails the test.
//
//   ScriptedDriver s;
//   s.menu(menu::RunConverter).type(main::InputFile, "A").expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE A"); })
//    .click(IDCANCEL).menu(menu::Exit);
//   EXPECT_EQ(runProgram(s), 0);
//
// Control ids name a control of the active window: the innermost open modal
// dialog, else the main window. Timers run on a virtual clock that only
// wait() advances.
#pragma once

#include "platform/driver.h"
#include "platform/win_api.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct MessageBoxRecord {
    win::HWND owner;
    std::string text;
    std::string caption;
    win::UINT style;
};
struct HelpRecord {
    std::string file;
    win::UINT command;
    win::DWORD data;
};
struct FileRequestRecord {
    win::OPENFILENAME request;  // lpstrFile / lpstrFileTitle are not to be followed afterwards
    bool save;
};
// What the next file dialog does: choose a path, cancel, or press its Help
// button first (then it goes on with the next answer).
struct FileDialogAnswer {
    enum Kind { Choose, Cancel, Help } kind = Cancel;
    std::string path;
};
// A console window of a program run, as a user sees it.
struct ConsoleRecord {
    win::HWND dialog = 0;
    int runId = 0;
    std::string caption;
    std::string text;  // the whole text shown
    bool open = true;
};
struct PaintOp {
    enum Kind { Fill, Frame, Stretch } kind;
    win::RECT rect;
    uint32_t rgb = 0;                           // Fill, Frame
    win::DWORD rop = 0;                         // Stretch
    int16_t bitmapWidth = 0, bitmapHeight = 0;  // Stretch: the source bitmap
    int sx = 0, sy = 0, sw = 0, sh = 0;         // Stretch: the source rectangle
};

class ScriptedDriver : public win::Driver {
public:
    ScriptedDriver();
    ~ScriptedDriver() override;

    // ---- the script (each call adds a step; all return *this) ----
    ScriptedDriver& expect(std::function<void()> check);  // any code, run as a step
    ScriptedDriver& menu(win::UINT commandId);            // choose a main-window menu item
    ScriptedDriver& click(int id);  // click a control (focus moves to it first, as a mouse click does)
    ScriptedDriver& type(
        int id, const std::string&
                    text);  // focus the edit, then type the text one character (UTF-8 sequence) at a time, appended
    ScriptedDriver& replaceText(int id, const std::string& text);  // focus, select all and paste: one change
    ScriptedDriver& pick(int id, int index);                       // drop the list down, pick entry index, close it
    ScriptedDriver& pick(int id, const std::string& prefix);  // the same with the first entry beginning with prefix
    ScriptedDriver& focus(int id);
    // A key to the focused window, as the Qt driver gives it; what the layer
    // leaves to the display is done as a widget would (Space, a letter or a
    // digit in an edit is typed).
    ScriptedDriver& key(win::WPARAM virtualKey, bool shift = false);
    // A key pressed with Alt held (Alt+Q is altKey('Q')), as the Qt driver
    // gives it; a letter or digit the layer leaves to the display is typed
    // into an edit, as Qt's edit would type it (Alt+Down dropping a list down
    // is not modelled).
    ScriptedDriver& altKey(win::WPARAM virtualKey, bool shift = false);
    ScriptedDriver& close();                    // Close on the active window's system menu
    ScriptedDriver& mouseDown(win::HWND hwnd);  // left button down on a window (e.g. a spin button)
    ScriptedDriver& mouseUp(win::HWND hwnd);
    ScriptedDriver& wait(unsigned ms);  // advance the virtual clock, firing due timers
    // Files dragged from a file manager and dropped, as a text/uri-list: on a
    // control of the active window (id 0: on that window itself), or on the
    // main window (under a modal dialog, too). Whether the layer took each
    // drop goes to dropsTaken.
    ScriptedDriver& drop(int id, const std::string& uriList);
    ScriptedDriver& dropOnMainWindow(const std::string& uriList);
    // The consoles of program runs, by the order they opened (0 the first).
    // Waiting takes real time, as the programs run for real; a bound of
    // minutes only keeps a broken run from hanging the test.
    ScriptedDriver& waitForRuns();                                                // until every run has ended
    ScriptedDriver& waitForConsoleText(size_t console, const std::string& text);  // until its text holds it
    // Its buttons clicked, or a key pressed with the focus in its text.
    ScriptedDriver& consoleStop(size_t console);
    ScriptedDriver& consoleCopy(size_t console);
    ScriptedDriver& consoleClose(size_t console);
    ScriptedDriver& consoleKey(size_t console, win::WPARAM virtualKey);
    // A key with Alt in the console: to its focused control, else to its output.
    ScriptedDriver& consoleAltKey(size_t console, win::WPARAM virtualKey);

    // ---- answers to the program's questions, taken in order ----
    void answerMessageBox(int buttonId);             // default when none is queued: IDOK
    void answerFileDialog(FileDialogAnswer answer);  // default when none is queued: Cancel
    // Whether startProgram also really starts the program (default: only records).
    void setReallyStartPrograms(bool really) { reallyStart_ = really; }

    // ---- reading the program's state ----
    win::HWND activeWindow() const;             // innermost modal dialog, else the main window
    win::HWND mainWindow() const;               // the program's frame, else the first top-level window
    win::HWND control(int id) const;            // in the active window; 0 when missing
    const win::WindowInfo& info(int id) const;  // fails the test when missing
    std::string text(int id) const;
    bool checked(int id) const;
    bool enabled(int id) const;
    std::vector<std::string> items(int id) const;
    int selection(int id) const;
    std::string selectedText(int id) const;
    std::string activeCaption() const;

    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<HelpRecord> helpRequests;
    std::vector<FileRequestRecord> fileRequests;
    std::vector<std::vector<std::string>> programsStarted;
    std::vector<ConsoleRecord> consoles;
    std::string clipboard;
    std::vector<bool> dropsTaken;
    // What the display's image readers make of a file, by path; a file not
    // named here is of a format they do not read. Every read is recorded.
    std::map<std::string, win::ImageFile> imageFiles;
    std::vector<std::string> imageFilesRead;
    // Pictures asked for (readPicture), from the same files, by path; each
    // read at once, unless holdPictureReads keeps them waiting until a
    // finishPictureReads() step. The requests dropped unread (cancelPicture).
    std::vector<std::string> picturesRead;
    bool holdPictureReads = false;
    std::vector<std::pair<int, std::string>> picturesWaiting;
    std::vector<int> picturesCancelled;
    ScriptedDriver& finishPictureReads();
    // The screen's work area that workArea() answers.
    win::RECT screenWorkArea{0, 0, 1024, 768};
    // The dialog font's base units that dialogBaseUnits() answers.
    int fontBaseX = 6, fontBaseY = 13;
    std::vector<std::pair<win::HWND, int>> menusOpened;  // openMenu: the window and the popup's index
    bool followingRuns = false;
    std::vector<PaintOp> paintOps;  // every drawing operation of every paint, in order
    unsigned now() const { return now_; }
    std::vector<std::pair<win::HWND, win::UINT>> activeTimers() const;
    bool scriptDone() const { return steps_.empty(); }

    // Paints a window now (as an expose would) and returns its drawing operations.
    std::vector<PaintOp> paint(win::HWND hwnd);

    // ---- Driver ----
    void startTimer(win::HWND hwnd, win::UINT id, win::UINT ms) override;
    void stopTimer(win::HWND hwnd, win::UINT id) override;
    void waitForInput() override;
    int messageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT style) override;
    win::FileAnswer fileDialog(const win::OPENFILENAME& request, bool save) override;
    void help(const std::string& helpFile, win::UINT command, win::DWORD data) override;
    bool programStarting(const win::RunRequest& request) override;
    void windowChanged(win::HWND hwnd, win::Change what) override;
    void followRuns(bool on) override { followingRuns = on; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    win::ImageFile readImageFile(const std::string& path, bool picture) override;
    void readPicture(int request, const std::string& path) override;
    void cancelPicture(int request) override;
    win::RECT workArea() override { return screenWorkArea; }
    void dialogBaseUnits(int& x, int& y) override {
        x = fontBaseX;
        y = fontBaseY;
    }
    void openMenu(win::HWND window, int index) override { menusOpened.emplace_back(window, index); }
    void modalStarted(win::HWND dialog) override;
    void modalEnded(win::HWND dialog) override;
    void invalidate(win::HWND hwnd) override;  // painted when the program next waits
    void windowDestroyed(win::HWND hwnd) override;

private:
    struct Timer {
        win::HWND hwnd;
        win::UINT id;
        unsigned period;
        unsigned due;
    };
    struct WaitStep {
        unsigned until;
    };
    ScriptedDriver& add(std::function<void()> step);
    ScriptedDriver& onConsole(size_t console, const char* what, std::function<void(win::HWND dialog)> action);
    // A step that follows the runs, and runs again (after the program has
    // taken what they told it) until `done`.
    struct Follow {
        std::string what;  // the failure when it never comes
        std::function<bool()> done;
        std::optional<std::chrono::steady_clock::time_point> bound;
    };
    ScriptedDriver& followUntil(std::string what, std::function<bool()> done);
    void followOnce(const std::shared_ptr<Follow>& follow);
    // The record of the console that a window lies in, made when it is new.
    void noteConsole(win::HWND hwnd);
    bool runDueTimer(unsigned limit);

    std::deque<std::function<void()>> steps_;
    std::optional<unsigned> waitingUntil_;
    std::vector<Timer> timers_;
    std::vector<win::HWND> modalStack_;
    std::deque<int> messageBoxAnswers_;
    std::deque<FileDialogAnswer> fileAnswers_;
    std::vector<win::HWND> invalid_;  // windows to paint, in the order they asked
    unsigned now_ = 0;
    bool reallyStart_ = false;
};

// A text/uri-list of local paths, as a file manager gives it (file:// URIs,
// every byte but the unreserved ones and '/' percent-encoded, CRLF after each).
std::string uriList(const std::vector<std::string>& paths);

// Thrown by waitForInput when the script has run dry while the program waits.
struct ScriptRanDry {};

// Installs the driver, points the help file at the source tree's kv.hlp (no
// override when the test set one) and runs the program from its entry as the
// system would start it; returns its exit code. A script that runs dry fails
// the test and returns -1.
int runProgram(ScriptedDriver& driver);

// The road of most tests: File > Run Kalvine, then `body` in the main command
// dialog (which must leave the main dialog active), then its Exit and
// File > Exit; runs the program and returns its exit code.
int runInMainDialog(ScriptedDriver& driver, const std::function<void(ScriptedDriver&)>& body);

// A fresh, empty settings directory for this test (sets XDG_CONFIG_HOME, and
// XDG_STATE_HOME to its "state" folder, where run logs go) and
// the path of the settings file in it.
std::string freshSettingsDir();
std::string settingsFilePath();
// A fresh settings directory whose settings file names this converter.
void useConverter(const std::string& path);

}  // namespace test
