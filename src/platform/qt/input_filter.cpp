// The keys, focus moves and close requests that go to the layer. Every key
// the layer takes (win::takesKey: the navigation keys, the letters and
// digits) and every key pressed with Alt goes to the layer before any widget
// sees it; the widget gets it only when the layer answers that the widget
// carries it out (an edit's caret, a character typed, a list dropped down).
// Other characters go to the widgets themselves. Qt's own shortcuts never
// take an Alt key of our windows: the mnemonics are the layer's.
#include "platform/qt/qt_driver.h"

#include "platform/qt/widgets.h"
#include "platform/win_api.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>

#include <optional>

namespace {

struct LayerKey {
    win::WPARAM vk;
    bool shift;
};

// The virtual key of a Qt key the layer has a name for; 0 for any other.
// Whether the layer takes it is the layer's to say.
win::WPARAM virtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<win::WPARAM>(key);  // the same codes
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<win::WPARAM>(win::VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return win::VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return win::VK_RETURN;
    case Qt::Key_Escape:
        return win::VK_ESCAPE;
    case Qt::Key_Left:
        return win::VK_LEFT;
    case Qt::Key_Right:
        return win::VK_RIGHT;
    case Qt::Key_Up:
        return win::VK_UP;
    case Qt::Key_Down:
        return win::VK_DOWN;
    case Qt::Key_Space:
        return win::VK_SPACE;
    default:
        return 0;
    }
}

std::optional<LayerKey> layerKeyOf(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    bool shift = mods.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    bool plain = (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (event.key() == Qt::Key_F1) return LayerKey{win::VK_F1, shift};
    // A letter or digit among them: the layer says whether the widget types
    // it or it is a mnemonic (where the focused control types no text).
    win::WPARAM vk = plain ? virtualKeyOf(event.key()) : 0;
    if (vk == 0 || !win::takesKey(vk)) return std::nullopt;
    return LayerKey{vk, shift};
}

// Alt held, Ctrl and Meta not (Ctrl with Alt stands for AltGr on some keyboards).
bool withAlt(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers();
    return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::MetaModifier);
}

bool isModifierKey(int key) {
    return key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The virtual key of a key pressed with Alt; 0 for one the layer does not
// take (it is still no text).
win::WPARAM sysKeyOf(int key) {
    const win::WPARAM vk = virtualKeyOf(key);
    return vk != 0 && win::takesSysKey(vk) ? vk : 0;
}

}  // namespace

bool QtDriver::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Delivered as a key press instead, which goes to the layer.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!withAlt(*key) || isModifierKey(key->key()) || !windowOf(widget)) return false;
        event->accept();
        return true;
    }
    case QEvent::KeyPress:
        return keyPressed(widget, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        focusArrived(widget, static_cast<QFocusEvent*>(event));
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return dragged(widget, event);
    case QEvent::Close: {
        if (!widget->isWindow()) return false;
        win::HWND hwnd = windowOf(widget);
        if (!hwnd) return false;
        // The layer decides whether the window closes (WM_CLOSE).
        event->ignore();
        if (!applying_) win::inputClose(hwnd);
        return true;
    }
    case QEvent::WindowActivate:
        // Back in one of our windows (say, after a dialog above it closed):
        // the focus is where the layer has it.
        if (widget->isWindow() && windowOf(widget)) {
            win::HWND focus = win::getFocus();
            QWidget* target = nullptr;
            auto it = windows_.find(focus);
            if (it != windows_.end()) target = it->second.client;
            if (target && target->window() == widget && !target->hasFocus()) focusFromLayer();
            // The user went to another of the program's windows (from one
            // console to another, or back to a dialog): the focus follows.
            if (!applying_ && (!target || target->window() != widget)) win::inputFocus(windowOf(widget));
        }
        return false;
    case QEvent::Resize: {
        // The user resized a frame that may be resized: the layer places its
        // controls anew.
        if (applying_ || !widget->isWindow()) return false;
        win::HWND hwnd = windowOf(widget);
        const win::WindowInfo* info = win::windowInfo(hwnd);
        if (!info || !(info->style & win::WS_THICKFRAME) || info->kind != Kind::Dialog) return false;
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        win::RECT client{};
        win::getClientRect(hwnd, client);
        if (size.width() != client.right || size.height() != client.bottom)
            win::inputSize(hwnd, static_cast<int16_t>(std::min(size.width(), 0x7FFF)),
                           static_cast<int16_t>(std::min(size.height(), 0x7FFF)));
        return false;
    }
    default:
        return false;
    }
}

bool QtDriver::keyPressed(QWidget* receiver, QKeyEvent* event) {
    if (withAlt(*event) && !isModifierKey(event->key())) {
        win::HWND hwnd = windowOf(receiver);
        if (!hwnd) {
            // A window of the driver's own (a message box, a file dialog, the
            // help viewer) closes on Alt+F4 too where no window manager does
            // it; an open list's or a menu's keys are their own.
            QWidget* top = receiver->window();
            if (event->key() != Qt::Key_F4 || top->windowType() == Qt::Popup) return false;
            top->close();
            return true;
        }
        win::WPARAM vk = sysKeyOf(event->key());
        if (vk == 0) return true;
        bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
        return !win::inputSysKey(hwnd, vk, shift, event->isAutoRepeat());
    }
    std::optional<LayerKey> key = layerKeyOf(*event);
    if (!key) return false;
    win::HWND hwnd = windowOf(receiver);
    if (!hwnd) {
        // F1 in the open list of one of our drop-down lists still belongs to
        // the list (its popup is a window of its own).
        QWidget* popup = receiver->window();
        if (key->vk != win::VK_F1 || popup->windowType() != Qt::Popup || !popup->parentWidget()) return false;
        hwnd = windowOf(popup->parentWidget());
        auto it = windows_.find(hwnd);
        if (!hwnd || it == windows_.end() || it->second.kind != Kind::DropDownList) return false;
        win::inputKey(hwnd, key->vk, key->shift, event->isAutoRepeat());
        return true;
    }
    const Window& w = windows_.at(hwnd);
    // Only keys of the window itself: the main window's menu bar navigates on its own.
    if (!w.client || (receiver != w.client && !w.client->isAncestorOf(receiver))) return false;
    return !win::inputKey(hwnd, key->vk, key->shift, event->isAutoRepeat());
}

void QtDriver::focusArrived(QWidget* receiver, QFocusEvent* event) {
    if (applying_) return;
    // Only the user's own moves: a click or a mnemonic. Qt's other moves
    // (window activation, a hidden widget handing on its focus) follow the
    // layer instead; Tab never reaches Qt.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ShortcutFocusReason) return;
    win::HWND hwnd = windowOf(receiver);
    if (!hwnd || win::getFocus() == hwnd) return;
    win::inputFocus(hwnd);
}
