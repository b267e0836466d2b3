// The whole program on the Qt driver, reached as a user reaches it: from its
// entry, through the main window's menu and the main dialog's buttons.
#pragma once

#include "qt_session.h"
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <optional>
#include <string>

namespace qttest {

// The main window's menu item of that text ("&Run Kalvine"); null when there is none.
inline QAction* mainMenuItem(QtSession& session, const QString& text) {
    auto* frame = qobject_cast<QMainWindow*>(session.widget(shell::mainWindow));
    if (!frame) return nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        for (QAction* item : popup->menu()->actions())
            if (item->text() == text) return item;
    return nullptr;
}

// Starts the program with no settings file and the source tree's help file;
// the session's steps drive it. Returns the program's exit code.
inline int runProgramOnQt() {
    test::freshSettingsDir();
    win::setModuleFileNameOverride(std::string(VIVIRO_SOURCE_DIR) + "/help/viviro");
    int code = winMain(1, 0, "", win::SW_SHOWNORMAL);
    win::setModuleFileNameOverride(std::nullopt);
    return code;
}

}  // namespace qttest
