// Types and constants of our own window-system layer. The names follow the
// vocabulary the program is written in (messages, styles, notifications);
// the values are the documented ones of the 16-bit system the program was
// first written for, defined here by us.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;  // message numbers, ids, counts
using BOOL = int16_t;
using WPARAM = uint16_t;
// lParam is wide enough to carry a pointer (a text for CB_ADDSTRING and the
// like, as the far pointer did); WM_COMMAND still packs two words into it.
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG = int32_t;

using HWND = uint16_t;  // 0 is "no window"
using HINSTANCE = uint16_t;
using HMENU = uint16_t;
using HICON = uint16_t;
using HBITMAP = uint16_t;  // 0 is "no bitmap"
using HDROP = uint16_t;    // files dropped on a window, valid while WM_DROPFILES is handled
using HDC = uint16_t;
using HBRUSH = uint16_t;
using HGDIOBJ = uint16_t;
using HHOOK = uint32_t;
using ATOM = uint16_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELONG(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

struct POINT {
    int16_t x = 0;
    int16_t y = 0;
};
struct RECT {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
    std::string text;  // the user's text that an input message carries (LM_INPUT_TEXT)
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
// A message-filter hook gets the code, a word, and the message being filtered.
using HOOKPROC = LRESULT (*)(int16_t code, WPARAM wParam, const MSG* msg);

// ---- window messages ----
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SETFONT = 0x0030;  // wParam the font (a stock font), lParam whether to redraw
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
// Files dropped on a window that takes them (dragAcceptFiles): wParam the
// HDROP. A control's drop goes to its parent, the dialog, with lParam the
// control's handle; a window's own drop has lParam 0.
inline constexpr UINT WM_DROPFILES = 0x0233;
// A picture static's image: wParam IMAGE_BITMAP, lParam the HBITMAP (0 for
// none); returns the one it replaces, which the caller deletes.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr WPARAM IMAGE_BITMAP = 0;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_GETDLGCODE = 0x0087;

// What a control answers to WM_GETDLGCODE: the keys it wants for itself and
// what kind of control the dialog manager deals with.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;  // the key message asked about
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;  // lParam: the character of the menu's mnemonic

// Messages the layer uses between its drivers and its own controls. They lie
// in a range the program never uses (below WM_USER, above the system's own).
inline constexpr UINT LM_INPUT_TEXT = 0x03E0;     // the user changed an edit's text: lParam the
                                                  // input's number; sent on with the record's address
inline constexpr UINT LM_INPUT_CLICK = 0x03E1;    // the user clicked a button
inline constexpr UINT LM_INPUT_PICK = 0x03E2;     // the user picked list entry wParam
inline constexpr UINT LM_INPUT_CLOSEUP = 0x03E3;  // a drop-down list closed
inline constexpr UINT LM_INPUT_FOCUS = 0x03E4;    // the user moved the focus here
inline constexpr UINT LM_INPUT_MENU = 0x03E5;     // menu item wParam chosen
inline constexpr UINT LM_INPUT_DROP = 0x03F0;     // files dropped: the record's text holds their
                                                  // paths, each ended by '\0'

// What a window takes when files are dropped on it (dragAcceptFiles): a
// single file or folder, or any number of them.
enum class DropAccept : uint8_t { None, One, Many };

// Asked of a window of a registered class for assistive technology: lParam
// points to an AccessibleInfo it fills in; TRUE when it did. A window that
// does not answer is a part of its dialog with no role and no name.
inline constexpr UINT LM_GETACCESSIBLE = 0x03E6;

// What a window of a registered class is, as assistive technology is told.
enum class AccessibleRole : uint8_t {
    None,
    PushButton,  // pressed by a click in its middle
};
struct AccessibleInfo {
    AccessibleRole role = AccessibleRole::None;
    std::string name;
};

// GetWindow: the window after or before one among its siblings, in creation
// (a dialog's template) order.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;

// ---- virtual keys ----
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F4 = 0x73;
// The letters and digits are their upper-case ASCII codes ('A' to 'Z', '0' to '9').
// Key messages carry the shift state in lParam bit 16 (our convention) and,
// as on the original, whether Alt is held in bit 29 and whether the key was
// already down (a repeat) in bit 30.
inline constexpr LPARAM KEY_SHIFT_FLAG = 0x00010000;
inline constexpr LPARAM KEY_ALT_FLAG = 0x20000000;
inline constexpr LPARAM KEY_REPEAT_FLAG = 0x40000000;

// ---- window styles ----
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                             WS_MAXIMIZEBOX;

inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;

inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;

inline constexpr DWORD ES_LEFT = 0x0;
inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_AUTOVSCROLL = 0x40;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_READONLY = 0x800;

inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_ICON = 0x3;
// A picture (STM_SETIMAGE), scaled to fit the control with its shape kept;
// its text names it for assistive technology.
inline constexpr DWORD SS_BITMAP = 0xE;
inline constexpr DWORD SS_TYPEMASK = 0xF;

inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x40;
inline constexpr DWORD CBS_SORT = 0x100;

// ---- class styles ----
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;

// ---- notifications (high word of lParam in WM_COMMAND) ----
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;

// ---- control messages ----
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT EM_SETSEL = WM_USER + 1;  // lParam MAKELONG(start, end); 0xFFFF stands for the end of the text
inline constexpr UINT EM_REPLACESEL = WM_USER + 18;  // lParam: const char*, put in place of the selection
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr UINT CB_GETCOUNT = WM_USER + 6;
inline constexpr UINT CB_GETCURSEL = WM_USER + 7;
inline constexpr UINT CB_GETLBTEXT = WM_USER + 8;  // wParam index, lParam a char buffer of CB_GETLBTEXTLEN + 1
inline constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
inline constexpr UINT CB_ADDSTRING = WM_USER + 3;  // lParam: const char*
inline constexpr UINT CB_RESETCONTENT = WM_USER + 11;
inline constexpr UINT CB_SELECTSTRING = WM_USER + 13;  // wParam start index (0xFFFF: from the top), lParam: const char*
inline constexpr UINT CB_SETCURSEL = WM_USER + 14;
inline constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;
// The progress bar (class "msctls_progress"): a range and a position in it.
inline constexpr UINT PBM_SETPOS = WM_USER + 2;      // wParam the position; returns the old one
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam the low end, lParam the high end
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr WORD BST_UNCHECKED = 0;
inline constexpr WORD BST_CHECKED = 1;

// ---- dialog results and ids ----
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// ---- message boxes ----
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_TYPEMASK = 0x000F;

// ---- hooks ----
inline constexpr int16_t WH_MSGFILTER = -1;
inline constexpr int16_t MSGF_DIALOGBOX = 0;
inline constexpr int16_t MSGF_MESSAGEBOX = 1;
inline constexpr int16_t MSGF_MENU = 2;

// ---- help ----
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;

// ---- show states ----
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// ---- window words ----
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWW_HINSTANCE = -6;
inline constexpr int GWW_HWNDPARENT = -8;
inline constexpr int GWW_ID = -12;

// ---- window positions ----
inline constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
// systemParametersInfo: the part of the screen that windows may take (no
// panel or dock of the desktop), in screen coordinates.
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

// ---- GDI ----
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int ANSI_FIXED_FONT = 11;  // the fixed-pitch font
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr int MM_TEXT = 1;

// Cursor resource of the standard arrow.
inline constexpr WORD IDC_ARROW = 32512;

// ---- common file dialog flags ----
inline constexpr DWORD OFN_READONLY = 0x0001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x0004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x0008;
inline constexpr DWORD OFN_SHOWHELP = 0x0010;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// A window class as registered.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int16_t cbClsExtra = 0;
    int16_t cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;           // icon resource id, 0 for none
    WORD hCursor = 0;          // cursor resource id
    int hbrBackground = -1;    // stock brush number, -1 for none
    std::string lpszMenuName;  // menu resource name, empty for none
    std::string lpszClassName;
};

// The request of an open or save file dialog. Texts are held as strings;
// the filter list is the pairs of description and pattern.
struct OPENFILENAME {
    DWORD lStructSize = 72;
    HWND hwndOwner = 0;
    HINSTANCE hInstance = 0;
    std::vector<std::pair<std::string, std::string>> filters;
    DWORD nFilterIndex = 0;     // 1-based; 0 means the first
    char* lpstrFile = nullptr;  // buffer for the chosen full path
    DWORD nMaxFile = 0;         // its size in bytes, terminator included
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    std::string lpstrInitialDir;  // empty: the current directory
    std::string lpstrTitle;
    DWORD Flags = 0;
    std::string lpstrDefExt;
};

struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint{};
};

struct BITMAP_INFO {
    int16_t bmWidth = 0;
    int16_t bmHeight = 0;
};

}  // namespace win
