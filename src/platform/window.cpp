// Windows and window classes: creation and destruction, styles, words, texts
// and rectangles.
#include "base/utf8.h"
#include "platform/layer_state.h"
#include "platform/module_resources.h"

#include <algorithm>
#include <map>

namespace win {

using namespace layer;

namespace {

// Classes are keyed by their upper-cased name, which makes every lookup blind to case. A Window
// keeps a plain pointer to its ClassEntry, and nothing here erases an entry, so that pointer holds
// for as long as the window does.
std::map<std::string, std::unique_ptr<ClassEntry>>& classes() {
    static std::map<std::string, std::unique_ptr<ClassEntry>> all;
    return all;
}

// This table owns the Window records. A pointer from find() is good until removeWindow() erases
// the entry, so code that sends a message which may destroy windows has to look the handle up
// again.
std::map<HWND, std::unique_ptr<Window>>& windows() {
    static std::map<HWND, std::unique_ptr<Window>> all;
    return all;
}

// Holds the same handles as windows(), in the order they were created. Sibling and child lists are
// read from it, so a handle must enter and leave both tables together.
std::vector<HWND>& creationOrder() {
    static std::vector<HWND> order;
    return order;
}

ATOM nextAtom = 0xC000;
HWND lastHandle = 0;

// Handles count up and wrap, so one is not given again soon after its window
// went, and never while it lives.
HWND allocateHandle() {
    for (;;) {
        lastHandle = static_cast<HWND>(lastHandle + 1);
        // Zero is skipped because it means "no window". After 0xFFFF the cast gives 0, so the next
        // handle tried is 1, and then the first one that no living window holds.
        if (lastHandle != 0 && !windows().count(lastHandle)) return lastHandle;
    }
}

// Returns 0 for an empty name, a missing window procedure or a name already taken in any case, so
// the first registration of a name stands. Otherwise the class gets the next atom, counting from
// 0xC000.
ATOM addClass(const WNDCLASS& cls) {
    std::string key = upperCase(cls.lpszClassName);
    if (key.empty() || classes().count(key) || cls.lpfnWndProc == nullptr) return 0;
    auto entry = std::make_unique<ClassEntry>();
    entry->cls = cls;
    entry->atom = nextAtom++;
    ATOM atom = entry->atom;
    classes()[key] = std::move(entry);
    return atom;
}

// The order of the tests matters: a dialog stays a Dialog even with WS_CHILD, and any other window
// without WS_CHILD is a Frame whatever its class. Only then do class and type bits decide. A
// BUTTON whose low four bits are 3 is a CheckBox, and one with 1 (BS_DEFPUSHBUTTON) falls to the
// default, PushButton.
WindowKind classify(const WindowInfo& info) {
    if (info.isDialog) return WindowKind::Dialog;
    if (!(info.style & WS_CHILD)) return WindowKind::Frame;
    const std::string& cls = info.className;
    if (equalIgnoringCase(cls, "BUTTON")) {
        switch (info.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return WindowKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return WindowKind::RadioButton;
        case BS_GROUPBOX:
            return WindowKind::GroupBox;
        default:
            return WindowKind::PushButton;
        }
    }
    if (equalIgnoringCase(cls, "EDIT")) return (info.style & ES_MULTILINE) ? WindowKind::TextBox : WindowKind::Edit;
    if (equalIgnoringCase(cls, "STATIC")) {
        switch (info.style & SS_TYPEMASK) {
        case SS_ICON:
            return WindowKind::Icon;
        case SS_BITMAP:
            return WindowKind::Picture;
        default:
            return WindowKind::Text;
        }
    }
    if (equalIgnoringCase(cls, "msctls_progress")) return WindowKind::ProgressBar;
    if (equalIgnoringCase(cls, "COMBOBOX")) return WindowKind::DropDownList;
    return WindowKind::Custom;
}

// Copies the template into a menu the window owns. An empty name or a menu that is not found gives
// an empty list, which stands for a window without a menu.
std::vector<MenuPopup> menuOf(HINSTANCE inst, const std::string& name) {
    std::vector<MenuPopup> menu;
    const MenuTemplate* tpl = name.empty() ? nullptr : layer::findMenu(inst, name);
    if (!tpl) return menu;
    for (const MenuPopupTemplate& popup : tpl->popups) {
        MenuPopup p{popup.text, {}};
        for (const MenuItemTemplate& item : popup.items) p.items.push_back(MenuItem{item.text, item.id});
        menu.push_back(std::move(p));
    }
    return menu;
}

void addStandardClass(const char* name, WNDPROC proc, int background) {
    WNDCLASS cls;
    cls.lpfnWndProc = proc;
    cls.lpszClassName = name;
    cls.hbrBackground = background;
    cls.hCursor = IDC_ARROW;
    addClass(cls);
}

// Where a top-level window of CW_USEDEFAULT goes, and its size.
constexpr int16_t kDefaultX = 40, kDefaultY = 40, kDefaultWidth = 480, kDefaultHeight = 320;

// Erasing the table entry frees the Window, so pointers to it and to its WindowInfo are dead after
// this call.
void removeWindow(HWND hwnd) {
    windows().erase(hwnd);
    auto& order = creationOrder();
    order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
}

// WM_DESTROY reaches a window before its children, as on the original system.
void sendDestroy(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    // Set before the message goes out, so that a WM_DESTROY handler calling destroyWindow() on the
    // same window gets false instead of starting a second destruction.
    w->destroying = true;
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    // The children are listed after the parent's handler has run, and each is checked again,
    // because handlers may destroy windows on the way.
    for (HWND child : childWindows(hwnd))
        if (isChild(child)) sendDestroy(child);
}

// Lists a window after its whole subtree, so that no parent is removed before its children. A
// dialog 5 with children 6 and 7 gives 6, 7, 5.
void collectTree(HWND hwnd, std::vector<HWND>& out) {
    for (HWND child : childWindows(hwnd))
        if (isChild(child)) collectTree(child, out);
    out.push_back(hwnd);
}

}  // namespace

// ---- helpers of the layer ----

namespace layer {

// Gives null for 0 and for a handle whose window is gone. The functions below rest on this to turn
// a stale handle into a plain false, 0 or empty result.
Window* find(HWND hwnd) {
    if (hwnd == 0) return nullptr;
    auto it = windows().find(hwnd);
    return it == windows().end() ? nullptr : it->second.get();
}

void ensureStandardClasses() {
    static bool done = false;
    if (done) return;
    // These go in ahead of any class of the program, since both registerClass() and findClass()
    // come through here first. As addClass() refuses duplicates, the program cannot replace a
    // standard class.
    done = true;
    addStandardClass("BUTTON", buttonWndProc, -1);
    addStandardClass("EDIT", editWndProc, WHITE_BRUSH);
    addStandardClass("STATIC", staticWndProc, -1);
    addStandardClass("COMBOBOX", comboBoxWndProc, WHITE_BRUSH);
    addStandardClass("msctls_progress", progressWndProc, -1);
    addStandardClass("#32770", dialogWndProc, -1);
}

const ClassEntry* findClass(std::string_view name) {
    ensureStandardClasses();
    auto it = classes().find(upperCase(name));
    return it == classes().end() ? nullptr : it->second.get();
}

bool isChild(HWND hwnd) {
    Window* w = find(hwnd);
    return w && (w->info.style & WS_CHILD);
}

// Climbs the parent links while the window is a child. A window is not its own descendant, and an
// owned pop-up is not one of its owner, since the climb ends at the first window without WS_CHILD.
bool isDescendant(HWND ancestor, HWND hwnd) {
    Window* w = find(hwnd);
    while (w && (w->info.style & WS_CHILD)) {
        if (w->info.parent == ancestor) return true;
        w = find(w->info.parent);
    }
    return false;
}

// Climbs to the first window that is no child, or stops at a child whose parent no longer exists.
// Returns 0 only when the given handle itself is unknown.
HWND topLevelOf(HWND hwnd) {
    Window* w = find(hwnd);
    while (w && (w->info.style & WS_CHILD) && find(w->info.parent)) {
        hwnd = w->info.parent;
        w = find(hwnd);
    }
    return w ? hwnd : 0;
}

// One disabled window on the way up to the top level blocks everything below it. Unlike
// isWindowVisible(), an unknown handle, 0 included, gives true, as nothing was found that blocks
// it.
bool acceptsInput(HWND hwnd) {
    Window* w = find(hwnd);
    while (w) {
        if (!w->info.enabled) return false;
        if (!(w->info.style & WS_CHILD)) return true;
        w = find(w->info.parent);
    }
    return true;
}

// The callers here store the new state before they call this, so a driver that reads windowInfo()
// in response sees the state after the change.
void notify(HWND hwnd, Change what) { driver().windowChanged(hwnd, what); }

void notifyParent(HWND control, WORD code) {
    Window* w = find(control);
    if (!w || !w->info.parent) return;
    // The parent handles this before the call returns. The low word of lParam is the control and
    // the high word the code: control 0x0012 with EN_CHANGE (0x0300) gives 0x03000012.
    sendMessage(w->info.parent, WM_COMMAND, static_cast<WPARAM>(w->info.id), MAKELONG(control, code));
}

bool isClass(HWND hwnd, std::string_view className) {
    Window* w = find(hwnd);
    return w && equalIgnoringCase(w->info.className, className);
}

bool isButtonType(HWND hwnd, DWORD type) {
    Window* w = find(hwnd);
    return w && isClass(hwnd, "BUTTON") && (w->info.style & BS_TYPEMASK) == type;
}

bool isKind(HWND hwnd, WindowKind kind) {
    Window* w = find(hwnd);
    return w && w->info.kind == kind;
}

}  // namespace layer

// ---- classes ----

ATOM registerClass(const WNDCLASS& cls) {
    ensureStandardClasses();
    return addClass(cls);
}

bool getClassInfo(HINSTANCE, const std::string& className, WNDCLASS& out) {
    const ClassEntry* c = findClass(className);
    if (!c) return false;
    out = c->cls;
    return true;
}

std::string getClassName(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->info.className : std::string();
}

// ---- creation and destruction ----

HWND createWindow(const std::string& className, const std::string& text, DWORD style, int16_t x, int16_t y, int16_t cx,
                  int16_t cy, HWND parent, HMENU menuOrId, HINSTANCE inst, LPARAM createParam) {
    const ClassEntry* c = findClass(className);
    if (!c) return 0;
    // A child must have a living parent. A top-level window may have none, but an owner that is
    // given must exist.
    if ((style & WS_CHILD) && !find(parent)) return 0;
    if (parent && !find(parent)) return 0;

    // Only x and cx are tested for CW_USEDEFAULT; y and cy are then replaced along with them. With
    // both defaulted the rectangle becomes 40, 40, 520, 360.
    if (!(style & WS_CHILD)) {
        if (x == CW_USEDEFAULT) {
            x = kDefaultX;
            y = kDefaultY;
        }
        if (cx == CW_USEDEFAULT) {
            cx = kDefaultWidth;
            cy = kDefaultHeight;
        }
    }

    HWND hwnd = allocateHandle();
    auto w = std::make_unique<Window>();
    w->cls = c;
    w->proc = c->cls.lpfnWndProc;
    // The extra bytes start as zero, and a negative count is taken as none.
    w->extra.assign(static_cast<size_t>(std::max<int16_t>(c->cls.cbWndExtra, 0)), 0);
    WindowInfo& info = w->info;
    info.hwnd = hwnd;
    info.className = c->cls.lpszClassName;
    info.text = text;
    info.style = style;
    info.parent = parent;
    // For a child, menuOrId is the control's id. A top-level window gets id 0, and its menu comes
    // from the class instead.
    info.id = (style & WS_CHILD) ? static_cast<int16_t>(menuOrId) : 0;
    info.rect = RECT{x, y, static_cast<int16_t>(x + cx), static_cast<int16_t>(y + cy)};
    info.enabled = !(style & WS_DISABLED);
    info.visible = (style & WS_VISIBLE) != 0;
    info.isDialog = equalIgnoringCase(info.className, "#32770");
    info.kind = classify(info);
    if (!(style & WS_CHILD)) {
        // The class names its menu; the module creating the window holds it.
        info.menu = menuOf(inst, c->cls.lpszMenuName);
        info.icon = c->cls.hIcon;
    }
    w->backgroundBrush = c->cls.hbrBackground;
    w->instance = inst;
    info.background = stockBrushColour(c->cls.hbrBackground);
    // The window must be in both tables before the driver and WM_CREATE hear of it, or their calls
    // with this handle would find nothing. The move hands over only the pointer, so the reference
    // info still refers to the same record.
    windows()[hwnd] = std::move(w);
    creationOrder().push_back(hwnd);

    driver().windowCreated(hwnd);
    if (info.kind == WindowKind::PushButton) refreshDefaultButton(parent);
    // A window procedure refuses creation by answering -1. The window is then taken down the
    // normal way, so it gets WM_DESTROY and the driver is told.
    if (sendMessage(hwnd, WM_CREATE, 0, createParam) == -1) {
        destroyWindow(hwnd);
        return 0;
    }
    // The WM_CREATE handler may have destroyed its own window, in which case the caller gets 0 and
    // not a dead handle.
    return isWindow(hwnd) ? hwnd : 0;
}

bool destroyWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w || w->destroying) return false;

    // Owned pop-ups go first, as on the original system.
    for (HWND other : allWindows()) {
        // The list is a copy and each destruction can take other windows with it, so every handle
        // is looked up afresh.
        Window* o = find(other);
        if (o && !(o->info.style & WS_CHILD) && o->info.parent == hwnd) destroyWindow(other);
    }

    // The focus leaves the windows that go, with WM_KILLFOCUS, before they go.
    HWND focus = getFocus();
    // Both facts are noted now, because the focus is about to be cleared and the record freed
    // before they are used at the end.
    const bool hadFocus = focus == hwnd || isDescendant(hwnd, focus);
    const bool modeless = w->dialog && w->dialog->modeless;
    if (hadFocus) setFocus(0);

    // The whole tree hears WM_DESTROY while all its records still exist, so handlers can still
    // read texts and words of their controls. Removal is a separate pass after it.
    sendDestroy(hwnd);

    std::vector<HWND> tree;
    collectTree(hwnd, tree);  // children first
    for (HWND h : tree) {
        if (!find(h)) continue;
        forgetFocusCaptureTimers(h);
        forgetQueuedMessages(h);
        forgetPictureReads(h);
        // The driver is told before the record goes, so windowInfo() still answers for this handle
        // during the call.
        driver().windowDestroyed(h);
        removeWindow(h);
    }
    // A modeless dialog (a console) that had the focus hands it back to where
    // the program's work goes on, as activation would: the newest window
    // that takes input and is no modeless dialog (the innermost modal one).
    if (hadFocus && modeless && getFocus() == 0) {
        const std::vector<HWND>& order = creationOrder();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Window* o = find(*it);
            if (!o || (o->info.style & WS_CHILD) || !o->info.visible || !o->info.enabled) continue;
            if (o->dialog && o->dialog->modeless) continue;
            setFocus(*it);
            break;
        }
    }
    return true;
}

bool isWindow(HWND hwnd) { return find(hwnd) != nullptr; }

// ---- visibility and enabling ----

bool showWindow(HWND hwnd, int show) {
    Window* w = find(hwnd);
    if (!w) return false;
    bool was = w->info.visible;
    bool now = show != SW_HIDE;
    if (now)
        w->info.style |= WS_VISIBLE;
    else
        w->info.style &= ~WS_VISIBLE;
    if (was != now) {
        w->info.visible = now;
        notify(hwnd, Change::Visible);
    }
    // Showing a top-level window activates it, which gives it the focus
    // unless the focus already lies inside it. Dialogs place their own focus.
    if (now && !was && !(w->info.style & WS_CHILD) && !w->info.isDialog) {
        HWND f = getFocus();
        if (f != hwnd && !isDescendant(hwnd, f)) setFocus(hwnd);
    }
    return was;
}

// True only if the window and each parent up to its top-level window are visible. An owner's state
// does not count, and an unknown handle gives false.
bool isWindowVisible(HWND hwnd) {
    Window* w = find(hwnd);
    while (w) {
        if (!w->info.visible) return false;
        if (!(w->info.style & WS_CHILD)) return true;
        w = find(w->info.parent);
    }
    return false;
}

bool enableWindow(HWND hwnd, bool enable) {
    Window* w = find(hwnd);
    if (!w) return false;
    bool wasDisabled = !w->info.enabled;
    // Nothing changes here, so no WM_ENABLE is sent. Enabling an enabled window compares false
    // with false and returns false, meaning it was not disabled before.
    if (wasDisabled == !enable) return wasDisabled;
    w->info.enabled = enable;
    if (enable)
        w->info.style &= ~WS_DISABLED;
    else
        w->info.style |= WS_DISABLED;
    // A window that is disabled while it has the focus loses it.
    if (!enable && getFocus() == hwnd) setFocus(0);
    sendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    notify(hwnd, Change::Enabled);
    return wasDisabled;
}

bool isWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    return w && w->info.enabled;
}

// ---- parents, words and ids ----

HWND getParent(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->info.parent : 0;
}

HWND getWindow(HWND hwnd, UINT relation) {
    Window* w = find(hwnd);
    if (!w || (relation != GW_HWNDNEXT && relation != GW_HWNDPREV)) return 0;
    // Top-level windows are each other's siblings, children their parent's.
    std::vector<HWND> siblings;
    for (HWND h : creationOrder()) {
        Window* o = find(h);
        if (o && (o->info.style & WS_CHILD) == (w->info.style & WS_CHILD) &&
            (!(w->info.style & WS_CHILD) || o->info.parent == w->info.parent))
            siblings.push_back(h);
    }
    // The window meets its own sibling test, so it is always found. With siblings 3, 5, 8 the next
    // after 5 is 8 and the one before is 3; past either end the answer is 0.
    auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    if (relation == GW_HWNDNEXT) return (at + 1 < siblings.end()) ? *(at + 1) : 0;
    return at == siblings.begin() ? 0 : *(at - 1);
}

LONG getWindowLong(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->info.style);
    // All four bytes must lie inside the extra space: with 8 bytes, index 4 is the last that works
    // and 5 gives 0.
    if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        const uint8_t* p = &w->extra[static_cast<size_t>(index)];
        // The lowest byte comes first, so 78 56 34 12 reads as 0x12345678. The top byte is widened
        // to unsigned before the shift to keep it out of the sign bit of an int.
        return static_cast<LONG>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    }
    return 0;
}

WORD getWindowWord(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index == GWW_HWNDPARENT) return w->info.parent;
    if (index == GWW_ID) return static_cast<WORD>(w->info.id);
    if (index == GWW_HINSTANCE) return w->instance;
    if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
        const uint8_t* p = &w->extra[static_cast<size_t>(index)];
        return static_cast<WORD>(p[0] | (p[1] << 8));
    }
    return 0;
}

// Returns the former value. It also returns 0 for an index it does not store, GWW_HINSTANCE among
// them, so 0 does not tell a refusal from an old value of 0.
WORD setWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    WORD old = getWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->info.id = static_cast<int16_t>(value);
    } else if (index == GWW_HWNDPARENT) {
        w->info.parent = value;
    } else if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
        w->extra[static_cast<size_t>(index)] = static_cast<uint8_t>(value & 0xFF);
        w->extra[static_cast<size_t>(index) + 1] = static_cast<uint8_t>(value >> 8);
    } else {
        return 0;
    }
    return old;
}

// The id is held signed: one set as 0xFFFF comes back as -1 here, but as 0xFFFF from
// getWindowWord().
int getDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->info.id : 0;
}

// ---- texts ----

void setWindowText(HWND hwnd, std::string_view text) {
    // A string_view need not end in '\0', while WM_SETTEXT carries a bare char pointer. The copy
    // supplies the terminator and lives until the message has been handled.
    std::string copy(text);
    sendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

int getWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The caller thus has a valid empty text even if the window is gone or its procedure writes
    // nothing.
    buffer[0] = '\0';
    // The size travels in a 16-bit wParam, where 0x10000 would arrive as 0.
    if (size > 0xFFFF) size = 0xFFFF;
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

std::string getWindowText(HWND hwnd) {
    int n = getWindowTextLength(hwnd);
    if (n <= 0) return {};
    // One byte more than the length, for the terminator. For "abc" the buffer has 4 bytes, and the
    // string is then cut to the count that WM_GETTEXT reports.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    int got = getWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

int getWindowTextLength(HWND hwnd) { return static_cast<int>(sendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// ---- rectangles ----
// A child's rectangle is in its parent's client coordinates and its client
// area starts at the rectangle's top-left corner; a top-level window's
// rectangle is on the screen. No non-client offsets: the control rectangle is
// the window rectangle.

bool getClientRect(HWND hwnd, RECT& rect) {
    Window* w = find(hwnd);
    if (!w) return false;
    rect = RECT{0, 0, static_cast<int16_t>(w->info.rect.right - w->info.rect.left),
                static_cast<int16_t>(w->info.rect.bottom - w->info.rect.top)};
    return true;
}

// Adds up the offsets of a child and its parents to get its top-left corner on the screen: a
// control at 10, 20 in a dialog at 100, 50 gives 110, 70. The sum ends with the first window that
// is no child, as an owner's position does not shift its pop-up.
static bool clientOrigin(HWND hwnd, int& x, int& y) {
    Window* w = find(hwnd);
    if (!w) return false;
    x = w->info.rect.left;
    y = w->info.rect.top;
    while (w->info.style & WS_CHILD) {
        w = find(w->info.parent);
        if (!w) break;
        x += w->info.rect.left;
        y += w->info.rect.top;
    }
    return true;
}

bool getWindowRect(HWND hwnd, RECT& rect) {
    int x = 0, y = 0;
    if (!clientOrigin(hwnd, x, y)) return false;
    Window* w = find(hwnd);
    rect = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y),
                static_cast<int16_t>(x + w->info.rect.right - w->info.rect.left),
                static_cast<int16_t>(y + w->info.rect.bottom - w->info.rect.top)};
    return true;
}

// The point is changed in place, and left as it was when the window does not exist.
bool screenToClient(HWND hwnd, POINT& pt) {
    int x = 0, y = 0;
    if (!clientOrigin(hwnd, x, y)) return false;
    pt.x = static_cast<int16_t>(pt.x - x);
    pt.y = static_cast<int16_t>(pt.y - y);
    return true;
}

bool clientToScreen(HWND hwnd, POINT& pt) {
    int x = 0, y = 0;
    if (!clientOrigin(hwnd, x, y)) return false;
    pt.x = static_cast<int16_t>(pt.x + x);
    pt.y = static_cast<int16_t>(pt.y + y);
    return true;
}

// The window to be placed after is ignored, and no flag about stacking is looked at. With
// SWP_NOSIZE, a window at 10, 10, 110, 60 sent to 20, 30 keeps its 100 by 50 and ends at 20, 30,
// 120, 80.
bool setWindowPos(HWND hwnd, HWND, int16_t x, int16_t y, int16_t cx, int16_t cy, UINT flags) {
    Window* w = find(hwnd);
    if (!w) return false;
    RECT& r = w->info.rect;
    int16_t oldW = static_cast<int16_t>(r.right - r.left), oldH = static_cast<int16_t>(r.bottom - r.top);
    if (flags & SWP_NOMOVE) x = r.left, y = r.top;
    if (flags & SWP_NOSIZE) cx = oldW, cy = oldH;
    RECT next{x, y, static_cast<int16_t>(x + cx), static_cast<int16_t>(y + cy)};
    // An unchanged rectangle counts as success but causes neither a driver call nor WM_SIZE, which
    // also ends the loop when a WM_SIZE handler sets the same place again.
    if (next.left == r.left && next.top == r.top && next.right == r.right && next.bottom == r.bottom) return true;
    r = next;
    notify(hwnd, Change::Geometry);
    if (cx != oldW || cy != oldH) sendMessage(hwnd, WM_SIZE, 0, MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy)));
    return true;
}

bool systemParametersInfo(UINT action, RECT& rect) {
    if (action != SPI_GETWORKAREA) return false;
    rect = driver().workArea();
    return true;
}

bool moveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, bool repaint) {
    if (!setWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER)) return false;
    // The repaint is asked for even when the rectangle did not change.
    if (repaint) invalidateRect(hwnd, nullptr, true);
    return true;
}

// ---- what drivers read ----

const WindowInfo* windowInfo(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? &w->info : nullptr;
}

// Returned as a copy, so a caller may create or destroy windows while going through it.
std::vector<HWND> allWindows() { return creationOrder(); }

// Direct children only, in creation order. Pop-ups owned by the window are left out, since their
// parent field names an owner.
std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> out;
    for (HWND h : creationOrder()) {
        Window* w = find(h);
        if (w && (w->info.style & WS_CHILD) && w->info.parent == parent) out.push_back(h);
    }
    return out;
}

}  // namespace win
