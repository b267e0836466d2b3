// Execute starts the converter directly, never through a shell.
#include "resources/control_ids.h"
#include "support/files.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace ids;

using namespace win;
using test::ScriptedDriver;

namespace {

using test::readFile;

// Looks every 10 ms, 500 times at most, so it gives up after about five seconds. The last look
// decides the result, which also counts a file that appears during the final sleep.
bool waitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
}

}  // namespace

TEST(Execute, ShellCharactersReachTheConverterAsPlainText) {
    const std::string dir = test::freshSettingsDir();
    const std::string record = dir + "/args.txt";
    const std::string done = dir + "/done";
    const std::string trap = dir + "/trap";
    const std::string converter = dir + "/KALVINE.EXE";
    {
        // The inner block closes the script before it is run: its text is then on disk, and Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream script(converter);
        // Writes one argument per line, so the record shows where each one begins and ends. "done"
        // is touched last; once it exists, the record is complete.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << record << "\ntouch " << done
               << "\n";
    }
    chmod(converter.c_str(), 0755);
    // The temporary stream is closed at the end of this statement, so the settings are written out
    // before the program reads them.
    std::ofstream(test::settingsFilePath()) << "[KV]\nPath=" << converter << "\n";

    // The input holds a blank: it is quoted and stays one name. The output is
    // quoted by the user, and runs as quoted.
    const std::string input = "a;touch " + trap + "|b";
    const std::string output = "\"$(touch " + trap + ")' x\"";
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    s.menu(menu::RunConverter)
        .type(main::InputFile, input)
        .type(main::OutputFile, output)
        .type(main::AdditionalOptions, "-o `touch " + trap + "`")
        .click(main::Execute);
    s.click(IDCANCEL).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // The converter runs on its own and may outlast the program, so its record is read only after
    // it has marked its end.
    ASSERT_TRUE(waitForFile(done));
    // Split at blanks outside quotes, nothing else: each piece arrives as it was typed.
    const std::string expected = input + "\n$(touch " + trap + ")' x\n-o\n`touch\n" + trap + "`\n";
    // Five arguments are expected: the whole input, the output without its outer quotes, "-o",
    // "`touch" and the trap's path with the closing backquote. The backquotes do not hold the last
    // two together.
    EXPECT_EQ(readFile(record), expected);
    // The input, the output and the options each carry a touch command in a different shell
    // notation; a shell reading any of them would have made this file.
    EXPECT_FALSE(std::filesystem::exists(trap));
    ASSERT_EQ(s.programsStarted.size(), 1u);
    EXPECT_EQ(s.programsStarted[0].front(), converter);
}

// A quote the user left open: the line is refused, and nothing starts.
TEST(Execute, ALineWithAQuoteLeftOpenIsRefusedAndNothingRuns) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        // The single quote character never finds its partner, so the line cannot be split into
        // arguments without guessing where the name ends.
        s.type(main::InputFile, "\"My Photo.png").click(main::Execute).expect([&] {
            ASSERT_EQ(s.messageBoxes.size(), 1u);
            EXPECT_EQ(s.messageBoxes[0].text, "A double quote is not closed:\nthe command line is not run");
            EXPECT_EQ(s.messageBoxes[0].caption, "VIViro");
            EXPECT_EQ(s.messageBoxes[0].style, static_cast<UINT>(MB_ICONEXCLAMATION));
            // The refusal comes before anything is started: there is neither a program nor a
            // console for one, and the dialog stays open for the line to be mended.
            EXPECT_TRUE(s.programsStarted.empty());
            EXPECT_TRUE(s.consoles.empty());
            EXPECT_EQ(s.activeCaption(), "Kalvine Command");
        });
    });
}

TEST(Execute, AConverterThatCannotBeStartedLeavesTheDialogAsItWasAndItsConsoleSaysWhy) {
    test::useConverter("/nonexistent/KALVINE.EXE");
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // The path holds a '/', so it is taken as it stands and not searched for along PATH. The
    // reason in the console can therefore be a plain "no such file".
    s.menu(menu::RunConverter).type(main::InputFile, "IN.GIF").click(main::Execute).expect([&] {
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
        EXPECT_EQ(s.text(main::CommandLine), "/nonexistent/KALVINE.EXE IN.GIF");
        EXPECT_EQ(s.text(main::InputFile), "IN.GIF");
        ASSERT_EQ(s.consoles.size(), 1u);
        EXPECT_EQ(s.consoles[0].text,
                  "/nonexistent/KALVINE.EXE IN.GIF\ncould not be started: /nonexistent/KALVINE.EXE: no such file\n"
                  "The converter's path is set in Configure > Kalvine Path.");
    });
    // Cancel still finds the dialog open, which shows that the failed start did not close it.
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    // The console tells; no message box interrupts the dialog.
    EXPECT_TRUE(s.messageBoxes.empty());
}
