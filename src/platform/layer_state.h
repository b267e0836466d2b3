// The layer's own state of windows and classes, shared by its source files.
// Nothing outside src/platform includes this.
#pragma once

#include "base/ascii.h"
#include "platform/driver.h"
#include "platform/win_api.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::layer {

struct ClassEntry {
    WNDCLASS cls;
    ATOM atom = 0;
};

// A running modal dialog; shared between the window and its dialogBox call so
// that the result survives the window.
struct DialogRun {
    DLGPROC proc = nullptr;
    bool ended = false;
    int result = 0;
    bool modeless = false;  // made by createDialog: no loop of its own, destroyed by destroyWindow
};

struct Window {
    WindowInfo info;  // what drivers read; the layer's state of the window
    const ClassEntry* cls = nullptr;
    WNDPROC proc = nullptr;
    std::vector<uint8_t> extra;                // the class's window extra bytes
    std::shared_ptr<DialogRun> dialog;         // set for a dialog created by the dialog manager
    int backgroundBrush = -1;                  // the class's stock brush number, -1 for none
    HINSTANCE instance = 0;                    // the instance it was created for
    HWND lastFocus = 0;                        // a dialog: the control that last had the focus
    std::size_t selStart = 0, selEnd = 0;      // an edit: the selection as the program set it (EM_SETSEL)
    DropAccept dropAccept = DropAccept::None;  // the files it takes when dropped on it
    bool needsPaint = false;
    bool erasePending = false;
    bool destroying = false;
};

// ---- the queue (messages.cpp) ----
void postRecord(MSG record);  // a message as a whole, with what it carries

// ---- windows (window.cpp) ----
Window* find(HWND hwnd);
const ClassEntry* findClass(std::string_view name);
void ensureStandardClasses();
bool isChild(HWND hwnd);                      // has WS_CHILD
bool isDescendant(HWND ancestor, HWND hwnd);  // hwnd lies inside ancestor (not itself)
HWND topLevelOf(HWND hwnd);                   // the window itself when it is not a child
bool acceptsInput(HWND hwnd);                 // it and every parent enabled
void notify(HWND hwnd, Change what);          // tells the driver
// Sends WM_COMMAND with the control's id and a notification code to its parent.
void notifyParent(HWND control, WORD code);
bool isButtonType(HWND hwnd, DWORD type);  // a BUTTON of that BS_ type
bool isKind(HWND hwnd, WindowKind kind);
bool isClass(HWND hwnd, std::string_view className);
// The members of the control's dialog group, in template order: from a
// WS_GROUP control (or the first) to just before the next WS_GROUP control.
std::vector<HWND> groupOf(HWND control);

// ---- text helpers ----
using base::equalIgnoringCase;
using base::startsWithIgnoringCase;
using base::upperCase;
// The character a text's '&' marks, in lower case; 0 when it marks none (mnemonics.cpp).
char mnemonicOf(std::string_view text);

// Files dropped, as queued by inputDrop: sends WM_DROPFILES (drop.cpp).
LRESULT deliverDrop(const MSG& record);

// ---- what other parts of the layer clean up for a window that goes ----
void forgetQueuedMessages(HWND hwnd);      // messages.cpp
void forgetPictureReads(HWND hwnd);        // picture_reads.cpp
void forgetFocusCaptureTimers(HWND hwnd);  // focus_capture_timer.cpp
bool timerActive(HWND hwnd, UINT id);
bool timerQueued(HWND hwnd, UINT id);        // messages.cpp
void forgetQueuedTimer(HWND hwnd, UINT id);  // messages.cpp
// Whether a posted message of that number and lParam waits for the window.
bool messageQueued(HWND hwnd, UINT message, LPARAM lParam);  // messages.cpp

// ---- the standard controls' and the dialog's window procedures ----
LRESULT buttonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT staticWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT progressWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT dialogWndProc(HWND, UINT, WPARAM, LPARAM);

// A click on a button, as the mouse or Space gives it (button.cpp).
void clickButton(HWND button);

// The modeless dialog (createDialog) that a window lies in, itself
// included; 0 when it lies in none (dialog.cpp).
HWND modelessDialogOf(HWND hwnd);

// Dialog units to pixels, rounded as MulDiv rounds.
int mulDiv(int a, int b, int c);

// The push button Enter stands for in a dialog: the focused push button,
// else the default push button; 0 for none (dialog.cpp).
HWND defaultButtonOf(HWND dialog);
// Marks that button as the default one (isDefault) and no other push
// button of the dialog, telling the driver of each change.
void refreshDefaultButton(HWND dialog);

// Whether a font handle is the stock fixed-pitch font (paint.cpp).
bool isFixedPitchFont(HGDIOBJ font);

// 0x00RRGGBB of a stock brush; none for -1 or an unknown number (paint.cpp).
std::optional<uint32_t> stockBrushColour(int brush);

}  // namespace win::layer
