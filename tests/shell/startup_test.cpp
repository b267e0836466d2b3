// Start-up and the end of the program.
#include "controls/context_help.h"
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

TEST(Startup, TheMainWindowIsAWhiteFrameWithTheMenu) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // The checks run as a step of the script, since the window exists only while the program runs;
    // Exit then ends it.
    s.expect([&] {
         const WindowInfo* w = windowInfo(shell::mainWindow);
         ASSERT_NE(w, nullptr);
         EXPECT_EQ(w->className, "VIViro");
         EXPECT_EQ(w->text, "Kalvine Helper");
         // The style is several bits; comparing the masked value with the whole constant demands
         // all of them, where a bare mask would pass with one.
         EXPECT_EQ(w->style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
         EXPECT_TRUE(w->visible);
         EXPECT_EQ(w->background, 0xFFFFFFu);  // the class's white brush
         EXPECT_NE(w->icon, 0);
         EXPECT_NE(iconBitmap(w->icon), nullptr);
         // The menu resource MainMenu, handed on to the driver.
         ASSERT_EQ(w->menu.size(), 3u);
         EXPECT_EQ(w->menu[0].text, "&File");
         ASSERT_EQ(w->menu[0].items.size(), 2u);
         EXPECT_EQ(w->menu[0].items[0].text, "&Run Kalvine");
         EXPECT_EQ(w->menu[0].items[0].id, ids::menu::RunConverter);
         EXPECT_EQ(w->menu[2].items[1].text, "&About VIVIRO");
         EXPECT_NE(controls::helpRequestMessage, 0);
         EXPECT_NE(controls::commdlgHelpMessage, 0);
         // Registering a name again gives the same number, which proves the program registered its
         // help message under this very name.
         EXPECT_EQ(registerWindowMessage("helphookmessage"), controls::helpRequestMessage);
         WNDCLASS spin;
         EXPECT_TRUE(getClassInfo(shell::programInstance, "SpinBtn", spin));
     }).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Startup, ExitCloseAndAltF4EndWithCodeZeroAfterHelpQuits) {
    enum Way { Exit, SystemClose, AltF4 };
    for (Way way : {Exit, SystemClose, AltF4}) {
        test::freshSettingsDir();
        ScriptedDriver s;
        // With help opened first, the program has something to close, and the last request must be
        // HELP_QUIT, not this one.
        s.menu(menu::HelpContents);  // the help viewer is open
        if (way == Exit)
            s.menu(menu::Exit);
        else if (way == SystemClose)
            s.close();
        else
            s.altKey(VK_F4);  // the layer's own system key: no window manager needed
        EXPECT_EQ(test::runProgram(s), 0);
        // Stops here when the list is empty, as back() below needs an element.
        ASSERT_FALSE(s.helpRequests.empty());
        EXPECT_EQ(s.helpRequests.back().command, HELP_QUIT);
        EXPECT_EQ(s.helpRequests.back().file, std::string(controls::helpFilePath));
        EXPECT_FALSE(isWindow(shell::mainWindow));
    }
}

TEST(Startup, AboutBoxShowsTheTitleAndClosesWithOkOrEscape) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(menu::About).expect([&] {
        EXPECT_EQ(s.activeCaption(), "VIVIRO");
        bool title = false;
        // The title is looked for by its text among the box's controls, so its id and position may
        // change freely.
        for (HWND c : childWindows(s.activeWindow()))
            if (windowInfo(c)->text == "Kalvine Helper V1.01") title = true;
        EXPECT_TRUE(title);
        EXPECT_EQ(getDlgCtrlID(getFocus()), IDOK);
    });
    // Three ways out in turn: OK, Escape and the close box. The step after them finds the main
    // window active again, so the last box is gone too.
    s.click(IDOK).menu(menu::About).key(VK_ESCAPE).menu(menu::About).close();
    s.expect([&] { EXPECT_EQ(getClassName(s.activeWindow()), "VIViro"); }).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(Startup, ASecondCopyRegistersNoClassesButWorksTheSame) {
    test::freshSettingsDir();
    // The first copy registered the classes; the second is started with a previous instance.
    WNDCLASS cls;
    // Stands in for the first copy: the main window's class is registered by hand, and SpinBtn is
    // left out so that its absence can be checked at the end.
    cls.lpszClassName = "VIViro";
    cls.lpfnWndProc = ::WNDPROC;
    cls.hbrBackground = WHITE_BRUSH;
    cls.lpszMenuName = "MainMenu";
    ASSERT_NE(registerClass(cls), 0);
    ScriptedDriver s;
    s.menu(menu::RunConverter)
        .type(main::InputFile, "A")
        .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE A"); })
        .click(IDCANCEL)
        .menu(menu::Exit);
    // winMain is called directly to pass instance 2 and previous instance 1, so the driver is set
    // and reset here by hand.
    setDriver(&s);
    // Stays -1 when the script runs dry, so the check of the exit code fails as well.
    int code = -1;
    try {
        code = winMain(2, 1, "ignored", SW_SHOWNORMAL);
    } catch (const test::ScriptRanDry&) {
        // Catching the exception lets the driver be detached below before it goes out of scope.
        ADD_FAILURE() << "script ran dry";
    }
    setDriver(nullptr);
    EXPECT_EQ(code, 0);
    WNDCLASS spin;
    // Asked for under instance 2, the handle the second copy was started with.
    EXPECT_FALSE(getClassInfo(2, "SpinBtn", spin));  // not registered by the second copy
}
