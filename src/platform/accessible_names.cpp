// What assistive technology is told of the layer's windows: each one's name,
// the label that names an edit or a list, and the box a control sits in.
//
// An edit or a drop-down list is named by the static text that precedes it
// in template order, as the original platform's screen readers named them,
// unless that text plainly labels another edit or list (it stands directly
// above it or beside it on its line) while this control has a label of its
// own placed so; then that label names it. When the dialog shows the same
// label text at several places, a context is put in front (the check box on
// the control's line, the title of the box it sits in, or the check box
// before it that switches its box). A control with no label at all takes the
// text of the check box above it that switches it on.
//
// A name holds no layout blanks: a run of blanks in a text reads as one. And
// no two controls a user reaches (buttons, boxes, edits, lists; not the
// texts that label them, nor the group boxes) share a name in a dialog:
// where names read alike, each is told apart by the first of these that
// does it: the title of the box it sits in, in front; the check box that
// switches that box, in front; then, after all but the first of them in
// template order, the kind of control it is ("list", "field"...); and at
// last its number among them.
#include "platform/layer_state.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace win {

using namespace layer;

namespace {

bool isLabelled(const WindowInfo& info) {
    return info.kind == WindowKind::Edit || info.kind == WindowKind::TextBox || info.kind == WindowKind::DropDownList ||
           info.kind == WindowKind::ProgressBar;
}

// A text as it reads: a run of blanks (a layout's) as one, none at its ends.
std::string readAs(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

std::string ownText(const WindowInfo& info) { return readAs(withoutMnemonics(info.text)); }

// The word for the kind of control, to tell apart controls named alike.
const char* kindWord(WindowKind kind) {
    switch (kind) {
    case WindowKind::PushButton:
        return "button";
    case WindowKind::CheckBox:
        return "check box";
    case WindowKind::RadioButton:
        return "option";
    case WindowKind::Edit:
    case WindowKind::TextBox:
        return "field";
    case WindowKind::DropDownList:
        return "list";
    case WindowKind::ProgressBar:
        return "bar";
    default:
        return "";
    }
}

// Whether a user reaches the control, and hears its name to tell it from
// the others: the controls of a kind with a word. Not a label, a group box,
// a picture; a window of a registered class names itself.
bool reached(const WindowInfo& info) { return *kindWord(info.kind) != '\0'; }

bool isChildControl(const WindowInfo* info) { return info && !info->isDialog && (info->style & WS_CHILD); }

// The controls of one parent, in template order, and the geometry rules by
// which a text labels a control (in pixels converted from dialog units).
class Siblings {
public:
    explicit Siblings(HWND parent) {
        driver().dialogBaseUnits(baseX_, baseY_);
        for (HWND h : childWindows(parent))
            if (const WindowInfo* info = windowInfo(h)) controls_.push_back(info);
    }

    const WindowInfo* find(HWND hwnd) const {
        for (const WindowInfo* c : controls_)
            if (c->hwnd == hwnd) return c;
        return nullptr;
    }

    const WindowInfo* labelOf(const WindowInfo& c) const {
        const WindowInfo* preceding = nullptr;
        for (const WindowInfo* o : controls_) {
            if (o->hwnd == c.hwnd) break;
            if (isLabelText(*o)) preceding = o;
        }
        if (preceding && !labelsAnotherOnly(*preceding, c)) return preceding;
        const WindowInfo* best = nullptr;
        int bestDistance = INT_MAX;
        for (const WindowInfo* o : controls_) {
            if (!isLabelText(*o)) continue;
            if (std::optional<int> d = labelDistance(*o, c); d && *d < bestDistance) {
                best = o;
                bestDistance = *d;
            }
        }
        return best;
    }

    // The label, unless a control before this one has it already.
    HWND firstLabelOf(const WindowInfo& c) const {
        const WindowInfo* label = labelOf(c);
        if (!label) return 0;
        for (const WindowInfo* o : controls_) {
            if (o->hwnd == c.hwnd) break;
            if (isLabelled(*o) && labelOf(*o) == label) return 0;
        }
        return label->hwnd;
    }

    std::string nameOfLabelled(const WindowInfo& c) const {
        if (const WindowInfo* label = labelOf(c)) {
            std::string name = ownText(*label);
            if (sharedText(*label)) {
                std::string context = contextOf(c);
                if (!context.empty()) name = context + ' ' + name;
            }
            return name;
        }
        if (const WindowInfo* box = switchAbove(c)) return ownText(*box);
        return {};
    }

    std::string titleOfBox(const WindowInfo& c) const {
        const WindowInfo* box = c.kind == WindowKind::GroupBox ? nullptr : boxOf(c);
        return box ? ownText(*box) : std::string();
    }

    // The control's name: its own text or its label's, then told apart from
    // the others' where they read alike.
    std::string nameOf(const WindowInfo& c) const {
        if (!reached(c)) return baseName(c);
        std::vector<std::string> names;
        for (const WindowInfo* o : controls_) names.push_back(reached(*o) ? baseName(*o) : std::string());
        tellApart(names);
        for (std::size_t i = 0; i < controls_.size(); ++i)
            if (controls_[i]->hwnd == c.hwnd) return names[i];
        return {};
    }

private:
    struct Area {
        int left, top, right, bottom;
    };

    std::string baseName(const WindowInfo& c) const {
        if (isLabelled(c)) return nameOfLabelled(c);
        if (reached(c) || c.kind == WindowKind::Text || c.kind == WindowKind::GroupBox) return ownText(c);
        return {};
    }

    // Which of the names (of the controls in order; empty for those not
    // reached) read as another's.
    static std::vector<bool> alike(const std::vector<std::string>& names) {
        std::vector<bool> same(names.size(), false);
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (!names[i].empty() && names[i] == names[j]) same[i] = same[j] = true;
        return same;
    }

    // The check box that switches the box the control sits in: the last one
    // before it in that box.
    const WindowInfo* switchOfBox(const WindowInfo& c) const {
        const WindowInfo* box = boxOf(c);
        if (!box) return nullptr;
        const WindowInfo* opener = nullptr;
        for (const WindowInfo* o : controls_) {
            if (o->hwnd == c.hwnd) break;
            if (o->kind == WindowKind::CheckBox && boxOf(*o) == box) opener = o;
        }
        return opener;
    }

    void tellApart(std::vector<std::string>& names) const {
        auto inFront = [](const std::string& context, const std::string& name) {
            return context.empty() || startsWithIgnoringCase(name, context + ' ') ? name : context + ' ' + name;
        };
        for (int step = 0; step < 4; ++step) {
            const std::vector<bool> same = alike(names);
            if (std::find(same.begin(), same.end(), true) == same.end()) return;
            std::vector<std::string> next = names;
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!same[i]) continue;
                const WindowInfo& c = *controls_[i];
                // The number of controls before it that read as it does.
                int before = 0;
                for (std::size_t j = 0; j < i; ++j) before += names[j] == names[i] ? 1 : 0;
                switch (step) {
                case 0:
                    next[i] = inFront(titleOfBox(c), names[i]);
                    break;
                case 1:
                    if (const WindowInfo* opener = switchOfBox(c)) next[i] = inFront(ownText(*opener), names[i]);
                    break;
                case 2:
                    if (before > 0) next[i] = names[i] + ' ' + kindWord(c.kind);
                    break;
                default:
                    if (before > 0) next[i] = names[i] + ' ' + std::to_string(before + 1);
                    break;
                }
            }
            names = std::move(next);
        }
    }


    static bool isLabelText(const WindowInfo& o) { return o.kind == WindowKind::Text && !o.text.empty(); }

    int dluX(int v) const { return mulDiv(v, baseX_, 4); }
    int dluY(int v) const { return mulDiv(v, baseY_, 8); }

    static Area shownRect(const WindowInfo& c) {
        const RECT& r = c.rect;
        return Area{r.left, r.top, r.right, r.bottom};
    }

    static bool overlapX(const Area& a, const Area& b) { return a.left < b.right && b.left < a.right; }
    static bool overlapY(const Area& a, const Area& b) { return a.top < b.bottom && b.top < a.bottom; }

    // How far the text stands from the control when it labels it: directly
    // above it, or beside it on its line (past the spin buttons); none otherwise.
    std::optional<int> labelDistance(const WindowInfo& text, const WindowInfo& c) const {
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

    bool labelsAnotherOnly(const WindowInfo& text, const WindowInfo& c) const {
        if (labelDistance(text, c)) return false;
        return std::any_of(controls_.begin(), controls_.end(), [&](const WindowInfo* o) {
            return isLabelled(*o) && o->hwnd != c.hwnd && labelDistance(text, *o);
        });
    }

    // Whether another text of the dialog reads the same, so that the label
    // alone does not tell which control it is.
    bool sharedText(const WindowInfo& label) const {
        std::string text = ownText(label);
        return std::any_of(controls_.begin(), controls_.end(), [&](const WindowInfo* o) {
            return o->kind == WindowKind::Text && o->hwnd != label.hwnd && ownText(*o) == text;
        });
    }

    // The innermost group box around the control's middle; null for the dialog itself.
    const WindowInfo* boxOf(const WindowInfo& c) const {
        Area b = shownRect(c);
        int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
        const WindowInfo* inner = nullptr;
        long innerArea = LONG_MAX;
        for (const WindowInfo* o : controls_) {
            if (o->kind != WindowKind::GroupBox) continue;
            const RECT& r = o->rect;
            long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && area < innerArea) {
                inner = o;
                innerArea = area;
            }
        }
        return inner;
    }

    std::string contextOf(const WindowInfo& c) const {
        Area b = shownRect(c);
        // The check box that opens the control's line ("Input" before a gamma value).
        const WindowInfo* lineStart = nullptr;
        for (const WindowInfo* o : controls_) {
            if (o->kind != WindowKind::CheckBox) continue;
            Area k = shownRect(*o);
            if (overlapY(k, b) && k.right <= b.left + 1 && b.left - k.right <= dluX(12) &&
                (!lineStart || k.right > shownRect(*lineStart).right))
                lineStart = o;
        }
        if (lineStart) return ownText(*lineStart);
        const WindowInfo* box = boxOf(c);
        if (box && !box->text.empty()) return ownText(*box);
        // The check box before it in its box, which switches what the box holds.
        const WindowInfo* opener = nullptr;
        for (const WindowInfo* o : controls_) {
            if (o->hwnd == c.hwnd) break;
            if (o->kind == WindowKind::CheckBox && boxOf(*o) == box) opener = o;
        }
        return opener ? ownText(*opener) : std::string();
    }

    // The check box nearest above a control that has no label, in its box.
    const WindowInfo* switchAbove(const WindowInfo& c) const {
        Area b = shownRect(c);
        const WindowInfo* box = boxOf(c);
        const WindowInfo* best = nullptr;
        int bestGap = INT_MAX;
        for (const WindowInfo* o : controls_) {
            if (o->kind != WindowKind::CheckBox || boxOf(*o) != box) continue;
            Area k = shownRect(*o);
            if (overlapX(k, b) && k.bottom <= b.top + 1 && b.top - k.bottom < bestGap) {
                best = o;
                bestGap = b.top - k.bottom;
            }
        }
        return best;
    }

    int baseX_ = 6, baseY_ = 13;
    std::vector<const WindowInfo*> controls_;
};

// What a window of a registered class says of itself.
AccessibleInfo ownAccessible(HWND hwnd) {
    AccessibleInfo info;
    if (!sendMessage(hwnd, LM_GETACCESSIBLE, 0, reinterpret_cast<LPARAM>(&info))) return AccessibleInfo{};
    return info;
}

}  // namespace

AccessibleRole accessibleRole(HWND hwnd) {
    const WindowInfo* info = windowInfo(hwnd);
    if (!info || info->kind != WindowKind::Custom) return AccessibleRole::None;
    return ownAccessible(hwnd).role;
}

std::string accessibleName(HWND hwnd) {
    const WindowInfo* info = windowInfo(hwnd);
    if (!info) return {};
    if (!isChildControl(info)) return info->text;
    switch (info->kind) {
    case WindowKind::Picture:
        return info->text;  // a file's name, '&', blanks and all
    case WindowKind::Custom:
        return ownAccessible(hwnd).name;
    case WindowKind::Icon:
    case WindowKind::Frame:
    case WindowKind::Dialog:
        return {};
    default:
        break;
    }
    Siblings siblings(info->parent);
    const WindowInfo* c = siblings.find(hwnd);
    return c ? siblings.nameOf(*c) : std::string();
}

HWND accessibleLabel(HWND hwnd) {
    const WindowInfo* info = windowInfo(hwnd);
    if (!isChildControl(info) || !isLabelled(*info)) return 0;
    Siblings siblings(info->parent);
    const WindowInfo* c = siblings.find(hwnd);
    return c ? siblings.firstLabelOf(*c) : 0;
}

std::string accessibleDescription(HWND hwnd) {
    const WindowInfo* info = windowInfo(hwnd);
    if (!isChildControl(info)) return {};
    Siblings siblings(info->parent);
    const WindowInfo* c = siblings.find(hwnd);
    if (!c) return {};
    std::string title = siblings.titleOfBox(*c);
    std::string name = accessibleName(hwnd);
    bool said = equalIgnoringCase(name, title) || startsWithIgnoringCase(name, title + ' ');
    return said ? std::string() : title;
}

}  // namespace win
