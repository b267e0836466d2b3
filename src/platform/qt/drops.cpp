// Files dragged over our windows from a file manager: the layer decides who
// takes them, so the pointer tells at every move, and Qt's own drop of text
// into an edit never happens. Only a copy (or a link) is ever offered back,
// so that a file manager never deletes what it dragged here.
#include "platform/qt/qt_driver.h"

#include "platform/driver.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Copy when the source offers it, else link; nothing else is taken.
std::optional<Qt::DropAction> actionFor(const QDropEvent& event) {
    if (event.possibleActions() & Qt::CopyAction) return Qt::CopyAction;
    if (event.possibleActions() & Qt::LinkAction) return Qt::LinkAction;
    return std::nullopt;
}

std::string uriListOf(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list"))) return {};
    return data->data(QStringLiteral("text/uri-list")).toStdString();
}

}  // namespace

bool QtDriver::dragged(QWidget* receiver, QEvent* event) {
    win::HWND receiverWindow = windowOf(receiver);
    if (!receiverWindow) return false;
    auto* drag = static_cast<QDropEvent*>(event);
    // The layer's window right under the pointer, which may be a child that
    // takes no drops of Qt's (a button, a label).
    QWidget* at = receiver->childAt(drag->position().toPoint());
    win::HWND under = at ? windowOf(at) : 0;
    if (!under) under = receiverWindow;
    const std::string list = uriListOf(*drag);
    const std::optional<Qt::DropAction> action = actionFor(*drag);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (action && !list.empty() && win::dropTarget(under, list)) {
            move->setDropAction(*action);
            move->accept();
        } else {
            move->ignore();  // the pointer shows that it is not taken here
        }
        return true;
    }
    case QEvent::Drop:
        if (action && !list.empty() && win::inputDrop(under, list)) {
            drag->setDropAction(*action);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    default:
        return false;
    }
}
