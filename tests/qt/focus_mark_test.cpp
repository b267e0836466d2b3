// The focus mark of a check box or radio button: a dotted rectangle around
// its text while the layer has the focus on it, at one and at two device
// pixels per pixel, and nothing of it once the focus has gone.
#include "program_road.h"
#include "qt_session.h"
#include "resources/control_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using namespace win;
using qttest::DriverTest;
using qttest::kChild;

namespace {

const win::ControlTemplate kDialog[] = {
    {"BUTTON", "OK", 1, 120, 10, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"BUTTON", "Display image stats", 300, 10, 10, 100, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {"BUTTON", "Second", 400, 10, 30, 60, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
};

QImage rendered(QWidget* widget, qreal ratio) {
    QImage image(widget->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// Where two pictures of the same widget differ.
struct Difference {
    QRect box;       // the pixels that differ, in device pixels
    int count = 0;
    int inside = 0;  // differing pixels well inside the box (a frame has none)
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
    session
        .step([&] { qttest::mainMenuItem(session, "&Run Kalvine")->trigger(); })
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

}  // namespace
