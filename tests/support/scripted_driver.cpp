// The scripted driver: runs the program without a display, one script step
// each time the program waits for input, with timers on a virtual clock.
#include "support/scripted_driver.h"

#include "platform/os/program_start.h"
#include "resources/control_ids.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>

namespace test {

using namespace win;

namespace {

// Records every drawing operation of a paint.
class RecordingPainter : public Painter {
public:
    // Kept in call order. paint() reads the list once paintWindow() has returned.
    std::vector<PaintOp> ops;
    void fillRect(const RECT& r, uint32_t rgb) override { ops.push_back(PaintOp{PaintOp::Fill, r, rgb}); }
    void frameRect(const RECT& r, uint32_t rgb) override { ops.push_back(PaintOp{PaintOp::Frame, r, rgb}); }
    // Keeps the size of the bitmap and not its pixels, so a record holds nothing of the bitmap
    // after the paint. The rgb field stays 0 for this kind.
    void stretchBitmap(const Bitmap& bmp, int sx, int sy, int sw, int sh, const RECT& target, DWORD rop) override {
        PaintOp op{PaintOp::Stretch, target};
        op.rop = rop;
        op.bitmapWidth = bmp.width;
        op.bitmapHeight = bmp.height;
        op.sx = sx, op.sy = sy, op.sw = sw, op.sh = sh;
        ops.push_back(op);
    }
};

// Controls that a mouse click gives the focus to: every control but statics
// and group boxes (a tab stop or not).
bool takesFocusOnClick(HWND hwnd) {
    // The tab stop is tested first and settles the matter for a window of whatever class. The
    // button type is a number in the low style bits, not a flag, so it has to be masked out before
    // it is compared.
    const WindowInfo* info = windowInfo(hwnd);
    if (!info) return false;
    if (info->style & WS_TABSTOP) return true;
    if (info->className == "BUTTON") return (info->style & BS_TYPEMASK) != BS_GROUPBOX;
    return info->className == "EDIT" || info->className == "COMBOBOX";
}

// Empty until freshSettingsDir() has succeeded once in this process; settingsFilePath() then falls
// back on the environment.
std::string& settingsDir() {
    static std::string dir;
    return dir;
}

// The settings directories a test process made are removed when it ends, so
// runs leave nothing in the temporary directory (some tests write files of
// many megabytes there). A forked child leaves them to the process that made
// them.
struct MadeDirectories {
    // Taken when madeDirectories() is first called. A fork copies the value, so in a child it
    // differs from getpid() and the destructor returns early.
    pid_t owner = ::getpid();
    std::vector<std::string> paths;
    ~MadeDirectories() {
        if (::getpid() != owner) return;
        // The error_code form of remove_all does not report a failed removal by throwing, which in
        // a destructor would end the process. A directory that cannot be removed does not stop the
        // others from being tried.
        std::error_code ec;
        for (const std::string& p : paths) std::filesystem::remove_all(p, ec);
    }
};

// A local static is built on the first call and destroyed at normal process exit, and that
// destruction is what removes the directories.
MadeDirectories& madeDirectories() {
    static MadeDirectories made;
    return made;
}

}  // namespace

ScriptedDriver::ScriptedDriver() = default;

ScriptedDriver::~ScriptedDriver() {
    // Only the driver that is still installed is taken out. If another one has been installed
    // since, it stays.
    if (&win::driver() == this) setDriver(nullptr);
}

// ---- the script ----

ScriptedDriver& ScriptedDriver::add(std::function<void()> step) {
    // Building a script runs nothing: the step is queued here and waitForInput() runs it later.
    // That is why the steps capture ids and texts by value, as the caller's arguments may be gone
    // by then.
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedDriver& ScriptedDriver::expect(std::function<void()> check) { return add(std::move(check)); }

ScriptedDriver& ScriptedDriver::menu(UINT commandId) {
    return add([this, commandId] {
        // Looked up when the step runs, since the window need not exist while the script is being
        // written. The search goes by the same rule as mainWindow(), not activeWindow(), so an
        // open modal dialog does not receive the command.
        HWND main = 0;
        for (HWND h : allWindows()) {
            const WindowInfo* info = windowInfo(h);
            if (info->style & WS_CHILD) continue;
            if (info->className == "VIViro") {
                main = h;
                break;
            }
            if (!main) main = h;
        }
        if (!main) {
            ADD_FAILURE() << "menu(" << commandId << "): there is no main window";
            return;
        }
        inputMenu(main, commandId);
    });
}

ScriptedDriver& ScriptedDriver::click(int id) {
    return add([this, id] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "click(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        // The focus moves before the click, so the control that loses it can react first, as when
        // a user leaves an edit by clicking a button. A static is clicked with the focus left
        // where it was.
        if (takesFocusOnClick(ctl)) inputFocus(ctl);
        inputClick(ctl);
    });
}

ScriptedDriver& ScriptedDriver::type(int id, const std::string& text) {
    // Focusing is a step of its own, so a text of n characters takes n + 1 steps and the program
    // gets to handle its messages between them.
    add([this, id] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "type(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        if (getFocus() != ctl) inputFocus(ctl);
    });
    // One keystroke per character (a whole UTF-8 sequence), each a step.
    for (size_t i = 0; i < text.size();) {
        // Bytes of the form 10xxxxxx continue a sequence and are taken along. For "é", bytes C3
        // A9, A9 & C0 is 80, so n grows to 2 and both bytes go into one step; "aé" gives two
        // typing steps.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        std::string ch = text.substr(i, n);
        i += n;
        add([this, id, ch] {
            // The text is read afresh for each character, so whatever the program made of the
            // earlier ones is kept and added to. A control that is gone by now is skipped;
            // reporting a missing one is left to the focus step.
            HWND ctl = control(id);
            if (ctl) inputText(ctl, getWindowText(ctl) + ch);
        });
    }
    return *this;
}

ScriptedDriver& ScriptedDriver::replaceText(int id, const std::string& text) {
    return add([this, id, text] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "replaceText(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        // The whole text goes in with a single inputText(), where type() makes one call per
        // character. Use this form when the program's reaction to half-typed text does not matter.
        if (getFocus() != ctl) inputFocus(ctl);
        inputText(ctl, text);
    });
}

ScriptedDriver& ScriptedDriver::pick(int id, int index) {
    return add([this, id, index] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "pick(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        if (getFocus() != ctl) inputFocus(ctl);
        // The index is passed on unchecked, unlike in the prefix form, which finds it among the
        // entries. The list is closed after the pick, so the program sees the choice before the
        // close-up.
        inputPick(ctl, index);
        inputCloseUp(ctl);
    });
}

ScriptedDriver& ScriptedDriver::pick(int id, const std::string& prefix) {
    return add([this, id, prefix] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "pick(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        const std::vector<std::string>& entries = windowInfo(ctl)->items;
        // The comparison is case-sensitive and the first match wins. With the entries "100" and
        // "10", the prefix "10" picks index 0, so a prefix must be long enough to tell entries
        // apart.
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; });
        if (it == entries.end()) {
            ADD_FAILURE() << "pick(" << id << ", \"" << prefix << "\"): no entry begins with it";
            return;
        }
        if (getFocus() != ctl) inputFocus(ctl);
        inputPick(ctl, static_cast<int>(it - entries.begin()));
        inputCloseUp(ctl);
    });
}

ScriptedDriver& ScriptedDriver::focus(int id) {
    return add([this, id] {
        HWND ctl = control(id);
        if (!ctl) {
            ADD_FAILURE() << "focus(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        inputFocus(ctl);
    });
}

ScriptedDriver& ScriptedDriver::key(WPARAM virtualKey, bool shift) {
    return add([this, virtualKey, shift] {
        // With no focused window the key goes to the active window, so a key can be sent before
        // any control has been given the focus.
        HWND target = getFocus() ? getFocus() : activeWindow();
        if (!target) {
            ADD_FAILURE() << "key(" << virtualKey << "): no window to take it";
            return;
        }
        // The Qt driver gives the layer no other key: the widget keeps it.
        if (!takesKey(virtualKey)) {
            // Failing here keeps a test from passing on a key that the layer would not get from a
            // real display.
            ADD_FAILURE() << "key(" << virtualKey << "): a key the layer does not take";
            return;
        }
        // A key the layer leaves to the display: Space, a letter or a digit
        // is typed into an edit, as a widget does (the caret is not modelled
        // here: it is appended).
        if (inputKey(target, virtualKey, shift) && (virtualKey == VK_SPACE || isCharacterKey(virtualKey))) {
            // Fetched after inputKey(), because handling the key may have changed the text or
            // destroyed the window; the null test below covers the second case.
            const WindowInfo* info = windowInfo(target);
            // Virtual-key codes of letters equal the capital letters, and those of digits equal
            // the digits, which lie below 'A'. So 'Q' types "q", 'Q' with shift types "Q", and '7'
            // types "7" with or without shift.
            char typed = virtualKey == VK_SPACE      ? ' '
                         : shift || virtualKey < 'A' ? static_cast<char>(virtualKey)
                                                     : static_cast<char>(virtualKey - 'A' + 'a');
            if (info && (info->kind == WindowKind::Edit || info->kind == WindowKind::TextBox))
                inputText(target, info->text + typed);
        }
    });
}

ScriptedDriver& ScriptedDriver::drop(int id, const std::string& uriList) {
    return add([this, id, uriList] {
        HWND target = id == 0 ? activeWindow() : control(id);
        if (!target) {
            ADD_FAILURE() << "drop(" << id << "): no such control in \"" << activeCaption() << "\"";
            return;
        }
        // One entry is added per drop delivered. A drop whose target is missing fails the test and
        // adds none, so the positions in dropsTaken count only the delivered ones.
        dropsTaken.push_back(inputDrop(target, uriList));
    });
}

ScriptedDriver& ScriptedDriver::dropOnMainWindow(const std::string& uriList) {
    return add([this, uriList] { dropsTaken.push_back(inputDrop(mainWindow(), uriList)); });
}

ImageFile ScriptedDriver::readImageFile(const std::string& path, bool picture) {
    // Noted before the lookup, so paths that are not in imageFiles are listed as well.
    imageFilesRead.push_back(path);
    auto it = imageFiles.find(path);
    if (it == imageFiles.end()) {
        ImageFile none;
        none.problem = "its format is not read here";
        return none;
    }
    // A copy, so that dropping the picture below leaves the entry in imageFiles whole for a later
    // read that does want it.
    ImageFile f = it->second;
    if (!picture) f.picture = Bitmap{};
    return f;
}

void ScriptedDriver::readPicture(int request, const std::string& path) {
    // A held request is not yet in picturesRead; it gets there when finishPictureReads() sends it
    // through this method again.
    if (holdPictureReads) {
        picturesWaiting.emplace_back(request, path);
        return;
    }
    picturesRead.push_back(path);
    auto it = imageFiles.find(path);
    if (it != imageFiles.end()) {
        // The answer is given inside this call, before the caller gets control back. A path not in
        // imageFiles is answered too, with a problem text, so a request that is not held does not
        // stay open.
        pictureRead(request, it->second);
        return;
    }
    ImageFile none;
    none.problem = "its format is not read here";
    pictureRead(request, none);
}

void ScriptedDriver::cancelPicture(int request) {
    // Every cancellation is recorded, also one for a request that is no longer waiting; in that
    // case nothing is erased below.
    picturesCancelled.push_back(request);
    std::erase_if(picturesWaiting, [request](const auto& waiting) { return waiting.first == request; });
}

ScriptedDriver& ScriptedDriver::finishPictureReads() {
    return add([this] {
        // The list is moved out first, so that reads asked for or cancelled while the answers go
        // out do not change the list being walked.
        const auto waiting = std::exchange(picturesWaiting, {});
        // The hold must be lifted for the loop, or readPicture() would put each request straight
        // back among the waiting ones. It is restored afterwards, so later requests wait again if
        // they did before.
        const bool held = std::exchange(holdPictureReads, false);
        for (const auto& [request, path] : waiting) readPicture(request, path);
        holdPictureReads = held;
    });
}

std::string uriList(const std::vector<std::string>& paths) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string list;
    for (const std::string& path : paths) {
        list += "file://";
        // Taken as unsigned, because a negative value would be out of range for isalnum() and for
        // the index into kHex.
        for (unsigned char c : path) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                list += static_cast<char>(c);
            } else {
                list += '%';
                list += kHex[c >> 4];
                list += kHex[c & 15];
            }
        }
        list += "\r\n";
    }
    return list;
}

ScriptedDriver& ScriptedDriver::altKey(WPARAM virtualKey, bool shift) {
    return add([this, virtualKey, shift] {
        HWND target = getFocus() ? getFocus() : activeWindow();
        if (!target) {
            ADD_FAILURE() << "altKey(" << virtualKey << "): no window to take it";
            return;
        }
        // This asks about keys held with Alt, a separate question from takesKey(): a key accepted
        // by key() may be refused here, and the other way round.
        if (!takesSysKey(virtualKey)) {
            ADD_FAILURE() << "altKey(" << virtualKey << "): a key the layer does not take with Alt";
            return;
        }
        // A key the layer leaves to the display: an edit would type a letter
        // or digit, as Qt's does with Alt held.
        if (inputSysKey(target, virtualKey, shift) && isCharacterKey(virtualKey)) {
            const WindowInfo* info = windowInfo(target);
            // The same mapping as in key(): 'Q' gives "q", or "Q" with shift, and a digit stays
            // itself. Space is not typed here, since only character keys pass the test above.
            char typed = static_cast<char>(shift || virtualKey < 'A' ? virtualKey : virtualKey - 'A' + 'a');
            if (info && (info->kind == WindowKind::Edit || info->kind == WindowKind::TextBox))
                inputText(target, info->text + typed);
        }
    });
}

ScriptedDriver& ScriptedDriver::close() {
    return add([this] {
        // Chosen when the step runs, so with nested dialogs the innermost one is closed, and a
        // second close() reaches the one below it.
        HWND target = activeWindow();
        if (!target) {
            ADD_FAILURE() << "close(): no window to close";
            return;
        }
        inputClose(target);
    });
}

ScriptedDriver& ScriptedDriver::mouseDown(HWND hwnd) {
    // The handle is captured when the step is added, so it must be known by then, for instance
    // inside an expect() step; control ids are looked up only when their step runs.
    return add([hwnd] {
        RECT r;
        getClientRect(hwnd, r);
        // The client area starts at 0,0, so half of right and bottom is its middle: an area of 16
        // by 20 is pressed at 8,10.
        inputMouse(hwnd, WM_LBUTTONDOWN, static_cast<int16_t>(r.right / 2), static_cast<int16_t>(r.bottom / 2));
    });
}

ScriptedDriver& ScriptedDriver::mouseUp(HWND hwnd) {
    return add([hwnd] {
        RECT r;
        getClientRect(hwnd, r);
        // The same point as in mouseDown(), so a press and a release on one window of unchanged
        // size make a click without movement.
        inputMouse(hwnd, WM_LBUTTONUP, static_cast<int16_t>(r.right / 2), static_cast<int16_t>(r.bottom / 2));
    });
}

ScriptedDriver& ScriptedDriver::wait(unsigned ms) {
    // Only sets the goal; waitForInput() then moves the clock, one timer at a time. The goal
    // counts from the clock when this step runs, not from when the script was written: at 100,
    // wait(50) ends at 150.
    return add([this, ms] { waitingUntil_ = now_ + ms; });
}

ScriptedDriver& ScriptedDriver::followUntil(std::string what, std::function<bool()> done) {
    // Shared, because the step is queued anew for each round and all rounds must see the same time
    // limit, which the first one sets.
    auto follow = std::make_shared<Follow>(Follow{std::move(what), std::move(done), std::nullopt});
    return add([this, follow] { followOnce(follow); });
}

// One round of a follow: it looks for news, tests the condition and, if that fails, puts itself
// back at the front of the queue so that no later step overtakes it. It returns in between instead
// of looping, because the program handles its messages only after waitForInput() returns.
void ScriptedDriver::followOnce(const std::shared_ptr<Follow>& follow) {
    // Waiting takes real time; the bound only keeps a broken run from hanging the test.
    if (!follow->bound) follow->bound = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    pollProgramRuns();
    // Tested before the time limit, so a condition that has come true counts even when it comes
    // late. Past the limit the test is failed, but the script goes on with its next step.
    if (follow->done()) return;
    if (std::chrono::steady_clock::now() > *follow->bound) {
        ADD_FAILURE() << follow->what;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Again once the program has taken the runs' news.
    steps_.push_front([this, follow] { followOnce(follow); });
}

ScriptedDriver& ScriptedDriver::waitForRuns() {
    // The flag is set by the program layer through followRuns(). If no runs are being followed
    // when the step first runs, it ends in that round.
    return followUntil("waitForRuns(): a run never ended", [this] { return !followingRuns; });
}

ScriptedDriver& ScriptedDriver::waitForConsoleText(size_t console, const std::string& text) {
    return followUntil("waitForConsoleText(" + std::to_string(console) + "): \"" + text + "\" never showed",
                       [this, console, text] {
                           // The index is checked in every round, as the console may not have
                           // opened yet. A missing console is waited for here, while in
                           // onConsole() it is an immediate failure.
                           return console < consoles.size() && consoles[console].text.find(text) != std::string::npos;
                       });
}

ScriptedDriver& ScriptedDriver::onConsole(size_t console, const char* what, std::function<void(HWND)> action) {
    return add([this, console, what, action] {
        // Closed consoles keep their place in the list, so an index means the same console
        // throughout the test. The action gets the dialog's handle, so the console need not be the
        // active window.
        if (console >= consoles.size() || !consoles[console].open) {
            ADD_FAILURE() << what << "(" << console << "): no such console open";
            return;
        }
        action(consoles[console].dialog);
    });
}

namespace {

// A click on a console's button, which takes the focus as a mouse click does.
void clickIn(HWND dialog, int id) {
    HWND button = getDlgItem(dialog, id);
    inputFocus(button);
    inputClick(button);
}

}  // namespace

ScriptedDriver& ScriptedDriver::consoleStop(size_t console) {
    return onConsole(console, "consoleStop", [](HWND d) { clickIn(d, ids::console::Stop); });
}
ScriptedDriver& ScriptedDriver::consoleCopy(size_t console) {
    return onConsole(console, "consoleCopy", [](HWND d) { clickIn(d, ids::console::Copy); });
}
ScriptedDriver& ScriptedDriver::consoleClose(size_t console) {
    return onConsole(console, "consoleClose", [](HWND d) { clickIn(d, ids::console::Close); });
}
ScriptedDriver& ScriptedDriver::consoleKey(size_t console, WPARAM virtualKey) {
    return onConsole(console, "consoleKey", [virtualKey](HWND d) {
        if (!takesKey(virtualKey)) {
            ADD_FAILURE() << "consoleKey(" << virtualKey << "): a key the layer does not take";
            return;
        }
        HWND text = getDlgItem(d, ids::console::Output);
        // The focus is moved only when it is elsewhere, so a row of keys does not repeat the focus
        // change. Unlike key(), this types nothing when the layer leaves the key to the display.
        if (getFocus() != text) inputFocus(text);
        inputKey(text, virtualKey);
    });
}
ScriptedDriver& ScriptedDriver::consoleAltKey(size_t console, WPARAM virtualKey) {
    return onConsole(console, "consoleAltKey", [virtualKey](HWND d) {
        if (!takesSysKey(virtualKey)) {
            ADD_FAILURE() << "consoleAltKey(" << virtualKey << "): a key the layer does not take with Alt";
            return;
        }
        HWND target = getFocus();
        // The focus may lie in another window or another console; only a direct child of this
        // dialog keeps the key.
        if (target == 0 || getParent(target) != d) {
            target = getDlgItem(d, ids::console::Output);
            inputFocus(target);
        }
        inputSysKey(target, virtualKey);
    });
}

// ---- answers ----

void ScriptedDriver::answerMessageBox(int buttonId) { messageBoxAnswers_.push_back(buttonId); }

// Queued at once, not as a step, so an answer must be given before its dialog opens: ahead of the
// run, or inside an earlier expect() step.
void ScriptedDriver::answerFileDialog(FileDialogAnswer answer) { fileAnswers_.push_back(std::move(answer)); }

// ---- reading the program's state ----

HWND ScriptedDriver::activeWindow() const {
    // Searched from the innermost dialog outwards. A dialog can already be destroyed while it is
    // still on the stack, before modalEnded() is called, and such handles are passed over.
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it)
        if (isWindow(*it)) return *it;
    return mainWindow();
}

HWND ScriptedDriver::mainWindow() const {
    HWND first = 0;
    for (HWND h : allWindows()) {
        const WindowInfo* info = windowInfo(h);
        if (info->style & WS_CHILD) continue;
        if (info->className == "VIViro") return h;
        if (!first) first = h;
    }
    return first;
}

HWND ScriptedDriver::control(int id) const {
    HWND active = activeWindow();
    return active ? getDlgItem(active, id) : 0;
}

const WindowInfo& ScriptedDriver::info(int id) const {
    // Stands in for a missing control, so text(), checked() and the others can read it without a
    // test of their own; the failure has been reported by then.
    static const WindowInfo missing;
    const WindowInfo* i = windowInfo(control(id));
    if (!i) {
        ADD_FAILURE() << "no control " << id << " in \"" << activeCaption() << "\"";
        return missing;
    }
    return *i;
}

std::string ScriptedDriver::text(int id) const { return info(id).text; }
// Any state but 0 counts as checked; a test that must tell other states apart has to read
// info(id).check.
bool ScriptedDriver::checked(int id) const { return info(id).check != 0; }
bool ScriptedDriver::enabled(int id) const { return info(id).enabled; }
std::vector<std::string> ScriptedDriver::items(int id) const { return info(id).items; }
int ScriptedDriver::selection(int id) const { return info(id).curSel; }

std::string ScriptedDriver::selectedText(int id) const {
    const WindowInfo& i = info(id);
    // A selection outside the list, such as -1 for none, gives an empty text. Going through one
    // info() call also means a missing control is reported once.
    return (i.curSel >= 0 && i.curSel < static_cast<int>(i.items.size())) ? i.items[static_cast<size_t>(i.curSel)]
                                                                          : std::string();
}

std::string ScriptedDriver::activeCaption() const {
    const WindowInfo* i = windowInfo(activeWindow());
    return i ? i->text : std::string();
}

std::vector<std::pair<HWND, UINT>> ScriptedDriver::activeTimers() const {
    std::vector<std::pair<HWND, UINT>> out;
    // In the order they were started. A timer that is started again moves to the end, because
    // startTimer() removes the old entry first.
    for (const Timer& t : timers_) out.emplace_back(t.hwnd, t.id);
    return out;
}

std::vector<PaintOp> ScriptedDriver::paint(HWND hwnd) {
    RecordingPainter painter;
    paintWindow(hwnd, painter);
    // The total in paintOps keeps growing over the run, while the return value holds this paint
    // alone.
    paintOps.insert(paintOps.end(), painter.ops.begin(), painter.ops.end());
    return painter.ops;
}

// ---- Driver ----

void ScriptedDriver::invalidate(HWND hwnd) {
    // A window that asks several times before the next wait is painted once, at the place of its
    // first request.
    if (std::find(invalid_.begin(), invalid_.end(), hwnd) == invalid_.end()) invalid_.push_back(hwnd);
}

void ScriptedDriver::windowDestroyed(HWND hwnd) {
    // The handle must leave the list, or the next wait might paint a later window that was given
    // the same number. The console's record stays, marked closed, so its text can still be checked
    // and the later indexes do not shift.
    invalid_.erase(std::remove(invalid_.begin(), invalid_.end(), hwnd), invalid_.end());
    for (ConsoleRecord& c : consoles)
        if (c.dialog == hwnd) c.open = false;
}

void ScriptedDriver::startTimer(HWND hwnd, UINT id, UINT ms) {
    // A window and id name one timer, so starting it again replaces it and counts afresh. At 100,
    // a period of 250 makes it due at 350, whatever was left of the old one.
    stopTimer(hwnd, id);
    timers_.push_back(Timer{hwnd, id, ms, now_ + ms});
}

void ScriptedDriver::stopTimer(HWND hwnd, UINT id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                  timers_.end());
}

// Fires the earliest timer due by `limit` (the first started among equals).
bool ScriptedDriver::runDueTimer(unsigned limit) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->due <= limit && (due == timers_.end() || it->due < due->due)) due = it;
    if (due == timers_.end()) return false;
    // The clock jumps to the timer's due time, so a handler that reads now() sees the moment it
    // was due. The max keeps the clock from running backwards.
    now_ = std::max(now_, due->due);
    // Moved on before the timer is delivered, since its handler may stop or start timers and so
    // shift the entries of the vector. The step is at least 1, or a timer with period 0 would stay
    // due at the same moment and a wait would not end.
    due->due += std::max(due->period, 1u);
    inputTimer(due->hwnd, due->id);
    return true;
}

// One call fires one timer, ends a wait or runs one step, then returns so that the program can
// handle what came of it. The program's own loop calls again for the next.
void ScriptedDriver::waitForInput() {
    // Idle: the windows that asked for it are painted, as the system would.
    while (!invalid_.empty()) {
        HWND hwnd = invalid_.front();
        // Taken off before painting, so a window that invalidates itself while it paints is queued
        // again and not lost.
        invalid_.erase(invalid_.begin());
        if (isWindow(hwnd)) paint(hwnd);
    }
    // The second pass serves a step that was a wait(), which then begins in this same call. At 100
    // with a timer due at 120, wait(50) sets the goal 150, and the second pass fires the timer and
    // returns; a later call moves the clock to 150. After other steps it just returns.
    for (int pass = 0; pass < 2; ++pass) {
        if (waitingUntil_) {
            if (runDueTimer(*waitingUntil_)) return;
            // With no timer left to fire, the clock is put exactly on the goal, so waits add up
            // even when no timers run.
            now_ = *waitingUntil_;
            waitingUntil_.reset();
            return;
        }
        if (pass == 1) return;
        // Thrown through the program's own loops up to runProgram(), which fails the test;
        // otherwise the program would wait for input without end.
        if (steps_.empty()) throw ScriptRanDry{};
        // Taken off the queue before it runs, because a step may queue others at the front, as
        // followOnce() does. It may also open a dialog that waits inside the step, and that inner
        // wait must find the next step, not this one again.
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
}

int ScriptedDriver::messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
    messageBoxes.push_back(MessageBoxRecord{owner, text, caption, style});
    if (messageBoxAnswers_.empty()) return IDOK;
    int answer = messageBoxAnswers_.front();
    messageBoxAnswers_.pop_front();
    return answer;
}

FileAnswer ScriptedDriver::fileDialog(const OPENFILENAME& request, bool save) {
    // Recorded once per dialog, however many times its Help button is pressed below.
    fileRequests.push_back(FileRequestRecord{request, save});
    for (;;) {
        // Starts out as Cancel, so an empty queue cancels the dialog. After a Help answer the loop
        // takes the next one, so Help as the last answer ends in a cancel too.
        FileDialogAnswer answer;
        if (!fileAnswers_.empty()) {
            answer = std::move(fileAnswers_.front());
            fileAnswers_.pop_front();
        }
        switch (answer.kind) {
        case FileDialogAnswer::Choose:
            return answer.path;
        case FileDialogAnswer::Cancel:
            return std::nullopt;
        case FileDialogAnswer::Help:
            // The dialog's Help button, then the dialog goes on.
            sendMessage(request.hwndOwner, registerWindowMessage("commdlg_help"), 0, 0);
            break;
        }
    }
}

void ScriptedDriver::help(const std::string& helpFile, UINT command, DWORD data) {
    helpRequests.push_back(HelpRecord{helpFile, command, data});
}

bool ScriptedDriver::programStarting(const RunRequest& request) {
    // The arguments are noted whether or not the program is really started; the return value tells
    // the layer to go ahead or not.
    programsStarted.push_back(request.argv);
    return reallyStart_;
}

void ScriptedDriver::noteConsole(HWND hwnd) {
    const WindowInfo* info = windowInfo(hwnd);
    if (!info) return;
    // The change may come from the dialog, for its caption, or from a control in it, for the
    // output; both lead to the same record.
    const HWND dialog = (info->style & WS_CHILD) ? info->parent : hwnd;
    const int runId = shell::consoleRun(dialog);
    // Windows of other kinds have no run and are ignored.
    if (runId == 0) return;
    ConsoleRecord* record = nullptr;
    // Closed records are passed over, so if a new console gets the handle of an old one it starts
    // a record of its own.
    for (ConsoleRecord& c : consoles)
        if (c.dialog == dialog && c.open) record = &c;
    if (!record) {
        consoles.push_back(ConsoleRecord{dialog, runId, "", "", true});
        // Taken only after the push, which may move the records in memory.
        record = &consoles.back();
    }
    record->caption = windowInfo(dialog)->text;
    // The output control may not exist yet while the dialog is being built; the text then stays as
    // it was.
    if (const WindowInfo* output = windowInfo(getDlgItem(dialog, ids::console::Output))) record->text = output->text;
}

void ScriptedDriver::windowChanged(HWND hwnd, Change what) {
    if (what == Change::Text || what == Change::Appended) noteConsole(hwnd);
}

void ScriptedDriver::modalStarted(HWND dialog) { modalStack_.push_back(dialog); }

void ScriptedDriver::modalEnded(HWND dialog) {
    // Searched from the top, as the dialog that ends is normally the innermost. One that is not on
    // the stack changes nothing.
    auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), dialog);
    // A reverse iterator's base lies one past the element it refers to, so the next one's base is
    // the element to erase.
    if (it != modalStack_.rend()) modalStack_.erase(std::next(it).base());
}

// ---- settings ----

std::string freshSettingsDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "viviro-test-XXXXXX").string();
    // mkdtemp() creates the directory and writes its real name over the X's, so from here on
    // pattern is the path itself. On failure the earlier directory and the environment stay as
    // they were.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary settings directory";
        return {};
    }
    settingsDir() = pattern;
    madeDirectories().paths.push_back(pattern);
    // These last for the process, so a later test keeps this directory until it asks for a fresh
    // one. The state folder lies inside it and is removed along with it.
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    // The logs of the programs a test runs stay beside its settings.
    setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    return pattern;
}

std::string settingsFilePath() {
    std::string dir = settingsDir();
    if (dir.empty()) {
        // No directory was made by this process, so the one in its environment is used. The path
        // is returned whether or not the file exists.
        const char* env = std::getenv("XDG_CONFIG_HOME");
        dir = env ? env : "";
    }
    return dir + "/VIVIRO.INI";
}

void useConverter(const std::string& path) {
    // Has to come first, as settingsFilePath() names a file in whichever directory is current. The
    // stream below is a temporary, so the file is closed and complete when the statement ends,
    // before the program can read it.
    freshSettingsDir();
    std::ofstream(settingsFilePath()) << "[KV]\nPath=" << path << "\n";
}

}  // namespace test
