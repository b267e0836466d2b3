// Message boxes and file dialogs as the Qt driver runs them.
#include "platform/qt/common_dialogs.h"
#include "qt_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace win;
using qttest::DriverTest;

namespace {

// The main dialog's request for an input file.
OPENFILENAME inputRequest() {
    // The tests below share this request and change single fields of their copy.
    OPENFILENAME r;
    r.filters = {{"Bitmaps (*.BMP)", "*.BMP"},
                 {"GIF files (*.GIF)", "*.GIF"},
                 {"PCX files (*.PCX)", "*.PCX"},
                 {"TIFF files (*.TIF)", "*.TIF"},
                 {"All files (*.*)", "*.*"}};
    // Counted from 1, so 2 selects the GIF filter and not the PCX one.
    r.nFilterIndex = 2;
    r.lpstrTitle = "Filename of Input image";
    // OFN_SHOWHELP is what brings the Help button, and OFN_FILEMUSTEXIST goes with the
    // ExistingFile mode checked below.
    r.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_FILEMUSTEXIST;
    return r;
}

// Null when the dialog has no button box or its box has no Help button; the save test uses that to
// show the button is absent. It needs Qt's own dialog, as a native one has no such child widgets.
QPushButton* helpButton(QFileDialog& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? qobject_cast<QPushButton*>(box->button(QDialogButtonBox::Help)) : nullptr;
}

}  // namespace

TEST(MessageBoxes, TakeTheirIconAndButtonsFromTheStyle) {
    // Qt cannot build a widget before the application object exists, so this comes first in the
    // tests that use no fixture.
    qttest::app();
    struct Case {
        UINT style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    // A style carries button bits and icon bits together, and each row checks that both are read
    // apart. The last row sets no icon bits and so expects NoIcon.
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok},
        {MB_OK | MB_ICONHAND, QMessageBox::Critical, QMessageBox::Ok},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {MB_OKCANCEL, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        QMessageBox box;
        // The box is prepared but not shown, so its properties can be read without an event loop.
        qtdrv::prepareMessageBox(box, "Filename must be supplied", "VIViro", c.style);
        EXPECT_EQ(box.icon(), c.icon) << c.style;
        EXPECT_EQ(box.standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("VIViro"));
        // Plain text keeps Qt from reading angle brackets in a message, such as those in a file
        // name, as markup.
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
    }
}

TEST(MessageBoxes, AnswerWithTheIdOfTheButtonPressed) {
    qttest::app();
    struct Case {
        UINT style;
        QMessageBox::StandardButton press;  // NoButton: closed with Esc
        int answer;
    };
    // Esc answers as the box's way out: IDCANCEL where there is a Cancel button, IDOK where OK is
    // the sole button.
    const Case cases[] = {
        {MB_OK, QMessageBox::Ok, IDOK},
        {MB_OK, QMessageBox::NoButton, IDOK},
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
        {MB_YESNO, QMessageBox::Yes, qtdrv::IDYES},
        {MB_YESNO, QMessageBox::No, qtdrv::IDNO},
    };
    for (const Case& c : cases) {
        // Queued before the call that blocks, this fires inside the message box's own event loop,
        // when the box is the active modal widget. Holding c by reference is fine, because the
        // call below does not return until the box is closed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(qtdrv::runMessageBox(nullptr, "<b>not bold</b>", "VIViro", c.style), c.answer)
            << c.style << " " << c.press;
    }
}

TEST(FileDialogs, ShowTheRequestsFiltersAndChooseTheInitialOne) {
    qttest::app();
    OPENFILENAME request = inputRequest();
    QStringList filters = qtdrv::nameFilters(request);
    // The request's description has brackets of its own, so the pattern stands twice. Qt takes the
    // last pair as the pattern and, with the details hidden, strips just that pair, which leaves
    // "Bitmaps (*.BMP)" in the list.
    EXPECT_EQ(filters.first(), QStringLiteral("Bitmaps (*.BMP) (*.BMP)"));
    // "*.*" is every name, as on DOS, also one without a dot.
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*.*) (*)"));

    QFileDialog dialog;
    int helpCalls = 0;
    qtdrv::prepareFileDialog(dialog, request, false, [&] { ++helpCalls; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filename of Input image"));
    EXPECT_EQ(dialog.nameFilters(), filters);
    // The list shows the descriptions alone, as the request gives them.
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("GIF files (*.GIF)"));
    EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // Qt's own dialog is also what lets these tests reach the button box and the file model as
    // child widgets.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_FALSE(dialog.filter().testFlag(QDir::CaseSensitive));
    QPushButton* help = helpButton(dialog);
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(helpCalls, 1);
    EXPECT_EQ(dialog.result(), 0);  // Help leaves the dialog open
}

TEST(FileDialogs, SaveAsksNoConfirmationAndHelpNeedsItsFlag) {
    qttest::app();
    OPENFILENAME request = inputRequest();
    // The flags are replaced, not added to: OFN_SHOWHELP is gone, so no Help button may appear
    // even though a help callback is passed.
    request.Flags = OFN_HIDEREADONLY;
    request.nFilterIndex = 0;  // 0 is the first
    QFileDialog dialog;
    qtdrv::prepareFileDialog(dialog, request, true, [] {});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Without this option Qt would ask before an existing file is replaced.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Bitmaps (*.BMP)"));
    EXPECT_EQ(helpButton(dialog), nullptr);
}

TEST(FileDialogs, PatternsMatchWithoutRegardToCase) {
    qttest::app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two names differ from the pattern "*.BMP" at most in case and one has another extension. The
    // files stay empty, as nothing but their names matters.
    for (const char* name : {"lower.bmp", "UPPER.BMP", "other.gif"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OPENFILENAME request = inputRequest();
    request.nFilterIndex = 1;
    request.lpstrInitialDir = dir.path().toStdString();
    QFileDialog dialog;
    qtdrv::prepareFileDialog(dialog, request, false, [] {});
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The model reads the directory in the background and tells when done.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    QModelIndex root = model->index(dir.path());
    // The model may report other directories too, so each signal's path is compared, as a QDir and
    // not as plain text. The loop below waits again until ours is among them and fails after ten
    // seconds without a signal.
    auto ours = [&] {
        for (const QList<QVariant>& args : loaded)
            if (QDir(args.at(0).toString()) == QDir(dir.path())) return true;
        return false;
    };
    while (!ours()) ASSERT_TRUE(loaded.wait(10000)) << "the directory was never read";
    QCoreApplication::processEvents();
    QStringList shown;
    for (int row = 0; row < model->rowCount(root); ++row) {
        QModelIndex index = model->index(row, 0, root);
        // What does not match is hidden, or shown disabled.
        if (!(model->flags(index) & Qt::ItemIsEnabled)) continue;
        shown += model->fileName(index);
    }
    // The model's row order does not matter here. Sorting goes by character code, which puts the
    // capital U before the small l.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"UPPER.BMP", "lower.bmp"}));
}

TEST_F(DriverTest, AFileDialogsHelpButtonSendsTheHelpMessageToTheOwner) {
    // Both are static because a lambda used as a window procedure must be a plain function pointer
    // and cannot capture locals.
    static UINT seen = 0;
    // Registering the same text gives the same message number, so the owner recognises what the
    // dialog sends without a shared constant.
    static UINT helpMessage = registerWindowMessage("commdlg_help");
    WNDCLASS cls;
    cls.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == helpMessage) ++seen;
        return defWindowProc(hwnd, msg, wParam, lParam);
    };
    cls.lpszClassName = "HelpOwner";
    registerClass(cls);
    HWND owner = createWindow("HelpOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 1);
    showWindow(owner, SW_SHOW);

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("IN.GIF")));
    // The file has to exist, because the request asks for an existing one and accepting a missing
    // name would leave the dialog open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    OPENFILENAME request = inputRequest();
    request.hwndOwner = owner;
    request.lpstrInitialDir = dir.path().toStdString();

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), session.widget(owner));
        // Help comes first and must leave the dialog open, or the selection that follows would
        // have nothing to act on.
        helpButton(*dialog)->click();
        dialog->selectFile(dir.filePath(QStringLiteral("IN.GIF")));
        // QFileDialog declares accept as protected, while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // as its Open button does
    });
    FileAnswer chosen = session.fileDialog(request, false);
    EXPECT_EQ(seen, 1u);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath(QStringLiteral("IN.GIF")).toStdString());

    // The same request, now cancelled: the answer must be empty and not the name chosen before.
    QTimer::singleShot(0, [] { qobject_cast<QFileDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_FALSE(session.fileDialog(request, false).has_value());
    destroyWindow(owner);
}
