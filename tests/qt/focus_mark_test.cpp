// The marks of the focus and of Enter, at one and at two device pixels per
// pixel: a check box or radio button a dotted rectangle around its text, a
// push button one inside it, a drop-down list its entry highlighted (a dotted
// rectangle in its field when it shows none), all while the layer has the
// focus on it and nothing of it once the focus has gone; and the default
// push button its heavier frame, whether it has the focus or not.
#include "program_road.h"
#include "qt_session.h"
#include "resources/control_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace win;
using qttest::DriverTest;
using qttest::kChild;

namespace {

const win::ControlTemplate kDialog[] = {
    {"BUTTON", "OK", 1, 120, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "Display image stats", 300, 10, 10, 100, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Second", 400, 10, 30, 60, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {"BUTTON", "Clear", 2, 120, 30, 40, 14, kChild | WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON},
    {"COMBOBOX", "", 500, 10, 50, 80, 40, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {"COMBOBOX", "", 600, 100, 50, 80, 40, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
};

// Fills list 500 and chooses its first entry; list 600 stays empty.
win::BOOL listsDialogProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        for (const char* entry : {"0 Geneal help*", "1 Input"})
            sendDlgItemMessage(dialog, 500, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        sendDlgItemMessage(dialog, 500, CB_SETCURSEL, 0, 0);
    }
    return qttest::recordingDialogProc(dialog, msg, wParam, lParam);
}

QImage rendered(QWidget* widget, qreal ratio) {
    QImage image(widget->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// Where two pictures of the same widget differ.
struct Difference {
    QRect box;  // the pixels that differ, in device pixels
    int count = 0;
    int inside = 0;     // differing pixels well inside the box (a frame has none)
    int gapsOnTop = 0;  // pixels of the box's top row that do not differ (a dotted line has some)
};

Difference differenceOf(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                d.box |= QRect(x, y, 1, 1);
                ++d.count;
            }
    if (d.count == 0) return d;
    const int margin = 3 * static_cast<int>(a.devicePixelRatio());
    QRect inner = d.box.adjusted(margin, margin, -margin, -margin);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++d.inside;
    for (int x = d.box.left(); x <= d.box.right(); ++x)
        if (a.pixel(x, d.box.top()) == b.pixel(x, d.box.top())) ++d.gapsOnTop;
    return d;
}

using FocusMarkTest = DriverTest;

TEST_F(FocusMarkTest, AFocusedBoxOrRadioButtonShowsADottedRectangleAroundItsText) {
    for (int id : {300, 400}) {
        for (qreal ratio : {1.0, 2.0}) {
            session
                .step([&] {
                    SCOPED_TRACE(testing::Message() << "control " << id << " at " << ratio << "x");
                    QWidget* box = session.widget(session.control(id));
                    ASSERT_NE(box, nullptr);
                    ASSERT_NE(getFocus(), session.control(id));
                    QImage without = rendered(box, ratio);
                    setFocus(session.control(id));
                    QImage with = rendered(box, ratio);
                    Difference d = differenceOf(with, without);
                    ASSERT_GT(d.count, 0) << "no focus mark";
                    // Around the whole text, to the right of the indicator.
                    const QString text = qobject_cast<QAbstractButton*>(box)->text();
                    const int textWidth = QFontMetrics(box->font()).horizontalAdvance(text);
                    EXPECT_GE(d.box.width(), textWidth * ratio);
                    EXPECT_GT(d.box.left(), 4 * ratio) << "the indicator is not framed";
                    EXPECT_EQ(d.inside, 0) << "a frame, nothing drawn over the text";
                    EXPECT_GT(d.gapsOnTop, d.box.width() / 4) << "the line is dotted";
                    // Gone with the focus.
                    setFocus(session.control(1));
                    EXPECT_EQ(differenceOf(rendered(box, ratio), without).count, 0);
                })
                .step([&] { endDialog(session.activeDialog(), 0); });
            qttest::runDialog(kDialog);
            EXPECT_TRUE(session.scriptDone());
        }
    }
}

// Every kind of control that takes the focus shows it, each its own way;
// and the heavier frame of the default button is no focus mark.
TEST_F(FocusMarkTest, EveryFocusedControlShowsItsMarkAndTheDefaultButtonItsFrame) {
    enum Look { Dotted, Filled, DottedAndFramed };
    struct Case {
        const char* what;
        int id;
        int elsewhere;  // where the focus is when the control is drawn without it
        Look mark;
    };
    const Case cases[] = {
        {"the default push button: a dotted rectangle inside, beside its frame", 1, 300, Dotted},
        {"another push button: the dotted rectangle, and the frame, as Enter now stands for it", 2, 300,
         DottedAndFramed},
        {"a list with an entry shown: the entry highlighted", 500, 300, Filled},
        {"an empty list: a dotted rectangle in its field", 600, 300, Dotted},
    };
    for (const Case& c : cases) {
        for (qreal ratio : {1.0, 2.0}) {
            session
                .step([&] {
                    SCOPED_TRACE(testing::Message() << c.what << " at " << ratio << "x");
                    QWidget* control = session.widget(session.control(c.id));
                    ASSERT_NE(control, nullptr);
                    setFocus(session.control(c.elsewhere));
                    QImage without = rendered(control, ratio);
                    setFocus(session.control(c.id));
                    Difference d = differenceOf(rendered(control, ratio), without);
                    ASSERT_GT(d.count, 0) << "no focus mark";
                    const QSize size = control->size() * ratio;
                    switch (c.mark) {
                    case Dotted:
                        EXPECT_EQ(d.inside, 0) << "a frame, nothing drawn over the text";
                        EXPECT_GT(d.gapsOnTop, d.box.width() / 4) << "the line is dotted";
                        // Inside the control, clear of its edge.
                        EXPECT_GE(d.box.left(), 2 * ratio);
                        EXPECT_LE(d.box.right(), size.width() - 2 * ratio);
                        break;
                    case Filled:
                        EXPECT_GT(d.inside, d.count / 2) << "the entry's field is filled";
                        break;
                    case DottedAndFramed:
                        EXPECT_EQ(d.box, QRect(QPoint(0, 0), size)) << "the frame all around";
                        EXPECT_GT(d.count, 2 * (size.width() + size.height())) << "and more within it";
                        break;
                    }
                    setFocus(session.control(c.elsewhere));
                    EXPECT_EQ(differenceOf(rendered(control, ratio), without).count, 0) << "gone with the focus";
                })
                .step([&] {
                    SCOPED_TRACE(testing::Message() << "the default frame at " << ratio << "x");
                    // OK stands for Enter while the box has the focus; Clear does once it has it.
                    QWidget* ok = session.widget(session.control(1));
                    setFocus(session.control(300));
                    QImage framed = rendered(ok, ratio);
                    setFocus(session.control(2));
                    Difference d = differenceOf(framed, rendered(ok, ratio));
                    ASSERT_GT(d.count, 0) << "no heavier frame";
                    EXPECT_EQ(d.box, QRect(QPoint(0, 0), ok->size() * ratio)) << "all around its edge";
                    EXPECT_EQ(d.inside, 0);
                })
                .step([&] { endDialog(session.activeDialog(), 0); });
            qttest::runDialog(kDialog, listsDialogProc);
            EXPECT_TRUE(session.scriptDone());
        }
    }
}

TEST_F(FocusMarkTest, TheMarkFollowsTheLayersFocusEvenWhereQtsCannotFollow) {
    // A window Qt has not activated cannot hold Qt's focus; the layer's focus
    // still decides the mark.
    session
        .step([&] {
            QWidget* box = session.widget(session.control(300));
            QImage without = rendered(box, 1.0);
            box->window()->clearFocus();
            setFocus(session.control(300));
            box->clearFocus();  // as though Qt had not followed
            EXPECT_GT(differenceOf(rendered(box, 1.0), without).count, 0);
        })
        .step([&] { endDialog(session.activeDialog(), 0); });
    qttest::runDialog(kDialog);
    EXPECT_TRUE(session.scriptDone());
}

TEST_F(FocusMarkTest, TabToDisplayImageStatsShowsItsMark) {
    QImage marked, unmarked;
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { QTest::mouseClick(session.widget(session.control(ids::main::GeneralOptions)), Qt::LeftButton); })
        .step([&] {
            EXPECT_EQ(getFocus(), session.control(IDOK));
            for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        })
        .step([&] {
            HWND stats = session.control(ids::general::DisplayImageStats);
            EXPECT_EQ(getFocus(), stats);
            marked = rendered(session.widget(stats), 1.0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        })
        .step([&] {
            unmarked = rendered(session.widget(session.control(ids::general::DisplayImageStats)), 1.0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK
        })
        .step([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); })  // the main dialog's Exit
        .step([&] { QTest::keyClick(session.widget(shell::mainWindow), Qt::Key_F4, Qt::AltModifier); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
    Difference d = differenceOf(marked, unmarked);
    EXPECT_GT(d.count, 0);
    EXPECT_EQ(d.inside, 0);
}

// Tab onto the Output dialog's format list, with no format chosen and with
// one, and onto its OK button: each shows the focus, and OK's look with the
// focus is not its look as the default button while the list has it.
TEST_F(FocusMarkTest, TabOntoTheFormatListAndBackToOkShowsTheFocusEachTime) {
    QImage okFocused, okDefault, listEmpty, listEmptyFocused, listChosen, listChosenFocused;
    auto shot = [&](int id) { return rendered(session.widget(session.control(id)), 1.0); };
    session.step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
        .step([&] { QTest::mouseClick(session.widget(session.control(ids::main::OutputOptions)), Qt::LeftButton); })
        .step([&] {
            EXPECT_EQ(getFocus(), session.control(IDOK));
            okFocused = shot(IDOK);
            listEmpty = shot(ids::output::FormatList);
            for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        })
        .step([&] {
            EXPECT_EQ(getFocus(), session.control(ids::output::FormatList));
            okDefault = shot(IDOK);
            listEmptyFocused = shot(ids::output::FormatList);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // the first format
        })
        .step([&] {
            listChosenFocused = shot(ids::output::FormatList);
            setFocus(session.control(IDOK));
            listChosen = shot(ids::output::FormatList);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // OK
        })
        .step([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); })
        .step([&] { QTest::keyClick(session.widget(shell::mainWindow), Qt::Key_F4, Qt::AltModifier); });
    EXPECT_EQ(qttest::runProgramOnQt(), 0);
    EXPECT_TRUE(session.scriptDone());
    EXPECT_GT(differenceOf(okFocused, okDefault).count, 0) << "a focused OK looks like the default one";
    EXPECT_GT(differenceOf(listEmptyFocused, listEmpty).count, 0) << "the empty list shows no focus";
    EXPECT_GT(differenceOf(listChosenFocused, listChosen).inside, 0) << "the chosen entry is not highlighted";
}

}  // namespace
