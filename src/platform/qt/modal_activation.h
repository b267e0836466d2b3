// Keeps the keyboard with the modal window that runs. A window manager may
// leave a dialog, message box or file dialog that just opened inactive, or
// give the keyboard to a window that a modal one holds (its owner, on opening
// or closing a box); then Return and Esc would reach nothing. So a modal
// window is made the active one when it opens, the one below it when it
// closes, and again whenever a window it holds becomes active.
#pragma once

#include <QObject>

namespace qtdrv {

class ModalActivation : public QObject {
public:
    // Watches the application's windows from now on.
    explicit ModalActivation(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkSoon(bool modalChanged);
    void check(bool modalChanged);

    bool checkPending_ = false;
    bool modalChanged_ = false;
};

}  // namespace qtdrv
