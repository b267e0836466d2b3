// The message queue, sending and posting, the message loop's calls,
// registered messages and the default window procedure.
#include "base/utf8.h"
#include "platform/layer_state.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace win {

using namespace layer;

namespace {

std::deque<MSG>& queue() {
    static std::deque<MSG> q;
    return q;
}

bool quitPending = false;
int quitCode = 0;
DWORD messageTime = 0;

// What the user did: dropped on dispatch when aimed at a window that takes no
// input (disabled, or inside a disabled window such as the owner of an open
// modal dialog).
bool isUserInput(UINT message) {
    switch (message) {
    case LM_INPUT_TEXT:
    case LM_INPUT_CLICK:
    case LM_INPUT_PICK:
    case LM_INPUT_CLOSEUP:
    case LM_INPUT_FOCUS:
    case LM_INPUT_MENU:
    case LM_INPUT_DROP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SYSCOMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return true;
    default:
        return false;
    }
}

bool takeFromQueue(MSG& msg, bool remove) {
    auto& q = queue();
    while (!q.empty()) {
        // Messages of windows that went are never delivered.
        if (q.front().hwnd != 0 && !isWindow(q.front().hwnd)) {
            q.pop_front();
            continue;
        }
        msg = q.front();
        if (remove) q.pop_front();
        return true;
    }
    if (quitPending) {
        msg = MSG{};
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(quitCode);
        if (remove) quitPending = false;
        return true;
    }
    return false;
}

}  // namespace

namespace layer {

void forgetQueuedMessages(HWND hwnd) {
    auto& q = queue();
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == hwnd; }), q.end());
}

bool timerQueued(HWND hwnd, UINT id) {
    for (const MSG& m : queue())
        if (m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id) return true;
    return false;
}

bool messageQueued(HWND hwnd, UINT message, LPARAM lParam) {
    for (const MSG& m : queue())
        if (m.hwnd == hwnd && m.message == message && m.lParam == lParam) return true;
    return false;
}

void forgetQueuedTimer(HWND hwnd, UINT id) {
    auto& q = queue();
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const MSG& m) { return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id; }),
            q.end());
}

}  // namespace layer

LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w || !w->proc) return 0;
    WNDPROC proc = w->proc;  // w may go during the call
    return proc(hwnd, msg, wParam, lParam);
}

namespace layer {

void postRecord(MSG record) {
    record.time = ++messageTime;
    queue().push_back(std::move(record));
}

}  // namespace layer

bool postMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd != 0 && !isWindow(hwnd)) return false;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    postRecord(std::move(m));
    return true;
}

void postQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

BOOL getMessage(MSG& msg) {
    while (!takeFromQueue(msg, true)) driver().waitForInput();
    return msg.message == WM_QUIT ? FALSE : TRUE;
}

bool peekMessage(MSG& msg, bool remove) { return takeFromQueue(msg, remove); }

namespace {

// The character a letter or digit key gives; 0 for other keys.
char keyCharacter(const MSG& msg) {
    WPARAM vk = msg.wParam;
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
    if (vk >= 'A' && vk <= 'Z')
        return (msg.lParam & KEY_SHIFT_FLAG) ? static_cast<char>(vk) : base::asciiLower(static_cast<char>(vk));
    return 0;
}

}  // namespace

bool translateMessage(const MSG& msg) {
    // A letter or digit makes its character message: WM_SYSCHAR with Alt,
    // which a dialog takes for a mnemonic and a window with a menu for its
    // menu's, and WM_CHAR without, which reaches the layer only from a
    // control that types no text (an edit takes whole texts from the driver)
    // and which a dialog also takes for a mnemonic. It comes next, before any
    // input queued after its key.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (char c = keyCharacter(msg)) {
        MSG character = msg;
        character.message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        character.wParam = static_cast<WPARAM>(static_cast<unsigned char>(c));
        character.time = ++messageTime;
        queue().push_front(std::move(character));
    }
    return true;
}

LRESULT dispatchMessage(const MSG& msg) {
    Window* w = find(msg.hwnd);
    if (!w) return 0;
    if (isUserInput(msg.message) && !acceptsInput(msg.hwnd)) {
        if (msg.message == LM_INPUT_TEXT) {
            // Refused: the driver shows the old text again.
            w->info.textAnswered = static_cast<uint32_t>(msg.lParam);
            notify(msg.hwnd, Change::Text);
        }
        return 0;
    }
    switch (msg.message) {
    case LM_INPUT_FOCUS:
        setFocus(msg.hwnd);
        return 0;
    case LM_INPUT_MENU:
        return sendMessage(msg.hwnd, WM_COMMAND, msg.wParam, 0);
    case LM_INPUT_TEXT:
        return sendMessage(msg.hwnd, LM_INPUT_TEXT, 0, reinterpret_cast<LPARAM>(&msg));
    case LM_INPUT_DROP:
        return deliverDrop(msg);
    default:
        return sendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}

UINT registerWindowMessage(const std::string& name) {
    static std::map<std::string, UINT> registered;
    static UINT next = 0xC000;
    if (name.empty()) return 0;
    std::string key = upperCase(name);
    auto it = registered.find(key);
    if (it != registered.end()) return it->second;
    if (next == 0) return 0;  // the range is used up
    UINT number = next;
    next = static_cast<UINT>(next + 1);  // wraps to 0 after 0xFFFF
    registered[key] = number;
    return number;
}

LRESULT callWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

namespace {

// Alt with a letter in a window with a menu drops down the popup whose
// mnemonic it is.
void openMenuByMnemonic(const Window& w, char character) {
    char wanted = base::asciiLower(character);
    if (wanted == 0) return;
    const std::vector<MenuPopup>& menu = w.info.menu;
    for (size_t i = 0; i < menu.size(); ++i) {
        if (mnemonicOf(menu[i].text) != wanted) continue;
        driver().openMenu(w.info.hwnd, static_cast<int>(i));
        return;
    }
}

}  // namespace

LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_CLOSE:
        destroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            sendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_KEYMENU:
            openMenuByMnemonic(*w, static_cast<char>(lParam));
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window the key was pressed in, as Close on its
        // system menu does.
        if (wParam == VK_F4 && (lParam & KEY_ALT_FLAG)) sendMessage(topLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // No control took it for its mnemonic: perhaps the window's menu does.
        sendMessage(topLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        w->info.text = text ? text : "";
        notify(hwnd, Change::Text);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        return static_cast<LRESULT>(base::copyText(buffer, wParam, w->info.text));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->info.text.size());
    case WM_SETFONT: {
        // The dialog's own font, or the fixed-pitch one.
        const bool fixed = isFixedPitchFont(static_cast<HGDIOBJ>(wParam));
        if (w->info.fixedPitch == fixed) return 0;
        w->info.fixedPitch = fixed;
        notify(hwnd, Change::Font);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (w->backgroundBrush < 0) return 0;
        RECT r;
        getClientRect(hwnd, r);
        fillRect(static_cast<HDC>(wParam), r, getStockObject(w->backgroundBrush));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        beginPaint(hwnd, ps);
        endPaint(hwnd, ps);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace win
