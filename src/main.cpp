// Starts Kalvine Helper on the Qt driver.
#include "platform/driver.h"
#include "platform/qt/first_shown_report.h"
#include "platform/qt/qt_driver.h"
#include "shell/shell.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtDriver driver;
    win::setDriver(&driver);
    // Only for the start-up benchmark (VIVIRO_BENCH_SHOWN set): the main window, once shown, closes.
    auto shown = qtdrv::FirstShownReport::fromEnvironment([] { win::inputClose(shell::mainWindow); });
    // The program's own command line is ignored, as it always was.
    int code = winMain(1, 0, "", win::SW_SHOWNORMAL);
    win::setDriver(nullptr);
    return code;
}
