#include "platform/qt/accessibility.h"

#include "platform/driver.h"
#include "platform/qt/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace qtdrv {

namespace {

using win::HWND;
using win::WindowInfo;

// ---- roles ----

// A window of a registered class that says it is a push button (the spin
// button does): a button whose press is a click in its middle.
class PaintedButtonAccessible : public QAccessibleWidget {
public:
    PaintedButtonAccessible(QWidget* widget, HWND hwnd) : QAccessibleWidget(widget, QAccessible::Button), hwnd_(hwnd) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction() || !win::windowInfo(hwnd_)) return;
        auto x = static_cast<int16_t>(widget()->width() / 2), y = static_cast<int16_t>(widget()->height() / 2);
        win::inputMouse(hwnd_, win::WM_LBUTTONDOWN, x, y);
        win::inputMouse(hwnd_, win::WM_LBUTTONUP, x, y);
    }

private:
    HWND hwnd_;
};

// A dialog: its controls in template order, the order the original's screen
// readers went by (the group boxes, stacked behind the controls they
// surround, come first among the widgets).
// A dialog that may be resized (the console) is a frame of its own, as a
// window that stays beside the others.
class DialogAccessible : public QAccessibleWidget {
public:
    DialogAccessible(QWidget* dialog, QAccessible::Role role) : QAccessibleWidget(dialog, role) {}

    int childCount() const override { return static_cast<int>(controls().size()); }
    QAccessibleInterface* child(int index) const override {
        std::vector<QWidget*> all = controls();
        if (index < 0 || static_cast<size_t>(index) >= all.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        std::vector<QWidget*> all = controls();
        auto at = std::find(all.begin(), all.end(), child->object());
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }

private:
    static HWND hwndOf(const QObject* o) {
        QVariant v = o->property(kHwndProperty);
        return v.isValid() ? static_cast<HWND>(v.toInt()) : 0;
    }

    // The child widgets Qt would list, in the layer's order; any other after them.
    std::vector<QWidget*> controls() const {
        std::vector<HWND> order = win::childWindows(hwndOf(widget()));
        auto rank = [&](QWidget* w) {
            auto at = std::find(order.begin(), order.end(), hwndOf(w));
            return at == order.end() || !hwndOf(w) ? order.size() : static_cast<size_t>(at - order.begin());
        };
        std::vector<QWidget*> all;
        for (QObject* o : widget()->children())
            if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow()) all.push_back(static_cast<QWidget*>(o));
        std::stable_sort(all.begin(), all.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
        return all;
    }
};

// A radio button: checkable, and pressing it chooses it as a click does.
class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<QAbstractButton*>(widget())->isChecked();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* layerRoles(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* radio = dynamic_cast<LayerRadioButton*>(widget)) return new RadioButtonAccessible(radio);
    // Otherwise only the driver's plain widgets; Qt's own classes keep Qt's interfaces.
    if (className != QLatin1String("QWidget")) return nullptr;
    if (auto* painted = dynamic_cast<PaintedWindow*>(widget)) {
        // Its class says what it is.
        if (win::accessibleRole(painted->hwnd()) == win::AccessibleRole::PushButton)
            return new PaintedButtonAccessible(widget, painted->hwnd());
        return nullptr;
    }
    if (widget->metaObject() != &QWidget::staticMetaObject) return nullptr;
    if (widget->windowType() == Qt::Dialog) return new DialogAccessible(widget, QAccessible::Dialog);
    if (widget->windowType() == Qt::Window) return new DialogAccessible(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(layerRoles);
}

}  // namespace qtdrv
