#include "platform/qt/common_dialogs.h"

#include "platform/win_api.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace qtdrv {

namespace {

// A DOS pattern as Qt's: "*.*" is every name (with or without a dot), and
// several patterns are separated by ';'.
QString qtPatterns(const std::string& dosPatterns) {
    QStringList out;
    const QStringList parts = QString::fromStdString(dosPatterns).split(u';', Qt::SkipEmptyParts);
    for (QString p : parts) {
        p = p.trimmed();
        if (p.isEmpty()) continue;
        out += (p == QStringLiteral("*.*")) ? QStringLiteral("*") : p;
    }
    if (out.isEmpty()) out += QStringLiteral("*");
    return out.join(u' ');
}

}  // namespace

QStringList nameFilters(const win::OPENFILENAME& request) {
    QStringList filters;
    for (const auto& [description, pattern] : request.filters)
        filters += QString::fromStdString(description) + QStringLiteral(" (") + qtPatterns(pattern) +
                   QStringLiteral(")");
    return filters;
}

void prepareFileDialog(QFileDialog& dialog, const win::OPENFILENAME& request, bool save, std::function<void()> help) {
    // Qt's own dialog, so that it can carry the Help button.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The filter list shows the request's descriptions as they are; the
    // patterns Qt reads from the parenthesis it is told to hide.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setWindowTitle(QString::fromStdString(request.lpstrTitle));
    dialog.setDirectory(request.lpstrInitialDir.empty() ? QDir::currentPath()
                                                        : QString::fromStdString(request.lpstrInitialDir));

    QStringList filters = nameFilters(request);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        qsizetype index = request.nFilterIndex == 0 ? 0 : static_cast<qsizetype>(request.nFilterIndex) - 1;
        if (index >= filters.size()) index = 0;
        dialog.selectNameFilter(filters[index]);
    }
    // DOS names match without regard to case ("*.BMP" finds "photo.bmp").
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!(request.Flags & win::OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.Flags & win::OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!request.lpstrDefExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.lpstrDefExt));

    if ((request.Flags & win::OFN_SHOWHELP) && help) {
        if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
            QPushButton* button = box->addButton(QDialogButtonBox::Help);
            button->setText(QStringLiteral("&Help"));
            // Help opens the help viewer; the file dialog stays open.
            QObject::connect(button, &QPushButton::clicked, &dialog, [help] { help(); });
        }
    }
}

win::FileAnswer runFileDialog(QWidget* owner, const win::OPENFILENAME& request, bool save) {
    QFileDialog dialog(owner);
    win::HWND helpOwner = request.hwndOwner;
    prepareFileDialog(dialog, request, save,
                      [helpOwner] { win::sendMessage(helpOwner, win::registerWindowMessage("commdlg_help"), 0, 0); });
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::cleanPath(QFileInfo(chosen.first()).absoluteFilePath()).toStdString();
}

}  // namespace qtdrv
