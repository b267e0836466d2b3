/*
 * Paints controls in the running Qt style but with the focus and default marks that win::marksOf
 * gives during the paint, so a changed mark shows only once the widget is repainted. The check box
 * and radio button share one helper; the push button and drop-down list add their marks between or
 * after the style's own steps. PaintedWindow instead lets win::paintWindow draw into an image it
 * keeps, copies that to the screen, and sends left-button input back through win::inputMouse.
 */
#include "platform/qt/widgets.h"

#include "platform/driver.h"
#include "platform/qt/painter_adapter.h"
#include "platform/win_api.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace qtdrv {

namespace {

// The dotted line of a focus mark, one pixel wide at every scale.
QPen focusPen(const QWidget& widget) {
    QPen pen(widget.palette().color(QPalette::WindowText), 0, Qt::DotLine);
    pen.setCosmetic(true);
    return pen;
}

// Draws the button as the style does, but with the layer's focus mark in
// place of the style's own: a dotted rectangle around the text.
void paintWithFocusMark(QWidget& button, QStyleOptionButton option, QStyle::ControlElement element,
                        QStyle::SubElement textRect, win::HWND hwnd) {
    // Without these bits the style draws no focus mark of its own; option is this call's copy, so
    // the widget keeps its real focus.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    QStylePainter painter(&button);
    painter.drawControl(element, option);
    if (win::marksOf(hwnd).focus != win::FocusMark::AroundText) return;
    QRect mark = button.style()->subElementRect(textRect, &option, &button);
    painter.setPen(focusPen(button));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's size: a mark 40 wide at x 20 is
    // cut to 39 and paints columns 20 to 59.
    painter.drawRect(mark.adjusted(0, 0, -1, -1));
}

}  // namespace

void LayerCheckBox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWithFocusMark(*this, option, QStyle::CE_CheckBox, QStyle::SE_CheckBoxFocusRect, hwnd_);
}

void LayerRadioButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWithFocusMark(*this, option, QStyle::CE_RadioButton, QStyle::SE_RadioButtonFocusRect, hwnd_);
}

void LayerPushButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    // The style's own default look is dropped too, leaving that mark to marks.defaultFrame below.
    option.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    const win::Marks marks = win::marksOf(hwnd_);
    painter.setBrush(Qt::NoBrush);
    if (marks.defaultFrame) {
        // A line of the text's colour all around, over the style's frame.
        QPen frame(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        frame.setWidthF(1.0);
        painter.setPen(frame);
        // The half-pixel inset centres the line on the outermost pixels: on a button 80 wide it
        // runs from 0.5 to 79.5 and fills columns 0 and 79.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (marks.focus == win::FocusMark::InsideFrame) {
        painter.setPen(focusPen(*this));
        // Leaves three pixels free on each side: at a width of 80 the outline covers columns 3 to
        // 76.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString text = title();
    // Puts the frame's top line through the middle of the title: a text height of 16 starts the
    // frame at y 8.
    const int top = text.isEmpty() ? 0 : metrics.height() / 2;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, top, -1, -1));
    if (text.isEmpty()) return;
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    QRect textRect = metrics.boundingRect(QRect(0, 0, width(), metrics.height()), flags, text);
    textRect.moveTo(metrics.averageCharWidth(), 0);
    textRect.adjust(-2, 0, 2, 0);
    // Erases the stretch of frame line behind the title, so it must come after the frame and
    // before the text.
    painter.fillRect(textRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, flags, text);
}


void DropDownList::paintEvent(QPaintEvent*) {
    // As QComboBox paints itself, with the layer's mark in the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const win::FocusMark mark = win::marksOf(hwnd_).focus;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The fill goes between the box and its label; drawn later, it would cover the entry's text.
    if (mark == win::FocusMark::Highlight) {
        painter.fillRect(field, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    if (mark == win::FocusMark::InsideField) {
        painter.setPen(focusPen(*this));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(field.adjusted(1, 1, -2, -2));
    }
}

void DropDownList::showPopup() {
    open_ = true;
    QComboBox::showPopup();
}

void DropDownList::hidePopup() {
    QComboBox::hidePopup();
    // A hide without a preceding showPopup reports nothing, and clearing the flag limits each
    // showing to one report.
    if (!open_) return;
    open_ = false;
    // After Qt has reported the chosen entry (it does so right after hiding).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued on this object, so it lapses if the list is destroyed first.
            if (onCloseUp) onCloseUp();
        },
        Qt::QueuedConnection);
}

PaintedWindow::PaintedWindow(win::HWND hwnd, uint32_t background, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), background_(background) {
    // Every pixel comes from the kept picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintedWindow::paintEvent(QPaintEvent*) {
    // Also true on the first paint, when the picture is still null. Growing from 100 to 120 wide
    // keeps the old pixels at the top left and gives columns 100 to 119 the background; shrinking
    // cuts pixels off for good.
    if (picture_.size() != size()) {
        QImage grown(size(), QImage::Format_RGB32);
        grown.fill(QColor::fromRgb(0xFF000000u | background_));
        if (!picture_.isNull()) {
            QPainter copy(&grown);
            copy.drawImage(0, 0, picture_);
        }
        picture_ = std::move(grown);
    }
    bool xorDrawn = false;
    {
        // The block ends the painter before the loop below writes to the picture's memory
        // directly.
        QPainter p(&picture_);
        PainterAdapter adapter(p);
        win::paintWindow(hwnd_, adapter);
        xorDrawn = adapter.xorDrawn();
    }
    if (xorDrawn) {
        // The XOR also combined the alpha bytes; the picture is opaque.
        for (int y = 0; y < picture_.height(); ++y) {
            // For example, 0xFF123456 XOR 0xFFFFFFFF gives 0x00EDCBA9, which becomes 0xFFEDCBA9
            // here.
            auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            for (int x = 0; x < picture_.width(); ++x) line[x] |= 0xFF000000u;
        }
    }
    QPainter out(this);
    out.drawImage(0, 0, picture_);
}

void PaintedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPoint at = event->position().toPoint();
    win::inputMouse(hwnd_, win::WM_LBUTTONDOWN, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
}

void PaintedWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPoint at = event->position().toPoint();
    // Qt keeps sending the mouse here while the button is held, so a release may lie outside the
    // widget: five pixels left of it gives x -5, which the signed type keeps.
    win::inputMouse(hwnd_, win::WM_LBUTTONUP, static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Keeps the pixmap's size from steering a layout, so rescaling cannot make the label resize
    // itself.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PictureLabel::setImage(const QImage& image) {
    // The full image is kept because each rescale starts from it; scaling the shown pixmap again
    // would lose detail each time.
    image_ = image;
    rescale();
}

void PictureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    rescale();
}

void PictureLabel::rescale() {
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        clear();
        return;
    }
    // Never larger than the image itself: a small picture stays sharp.
    QSize fit = image_.size().boundedTo(size() * devicePixelRatioF());
    // Sizes here are device pixels: a 400x200 image in a 100x100 label at ratio 2 is bounded to
    // 200x200, scaled to 200x100, and covers 100x50 of the label once the ratio is set below.
    QImage shown = image_.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(pixmap);
}

}  // namespace qtdrv
