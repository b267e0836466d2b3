// Message boxes and file dialogs, run with Qt's own widgets.
#pragma once

#include "platform/driver.h"

#include <QStringList>

#include <functional>
#include <string>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace qtdrv {

// Ids of the answers that only a Yes/No box gives.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Sets up a message box for the style (icon, buttons); the caller runs it.
void prepareMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, win::UINT style);
// The id of the answer the box was closed with.
int messageBoxAnswer(const QMessageBox& box);
// Runs a message box window-modal to `owner` (may be null) and returns the answer.
int runMessageBox(QWidget* owner, const std::string& text, const std::string& caption, win::UINT style);

// The request's filters as Qt name filters, "Description (patterns)". The
// patterns are DOS patterns: "*.*" matches every name, ';' separates several.
QStringList nameFilters(const win::OPENFILENAME& request);
// Sets up a file dialog for the request; `help` runs when its Help button is
// pressed (only with OFN_SHOWHELP).
void prepareFileDialog(QFileDialog& dialog, const win::OPENFILENAME& request, bool save, std::function<void()> help);
// Runs a file dialog window-modal to `owner` and returns the chosen full path.
win::FileAnswer runFileDialog(QWidget* owner, const win::OPENFILENAME& request, bool save);

}  // namespace qtdrv
