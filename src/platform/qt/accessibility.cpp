#include "platform/qt/accessibility.h"

#include "base/ascii.h"
#include "platform/driver.h"
#include "platform/qt/widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

namespace qtdrv {

namespace {

using win::HWND;
using win::WindowInfo;

enum class Part { Labelled, Text, Box, Check, Radio, Push, Spin, Other };

struct Control {
    HWND hwnd;
    const WindowInfo* info;
    Part part;
};

bool isSpinButton(const WindowInfo& info) { return base::equalIgnoringCase(info.className, "SpinBtn"); }

Part partOf(const WindowInfo& info) {
    if (base::equalIgnoringCase(info.className, "EDIT") || base::equalIgnoringCase(info.className, "COMBOBOX")) return Part::Labelled;
    if (base::equalIgnoringCase(info.className, "STATIC"))
        return (info.style & win::SS_TYPEMASK) == win::SS_ICON ? Part::Other : Part::Text;
    if (isSpinButton(info)) return Part::Spin;
    if (!base::equalIgnoringCase(info.className, "BUTTON")) return Part::Other;
    switch (info.style & win::BS_TYPEMASK) {
    case win::BS_GROUPBOX:
        return Part::Box;
    case win::BS_CHECKBOX:
    case win::BS_AUTOCHECKBOX:
        return Part::Check;
    case win::BS_RADIOBUTTON:
    case win::BS_AUTORADIOBUTTON:
        return Part::Radio;
    default:
        return Part::Push;
    }
}

QString ownText(const WindowInfo& info) { return withoutMnemonics(QString::fromStdString(info.text)); }

// The controls of one parent, in template order, and the geometry rules by
// which a text labels a control (in pixels converted from dialog units).
class Siblings {
public:
    Siblings(HWND parent, int baseX, int baseY) : baseX_(std::max(1, baseX)), baseY_(std::max(1, baseY)) {
        for (HWND h : win::childWindows(parent))
            if (const WindowInfo* info = win::windowInfo(h)) controls_.push_back(Control{h, info, partOf(*info)});
    }

    const Control* find(HWND hwnd) const {
        for (const Control& c : controls_)
            if (c.hwnd == hwnd) return &c;
        return nullptr;
    }

    HWND labelHwndOf(const Control& c) const {
        const Control* label = labelOf(c);
        return label ? label->hwnd : 0;
    }

    QString nameOfLabelled(const Control& c) const {
        if (const Control* label = labelOf(c)) {
            QString name = ownText(*label->info);
            if (sharedText(*label)) {
                QString context = contextOf(c);
                if (!context.isEmpty()) name = context + u' ' + name;
            }
            return name;
        }
        if (const Control* box = switchAbove(c)) return ownText(*box->info);
        return {};
    }

    QString titleOfBox(const Control& c) const {
        const Control* box = c.part == Part::Box ? nullptr : boxOf(c);
        return box ? ownText(*box->info) : QString();
    }

    QString nameOfSpinButton(const Control& c) const {
        // An up button stands just before the edit it serves, a down button just after it.
        bool up = !c.info->text.empty() && c.info->text[0] == 'u';
        const Control* edit = up ? next(c) : previous(c);
        QString served = edit && edit->part == Part::Labelled ? nameOfLabelled(*edit) : QString();
        if (served.isEmpty()) return up ? QStringLiteral("Up") : QStringLiteral("Down");
        return served + (up ? QStringLiteral(" up") : QStringLiteral(" down"));
    }

private:
    struct Area {
        int left, top, right, bottom;
    };

    int dluX(int v) const { return v * baseX_ / 4; }
    int dluY(int v) const { return v * baseY_ / 8; }

    // A drop-down list's rectangle counts its dropped-down part; what is seen
    // of it is one line.
    Area shownRect(const Control& c) const {
        const win::RECT& r = c.info->rect;
        Area b{r.left, r.top, r.right, r.bottom};
        if (base::equalIgnoringCase(c.info->className, "COMBOBOX")) b.bottom = std::min(b.bottom, b.top + dluY(12));
        return b;
    }

    static bool overlapX(const Area& a, const Area& b) { return a.left < b.right && b.left < a.right; }
    static bool overlapY(const Area& a, const Area& b) { return a.top < b.bottom && b.top < a.bottom; }

    // How far the text stands from the control when it labels it: directly
    // above it, or beside it on its line (past the spin buttons); none otherwise.
    std::optional<int> labelDistance(const Control& text, const Control& c) const {
        Area t = shownRect(text), b = shownRect(c);
        if (overlapX(t, b) && t.top < b.top) {
            int gap = b.top - t.bottom;
            if (gap >= -dluY(1) && gap <= dluY(4)) return std::max(0, gap);
        }
        if (overlapY(t, b) && t.left >= b.right - 1) {
            int gap = t.left - b.right;
            if (gap <= dluX(12)) return std::max(0, gap);
        }
        return std::nullopt;
    }

    bool labelsAnotherOnly(const Control& text, const Control& c) const {
        if (labelDistance(text, c)) return false;
        return std::any_of(controls_.begin(), controls_.end(), [&](const Control& o) {
            return o.part == Part::Labelled && o.hwnd != c.hwnd && labelDistance(text, o);
        });
    }

    const Control* labelOf(const Control& c) const {
        const Control* preceding = nullptr;
        for (const Control& o : controls_) {
            if (o.hwnd == c.hwnd) break;
            if (o.part == Part::Text && !o.info->text.empty()) preceding = &o;
        }
        if (preceding && !labelsAnotherOnly(*preceding, c)) return preceding;
        const Control* best = nullptr;
        int bestDistance = INT_MAX;
        for (const Control& o : controls_) {
            if (o.part != Part::Text || o.info->text.empty()) continue;
            if (std::optional<int> d = labelDistance(o, c); d && *d < bestDistance) {
                best = &o;
                bestDistance = *d;
            }
        }
        return best;
    }

    // Whether another text of the dialog reads the same, so that the label
    // alone does not tell which control it is.
    bool sharedText(const Control& label) const {
        QString text = ownText(*label.info);
        return std::any_of(controls_.begin(), controls_.end(), [&](const Control& o) {
            return o.part == Part::Text && o.hwnd != label.hwnd && ownText(*o.info) == text;
        });
    }

    // The innermost group box around the control's middle; null for the dialog itself.
    const Control* boxOf(const Control& c) const {
        Area b = shownRect(c);
        int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
        const Control* inner = nullptr;
        long innerArea = LONG_MAX;
        for (const Control& o : controls_) {
            if (o.part != Part::Box) continue;
            const win::RECT& r = o.info->rect;
            long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && area < innerArea) {
                inner = &o;
                innerArea = area;
            }
        }
        return inner;
    }

    QString contextOf(const Control& c) const {
        Area b = shownRect(c);
        // The check box that opens the control's line ("Input" before a gamma value).
        const Control* lineStart = nullptr;
        for (const Control& o : controls_) {
            if (o.part != Part::Check) continue;
            Area k = shownRect(o);
            if (overlapY(k, b) && k.right <= b.left + 1 && b.left - k.right <= dluX(12) &&
                (!lineStart || k.right > shownRect(*lineStart).right))
                lineStart = &o;
        }
        if (lineStart) return ownText(*lineStart->info);
        const Control* box = boxOf(c);
        if (box && !box->info->text.empty()) return ownText(*box->info);
        // The check box before it in its box, which switches what the box holds.
        const Control* opener = nullptr;
        for (const Control& o : controls_) {
            if (o.hwnd == c.hwnd) break;
            if (o.part == Part::Check && boxOf(o) == box) opener = &o;
        }
        return opener ? ownText(*opener->info) : QString();
    }

    // The check box nearest above a control that has no label, in its box.
    const Control* switchAbove(const Control& c) const {
        Area b = shownRect(c);
        const Control* box = boxOf(c);
        const Control* best = nullptr;
        int bestGap = INT_MAX;
        for (const Control& o : controls_) {
            if (o.part != Part::Check || boxOf(o) != box) continue;
            Area k = shownRect(o);
            if (overlapX(k, b) && k.bottom <= b.top + 1 && b.top - k.bottom < bestGap) {
                best = &o;
                bestGap = b.top - k.bottom;
            }
        }
        return best;
    }

    const Control* next(const Control& c) const {
        for (size_t i = 0; i + 1 < controls_.size(); ++i)
            if (controls_[i].hwnd == c.hwnd) return &controls_[i + 1];
        return nullptr;
    }
    const Control* previous(const Control& c) const {
        for (size_t i = 1; i < controls_.size(); ++i)
            if (controls_[i].hwnd == c.hwnd) return &controls_[i - 1];
        return nullptr;
    }

    int baseX_, baseY_;
    std::vector<Control> controls_;
};

// ---- roles ----

// A spin button: a button whose press steps its edit once, as a click does.
class SpinButtonAccessible : public QAccessibleWidget {
public:
    SpinButtonAccessible(QWidget* widget, HWND hwnd) : QAccessibleWidget(widget, QAccessible::Button), hwnd_(hwnd) {}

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
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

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
        const WindowInfo* info = win::windowInfo(painted->hwnd());
        if (info && isSpinButton(*info)) return new SpinButtonAccessible(widget, painted->hwnd());
        return nullptr;
    }
    if (widget->metaObject() == &QWidget::staticMetaObject && widget->windowType() == Qt::Dialog)
        return new DialogAccessible(widget);
    return nullptr;
}

}  // namespace

QString accessibleNameOf(HWND hwnd, int baseUnitX, int baseUnitY) {
    const WindowInfo* info = win::windowInfo(hwnd);
    if (!info) return {};
    if (info->isDialog || !(info->style & win::WS_CHILD)) return QString::fromStdString(info->text);
    Siblings siblings(info->parent, baseUnitX, baseUnitY);
    const Control* c = siblings.find(hwnd);
    if (!c) return {};
    switch (c->part) {
    case Part::Labelled:
        return siblings.nameOfLabelled(*c);
    case Part::Spin:
        return siblings.nameOfSpinButton(*c);
    case Part::Text:
    case Part::Box:
    case Part::Check:
    case Part::Radio:
    case Part::Push:
        return ownText(*info);
    case Part::Other:
        break;
    }
    return {};
}

HWND accessibleLabelOf(HWND hwnd, int baseUnitX, int baseUnitY) {
    const WindowInfo* info = win::windowInfo(hwnd);
    if (!info || info->isDialog || !(info->style & win::WS_CHILD)) return 0;
    Siblings siblings(info->parent, baseUnitX, baseUnitY);
    const Control* c = siblings.find(hwnd);
    return c && c->part == Part::Labelled ? siblings.labelHwndOf(*c) : 0;
}

QString accessibleDescriptionOf(HWND hwnd, int baseUnitX, int baseUnitY) {
    const WindowInfo* info = win::windowInfo(hwnd);
    if (!info || info->isDialog || !(info->style & win::WS_CHILD)) return {};
    Siblings siblings(info->parent, baseUnitX, baseUnitY);
    const Control* c = siblings.find(hwnd);
    if (!c) return {};
    QString title = siblings.titleOfBox(*c);
    QString name = accessibleNameOf(hwnd, baseUnitX, baseUnitY);
    bool said = name.compare(title, Qt::CaseInsensitive) == 0 || name.startsWith(title + u' ', Qt::CaseInsensitive);
    return said ? QString() : title;
}

void installAccessibleRoles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(layerRoles);
}

}  // namespace qtdrv
