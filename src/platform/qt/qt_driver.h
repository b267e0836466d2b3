// The Qt display driver: a widget per window of the layer, kept in step with
// the layer's state, and the user's input reported back to the layer. The
// layer owns every window's state and behaviour; the widgets only show it.
// Message boxes, file dialogs and the help viewer are Qt's own widgets.
#pragma once

#include "platform/driver.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

class QFocusEvent;
class QKeyEvent;
class QTimer;

namespace qtdrv {
class HelpViewer;
}

class QtDriver : public QObject, public win::Driver {
public:
    // Needs the QApplication; installs an application-wide event filter.
    QtDriver();
    ~QtDriver() override;

    void windowCreated(win::HWND hwnd) override;
    void windowDestroyed(win::HWND hwnd) override;
    void windowChanged(win::HWND hwnd, win::Change what) override;
    void invalidate(win::HWND hwnd) override;
    void modalStarted(win::HWND dialog) override;
    void modalEnded(win::HWND dialog) override;

    void startTimer(win::HWND hwnd, win::UINT id, win::UINT ms) override;
    void stopTimer(win::HWND hwnd, win::UINT id) override;
    void waitForInput() override;

    int messageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT style) override;
    win::FileAnswer fileDialog(const win::OPENFILENAME& request, bool save) override;
    void help(const std::string& helpFile, win::UINT command, win::DWORD data) override;
    void dialogBaseUnits(int& x, int& y) override;

    // The widget that shows a window (for a top-level window its frame); null
    // when there is none.
    QWidget* widget(win::HWND hwnd) const;
    // The window a widget (or a part of it) shows; 0 when it is none of ours.
    win::HWND windowOf(const QWidget* widget) const;
    // The help viewer, once help was asked for.
    qtdrv::HelpViewer* helpViewer() const { return helpViewer_.get(); }

    // Following program runs, and the clipboard (run_following.cpp).
    void followRuns(bool on) override;
    void setClipboardText(const std::string& text) override;
    // Qt's image readers, within the layer's bounds (image_files.cpp).
    win::ImageFile readImageFile(const std::string& path, bool picture) override;
    void readPicture(int request, const std::string& path) override;
    void cancelPicture(int request) override;
    // The primary screen's available area, less the frames the window
    // manager puts around our windows.
    win::RECT workArea() override;
    void openMenu(win::HWND window, int index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Kind = win::WindowKind;
    struct Window {
        Kind kind = Kind::Custom;  // the kind the widget was made for
        QPointer<QWidget> widget;  // the frame of a top-level window, else the control
        QPointer<QWidget> client;  // where children and the keyboard focus go
    };

    QWidget* makeWidget(win::HWND hwnd, const win::WindowInfo& info, Kind kind, QWidget* parent);
    void connectInput(win::HWND hwnd, Kind kind, QWidget* widget);
    void apply(win::HWND hwnd, const Window& w, const win::WindowInfo& info, win::Change what);
    void applyText(win::HWND hwnd, const Window& w, const win::WindowInfo& info);
    void applyGeometry(win::HWND hwnd, const Window& w, const win::WindowInfo& info);
    void applyVisible(const Window& w, const win::WindowInfo& info);
    void applyItems(const Window& w, const win::WindowInfo& info);
    void applySelection(const Window& w, const win::WindowInfo& info);
    void applyCheck(const Window& w, const win::WindowInfo& info);
    void applyDefault(const Window& w, const win::WindowInfo& info);
    void applyImage(const Window& w, const win::WindowInfo& info);
    void applyValue(const Window& w, const win::WindowInfo& info);
    void applyAppended(const Window& w, const win::WindowInfo& info);
    void applyFont(const Window& w, const win::WindowInfo& info);
    void applyAccessibleName(win::HWND hwnd, const Window& w, const win::WindowInfo& info);
    // Names every child of the window anew (labels may follow their controls).
    void applyAccessibleNames(win::HWND parent);
    // The layer's focus moved: the marks are redrawn and Qt's focus follows.
    void focusMoved();
    // Gives the Qt focus to the window that has the layer's focus.
    void focusFromLayer();
    QWidget* topLevelWidget(win::HWND hwnd) const;
    // Whether hwnd is still shown by this widget (a queued report may outlive it).
    bool shows(win::HWND hwnd, const QWidget* widget) const;

    bool keyPressed(QWidget* receiver, QKeyEvent* event);
    // A drag entering, moving over or dropped on one of our widgets (drops.cpp).
    bool dragged(QWidget* receiver, QEvent* event);
    void focusArrived(QWidget* receiver, QFocusEvent* event);

    std::map<win::HWND, Window> windows_;
    std::map<std::pair<win::HWND, win::UINT>, std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<qtdrv::HelpViewer> helpViewer_;
    // The number of the user's last text sent to each edit: while the user is
    // ahead, the layer's answer to an older text is not shown (it would reset
    // the text and the caret).
    std::map<win::HWND, uint32_t> lastTextSent_;
    // Above 0 while the driver carries the layer's state to the widgets: what
    // Qt reports meanwhile was not done by the user.
    int applying_ = 0;
    win::HWND markedFocus_ = 0;  // the window that had the layer's focus at the last change

    std::unique_ptr<QTimer> runTimer_;  // polls the runs while any goes on

    void setImageLimits();
    // Pictures being read, each with whether its answer is still wanted.
    std::map<int, std::shared_ptr<std::atomic<bool>>> picturesWanted_;
    QThreadPool pictureThreads_;
};
