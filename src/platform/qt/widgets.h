// The Qt widgets that show the layer's windows. They hold no state of their
// own that matters: what they show comes from the layer, what the user does
// goes back to it through the callbacks the driver gives them.
#pragma once

#include "platform/win_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <functional>

namespace qtdrv {

// The property by which a widget tells the layer window it shows.
inline constexpr const char* kHwndProperty = "kvHwnd";

// The controls draw the marks the layer gives them (win::marksOf) in place
// of the style's own, which Qt would show only after a Tab that Qt saw
// itself (Tab is the layer's), and for its own default button: whenever the
// layer gives a control the focus, however the focus came there.

// A check box whose state only the layer changes: a click is reported, and
// the layer's answer sets the state. Like every other control it takes a
// press anywhere in its rectangle, not only on its box and its text. Its
// focus mark is a dotted rectangle around its text.
class LayerCheckBox : public QCheckBox {
public:
    LayerCheckBox(win::HWND hwnd, QWidget* parent) : QCheckBox(parent), hwnd_(hwnd) {}

protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
    void paintEvent(QPaintEvent* event) override;

private:
    win::HWND hwnd_;
};

// A radio button, the same way.
class LayerRadioButton : public QRadioButton {
public:
    LayerRadioButton(win::HWND hwnd, QWidget* parent) : QRadioButton(parent), hwnd_(hwnd) {}

protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }
    void paintEvent(QPaintEvent* event) override;

private:
    win::HWND hwnd_;
};

// A push button; which one Enter stands for is the layer's to say, and so
// is its heavier frame. Its focus mark is a dotted rectangle inside it.
class LayerPushButton : public QPushButton {
public:
    LayerPushButton(win::HWND hwnd, QWidget* parent) : QPushButton(parent), hwnd_(hwnd) {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    win::HWND hwnd_;
};

// A group box as the original drew it: a thin frame whose top line the title
// interrupts. It paints nothing else, so the cheap frame is all that is redrawn
// behind the controls it holds when they change.
class GroupFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A drop-down list that tells when its list closes. Qt hides the popup before
// it reports the chosen entry, so the close-up is reported one turn of the
// event loop later: the pick reaches the layer first, as on the original.
// Focused, it shows its entry highlighted, or a dotted rectangle in its
// field when none is chosen.
class DropDownList : public QComboBox {
public:
    DropDownList(win::HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd) {}
    std::function<void()> onCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    win::HWND hwnd_;
    bool open_ = false;
};

// A window of a registered class: the layer paints it and gets its mouse
// buttons. What it paints persists between paints (a repaint that does not
// erase draws over the old picture), so it paints into a kept image.
class PaintedWindow : public QWidget {
public:
    PaintedWindow(win::HWND hwnd, uint32_t background, QWidget* parent);
    win::HWND hwnd() const { return hwnd_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    win::HWND hwnd_;
    uint32_t background_;
    QImage picture_;
};

// A picture static: its image scaled to fit the control, its shape kept,
// at the top of the control; scaled anew when the control's size changes.
class PictureLabel : public QLabel {
public:
    explicit PictureLabel(QWidget* parent);
    void setImage(const QImage& image);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale();
    QImage image_;
};

}  // namespace qtdrv
