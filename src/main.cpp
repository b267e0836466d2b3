// Starts Kalvine Helper on the Qt driver.
#include "platform/driver.h"
#include "platform/qt/first_shown_report.h"
#include "platform/qt/qt_driver.h"
#include "shell/shell.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    if (std::optional<int> code = shell::takeStartArguments(argc, argv, std::cout, std::cerr)) return *code;
    QtDriver driver;
    win::setDriver(&driver);
    // Only for the start-up benchmark (VIVIRO_BENCH_SHOWN set): the main window, once shown, closes.
    auto shown = qtdrv::FirstShownReport::fromEnvironment([] { win::inputClose(shell::mainWindow); });
    // Files named on the command line open the main command dialog (startFiles).
    int code = winMain(1, 0, "", win::SW_SHOWNORMAL);
    win::setDriver(nullptr);
    return code;
}
