// The seam between the layer and a display driver.
//
// Layer to driver: the Driver interface below (a window appeared, changed or
// went away; timers; waiting for input; message boxes, file dialogs, help,
// starting programs). Driver to layer: the input functions at the end, which
// queue what the user did as messages, so that it reaches the program through
// the message loops (and the message-filter hook) as on the original system.
#pragma once

#include "platform/program_runs.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// What changed about a window (a driver refreshes that part of its widget).
enum class Change : uint8_t {
    Text,   // window text (for a drop-down list: its selection's text)
    Check,  // check state of a button
    Enabled,
    Visible,
    Geometry,
    Items,      // the entries of a list
    Selection,  // the chosen entry of a list
    Focus,      // this window got the focus (getFocus() tells)
    TextLimit,
    Style,
    Default,   // whether a push button is the one Enter stands for (isDefault)
    Image,     // a picture static's image (image)
    Value,     // a progress bar's range or position
    Appended,  // an edit's text grew at its end: what follows appendedFrom is new
    Font,      // the font changed (fixedPitch)
};

// What a window is, as the layer classifies it once for every driver and for
// its own dialog manager.
enum class WindowKind : uint8_t {
    Frame,  // a top-level window of a registered class (the main window)
    Dialog,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,     // a single-line edit
    TextBox,  // a multi-line edit
    Text,     // a static text
    Icon,     // a static that shows an icon
    DropDownList,
    Custom,       // a child of a registered class: the layer paints it and gets its mouse
    Picture,      // a static that shows an image, scaled to fit (SS_BITMAP)
    ProgressBar,  // how far something has got: a position in a range
};

// A top-level window's menu: its popups in bar order, each with its items.
struct MenuItem {
    std::string text;  // with '&' before the mnemonic
    UINT id = 0;
};
struct MenuPopup {
    std::string text;
    std::vector<MenuItem> items;
};

// A drawing operation, written by the layer's paint calls to the driver's painter.
struct Bitmap {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fillRect(const RECT& r, uint32_t rgb) = 0;
    virtual void frameRect(const RECT& r, uint32_t rgb) = 0;
    // Draws the part (sx, sy, sw, sh) of the bitmap stretched over the target
    // rectangle with the raster operation (SRCCOPY or SRCINVERT).
    virtual void stretchBitmap(const Bitmap& bmp, int sx, int sy, int sw, int sh, const RECT& target, DWORD rop) = 0;
};

// An image file as the driver's image readers read it: its size from its
// header, and when asked for, the picture itself, at most kPictureSide
// pixels on a side (its shape kept).
struct ImageFile {
    bool read = false;  // the readers know its format and read it
    int width = 0, height = 0;
    Bitmap picture;       // empty unless asked for and read
    std::string problem;  // when not read: why, as the end of a sentence ("its format is not read")
};
inline constexpr int kPictureSide = 1024;
// Files the readers do not open at all.
inline constexpr uint64_t kImageFileBytesLimit = uint64_t{256} << 20;
inline constexpr uint64_t kImagePixelsLimit = uint64_t{32} << 20;  // 128 MiB at 4 bytes a pixel

// What a driver answers for a file request: the chosen full path, or nothing
// when the user cancelled.
using FileAnswer = std::optional<std::string>;

class Driver {
public:
    virtual ~Driver() = default;

    // A window was created (its state is readable through windowInfo) or
    // destroyed, or a part of it changed.
    virtual void windowCreated(HWND) {}
    virtual void windowDestroyed(HWND) {}
    virtual void windowChanged(HWND, Change) {}
    // The window must be repainted (the driver calls paintWindow later).
    virtual void invalidate(HWND) {}
    // A modal dialog starts or ends its loop.
    virtual void modalStarted(HWND /*dialog*/) {}
    virtual void modalEnded(HWND /*dialog*/) {}

    virtual void startTimer(HWND hwnd, UINT id, UINT ms) = 0;
    virtual void stopTimer(HWND hwnd, UINT id) = 0;

    // Blocks until the user did something (which the driver reports through
    // the input functions below) or a timer ticked.
    virtual void waitForInput() = 0;

    // Runs a message box and returns the id of the button pressed (IDOK...).
    virtual int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) = 0;
    // Runs a file dialog. A Help button (OFN_SHOWHELP) sends the registered
    // message "commdlg_help" to the owner with sendMessage while it is open.
    virtual FileAnswer fileDialog(const OPENFILENAME& request, bool save) = 0;
    // A help request (HELP_CONTEXT with a context, HELP_INDEX, HELP_QUIT).
    virtual void help(const std::string& helpFile, UINT command, DWORD data) = 0;
    // A program run is about to start its program: true lets it start (the
    // default); false holds it back (a test that only records what would
    // run), and the run ends at once as not started.
    virtual bool programStarting(const RunRequest& /*request*/) { return true; }

    // The dialog font's base units in pixels (average character width, height).
    virtual void dialogBaseUnits(int& x, int& y) {
        x = 6;
        y = 13;
    }

    // While on, runs are going on: call pollProgramRuns() from the event loop
    // every few tens of milliseconds.
    virtual void followRuns(bool /*on*/) {}
    // Puts the text on the clipboard.
    virtual void setClipboardText(const std::string& /*text*/) {}
    // Reads an image file: only a regular file (no link followed, no device
    // or pipe opened), at most kImageFileBytesLimit bytes and
    // kImagePixelsLimit pixels; the picture when `picture` is set.
    virtual ImageFile readImageFile(const std::string& /*path*/, bool /*picture*/) {
        ImageFile none;
        none.problem = "no image reader is at hand";
        return none;
    }
    // The picture of an image file, as readImageFile(path, true) reads it,
    // read where it holds nothing up: the answer goes to pictureRead(request,
    // ...) on the layer's thread, from the event loop. The default reads it
    // at once, within the call.
    virtual void readPicture(int request, const std::string& path);
    // Nobody waits for the request's answer any more: its read may be skipped.
    virtual void cancelPicture(int /*request*/) {}
    // The part of the screen where the layer may place a top-level window
    // so that it is seen whole (SPI_GETWORKAREA), as the layer's rectangles
    // of top-level windows give it. The default: a VGA screen.
    virtual RECT workArea() { return RECT{0, 0, 640, 480}; }
    // Drops down popup `index` (in bar order) of the window's menu, as Alt
    // with the popup's mnemonic asks; the driver's menu then takes the keys.
    virtual void openMenu(HWND /*window*/, int /*index*/) {}
};

// Installs the driver the layer talks to (not owned). Null restores a driver
// that does nothing and fails every wait, so a missing driver is never silent.
void setDriver(Driver* driver);
Driver& driver();

// ---- what a driver reads ----
struct WindowInfo {
    HWND hwnd = 0;
    std::string className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "#32770" (dialog), or registered
    WindowKind kind = WindowKind::Custom;
    std::string text;
    DWORD style = 0;
    HWND parent = 0;  // parent of a child, owner of a popup
    int id = 0;       // control id (signed)
    RECT rect{};      // child: in the parent's client coordinates; top-level: on the screen
    bool enabled = true;
    bool visible = false;
    int check = 0;                   // buttons
    std::vector<std::string> items;  // drop-down lists
    int curSel = -1;
    // Drop-down lists: the height of the field and its list dropped down
    // below it (the height the list was made with); rect is the closed field.
    int droppedHeight = 0;
    int textLimit = 0;  // edits: 0 for none
    // Edits, at Change::Appended: where the text that was just appended begins.
    std::size_t appendedFrom = 0;
    bool fixedPitch = false;  // shown in the fixed-pitch font (WM_SETFONT)
    // Edits: the number (from inputText) of the user's last text the edit has
    // answered, taken, cut or refused; 0 once the program set the text itself.
    uint32_t textAnswered = 0;
    bool isDialog = false;
    bool isDefault = false;       // push buttons: the one Enter stands for in its dialog now
    std::vector<MenuPopup> menu;  // top-level windows with a menu resource
    HICON icon = 0;               // top-level windows: the class icon; icon statics: their icon
    // 0x00RRGGBB of the class background brush; none where the parent shows through.
    std::optional<uint32_t> background;
    HBITMAP image = 0;                                    // picture statics: the image shown (bitmapOf)
    int32_t rangeLow = 0, rangeHigh = 100, position = 0;  // progress bars
};

// Null when there is no such window.
const WindowInfo* windowInfo(HWND hwnd);
// Every live window, in creation order.
std::vector<HWND> allWindows();
// The children of a window, in creation (template) order.
std::vector<HWND> childWindows(HWND parent);
// Paints a window now: erases with the class background when an erase is
// pending, then sends WM_PAINT; the layer's drawing calls go to the painter.
void paintWindow(HWND hwnd, Painter& painter);
// The decoded picture of an icon resource (for a driver's window icon).
const Bitmap* iconBitmap(HICON icon);
// The pixels of a bitmap (a picture static's image); null for none.
const Bitmap* bitmapOf(HBITMAP bitmap);
// A control's or a menu's text as it is shown, without its mnemonic markers
// ("&&" stands for '&', a lone '&' marks the next character), and where in
// it the character that is underlined begins (none when nothing is marked).
struct ShownText {
    std::string text;
    std::optional<size_t> mnemonic;
};
ShownText shownText(std::string_view text);
std::string withoutMnemonics(std::string_view text);

// The marks a control shows of the keyboard focus and of Enter, as the
// original platform drew them: the layer says which, the driver draws them.
enum class FocusMark : uint8_t {
    None,
    AroundText,   // a dotted rectangle around its text (a check box, a radio button)
    InsideFrame,  // a dotted rectangle inside its frame (a push button)
    Highlight,    // its shown entry highlighted (a drop-down list with one chosen)
    InsideField,  // a dotted rectangle inside its field (a drop-down list with none chosen)
};
struct Marks {
    FocusMark focus = FocusMark::None;  // while it has the focus
    bool defaultFrame = false;          // the heavier frame of the push button Enter stands for
};
Marks marksOf(HWND hwnd);

// What assistive technology is told of a window besides its name
// (accessibleName, in win_api.h): the role a window of a registered class
// gives itself (LM_GETACCESSIBLE); None for every other window, whose role
// its kind tells.
AccessibleRole accessibleRole(HWND hwnd);
// The title of the group box a control sits in (the group boxes are the
// controls' siblings, not their parents, so assistive technology cannot find
// it by itself), unless its name already holds it; empty otherwise.
std::string accessibleDescription(HWND hwnd);
// The static text that labels an edit or a drop-down list, when this is the
// first control it labels; 0 otherwise.
HWND accessibleLabel(HWND hwnd);

// ---- the keys the layer takes ----
// Both drivers ask these, so that a script presses only what a user can.
// A key without Alt that goes to the layer (inputKey) before any widget sees
// it: the navigation keys (Tab, Enter, Esc, F1, the arrows, Space) and the
// letters and digits ('A' to 'Z', '0' to '9'). Every other key is the widget's.
bool takesKey(WPARAM virtualKey);
// A key pressed with Alt that goes to the layer (inputSysKey): those, and F1
// to F12 (Alt+F4 is Close).
bool takesSysKey(WPARAM virtualKey);
// A letter or digit: typed where the focused control types text, else a mnemonic.
bool isCharacterKey(WPARAM virtualKey);

// ---- user input, queued as messages ----
// The edit's whole new text; returns the input's number, counting up from 1,
// which the edit's textAnswered later shows.
uint32_t inputText(HWND edit, const std::string& text);
void inputClick(HWND button);          // a click (or Space) on a button
void inputPick(HWND list, int index);  // an entry chosen in a dropped-down list
void inputCloseUp(HWND list);          // the drop-down closed
void inputFocus(HWND hwnd);            // the user moved the focus
// A navigation key (Tab, Enter, Esc, F1, the arrows, Space) or a letter or
// digit ('A' to 'Z', '0' to '9') in the focused window; repeat when it is
// held down. The layer asks the control which keys it wants: a key it acts on
// itself is queued and the answer is false (a letter where no text is typed
// is a mnemonic); the answer is true for a key that the driver's widget
// carries out (the caret of an edit, a character or Space typed into it, a
// list dropped down or searched), which the driver then lets its widget have.
bool inputKey(HWND focus, WPARAM virtualKey, bool shift = false, bool repeat = false);
// A key pressed with Alt held (and no Ctrl) in the focused window: a system
// key, never text. The layer takes Alt with a letter or digit for a mnemonic
// (of a dialog's control, else of the window's menu) and Alt+F4 for Close.
// The answer is true for a key the driver's widget carries out (Alt+Down
// opening a drop-down list), as for inputKey.
bool inputSysKey(HWND focus, WPARAM virtualKey, bool shift = false, bool repeat = false);
void inputMenu(HWND window, UINT commandId);
void inputClose(HWND window);  // the window's Close (its frame, a window manager's Alt+F4)
// The user gave a resizable top-level window (WS_THICKFRAME) a new client
// size; it takes it at once (WM_SIZE), as while the frame is dragged.
void inputSize(HWND window, int16_t width, int16_t height);
void inputMouse(HWND hwnd, UINT message, int16_t x, int16_t y);  // WM_LBUTTONDOWN / WM_LBUTTONUP
void inputTimer(HWND hwnd, UINT id);                             // a timer ticked
// What readPicture read for the request; dropped when its window went.
void pictureRead(int request, ImageFile read);
// Files dragged over a window, as a text/uri-list (one URI a line). The
// window that would take them: the one under the pointer or its nearest
// parent that takes files (dragAcceptFiles). 0 when the drop is refused:
// an item is no local file or folder, nothing there takes files, it takes
// one and more are dragged, or it takes no input now (a modal dialog above).
HWND dropTarget(HWND under, std::string_view uriList);
// The drop itself, queued to that window; false when it is refused.
bool inputDrop(HWND under, std::string_view uriList);
// The paths of a text/uri-list of local files and folders (file: URIs of
// this machine, percent-decoded, valid UTF-8); none when any item is not.
std::optional<std::vector<std::string>> localPathsOfUriList(std::string_view uriList);

// Tests and drivers may override where the module lies (default /proc/self/exe).
void setModuleFileNameOverride(const std::optional<std::string>& path);

}  // namespace win
