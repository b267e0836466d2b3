// The program from the keyboard alone, on the Qt driver: the menu by its
// mnemonics, every dialog's Tab and Shift+Tab order over its tab stops (the
// template's order of the controls that are visible and enabled just then),
// the arrows within a radio group, Space on check boxes, a drop-down list
// opened and picked from, Enter and Esc.
#include "program_road.h"
#include "resources/control_ids.h"
#include "support/program_resources.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace ids;

using namespace win;
using qttest::DriverTest;

namespace {

// A keyboard session as a list of actions, one user input each, run one per
// turn of the program's loop so that the layer has taken each key before the
// next action looks. An action may add actions that run right after it.
class Road {
public:
    explicit Road(qttest::QtSession& session) : session_(session) {}
    Road& then(std::function<void()> action) {
        actions_.push_back(std::move(action));
        return *this;
    }
    void next(std::function<void()> action) { added_.push_back(std::move(action)); }
    void start() {
        session_.step([this] { pump(); });
    }
    bool done() const { return actions_.empty(); }

private:
    void pump() {
        if (actions_.empty()) return;
        auto action = std::move(actions_.front());
        actions_.pop_front();
        action();
        actions_.insert(actions_.begin(), added_.begin(), added_.end());
        added_.clear();
        if (!actions_.empty()) session_.step([this] { pump(); });
    }

    qttest::QtSession& session_;
    std::deque<std::function<void()>> actions_;
    std::vector<std::function<void()>> added_;
};

// Presses a key where the keyboard focus is, as the keyboard does.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(target, key, mods);
}

// The controls Tab visits in the open dialog, in order: the template's tab
// stops that the layer holds visible and enabled now.
std::vector<HWND> tabStops(HWND dialog, const char* templateName) {
    const win::DialogTemplate* tpl = test::programDialog(templateName);
    std::vector<HWND> children = childWindows(dialog);
    std::vector<HWND> stops;
    if (!tpl || tpl->controls.size() != children.size()) {
        ADD_FAILURE() << templateName << ": the dialog is not its template";
        return stops;
    }
    auto usable = [&](size_t i) { return isWindowVisible(children[i]) && isWindowEnabled(children[i]); };
    auto isRadio = [&](size_t i) {
        return std::string(tpl->controls[i].className) == "BUTTON" &&
               (tpl->controls[i].style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    };
    // A dialog group of radio buttons without any tab stop is entered at its
    // chosen button (its first while none is chosen), so the keyboard reaches it.
    std::vector<bool> stop(children.size());
    for (size_t start = 0; start < children.size();) {
        size_t end = start + 1;
        while (end < children.size() && !(tpl->controls[end].style & WS_GROUP)) ++end;
        bool hasTabStop = false;
        size_t first = end, chosen = end;
        for (size_t i = start; i < end; ++i) {
            hasTabStop = hasTabStop || (tpl->controls[i].style & WS_TABSTOP);
            if (!isRadio(i) || !usable(i)) continue;
            if (first == end) first = i;
            if (chosen == end && isDlgButtonChecked(dialog, tpl->controls[i].id)) chosen = i;
        }
        if (!hasTabStop && first != end) stop[chosen != end ? chosen : first] = true;
        start = end;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (((tpl->controls[i].style & WS_TABSTOP) || stop[i]) && usable(i)) stops.push_back(children[i]);
    return stops;
}

std::string idOf(HWND hwnd) { return hwnd ? std::to_string(getDlgCtrlID(hwnd)) : "none"; }

class KeyboardTest : public DriverTest {
protected:
    HWND dialog() const { return session.activeDialog(); }
    HWND control(int id) const { return session.control(id); }

    // The layer's focus is on the control, and so is Qt's.
    void expectFocus(HWND expected, const std::string& where) {
        EXPECT_EQ(getFocus(), expected) << where << ": focus on " << idOf(getFocus()) << ", not " << idOf(expected);
        QWidget* shown = session.widget(expected);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(shown && focused && (focused == shown || shown->isAncestorOf(focused)))
            << where << ": Qt's focus is elsewhere than " << idOf(expected);
    }

    // Tab (or Shift+Tab) once round the dialog, each step checked against
    // the tab stops of the moment.
    void walk(const char* templateName, bool backwards) {
        road.then([=, this] {
            std::vector<HWND> stops = tabStops(dialog(), templateName);
            auto n = static_cast<int>(stops.size());
            int at = -1;
            for (int i = 0; i < n; ++i)
                if (stops[i] == getFocus()) at = i;
            ASSERT_GE(at, 0) << templateName << ": the focus " << idOf(getFocus()) << " is on no tab stop";
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            for (int step = 1; step <= n; ++step) {
                HWND expected = stops[((at + (backwards ? -step : step)) % n + n) % n];
                std::string where = std::string(templateName) + (backwards ? " Shift+Tab " : " Tab ") +
                                    std::to_string(step) + " of " + std::to_string(n);
                road.next([=, this] {
                    expectFocus(expected, where);
                    if (step < n)
                        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                              backwards ? Qt::ShiftModifier : Qt::NoModifier);
                });
            }
        });
    }
    void walkBothWays(const char* templateName) {
        walk(templateName, false);
        walk(templateName, true);
    }

    // Tabs on until the control has the focus (at most once round).
    void tabTo(int id) {
        road.then([=, this] { tabOn(id, static_cast<int>(childWindows(dialog()).size())); });
    }
    void tabOn(int id, int left) {
        if (getFocus() == control(id)) return;
        ASSERT_GT(left, 0) << "Tab never reaches " << id;
        press(Qt::Key_Tab);
        road.next([=, this] { tabOn(id, left - 1); });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        road.then([=] { press(k, mods); });
    }
    void expectDialog(const char* templateName) {
        road.then([=, this] {
            const win::DialogTemplate* tpl = test::programDialog(templateName);
            ASSERT_NE(dialog(), 0) << templateName << " is not open";
            EXPECT_EQ(getWindowText(dialog()), tpl->caption) << templateName;
        });
    }
    // Ticks (or unticks) every check box of the dialog with Space, one after
    // the other, each reached by Tab (ticking one may enable more).
    void tickEveryBox(const char* templateName, bool on) {
        road.then([=, this] { tickNext(templateName, on); });
    }
    void tickNext(const char* templateName, bool on) {
        for (HWND stop : tabStops(dialog(), templateName)) {
            if (!isButtonCheckBox(stop) || (isDlgButtonChecked(dialog(), getDlgCtrlID(stop)) != 0) == on) continue;
            int id = getDlgCtrlID(stop);
            road.next([=, this] { tabOn(id, static_cast<int>(childWindows(dialog()).size())); });
            road.next([=] { press(Qt::Key_Space); });
            road.next([=, this] {
                EXPECT_EQ(isDlgButtonChecked(dialog(), id), on ? BST_CHECKED : BST_UNCHECKED) << "Space on " << id;
                tickNext(templateName, on);
            });
            return;
        }
    }
    static bool isButtonCheckBox(HWND hwnd) {
        const WindowInfo* info = windowInfo(hwnd);
        return info && getClassName(hwnd) == "BUTTON" && (info->style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
    }
    // Leaves an option dialog by its OK, with Enter on it.
    void okByKeyboard() {
        tabTo(IDOK);
        key(Qt::Key_Return);
    }
    void run() {
        road.start();
        EXPECT_EQ(qttest::runProgramOnQt(), 0);
        EXPECT_TRUE(road.done());
        EXPECT_TRUE(session.scriptDone());
    }

    Road road{session};
};

}  // namespace

TEST_F(KeyboardTest, EveryDialogsTabOrderIsItsTemplatesOverTheEnabledTabStops) {
    struct Option {
        int button;
        const char* templateName;
    };
    const Option options[] = {
        {1007, "OUTOPTDLG"}, {1008, "GENOPTDLG"}, {1009, "COLOPTDLG"}, {1010, "SCALOPTDLG"}, {1011, "VIEWOPTDLG"},
    };
    // File > Run Kalvine by its mnemonics.
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_R);
    expectDialog("MAINDLG");
    road.then([&] { expectFocus(control(main::Execute), "MAINDLG opens on Execute"); });
    walkBothWays("MAINDLG");
    for (const Option& option : options) {
        tabTo(option.button);
        key(Qt::Key_Return);
        expectDialog(option.templateName);
        road.then([&, option] { expectFocus(control(IDOK), std::string(option.templateName) + " opens on OK"); });
        walkBothWays(option.templateName);
        tickEveryBox(option.templateName, true);
        walkBothWays(option.templateName);
        // Back to the reset state, so that OK finds nothing to refuse.
        tickEveryBox(option.templateName, false);
        // Esc leaves no option dialog: OK is their only way out.
        key(Qt::Key_Escape);
        expectDialog(option.templateName);
        okByKeyboard();
        expectDialog("MAINDLG");
    }
    key(Qt::Key_Escape);  // the main dialog's Exit
    road.then([&] { EXPECT_EQ(dialog(), 0); });
    key(Qt::Key_C, Qt::AltModifier);
    key(Qt::Key_P);
    expectDialog("PATHCFGDLG");
    walkBothWays("PATHCFGDLG");
    key(Qt::Key_Escape);
    road.then([&] { EXPECT_EQ(dialog(), 0); });
    key(Qt::Key_H, Qt::AltModifier);
    key(Qt::Key_A);
    expectDialog("ABOUTDLG");
    walkBothWays("ABOUTDLG");
    key(Qt::Key_Return);
    road.then([&] { EXPECT_EQ(dialog(), 0); });
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_X);
    run();
}

TEST_F(KeyboardTest, AFormatPickedFromTheKeyboardBringsItsParameterAndQualityIntoTheTabOrder) {
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_R);
    tabTo(main::OutputOptions);
    key(Qt::Key_Return);
    expectDialog("OUTOPTDLG");
    tabTo(output::FormatList);
    key(Qt::Key_Down, Qt::AltModifier);  // opens the list
    road.then([&] {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+Down opened no list";
        QAbstractItemView* entries = qobject_cast<QComboBox*>(session.widget(control(output::FormatList)))->view();
        // Down to " -j JPEG/JFIF", the 31st format, and Enter.
        for (int i = 0; i < 62 && entries->currentIndex().row() < 30; ++i) QTest::keyClick(entries, Qt::Key_Down);
        ASSERT_EQ(entries->currentIndex().row(), 30);
        QTest::keyClick(entries, Qt::Key_Return);
    });
    road.then([&] {
        EXPECT_EQ(getWindowText(control(output::FormatList)).substr(0, 4), " -j ");
        EXPECT_TRUE(isWindowEnabled(control(output::ParameterList)));
        EXPECT_TRUE(isWindowEnabled(control(output::Quality)));
        EXPECT_EQ(getWindowText(control(output::Quality)), "32");
    });
    walkBothWays("OUTOPTDLG");
    okByKeyboard();
    expectDialog("MAINDLG");
    road.then([&] {
        EXPECT_EQ(getWindowText(control(main::CommandLine)), "KALVINE.EXE -j32");
        press(Qt::Key_Escape);
    });
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_X);
    run();
}

TEST_F(KeyboardTest, TheArrowsMoveWithinARadioGroupAndChooseAsTheyGo) {
    struct Arrow {
        Qt::Key key;
        int focus;    // the control that has the focus afterwards
        int checked;  // the radio button of the group that is chosen afterwards
    };
    // The view modes share the group of the dialog's buttons, which carry
    // the only tab stops there: the arrows lead in from Help.
    const std::vector<Arrow> viewing = {
        {Qt::Key_Down, viewing::ViewImage, viewing::ViewImage},
        {Qt::Key_Down, viewing::ViewScaled, viewing::ViewScaled},
        {Qt::Key_Right, viewing::ViewTrueColour, viewing::ViewTrueColour},
        {Qt::Key_Down, viewing::ViewScaledTrueColour, viewing::ViewScaledTrueColour},
        {Qt::Key_Up, viewing::ViewTrueColour, viewing::ViewTrueColour},
        {Qt::Key_Left, viewing::ViewScaled, viewing::ViewScaled},
        {Qt::Key_Up, viewing::ViewImage, viewing::ViewImage},
        {Qt::Key_Up, viewing::Help, viewing::ViewImage},
    };
    // The palette modes: the last wraps round to the first, passing over the group box.
    const std::vector<Arrow> palette = {
        {Qt::Key_Up, colour::Uniform, colour::Uniform},
        {Qt::Key_Down, colour::PaletteNone, colour::PaletteNone},
        {Qt::Key_Down, colour::TrueColour15, colour::TrueColour15},
        {Qt::Key_Up, colour::PaletteNone, colour::PaletteNone},
        {Qt::Key_Right, colour::TrueColour15, colour::TrueColour15},
        {Qt::Key_Down, colour::TrueColour16, colour::TrueColour16},
    };
    auto arrows = [&](const std::vector<Arrow>& table, int first, int last) {
        for (const Arrow& a : table) {
            key(a.key);
            road.then([&, a, first, last] {
                std::string where = "arrow key " + std::to_string(a.key) + " to " + std::to_string(a.focus);
                expectFocus(control(a.focus), where);
                for (int id = first; id <= last; ++id)
                    EXPECT_EQ(isDlgButtonChecked(dialog(), id), id == a.checked ? BST_CHECKED : BST_UNCHECKED)
                        << where << ", radio button " << id;
            });
        }
    };
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_R);
    tabTo(main::ViewingOptions);
    key(Qt::Key_Return);
    expectDialog("VIEWOPTDLG");
    tabTo(viewing::Help);
    arrows(viewing, viewing::ViewImage, viewing::ViewScaledTrueColour);
    road.then([&] {
        // Choosing a mode by the arrows filled and enabled the resolution list.
        EXPECT_TRUE(isWindowEnabled(control(viewing::Resolution)));
    });
    okByKeyboard();
    tabTo(main::ColourOptions);
    key(Qt::Key_Return);
    expectDialog("COLOPTDLG");
    // The palette modes have no tab stop of their own: Tab enters them at the chosen one.
    tabTo(colour::PaletteNone);
    arrows(palette, colour::TrueColour15, colour::PaletteNone);
    okByKeyboard();
    key(Qt::Key_Escape);
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_X);
    run();
}
