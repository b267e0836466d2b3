// The keys, focus moves and close requests that go to the layer. Every
// navigation key (Tab, Enter, Esc, F1, the arrows, Space) goes to the layer
// before any widget sees it; the widget gets it only when the layer answers
// that the widget carries it out (an edit's caret, a character). Typing goes
// to the widgets themselves.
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

std::optional<LayerKey> layerKeyOf(const QKeyEvent& event) {
    Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    bool shift = mods.testFlag(Qt::ShiftModifier);
    bool plain = (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (event.key() == Qt::Key_F1) return LayerKey{win::VK_F1, shift};
    if (!plain) return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Tab:
        return LayerKey{win::VK_TAB, shift};
    case Qt::Key_Backtab:
        return LayerKey{win::VK_TAB, true};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return LayerKey{win::VK_RETURN, shift};
    case Qt::Key_Escape:
        return LayerKey{win::VK_ESCAPE, shift};
    case Qt::Key_Left:
        return LayerKey{win::VK_LEFT, shift};
    case Qt::Key_Right:
        return LayerKey{win::VK_RIGHT, shift};
    case Qt::Key_Up:
        return LayerKey{win::VK_UP, shift};
    case Qt::Key_Down:
        return LayerKey{win::VK_DOWN, shift};
    case Qt::Key_Space:
        return LayerKey{win::VK_SPACE, shift};
    default:
        return std::nullopt;
    }
}

}  // namespace

bool QtDriver::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPressed(widget, static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
        focusArrived(widget, static_cast<QFocusEvent*>(event));
        return false;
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
