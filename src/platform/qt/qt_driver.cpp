#include "platform/qt/qt_driver.h"

#include "base/ascii.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/common_dialogs.h"
#include "platform/qt/dialog_font.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/modal_activation.h"
#include "platform/qt/widgets.h"
#include "platform/win_api.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

using qtdrv::dialogFont;

// The platform's style with the gap between a box's indicator and its text
// narrowed to the original's three pixels, and lists that drop down below.
class CompactLabelStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // A dropped-down list opens below its field with a scroll bar, not as a
    // menu over it, so its template height sets how many entries it shows.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

using qtdrv::kHwndProperty;

// Counts the driver's own changes, so that what Qt reports meanwhile is not
// taken for the user's doing.
struct Applying {
    explicit Applying(int& n) : n_(n) { ++n_; }
    ~Applying() { --n_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;
    int& n_;
};

QString qstr(const std::string& s) { return QString::fromStdString(s); }

// A text box that scrolls up as text comes at its end (ES_AUTOVSCROLL) keeps
// its end in view, unless the user has scrolled back.
bool followsEnd(QPlainTextEdit* edit, const win::WindowInfo& info) {
    if (!(info.style & win::ES_AUTOVSCROLL)) return false;
    QScrollBar* bar = edit->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

// A read-only text box wraps its lines at blanks, but never within a value:
// between a number and the word after it ("0.10 s", "3.3 KiB", "640 x"), nor
// between a short word (three letters at most: a unit, an "x") and the
// number after it ("x 480"). That blank is shown as a no-break space, which
// Qt's plain text (a copy, too) gives back as a blank. `before` is what
// precedes the text.
QString keepingValuesWhole(QString text, const win::WindowInfo& info, char before = '\0') {
    if (!(info.style & win::ES_READONLY)) return text;
    const auto shortWordBefore = [&](qsizetype blank) {
        qsizetype start = blank;
        while (start > 0 && text[start - 1].isLetter()) --start;
        return blank - start >= 1 && blank - start <= 3 &&
               (start == 0 || text[start - 1] == u' ' || text[start - 1] == QChar::Nbsp);
    };
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u' ') continue;
        const bool numberBefore = i > 0 ? text[i - 1].isDigit() : before >= '0' && before <= '9';
        if ((numberBefore && text[i + 1].isLetter()) || (i > 0 && text[i + 1].isDigit() && shortWordBefore(i)))
            text[i] = QChar::Nbsp;
    }
    return text;
}

// A static's text with its mnemonic underlined, as the buttons show theirs.
void showLabelText(QLabel& label, const std::string& text) {
    win::ShownText shown = win::shownText(text);
    if (!shown.mnemonic) {
        label.setTextFormat(Qt::PlainText);
        label.setText(qstr(shown.text));
        return;
    }
    const QString all = qstr(shown.text);
    const qsizetype at = qstr(shown.text.substr(0, *shown.mnemonic)).size();
    const qsizetype length = all.size() > at && all[at].isHighSurrogate() ? 2 : 1;
    label.setTextFormat(Qt::RichText);
    label.setText(all.left(at).toHtmlEscaped() + QStringLiteral("<u>") + all.mid(at, length).toHtmlEscaped() +
                  QStringLiteral("</u>") + all.mid(at + length).toHtmlEscaped());
}

QImage imageOf(const win::Bitmap& bmp) {
    if (bmp.width <= 0 || bmp.height <= 0 ||
        bmp.pixels.size() < static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height))
        return {};
    QImage image(bmp.width, bmp.height, QImage::Format_RGB32);
    for (int y = 0; y < bmp.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bmp.width; ++x)
            line[x] = 0xFF000000u | (bmp.pixels[static_cast<size_t>(y) * bmp.width + x] & 0xFFFFFFu);
    }
    return image;
}

}  // namespace

QtDriver::QtDriver() {
    qApp->installEventFilter(this);
    new qtdrv::ModalActivation(this);
    qtdrv::installAccessibleRoles();
    // The templates leave a check box or radio button little more room than
    // its text and the original's narrow gap after the indicator.
    if (!dynamic_cast<CompactLabelStyle*>(QApplication::style()))
        QApplication::setStyle(new CompactLabelStyle(QStyleFactory::create(QApplication::style()->name())));
    setImageLimits();
}

QtDriver::~QtDriver() {
    // A picture still being read is waited for; one not begun is not read.
    pictureThreads_.clear();
    pictureThreads_.waitForDone();
    qApp->removeEventFilter(this);
    timers_.clear();
    runTimer_.reset();
    // Children go with their top-level windows.
    for (auto& [hwnd, w] : windows_)
        if (w.widget && w.widget->isWindow()) delete w.widget.data();
    windows_.clear();
}

// ---- windows ----

void QtDriver::windowCreated(win::HWND hwnd) {
    const win::WindowInfo* info = win::windowInfo(hwnd);
    if (!info || windows_.count(hwnd)) return;
    Applying applying(applying_);
    Kind kind = info->kind;

    QWidget* parent = nullptr;
    if (kind == Kind::Frame || kind == Kind::Dialog) {
        // A top-level window stays above its owner.
        parent = info->parent ? topLevelWidget(info->parent) : nullptr;
    } else {
        auto it = windows_.find(info->parent);
        if (it == windows_.end() || !it->second.client) return;  // nowhere to show it
        parent = it->second.client;
    }

    Window w;
    w.kind = kind;
    w.widget = makeWidget(hwnd, *info, kind, parent);
    if (!w.client) w.client = w.widget;
    if (kind == Kind::Frame) {
        if (auto* frame = qobject_cast<QMainWindow*>(w.widget.data())) w.client = frame->centralWidget();
    }
    w.widget->setProperty(kHwndProperty, static_cast<int>(hwnd));
    w.client->setProperty(kHwndProperty, static_cast<int>(hwnd));
    windows_[hwnd] = w;
    connectInput(hwnd, kind, w.widget);

    applyText(hwnd, w, *info);
    applyDefault(w, *info);
    applyItems(w, *info);
    applyCheck(w, *info);
    applyImage(w, *info);
    applyValue(w, *info);
    applyFont(w, *info);
    applyGeometry(hwnd, w, *info);
    if (kind != Kind::Frame && kind != Kind::Dialog) w.widget->setEnabled(info->enabled);
    applyAccessibleName(hwnd, w, *info);
    applyVisible(w, *info);
    if (win::getFocus() == hwnd) focusFromLayer();
}

QWidget* QtDriver::makeWidget(win::HWND hwnd, const win::WindowInfo& info, Kind kind, QWidget* parent) {
    switch (kind) {
    case Kind::Frame: {
        auto* frame = new QMainWindow(parent, parent ? Qt::Window : Qt::WindowFlags());
        uint32_t bg = info.background.value_or(0xC0C0C0);
        auto* client = new qtdrv::PaintedWindow(hwnd, bg, frame);
        client->setFocusPolicy(Qt::StrongFocus);
        QPalette pal = client->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(0xFF000000u | bg));
        client->setPalette(pal);
        frame->setCentralWidget(client);
        frame->setFocusProxy(client);
        // Whether a drop is taken is the layer's to say (drops.cpp).
        frame->setAcceptDrops(true);
        for (const win::MenuPopup& popup : info.menu) {
            QMenu* m = frame->menuBar()->addMenu(qstr(popup.text));
            for (const win::MenuItem& item : popup.items) {
                QAction* action = m->addAction(qstr(item.text));
                win::UINT id = item.id;
                QPointer<QWidget> self(frame);
                connect(action, &QAction::triggered, this, [this, hwnd, id, self] {
                    if (shows(hwnd, self)) win::inputMenu(hwnd, id);
                });
            }
        }
        if (info.icon) {
            if (const win::Bitmap* bmp = win::iconBitmap(info.icon)) {
                QIcon icon(QPixmap::fromImage(imageOf(*bmp)));
                frame->setWindowIcon(icon);
                // Dialogs and message boxes show the program's icon too.
                QApplication::setWindowIcon(icon);
            }
        }
        return frame;
    }
    case Kind::Dialog: {
        // A frame the user may resize (the console) is an ordinary window;
        // the others are dialog frames of a fixed size.
        const bool resizable = (info.style & win::WS_THICKFRAME) != 0;
        auto* dialog = new QWidget(parent, resizable ? Qt::WindowFlags(Qt::Window)
                                                     : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        dialog->setFocusPolicy(Qt::StrongFocus);
        dialog->setAcceptDrops(true);
        dialog->setFont(dialogFont());
        // The layer makes dialogs only to run them modally, and shows them
        // before their loop starts: modal to the owner from the first show.
        if (parent) dialog->setWindowModality(Qt::WindowModal);
        return dialog;
    }
    case Kind::PushButton: {
        auto* button = new qtdrv::LayerPushButton(hwnd, parent);
        // Which button answers Enter is the layer's business, not Qt's.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    }
    case Kind::CheckBox: {
        auto* box = new qtdrv::LayerCheckBox(hwnd, parent);
        box->setFocusPolicy(Qt::StrongFocus);
        return box;
    }
    case Kind::RadioButton: {
        auto* radio = new qtdrv::LayerRadioButton(hwnd, parent);
        // The layer decides which radio button of a group is checked.
        radio->setAutoExclusive(false);
        radio->setFocusPolicy(Qt::StrongFocus);
        return radio;
    }
    case Kind::GroupBox: {
        auto* group = new qtdrv::GroupFrame(parent);
        // A frame drawn behind the controls it surrounds, which are its siblings.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        group->lower();
        return group;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame((info.style & win::WS_BORDER) != 0);
        edit->setFocusPolicy(Qt::StrongFocus);
        return edit;
    }
    case Kind::TextBox: {
        auto* text = new QPlainTextEdit(parent);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        if (info.style & win::ES_READONLY) {
            text->setReadOnly(true);
            // Read-only, but the text can still be selected and copied.
            text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        text->setVerticalScrollBarPolicy((info.style & win::WS_VSCROLL) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (!(info.style & win::WS_BORDER)) text->setFrameShape(QFrame::NoFrame);
        text->setTabChangesFocus(true);
        text->setFocusPolicy(Qt::StrongFocus);
        return text;
    }
    case Kind::Text: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(((info.style & win::SS_TYPEMASK) == win::SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
        return label;
    }
    case Kind::Icon: {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case Kind::Picture:
        return new qtdrv::PictureLabel(parent);
    case Kind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);  // the program says in words how far it got
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    }
    case Kind::DropDownList: {
        auto* list = new qtdrv::DropDownList(hwnd, parent);
        list->setEditable(false);
        list->setFocusPolicy(Qt::StrongFocus);
        return list;
    }
    case Kind::Custom: {
        uint32_t bg = info.background.value_or(parent ? parent->palette().color(QPalette::Window).rgb() & 0xFFFFFFu
                                                      : 0xC0C0C0u);
        auto* painted = new qtdrv::PaintedWindow(hwnd, bg, parent);
        // Its press is reported to its class's procedure, which sets the focus
        // when its control takes it; Qt's focus then follows the layer's.
        painted->setFocusPolicy(Qt::NoFocus);
        return painted;
    }
    }
    return new QWidget(parent);
}

void QtDriver::connectInput(win::HWND hwnd, Kind kind, QWidget* widget) {
    QPointer<QWidget> self(widget);
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, [this, hwnd, self] {
            if (shows(hwnd, self)) win::inputClick(hwnd);
        });
        break;
    case Kind::Edit:
        connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this, [this, hwnd, self](const QString& text) {
            if (!shows(hwnd, self)) return;
            lastTextSent_[hwnd] = win::inputText(hwnd, text.toStdString());
        });
        break;
    case Kind::TextBox: {
        auto* text = static_cast<QPlainTextEdit*>(widget);
        connect(text, &QPlainTextEdit::textChanged, this, [this, hwnd, self, text] {
            if (applying_ || !shows(hwnd, self) || text->isReadOnly()) return;
            lastTextSent_[hwnd] = win::inputText(hwnd, text->toPlainText().toStdString());
        });
        break;
    }
    case Kind::DropDownList: {
        auto* list = static_cast<qtdrv::DropDownList*>(widget);
        // `activated` is the user's choice only (popup or keyboard), never ours.
        connect(list, &QComboBox::activated, this, [this, hwnd, self](int index) {
            if (shows(hwnd, self)) win::inputPick(hwnd, index);
        });
        list->onCloseUp = [this, hwnd, self] {
            if (shows(hwnd, self)) win::inputCloseUp(hwnd);
        };
        break;
    }
    default:
        break;
    }
}

void QtDriver::windowDestroyed(win::HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    Applying applying(applying_);
    for (auto t = timers_.begin(); t != timers_.end();) {
        if (t->first.first == hwnd)
            t = timers_.erase(t);
        else
            ++t;
    }
    QPointer<QWidget> widget = it->second.widget;
    QPointer<QWidget> client = it->second.client;
    windows_.erase(it);
    lastTextSent_.erase(hwnd);
    if (client) client->setProperty(kHwndProperty, QVariant());
    if (!widget) return;
    widget->setProperty(kHwndProperty, QVariant());
    widget->hide();
    // Not at once: Qt may still be inside one of its handlers.
    widget->deleteLater();
}

void QtDriver::windowChanged(win::HWND hwnd, win::Change what) {
    auto it = windows_.find(hwnd);
    if (what == win::Change::Focus) {
        focusMoved();
        return;
    }
    if (it == windows_.end() || !it->second.widget) return;
    const win::WindowInfo* info = win::windowInfo(hwnd);
    if (!info) return;
    Applying applying(applying_);
    apply(hwnd, it->second, *info, what);
}

void QtDriver::apply(win::HWND hwnd, const Window& w, const win::WindowInfo& info, win::Change what) {
    switch (what) {
    case win::Change::Text:
        applyText(hwnd, w, info);
        // An edit or a list is named by its label, never by its own text,
        // which changes at every keystroke.
        if (w.kind != Kind::Edit && w.kind != Kind::TextBox && w.kind != Kind::DropDownList)
            applyAccessibleName(hwnd, w, info);
        // A label's new text names the controls it labels.
        if (w.kind == Kind::Text) applyAccessibleNames(info.parent);
        break;
    case win::Change::Check:
        applyCheck(w, info);
        break;
    case win::Change::Enabled:
        // Only controls: a top-level window's owner is held by Qt's window
        // modality instead, which neither greys it nor disables its dialogs.
        if (w.kind != Kind::Frame && w.kind != Kind::Dialog) w.widget->setEnabled(info.enabled);
        break;
    case win::Change::Visible:
        applyVisible(w, info);
        break;
    case win::Change::Geometry:
        applyGeometry(hwnd, w, info);
        if (w.kind == Kind::Text) applyAccessibleNames(info.parent);
        break;
    case win::Change::Items:
        applyItems(w, info);
        break;
    case win::Change::Selection:
        applySelection(w, info);
        break;
    case win::Change::TextLimit:  // the layer holds the text to its limit, in its own unit
    case win::Change::Style:
        break;
    case win::Change::Default:
        applyDefault(w, info);
        break;
    case win::Change::Image:
        applyImage(w, info);
        break;
    case win::Change::Value:
        applyValue(w, info);
        break;
    case win::Change::Appended:
        applyAppended(w, info);
        break;
    case win::Change::Font:
        applyFont(w, info);
        break;
    case win::Change::Focus:
        focusMoved();
        break;
    }
}

void QtDriver::applyText(win::HWND hwnd, const Window& w, const win::WindowInfo& info) {
    if (w.kind == Kind::Edit || w.kind == Kind::TextBox) {
        // An answer to an older text of the user's: the widget already shows a newer one.
        auto sent = lastTextSent_.find(hwnd);
        if (sent != lastTextSent_.end() && info.textAnswered != 0 && info.textAnswered < sent->second) return;
    }
    QString text = qstr(info.text);
    switch (w.kind) {
    case Kind::Frame:
    case Kind::Dialog:
        w.widget->setWindowTitle(text);
        break;
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        // Qt reads '&' and "&&" as the original did.
        static_cast<QAbstractButton*>(w.widget.data())->setText(text);
        break;
    case Kind::GroupBox:
        static_cast<QGroupBox*>(w.widget.data())->setTitle(text);
        break;
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(w.widget.data());
        // Unchanged text is left alone, so the caret stays where the user put
        // it. What the layer refused or cut of the user's text is taken away
        // before the caret, the text after it kept: the caret keeps its
        // distance from the end.
        if (edit->text() == text) break;
        const qsizetype afterCaret = edit->text().size() - edit->cursorPosition();
        edit->setText(text);
        if (info.textAnswered != 0)
            edit->setCursorPosition(static_cast<int>(std::max<qsizetype>(0, text.size() - afterCaret)));
        break;
    }
    case Kind::TextBox: {
        auto* edit = static_cast<QPlainTextEdit*>(w.widget.data());
        if (edit->toPlainText() != text) {
            QScrollBar* bar = edit->verticalScrollBar();
            const bool following = followsEnd(edit, info);
            const int scrolledTo = bar->value();
            QSignalBlocker block(edit);
            edit->setPlainText(keepingValuesWhole(text, info));
            if (info.style & win::ES_AUTOVSCROLL)
                bar->setValue(following ? bar->maximum() : std::min(scrolledTo, bar->maximum()));
        }
        break;
    }
    case Kind::Text:
        showLabelText(*static_cast<QLabel*>(w.widget.data()), info.text);
        break;
    case Kind::Icon: {
        auto* label = static_cast<QLabel*>(w.widget.data());
        const win::Bitmap* bmp = win::iconBitmap(info.icon);
        if (bmp) {
            label->setPixmap(QPixmap::fromImage(imageOf(*bmp)));
        } else {
            label->clear();
        }
        break;
    }
    case Kind::Picture:  // its text only names it (applyAccessibleName)
    case Kind::ProgressBar:
        break;
    case Kind::DropDownList:  // a drop-down list's text is its selection's
    case Kind::Custom:        // painted by the layer
        if (w.kind == Kind::Custom) w.widget->update();
        break;
    }
}

void QtDriver::applyGeometry(win::HWND hwnd, const Window& w, const win::WindowInfo& info) {
    const win::RECT& r = info.rect;
    if (w.kind == Kind::Frame || w.kind == Kind::Dialog) {
        // The layer's client area is the widget's; the frame lies outside it.
        win::RECT client{};
        win::getClientRect(hwnd, client);
        int cw = std::max(0, client.right - client.left);
        int ch = std::max(0, client.bottom - client.top);
        w.widget->move(r.left, r.top);
        if (w.kind == Kind::Dialog) {
            if (info.style & win::WS_THICKFRAME)
                w.widget->resize(cw, ch);
            else
                w.widget->setFixedSize(cw, ch);
        } else {
            auto* frame = static_cast<QMainWindow*>(w.widget.data());
            int menuHeight = frame->menuWidget() ? frame->menuWidget()->sizeHint().height() : 0;
            frame->resize(cw, ch + menuHeight);
        }
        return;
    }
    const int height = std::max(0, r.bottom - r.top);
    if (w.kind == Kind::DropDownList) {
        // Dropped down, the list takes the rest of the height the layer gives
        // it, as many entries as fit there (at least one).
        auto* list = static_cast<QComboBox*>(w.widget.data());
        const int entryHeight = std::max(1, list->fontMetrics().height() + 2);
        list->setMaxVisibleItems(std::max(1, (info.droppedHeight - height) / entryHeight));
    }
    // A text box that keeps its end in view keeps it there as it is resized.
    auto* text = w.kind == Kind::TextBox ? static_cast<QPlainTextEdit*>(w.widget.data()) : nullptr;
    const bool following = text && followsEnd(text, info);
    w.widget->setGeometry(r.left, r.top, std::max(0, r.right - r.left), height);
    if (following) text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
}

void QtDriver::applyVisible(const Window& w, const win::WindowInfo& info) {
    if (w.kind == Kind::Frame || w.kind == Kind::Dialog) {
        if (info.visible == w.widget->isVisible()) return;
        if (info.visible) {
            // Every control is there now, the labels that follow their controls too.
            applyAccessibleNames(info.hwnd);
            w.widget->show();
            w.widget->raise();
            w.widget->activateWindow();
        } else {
            w.widget->hide();
        }
        return;
    }
    w.widget->setVisible(info.visible);
}

void QtDriver::applyItems(const Window& w, const win::WindowInfo& info) {
    if (w.kind != Kind::DropDownList) return;
    auto* list = static_cast<QComboBox*>(w.widget.data());
    QSignalBlocker block(list);
    list->clear();
    for (const std::string& item : info.items) list->addItem(qstr(item));
    list->setCurrentIndex(info.curSel);
}

void QtDriver::applySelection(const Window& w, const win::WindowInfo& info) {
    if (w.kind != Kind::DropDownList) return;
    auto* list = static_cast<QComboBox*>(w.widget.data());
    if (list->currentIndex() == info.curSel) return;
    QSignalBlocker block(list);
    list->setCurrentIndex(info.curSel);
}

void QtDriver::applyCheck(const Window& w, const win::WindowInfo& info) {
    if (w.kind == Kind::CheckBox) {
        auto* box = static_cast<QCheckBox*>(w.widget.data());
        QSignalBlocker block(box);
        if (info.check == 2) box->setTristate(true);
        box->setCheckState(info.check == 2 ? Qt::PartiallyChecked : info.check ? Qt::Checked : Qt::Unchecked);
    } else if (w.kind == Kind::RadioButton) {
        auto* radio = static_cast<QRadioButton*>(w.widget.data());
        QSignalBlocker block(radio);
        radio->setChecked(info.check != 0);
    }
}

// Qt's default button is what assistive technology is told; its heavier
// frame is drawn as the layer says (win::marksOf).
void QtDriver::applyDefault(const Window& w, const win::WindowInfo& info) {
    if (w.kind == Kind::PushButton) static_cast<QPushButton*>(w.widget.data())->setDefault(info.isDefault);
}

void QtDriver::applyImage(const Window& w, const win::WindowInfo& info) {
    if (w.kind != Kind::Picture) return;
    const win::Bitmap* bmp = win::bitmapOf(info.image);
    static_cast<qtdrv::PictureLabel*>(w.widget.data())->setImage(bmp ? imageOf(*bmp) : QImage());
}

void QtDriver::applyValue(const Window& w, const win::WindowInfo& info) {
    if (w.kind != Kind::ProgressBar) return;
    auto* bar = static_cast<QProgressBar*>(w.widget.data());
    bar->setRange(info.rangeLow, info.rangeHigh);
    bar->setValue(info.position);
}

void QtDriver::applyAppended(const Window& w, const win::WindowInfo& info) {
    if (w.kind != Kind::TextBox && w.kind != Kind::Edit) return;
    if (info.appendedFrom > info.text.size()) return;
    QString added = qstr(info.text.substr(info.appendedFrom));
    if (w.kind == Kind::Edit) {
        auto* edit = static_cast<QLineEdit*>(w.widget.data());
        edit->setText(edit->text() + added);
        return;
    }
    auto* edit = static_cast<QPlainTextEdit*>(w.widget.data());
    const bool following = followsEnd(edit, info);
    QSignalBlocker block(edit);
    // Only the new text is laid out; what the user selected stays selected.
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(keepingValuesWhole(added, info, info.appendedFrom > 0 ? info.text[info.appendedFrom - 1] : '\0'));
    if (following) edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

void QtDriver::applyFont(const Window& w, const win::WindowInfo& info) {
    if (w.kind == Kind::Frame || w.kind == Kind::Dialog) return;
    QFont font = dialogFont();
    if (info.fixedPitch) {
        // The fixed-pitch family at the dialog font's size.
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (dialogFont().pointSizeF() > 0) font.setPointSizeF(dialogFont().pointSizeF());
    } else if (!w.widget->testAttribute(Qt::WA_SetFont)) {
        return;  // the dialog's, as it always was
    }
    w.widget->setFont(font);
}

void QtDriver::applyAccessibleName(win::HWND hwnd, const Window& w, const win::WindowInfo&) {
    QString name = qstr(win::accessibleName(hwnd));
    if (w.widget->accessibleName() != name) w.widget->setAccessibleName(name);
    QString description = qstr(win::accessibleDescription(hwnd));
    if (w.widget->accessibleDescription() != description) w.widget->setAccessibleDescription(description);
    // The label is also told as such (on this platform Qt names a list by its
    // chosen entry and leaves the label to this relation).
    auto label = windows_.find(win::accessibleLabel(hwnd));
    if (label == windows_.end() || label->second.kind != Kind::Text) return;
    auto* text = qobject_cast<QLabel*>(label->second.widget.data());
    // With a buddy, Qt would read a '&' of the shown text as a mnemonic.
    if (!text || text->buddy() == w.widget || text->text().contains(u'&')) return;
    text->setBuddy(w.widget);
}

void QtDriver::applyAccessibleNames(win::HWND parent) {
    for (win::HWND child : win::childWindows(parent)) {
        auto it = windows_.find(child);
        const win::WindowInfo* info = win::windowInfo(child);
        if (it != windows_.end() && it->second.widget && info) applyAccessibleName(child, it->second, *info);
    }
}

// ---- focus ----

QWidget* QtDriver::topLevelWidget(win::HWND hwnd) const {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.widget) return nullptr;
    return it->second.widget->window();
}

void QtDriver::focusMoved() {
    // The controls that draw their own focus mark show it, or no longer,
    // whether or not Qt's focus can follow (a window not yet active).
    win::HWND focus = win::getFocus();
    for (win::HWND h : {markedFocus_, focus}) {
        auto it = windows_.find(h);
        if (it != windows_.end() && it->second.widget) it->second.widget->update();
    }
    markedFocus_ = focus;
    focusFromLayer();
}

void QtDriver::focusFromLayer() {
    win::HWND focus = win::getFocus();
    auto it = windows_.find(focus);
    if (it == windows_.end() || !it->second.client) return;
    QWidget* target = it->second.client;
    if (target->hasFocus()) return;
    Applying applying(applying_);
    target->setFocus(Qt::OtherFocusReason);
    QWidget* top = target->window();
    if (top->isVisible() && !top->isActiveWindow()) top->activateWindow();
}

bool QtDriver::shows(win::HWND hwnd, const QWidget* widget) const {
    if (!widget) return false;
    auto it = windows_.find(hwnd);
    return it != windows_.end() && it->second.widget == widget;
}

QWidget* QtDriver::widget(win::HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.widget.data();
}

win::HWND QtDriver::windowOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kHwndProperty);
        if (v.isValid()) {
            auto hwnd = static_cast<win::HWND>(v.toInt());
            auto it = windows_.find(hwnd);
            if (it != windows_.end() && (it->second.widget == w || it->second.client == w)) return hwnd;
            return 0;
        }
        // A window of someone else's (a message box above a dialog) is not ours.
        if (w->isWindow()) return 0;
    }
    return 0;
}

// ---- menus ----

void QtDriver::openMenu(win::HWND window, int index) {
    auto* frame = qobject_cast<QMainWindow*>(widget(window));
    if (!frame || !frame->menuWidget()) return;
    QList<QAction*> popups = frame->menuBar()->actions();
    if (index < 0 || index >= popups.size()) return;
    frame->menuBar()->setActiveAction(popups[index]);
}

// ---- painting and modality ----

void QtDriver::invalidate(win::HWND hwnd) {
    auto it = windows_.find(hwnd);
    if (it != windows_.end() && it->second.client) it->second.client->update();
}

void QtDriver::modalStarted(win::HWND dialog) {
    QWidget* w = widget(dialog);
    if (!w || !w->isWindow() || w->windowModality() == Qt::WindowModal) return;
    Applying applying(applying_);
    // Qt takes a new modality only while the window is hidden.
    bool visible = w->isVisible();
    if (visible) w->hide();
    w->setWindowModality(Qt::WindowModal);
    if (visible) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    focusFromLayer();
}

void QtDriver::modalEnded(win::HWND dialog) {
    QWidget* w = widget(dialog);
    if (!w || !w->isWindow()) return;
    Applying applying(applying_);
    // The loop is over: the dialog holds its owner no longer.
    w->hide();
    w->setWindowModality(Qt::NonModal);
}

// ---- timers and waiting ----

void QtDriver::startTimer(win::HWND hwnd, win::UINT id, win::UINT ms) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(ms);
    connect(timer.get(), &QTimer::timeout, this, [hwnd, id] { win::inputTimer(hwnd, id); });
    timer->start();
    timers_[{hwnd, id}] = std::move(timer);
}

void QtDriver::stopTimer(win::HWND hwnd, win::UINT id) { timers_.erase({hwnd, id}); }

win::RECT QtDriver::workArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return Driver::workArea();
    QRect area = screen->availableGeometry();
    // The layer places a window's frame at its rectangle's corner, and the
    // frame is larger than the client area by what the window manager adds.
    QMargins frame;
    for (const auto& [hwnd, w] : windows_) {
        if ((w.kind != Kind::Frame && w.kind != Kind::Dialog) || !w.widget || !w.widget->isVisible()) continue;
        const QRect outer = w.widget->frameGeometry(), inner = w.widget->geometry();
        frame.setLeft(std::max(frame.left(), inner.left() - outer.left()));
        frame.setTop(std::max(frame.top(), inner.top() - outer.top()));
        frame.setRight(std::max(frame.right(), outer.right() - inner.right()));
        frame.setBottom(std::max(frame.bottom(), outer.bottom() - inner.bottom()));
    }
    area.adjust(0, 0, -(frame.left() + frame.right()), -(frame.top() + frame.bottom()));
    const auto side = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    return win::RECT{side(area.left()), side(area.top()), side(area.left() + area.width()),
                     side(area.top() + area.height())};
}

void QtDriver::waitForInput() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The program's loops are not Qt's, so objects Qt deletes later (ours and
    // its own) are deleted here, outside every handler.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- common dialogs and help ----

int QtDriver::messageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT style) {
    return qtdrv::runMessageBox(topLevelWidget(owner), text, caption, style);
}

win::FileAnswer QtDriver::fileDialog(const win::OPENFILENAME& request, bool save) {
    return qtdrv::runFileDialog(topLevelWidget(request.hwndOwner), request, save);
}

void QtDriver::help(const std::string& helpFile, win::UINT command, win::DWORD data) {
    switch (command) {
    case win::HELP_QUIT:
        if (helpViewer_) helpViewer_->close();
        break;
    case win::HELP_INDEX:
        if (!helpViewer_) helpViewer_ = std::make_unique<qtdrv::HelpViewer>();
        helpViewer_->showTopic(helpFile, 0);
        break;
    case win::HELP_CONTEXT:
        if (!helpViewer_) helpViewer_ = std::make_unique<qtdrv::HelpViewer>();
        helpViewer_->showTopic(helpFile, data);
        break;
    default:
        break;
    }
}

void QtDriver::dialogBaseUnits(int& x, int& y) {
    QFontMetrics metrics(dialogFont());
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    x = (metrics.horizontalAdvance(alphabet) + 26) / 52;
    y = metrics.height();
}
