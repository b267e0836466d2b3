/*
 * Turns a Windows-style message box request into a QMessageBox and the user's choice back into a
 * Windows button id. Preparation and answer belong together: the escape button set by the first is
 * what the second falls back on when no button was clicked.
 */
#include "platform/qt/common_dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace qtdrv {

void prepareMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, win::UINT style) {
    box.setWindowTitle(QString::fromStdString(caption));
    // The text is shown as it is (file names may hold '<'); '\n' breaks lines.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    // Icon and button set share one style word, so each is masked out and compared as a whole
    // value.
    switch (style & win::MB_ICONMASK) {
    case win::MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case win::MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case win::MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case win::MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (style & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case win::MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    default:
        // MB_OK, and any type this program never asks for.
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        // With OK as the escape button, Esc also closes a box that has no Cancel or No.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
}

int messageBoxAnswer(const QMessageBox& box) {
    QAbstractButton* clicked = box.clickedButton();
    // A null clicked button becomes NoButton and so reaches the default branch.
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Cancel:
        return win::IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return win::IDOK;
    default:
        // Closed some other way: what Esc would have chosen.
        if (box.escapeButton() && box.standardButton(box.escapeButton()) == QMessageBox::Cancel) return win::IDCANCEL;
        // A Yes/No box closed without a click thus answers IDNO, and one with only OK falls
        // through to IDOK.
        if (box.escapeButton() && box.standardButton(box.escapeButton()) == QMessageBox::No) return IDNO;
        return win::IDOK;
    }
}

// Returns only once the box is closed. Without an owner there is no single window to block, so the
// box is modal to the whole application.
int runMessageBox(QWidget* owner, const std::string& text, const std::string& caption, win::UINT style) {
    QMessageBox box(owner);
    prepareMessageBox(box, text, caption, style);
    // Modal to its owner only: the help viewer stays usable.
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // The answer is read while the box still lives, since the clicked button belongs to it.
    box.exec();
    return messageBoxAnswer(box);
}

}  // namespace qtdrv
