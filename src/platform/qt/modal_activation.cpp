#include "platform/qt/modal_activation.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qtdrv {

namespace {

// Whether the modal window holds `window`: the two have an owner in common
// (each counts as its own), as Qt's window modality has it. The help viewer
// has no owner and is held by none.
bool holds(QWindow* modal, QWindow* window) {
    for (QWindow* w = window; w; w = w->transientParent())
        for (QWindow* m = modal; m; m = m->transientParent())
            if (m == w) return true;
    return false;
}

}  // namespace

ModalActivation::ModalActivation(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { checkSoon(false); });
}

bool ModalActivation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A modal window opens, or closes and hands the keyboard back to the one below.
        if (widget && widget->isWindow() && widget->windowModality() != Qt::NonModal) checkSoon(true);
    }
    return false;
}

void ModalActivation::checkSoon(bool modalChanged) {
    modalChanged_ = modalChanged_ || modalChanged;
    if (checkPending_) return;
    checkPending_ = true;
    // Once the window system has been told of the change that led here.
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        const bool changed = modalChanged_;
        modalChanged_ = false;
        check(changed);
    });
}

void ModalActivation::check(bool modalChanged) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible() || modal->visibility() == QWindow::Minimized) return;
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus == modal) return;
    // The keyboard is with another program: taken back only by a window of
    // ours that just opened or closed, never by a change of focus alone.
    if (!focus && !modalChanged) return;
    if (focus && !holds(modal, focus)) return;
    modal->requestActivate();
}

}  // namespace qtdrv
