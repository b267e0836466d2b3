// The console of a run: a modeless dialog per Execute, as the converter's DOS
// window was on the original system. It shows the command line, what the
// converter writes as it comes and how it ended, with Stop, Copy and Close.
// Several may be open at once, and none holds up the other dialogs.
#include "controls/context_help.h"
#include "model/batch_report.h"
#include "platform/program_runs.h"
#include "platform/win_api.h"
#include "resources/control_ids.h"
#include "resources/help_contexts.h"
#include "shell/run_result.h"
#include "shell/shell.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace win;
using namespace ids;

namespace shell {

namespace {

// The layer's word that the run changed: lParam the run.
constexpr UINT kRunChanged = WM_USER + 1;
// The layer's word that the result's picture has been read: lParam the request.
constexpr UINT kPictureRead = WM_USER + 2;

// How each control of the template follows the console's size: the text
// grows with it, the buttons keep to its bottom right corner, the picture
// keeps to its right edge and grows down (and narrows with a console
// narrower than its template), a batch's progress keeps to its bottom edge.
// A control added to the template gets its row here.
enum class Follows : uint8_t { Size, BottomRight, RightEdge, BottomEdge };
struct Placement {
    int id;
    Follows follows;
};
constexpr Placement kPlacements[] = {
    {console::Output, Follows::Size},           {console::Picture, Follows::RightEdge},
    {console::FilesLabel, Follows::BottomEdge}, {console::Progress, Follows::BottomEdge},
    {console::FilesCount, Follows::BottomEdge}, {console::Stop, Follows::BottomRight},
    {console::Copy, Follows::BottomRight},      {console::Close, Follows::BottomRight},
};

// Where a control stays as the console is resized: the distance of its
// right and bottom edges (or of its top-left corner) from the client's; and
// for the picture its width in the template.
struct Anchor {
    Placement placement;
    int16_t right = 0, bottom = 0;
    int16_t width = 0;
};

// The picture's gap to the text beside it.
constexpr int kPictureGap = 6;

struct Console {
    HWND dialog = 0;
    int runId = 0;
    // What the output control shows of the run.
    bool shown = false;
    unsigned generation = 0;
    std::size_t bytes = 0;
    bool endShown = false;
    std::vector<Anchor> anchors;
    int16_t templateWidth = 0;   // of the client, as the template makes it
    bool besidePicture = false;  // the text ends short of the picture, once it is shown
    // A batch's progress, from the converter's report as it arrives.
    model::BatchProgress progress;
    std::uint64_t progressRead = 0;  // of the run's output, as counted by its `appended`
    // What the run was asked to make, and what it made once it ended.
    RunFacts facts;
    bool resultShown = false;
    std::string resultText;  // the closing lines, each after a line break
    RunResult result;
    int pictureRequest = 0;  // while its picture is being read
};

std::vector<Console>& consoles() {
    static std::vector<Console> open;
    return open;
}

Console* consoleOf(HWND dialog) {
    for (Console& c : consoles())
        if (c.dialog == dialog) return &c;
    return nullptr;
}

// What WM_INITDIALOG is given.
struct Opening {
    RunRequest request;
    std::string caption;
    RunFacts facts;
};

RECT rectInDialog(HWND dialog, int id) {
    RECT r{};
    getWindowRect(getDlgItem(dialog, id), r);
    POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
    screenToClient(dialog, topLeft);
    screenToClient(dialog, bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void takeAnchors(Console& c) {
    RECT client{};
    getClientRect(c.dialog, client);
    c.templateWidth = static_cast<int16_t>(client.right - client.left);
    for (const Placement& p : kPlacements) {
        const RECT r = rectInDialog(c.dialog, p.id);
        // The text's and the picture's right edges and the text's bottom
        // edge; the others' top left corner, and the picture's bottom edge
        // too, as it grows down.
        const bool rightEdge = p.follows == Follows::Size || p.follows == Follows::RightEdge;
        const bool bottomEdge = p.follows == Follows::Size || p.follows == Follows::RightEdge;
        Anchor a{p};
        a.right = static_cast<int16_t>(client.right - (rightEdge ? r.right : r.left));
        a.bottom = static_cast<int16_t>(client.bottom - (bottomEdge ? r.bottom : r.top));
        a.width = static_cast<int16_t>(r.right - r.left);
        c.anchors.push_back(a);
    }
}

// The picture's width in a console `width` wide: its template's, or its
// template's share of a narrower console.
int pictureWidth(const Console& c, const Anchor& picture, int width) {
    if (c.templateWidth <= 0 || width >= c.templateWidth) return picture.width;
    return picture.width * std::max(0, width) / c.templateWidth;
}

void placeControls(const Console& c, int width, int height) {
    int pictureLeft = width;
    for (const Anchor& a : c.anchors)
        if (a.placement.follows == Follows::RightEdge) pictureLeft = width - a.right - pictureWidth(c, a, width);
    for (const Anchor& a : c.anchors) {
        HWND control = getDlgItem(c.dialog, a.placement.id);
        const RECT r = rectInDialog(c.dialog, a.placement.id);
        const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
        const auto at = [](int v) { return static_cast<int16_t>(std::max(0, v)); };
        switch (a.placement.follows) {
        case Follows::Size: {
            const int right = c.besidePicture ? pictureLeft - kPictureGap : width - a.right;
            moveWindow(control, r.left, r.top, at(right - r.left), at(height - a.bottom - r.top), true);
            break;
        }
        case Follows::BottomRight:
            moveWindow(control, at(width - a.right), at(height - a.bottom), w, h, true);
            break;
        case Follows::RightEdge:
            moveWindow(control, at(pictureLeft), r.top, at(width - a.right - pictureLeft),
                       at(height - a.bottom - r.top), true);
            break;
        case Follows::BottomEdge:
            moveWindow(control, r.left, at(height - a.bottom), w, h, true);
            break;
        }
    }
}

void placeControlsNow(const Console& c) {
    RECT client{};
    getClientRect(c.dialog, client);
    placeControls(c, client.right - client.left, client.bottom - client.top);
}

// A batch's progress bar and count, once the converter reports a batch: a
// run with Wildcard on, whatever another run's output may hold. The bar's
// range is the files found, scaled when there are more than a position holds.
void showProgress(Console& c, const ProgramRun& run) {
    if (!c.facts.wildcard) return;
    const std::uint64_t unread = run.appended - c.progressRead;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(unread, run.output.size()));
    c.progress.take(std::string_view(run.output).substr(run.output.size() - take));
    c.progressRead = run.appended;
    if (run.end != RunEnd::Running) c.progress.end(run.end == RunEnd::Exited && (run.status == 0 || run.status == 7));
    if (!c.progress.seen()) return;
    const std::size_t total = c.progress.total(), done = c.progress.done();
    const std::size_t scale = total > 0x7FFF ? total / 0x7FFF + 1 : 1;
    HWND bar = getDlgItem(c.dialog, console::Progress);
    sendMessage(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total / scale));
    sendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(done == total ? total / scale : done / scale), 0);
    std::string count = std::to_string(done) + " of " + std::to_string(total);
    if (c.progress.failed() > 0) count += ", " + std::to_string(c.progress.failed()) + " failed";
    setDlgItemText(c.dialog, console::FilesCount, count);
    for (int id : {console::FilesLabel, console::Progress, console::FilesCount})
        showWindow(getDlgItem(c.dialog, id), SW_SHOW);
}

// The result's lines from `from` on, after the text.
void appendResultLines(Console& c, std::size_t from) {
    std::string added;
    for (std::size_t i = from; i < c.result.lines.size(); ++i) added += "\n" + c.result.lines[i];
    if (added.empty()) return;
    c.resultText += added;
    HWND output = getDlgItem(c.dialog, console::Output);
    sendMessage(output, EM_SETSEL, 0, MAKELONG(0xFFFF, 0xFFFF));
    sendMessage(output, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(added.c_str()));
}

// Once a run has ended with status 0: what it made, and its picture once
// that is read, which may take a while; the console goes on meanwhile.
void showResult(Console& c, const ProgramRun& run) {
    c.resultShown = true;
    if (run.end == RunEnd::NotStarted && run.programUnusable) {
        c.result.lines = {"The converter's path is set in Configure > Kalvine Path."};
        appendResultLines(c, 0);
        return;
    }
    if (run.end != RunEnd::Exited || run.status != 0) return;
    c.facts.report = run.output;
    c.result = resultOfRun(c.facts);
    appendResultLines(c, 0);
    if (!c.result.picturePath.empty())
        c.pictureRequest = readPictureLater(c.dialog, kPictureRead, c.result.picturePath);
}

void showPicture(Console& c, const ImageFile& read) {
    const std::size_t before = c.result.lines.size();
    addPicture(c.result, read);
    appendResultLines(c, before);
    if (!c.result.hasPicture) return;
    HBITMAP picture = createBitmap(c.result.picture);
    c.result.picture = Bitmap{};  // the bitmap holds it now
    if (picture == 0) return;
    HWND shown = getDlgItem(c.dialog, console::Picture);
    setWindowText(shown, c.result.pictureName);  // what a screen reader calls it
    if (HBITMAP old = static_cast<HBITMAP>(sendMessage(shown, STM_SETIMAGE, IMAGE_BITMAP, picture))) deleteObject(old);
    c.besidePicture = true;
    placeControlsNow(c);
    showWindow(shown, SW_SHOW);
}

// Brings the output control up to the run: its text anew when the run's
// output lost text at its front, else only what was added.
void showRun(Console& c) {
    const ProgramRun* run = programRun(c.runId);
    if (run == nullptr) return;
    HWND output = getDlgItem(c.dialog, console::Output);
    const bool ended = run->end != RunEnd::Running;
    if (!c.shown || run->generation != c.generation) {
        setWindowText(output, consoleText(*run) + c.resultText);
        c.shown = true;
        c.generation = run->generation;
        c.bytes = run->output.size();
        c.endShown = ended;
    } else {
        std::string added;
        if (run->output.size() > c.bytes) added = run->output.substr(c.bytes);
        c.bytes = run->output.size();
        if (ended && !c.endShown) added += consoleTail(*run);
        c.endShown = ended;
        if (!added.empty()) {
            sendMessage(output, EM_SETSEL, 0, MAKELONG(0xFFFF, 0xFFFF));
            sendMessage(output, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(added.c_str()));
        }
    }
    showProgress(c, *run);
    if (ended && !c.resultShown) showResult(c, *run);
    // Stop is there while anything of the run goes on (what the converter
    // started, too), and is pressed once.
    HWND stop = getDlgItem(c.dialog, console::Stop);
    const bool canStop = (!ended || run->groupLives) && !run->stopping;
    if (!canStop && getFocus() == stop) setFocus(getDlgItem(c.dialog, console::Close));
    enableWindow(stop, canStop);
}

bool runEnded(const Console& c) {
    const ProgramRun* run = programRun(c.runId);
    return run == nullptr || run->end != RunEnd::Running;
}

// The console goes; a converter still running goes on.
void closeConsole(HWND dialog) {
    auto& all = consoles();
    auto it = std::find_if(all.begin(), all.end(), [&](const Console& c) { return c.dialog == dialog; });
    if (it == all.end()) return;
    const int runId = it->runId;
    all.erase(it);
    releaseProgramRun(runId);
    if (isWindow(dialog)) destroyWindow(dialog);
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// No larger than the screen's work area, so that it lies whole there (on
// a small screen, or at a large scale): its text and picture take what
// room is left.
void fitToWorkArea(HWND dialog) {
    RECT own{}, area{};
    if (!getWindowRect(dialog, own) || !systemParametersInfo(SPI_GETWORKAREA, area)) return;
    const int width = std::min(own.right - own.left, area.right - area.left);
    const int height = std::min(own.bottom - own.top, area.bottom - area.top);
    setWindowPos(dialog, 0, 0, 0, static_cast<int16_t>(std::max(0, width)), static_cast<int16_t>(std::max(0, height)),
                 SWP_NOMOVE | SWP_NOZORDER);
}

// Beside the main dialog (or over the main window when that is closed),
// each console a little further down and right than the one before (the
// `opened` consoles open before it), the ninth where the first went; then
// moved left and up as far as it must be to lie whole on the screen's work
// area, over the dialog if need be, and never beyond the work area's top
// left corner.
void placeConsole(HWND dialog, std::size_t opened) {
    RECT beside{};
    int x = 0, y = 0;
    if (mainDialog != 0 && isWindow(mainDialog) && getWindowRect(mainDialog, beside)) {
        x = beside.right + 16;
        y = beside.top;
    } else if (getWindowRect(mainWindow, beside)) {
        x = beside.left + 32;
        y = beside.top + 32;
    }
    const int step = 24 * static_cast<int>(opened % 8);
    x += step;
    y += step;
    RECT own{}, area{};
    if (getWindowRect(dialog, own) && systemParametersInfo(SPI_GETWORKAREA, area)) {
        x = std::max<int>(area.left, std::min<int>(x, area.right - (own.right - own.left)));
        y = std::max<int>(area.top, std::min<int>(y, area.bottom - (own.bottom - own.top)));
    }
    setWindowPos(dialog, 0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

HWND topLevelWindowOf(HWND window) {
    while (window != 0 && (getWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) {
        HWND parent = static_cast<HWND>(getWindowWord(window, GWW_HWNDPARENT));
        if (parent == 0) break;
        window = parent;
    }
    return window;
}

}  // namespace

void openConsole(std::string_view commandLine, std::vector<std::string> arguments, std::string_view subject,
                 const RunFacts& facts) {
    Opening opening;
    opening.facts = facts;
    opening.request.argv = std::move(arguments);
    opening.request.commandLine = std::string(commandLine);
    opening.caption = fileNameOf(opening.request.argv.empty() ? std::string() : opening.request.argv[0]);
    if (!subject.empty()) opening.caption += " - " + std::string(subject);
    // Owned by no window, so that it stays usable while dialogs are modal.
    createDialogParam(programInstance, "CONSOLEDLG", 0, CONSOLEDLGPROC, reinterpret_cast<LPARAM>(&opening));
}

bool isConsoleMessage(MSG& msg) {
    const HWND top = topLevelWindowOf(msg.hwnd);
    if (top == 0 || consoleOf(top) == nullptr) return false;
    // As a dialog's own loop does: the F1 filter first, then the dialog's keys.
    if (callMsgFilter(msg, MSGF_DIALOGBOX)) return true;
    return isDialogMessage(top, msg);
}

int consoleRun(HWND dialog) {
    const Console* c = consoleOf(dialog);
    return c != nullptr ? c->runId : 0;
}

}  // namespace shell

using namespace shell;

BOOL CONSOLEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (controls::isHelpRequest(message)) {
        // Its own topic; the dialogs' current help context stays as it was.
        controls::openHelpAt(help::console::Dialog);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG: {
        const auto* opening = reinterpret_cast<const Opening*>(lParam);
        setWindowText(dialog, opening->caption);
        sendDlgItemMessage(dialog, console::Output, WM_SETFONT, getStockObject(ANSI_FIXED_FONT), 0);
        Console c;
        c.dialog = dialog;
        c.facts = opening->facts;
        takeAnchors(c);  // from the template's layout
        c.runId = startProgramRun(opening->request, dialog, kRunChanged);
        const std::size_t opened = consoles().size();
        consoles().push_back(std::move(c));
        fitToWorkArea(dialog);
        placeConsole(dialog, opened);
        showRun(consoles().back());
        return TRUE;  // the focus goes to the text
    }
    case kRunChanged:
        if (Console* c = consoleOf(dialog); c != nullptr && c->runId == lParam) showRun(*c);
        return TRUE;
    case kPictureRead:
        if (Console* c = consoleOf(dialog); c != nullptr && c->pictureRequest == lParam) {
            ImageFile read;
            if (takePictureRead(c->pictureRequest, read)) showPicture(*c, read);
            c->pictureRequest = 0;
        }
        return TRUE;
    case WM_SIZE:
        if (const Console* c = consoleOf(dialog))
            placeControls(*c, LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam)));
        return TRUE;
    case WM_CLOSE:
        // The frame's Close always closes it, as the Close button does.
        closeConsole(dialog);
        return TRUE;
    case WM_DESTROY:
        if (HBITMAP picture = static_cast<HBITMAP>(
                sendDlgItemMessage(dialog, console::Picture, STM_SETIMAGE, IMAGE_BITMAP, 0)))
            deleteObject(picture);
        if (Console* c = consoleOf(dialog)) {
            const int runId = c->runId;
            consoles().erase(consoles().begin() + (c - consoles().data()));
            releaseProgramRun(runId);
        }
        return TRUE;
    case WM_COMMAND: {
        Console* c = consoleOf(dialog);
        if (c == nullptr) return FALSE;
        switch (wParam) {
        case console::Stop:
            stopProgramRun(c->runId);
            return TRUE;
        case console::Copy:
            if (const ProgramRun* run = programRun(c->runId)) setClipboardText(consoleText(*run) + c->resultText);
            return TRUE;
        case console::Close:
            closeConsole(dialog);
            return TRUE;
        case IDCANCEL:
            // Esc closes it once the converter has ended.
            if (runEnded(*c)) closeConsole(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}
