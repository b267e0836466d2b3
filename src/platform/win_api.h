// The window-system layer as the program sees it: windows, messages,
// dialogs and their controls, the message-filter hook, timers, capture,
// painting, message boxes, file dialogs, help, program start, resources,
// private profile files and the module's file name.
//
// Everything runs on the one user-interface thread. The layer owns the state
// of every window; a driver (see driver.h) shows it and feeds it user input.
#pragma once

#include "platform/os/profile.h"
#include "platform/win_types.h"

#include <string>
#include <string_view>

namespace win {
struct Bitmap;
struct ImageFile;
}

namespace win {

struct DialogTemplate;
struct ModuleResources;

// ---- classes and windows ----
ATOM registerClass(const WNDCLASS& cls);  // 0 when the name is taken
bool getClassInfo(HINSTANCE inst, const std::string& className, WNDCLASS& out);
HWND createWindow(const std::string& className, const std::string& text, DWORD style, int16_t x, int16_t y, int16_t cx,
                  int16_t cy, HWND parent, HMENU menuOrId, HINSTANCE inst, LPARAM createParam = 0);
bool destroyWindow(HWND hwnd);
bool isWindow(HWND hwnd);
bool showWindow(HWND hwnd, int show);
bool isWindowVisible(HWND hwnd);
bool enableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool isWindowEnabled(HWND hwnd);
HWND getParent(HWND hwnd);                 // child: parent; popup: owner
HWND getWindow(HWND hwnd, UINT relation);  // GW_HWNDNEXT, GW_HWNDPREV; 0 for none
LONG getWindowLong(HWND hwnd, int index);  // GWL_STYLE
WORD getWindowWord(HWND hwnd, int index);  // extra words at offset >= 0, GWW_HWNDPARENT, GWW_ID, GWW_HINSTANCE
WORD setWindowWord(HWND hwnd, int index, WORD value);  // returns the previous value
int getDlgCtrlID(HWND hwnd);                           // the control's id (as a signed 16-bit value)
void setWindowText(HWND hwnd, std::string_view text);  // WM_SETTEXT
int getWindowText(HWND hwnd, char* buffer, int size);  // at most size-1 bytes, cut at a UTF-8 boundary
std::string getWindowText(HWND hwnd);
int getWindowTextLength(HWND hwnd);
bool getClientRect(HWND hwnd, RECT& rect);
bool getWindowRect(HWND hwnd, RECT& rect);  // screen coordinates, border included
bool screenToClient(HWND hwnd, POINT& pt);
bool clientToScreen(HWND hwnd, POINT& pt);
bool setWindowPos(HWND hwnd, HWND insertAfter, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags);
bool moveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, bool repaint);
std::string getClassName(HWND hwnd);
// SPI_GETWORKAREA: the work area of the screen, where a window the program
// places must lie; false for any other action.
bool systemParametersInfo(UINT action, RECT& rect);

// ---- messages ----
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool postMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void postQuitMessage(int exitCode);
BOOL getMessage(MSG& msg);                // FALSE when WM_QUIT is taken
bool peekMessage(MSG& msg, bool remove);  // never waits
LRESULT dispatchMessage(const MSG& msg);
bool translateMessage(const MSG& msg);
UINT registerWindowMessage(
    const std::string& name);  // 0xC000..0xFFFF, the same number for the same name (ignoring case)
LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT callWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- dialogs ----
// Runs the dialog template `templateName` modally, owned by `owner`, until
// endDialog; returns its result, or -1 when the template is missing.
int dialogBox(HINSTANCE inst, const std::string& templateName, HWND owner, DLGPROC proc);
// The same from a template at hand (tests run dialogs of their own).
int dialogBoxIndirect(HINSTANCE inst, const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc);
// Makes a modeless dialog from the template, owned by `owner` (0 for none):
// WM_INITDIALOG carries initParam in lParam, and a template with WS_VISIBLE
// is shown. It has no loop of its own: the loops that take its messages
// hand them to isDialogMessage, and destroyWindow ends it. 0 when the
// template is missing or the dialog could not be made.
HWND createDialogParam(HINSTANCE inst, const std::string& templateName, HWND owner, DLGPROC proc, LPARAM initParam);
HWND createDialogIndirectParam(HINSTANCE inst, const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM initParam);
bool endDialog(HWND dialog, int result);
HWND getDlgItem(HWND dialog, int id);
LRESULT sendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
void setDlgItemText(HWND dialog, int id, std::string_view text);
int getDlgItemText(HWND dialog, int id, char* buffer, int size);
void setDlgItemInt(HWND dialog, int id, UINT value, bool isSigned);
// Reads the control's text as a decimal number: optional leading and trailing
// blanks around at least one digit (and a leading '-' when signed); an empty
// text, any other character or a value above 65535 fails.
UINT getDlgItemInt(HWND dialog, int id, bool* translated, bool isSigned);
bool checkDlgButton(HWND dialog, int id, UINT check);
UINT isDlgButtonChecked(HWND dialog, int id);
bool checkRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND getNextDlgGroupItem(HWND dialog, HWND control, bool previous);
HWND getNextDlgTabItem(HWND dialog, HWND control, bool previous);
bool isDialogMessage(HWND dialog, MSG& msg);

// ---- focus, capture, timers ----
HWND setFocus(HWND hwnd);  // returns the previous focus
HWND getFocus();
HWND setCapture(HWND hwnd);
bool releaseCapture();
HWND getCapture();
UINT setTimer(HWND hwnd, UINT id, UINT elapseMs);  // replaces a timer of the same id
bool killTimer(HWND hwnd, UINT id);

// ---- the message-filter hook ----
HHOOK setWindowsHookEx(int16_t idHook, HOOKPROC proc, HINSTANCE inst, int task);
bool unhookWindowsHookEx(HHOOK hook);
LRESULT callNextHookEx(HHOOK hook, int16_t code, WPARAM wParam, const MSG* msg);
bool callMsgFilter(const MSG& msg, int16_t code);  // true when a hook consumed it
int getWindowTask(HWND hwnd);

// ---- painting ----
bool invalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool updateWindow(HWND hwnd);
HDC beginPaint(HWND hwnd, PAINTSTRUCT& ps);
void endPaint(HWND hwnd, const PAINTSTRUCT& ps);
HGDIOBJ getStockObject(int index);
int frameRect(HDC dc, const RECT& rect, HBRUSH brush);
int fillRect(HDC dc, const RECT& rect, HBRUSH brush);
HBITMAP loadBitmap(HINSTANCE inst, const std::string& name);  // name matched ignoring case; 0 when missing
HBITMAP createBitmap(const Bitmap& pixels);                   // 0 for an empty one
// An image file read by the display's image readers (Driver::readImageFile).
ImageFile readImageFile(const std::string& path, bool picture);
// The picture of an image file (readImageFile with `picture`), read away
// from the user-interface thread, so that a large or slow file holds up no
// window. When it has been read, `message` is posted to the window with the
// request in lParam, and takePictureRead hands over what was read. A request
// of a window that goes is dropped with it. Returns the request (above 0),
// 0 when the window is none.
int readPictureLater(HWND window, UINT message, const std::string& path);
// What the request read, once its message has come; once only.
bool takePictureRead(int request, ImageFile& read);
bool deleteObject(HGDIOBJ obj);
int getObject(HBITMAP bitmap, BITMAP_INFO& info);
HDC createCompatibleDC(HDC dc);
bool deleteDC(HDC dc);
HGDIOBJ selectObject(HDC dc, HGDIOBJ obj);
int getMapMode(HDC dc);
int setMapMode(HDC dc, int mode);
bool dpToLP(HDC dc, POINT* points, int count);
bool stretchBlt(HDC dest, int16_t x, int16_t y, int16_t w, int16_t h, HDC src, int16_t sx, int16_t sy, int16_t sw,
                int16_t sh, DWORD rop);

// ---- common dialogs, message boxes, help, programs ----
int messageBox(HWND owner, std::string_view text, std::string_view caption, UINT style);
// Puts the text on the clipboard.
void setClipboardText(std::string_view text);
bool getOpenFileName(OPENFILENAME& request);
bool getSaveFileName(OPENFILENAME& request);
bool winHelp(HWND hwnd, std::string_view helpFile, UINT command, DWORD data);
// Starts the command line: split into the program and its arguments as
// Execute splits it (base/command_line.h), started directly (never through
// a shell), detached. Returns a value above 31 on success, as the original
// did, and 2 when it cannot be started or a quote is left open; the caller
// may ignore it.
UINT winExec(std::string_view commandLine, int show);

// ---- dropped files ----
// Whether the window takes files dropped on it, or on a child that takes
// none of its own. They arrive as WM_DROPFILES.
void dragAcceptFiles(HWND hwnd, DropAccept accept);
// With index 0xFFFF the number of files dropped; else copies that file's full
// path (at most size-1 bytes) and returns its length, or the length it needs
// when buffer is null; 0 for an index or drop that is not there.
UINT dragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
std::string dragQueryFile(HDROP drop, UINT index);

// ---- assistive technology ----
// What a window is named. A top-level window is named by its caption.
// Buttons, boxes, texts and group boxes are named by their own text without
// the mnemonic markers. An edit or a drop-down list is named by the static
// text that labels it, with a context in front when the dialog shows that
// text at several places; one with no label by the check box above it that
// switches it. A window of a registered class names itself
// (LM_GETACCESSIBLE).
std::string accessibleName(HWND hwnd);

// ---- resources and the module ----
// Hands the layer the resources of the module that `inst` is an instance of
// (platform/resource_table.h), as the program starts; every load below, and
// every dialog, menu and icon, is then found through the instance handle. An
// instance whose module handed over nothing has no resources.
void setModuleResources(HINSTANCE inst, const ModuleResources& resources);
int loadString(HINSTANCE inst, UINT id, char* buffer, int size);  // length copied, 0 when missing
HICON loadIcon(HINSTANCE inst, WORD id);
int getModuleFileName(HINSTANCE inst, char* buffer, int size);  // length copied

// ---- private profile files ----
// getPrivateProfileString and writePrivateProfileString: platform/os/profile.h.

}  // namespace win
