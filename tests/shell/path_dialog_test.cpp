// The converter path dialog and the settings file.
#include "model/composer.h"
#include "resources/control_ids.h"
#include "support/files.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ids;

using namespace win;
using test::FileDialogAnswer;
using test::ScriptedDriver;

namespace {

using test::readFile;
using test::writeFile;

// What the main dialog shows as the command line when opened.
std::string lineShownAtStart() {
    ScriptedDriver s;
    std::string line;
    s.menu(menu::RunConverter).expect([&] { line = s.text(main::CommandLine); }).click(IDCANCEL).menu(menu::Exit);
    // The steps run in here, and only then is the line filled in, through the reference the step
    // holds. With a driver of its own, this extra run leaves nothing in the records of the calling
    // test.
    test::runProgram(s);
    return line;
}

}  // namespace

// The path goes the whole way round: from the dialog into the command line of the same run, into
// the file, and back out of the file in a second run.
TEST(PathDialog, ShowsTheCurrentPathAndStoresATypedOne) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(menu::ConverterPath).expect([&] {
        EXPECT_EQ(s.activeCaption(), "Enter DOS path to Kalvine");
        EXPECT_EQ(s.text(path::Path), "KALVINE.EXE");
        EXPECT_EQ(getDlgCtrlID(getFocus()), IDOK);
    });
    s.replaceText(path::Path, "/opt/kalvine/KALVINE.EXE").click(IDOK);
    s.menu(menu::RunConverter)
        .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "/opt/kalvine/KALVINE.EXE"); })
        .click(IDCANCEL)
        .menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // There was no file before, so OK has to create it with both the section and the entry.
    EXPECT_EQ(readFile(test::settingsFilePath()), "[KV]\nPath=/opt/kalvine/KALVINE.EXE\n");
    // The next start of the program uses it.
    EXPECT_EQ(lineShownAtStart(), "/opt/kalvine/KALVINE.EXE");
}

// Had the empty text been stored, the line would begin with nothing to run. The old path must hold
// both in this run and in the file.
TEST(PathDialog, EmptyTextOnOkChangesNothing) {
    test::freshSettingsDir();
    writeFile(test::settingsFilePath(), "[KV]\nPath=/old/KALVINE.EXE\n");
    ScriptedDriver s;
    s.menu(menu::ConverterPath).replaceText(path::Path, "").click(IDOK).menu(menu::RunConverter).expect([&] {
        EXPECT_EQ(s.text(main::CommandLine), "/old/KALVINE.EXE");
    });
    s.click(IDCANCEL).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    EXPECT_EQ(readFile(test::settingsFilePath()), "[KV]\nPath=/old/KALVINE.EXE\n");
}

// Browse fills only the field; it takes OK to store the path. After IDCANCEL the line still shows
// the default, and not even an empty settings file may have been made.
TEST(PathDialog, BrowseThenCancelStoresNothing) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.answerFileDialog({FileDialogAnswer::Choose, "/usr/local/bin/kalvine"});
    s.menu(menu::ConverterPath).click(path::Browse).expect([&] {
        EXPECT_EQ(s.text(path::Path), "/usr/local/bin/kalvine");
        ASSERT_EQ(s.fileRequests.size(), 1u);
        const OPENFILENAME& r = s.fileRequests[0].request;
        EXPECT_EQ(r.lpstrTitle, "Kalvine pathname");
        EXPECT_EQ(r.Flags, 0x1014u);
        // Counted from 1, so this is filters[0], the programs.
        EXPECT_EQ(r.nFilterIndex, 1u);
        ASSERT_EQ(r.filters.size(), 2u);
        EXPECT_EQ(r.filters[0], (std::pair<std::string, std::string>{"Programs (*.EXE)", "*.EXE"}));
    });
    s.click(IDCANCEL)
        .menu(menu::RunConverter)
        .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE"); })
        .click(IDCANCEL)
        .menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    EXPECT_FALSE(std::filesystem::exists(test::settingsFilePath()));
}

TEST(PathDialog, HelpButtonsShowTheInformationBox) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // Both answers serve the single click on Browse: Help shows the box and leaves the file dialog
    // waiting, then Cancel closes it. With the dialog's own Help button that makes the two boxes
    // counted below.
    s.answerFileDialog({FileDialogAnswer::Help, ""});
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    s.menu(menu::ConverterPath).click(common::Help).click(path::Browse).expect([&] {
        EXPECT_EQ(s.activeCaption(), "Enter DOS path to Kalvine");
    });
    s.click(IDCANCEL).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    ASSERT_EQ(s.messageBoxes.size(), 2u);
    for (const auto& box : s.messageBoxes) {
        EXPECT_EQ(box.text, "Enter the pathname\nof KALVINE.EXE");
        EXPECT_EQ(box.caption, "Configure Kalvine Path");
        EXPECT_EQ(box.style, MB_ICONINFORMATION);
    }
    for (const auto& h : s.helpRequests) EXPECT_EQ(h.command, HELP_QUIT);  // never WinHelp
}

// The first "path" belongs to [other] and must be neither read nor changed. [kv] and PATH have to
// be found as [KV] and Path, and the blanks around the equals sign are no part of the value.
TEST(Settings, OtherLinesAreKeptAndNamesMatchWithoutRegardToCase) {
    test::freshSettingsDir();
    const std::string before =
        "; kept comment\n[other]\npath=elsewhere\n\n[kv]\nPATH = /old/KALVINE.EXE\nColour=blue\n[tail]\nx=1\n";
    writeFile(test::settingsFilePath(), before);
    EXPECT_EQ(lineShownAtStart(), "/old/KALVINE.EXE");
    ScriptedDriver s;
    s.menu(menu::ConverterPath).replaceText(path::Path, "/new/KALVINE.EXE").click(IDOK).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    const std::string after = readFile(test::settingsFilePath());
    // The file is checked in pieces, around the changed entry, so the test doesn't settle how that
    // one line is written. What stands before and after it must be there byte for byte.
    EXPECT_NE(after.find("; kept comment\n[other]\npath=elsewhere\n\n[kv]\n"), std::string::npos) << after;
    EXPECT_NE(after.find("/new/KALVINE.EXE"), std::string::npos);
    EXPECT_EQ(after.find("/old/KALVINE.EXE"), std::string::npos);
    EXPECT_NE(after.find("Colour=blue\n[tail]\nx=1\n"), std::string::npos);
    EXPECT_EQ(lineShownAtStart(), "/new/KALVINE.EXE");
}

TEST(Settings, BadSettingsFilesGiveTheDefaultPath) {
    struct Case {
        const char* name;
        // Gets the path of the settings file and puts something there, which need not be a file.
        std::function<void(const std::string&)> make;
    };
    // The length 16 in the binary case carries the text past its zero bytes; without it the string
    // would end at the first one and be empty. The huge case is 64 << 20 bytes, 64 MiB without a
    // line end. In the last case a folder stands where the file should be.
    const Case cases[] = {
        {"garbage", [](const std::string& p) { writeFile(p, "\x01\x02[[[=\n==\n]]]\xff\xfe"); }},
        {"binary", [](const std::string& p) { writeFile(p, std::string("\0\0\0[KV\0]\nPath\0=x", 16)); }},
        {"huge", [](const std::string& p) { writeFile(p, std::string(64 << 20, 'x')); }},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        test::freshSettingsDir();
        c.make(test::settingsFilePath());
        EXPECT_EQ(lineShownAtStart(), "KALVINE.EXE") << c.name;
    }
}

// A path written on the original platform, in its code page: what the path
// dialog shows, what the command line shows, what Execute runs and what OK
// stores are the same UTF-8 text.
TEST(Settings, APathInTheOriginalsCodePageIsShownRunAndStoredAsTheSameText) {
    struct Case {
        const char* what;
        // The bytes as they are in the file, and below them the UTF-8 expected everywhere else.
        std::string stored;
        std::string shown;
    };
    // The expected texts follow Windows-1252: \xc9 is U+00C9, in UTF-8 \xc3\x89, and \x80 is the
    // euro sign U+20AC, \xe2\x82\xac. None of the stored paths is valid UTF-8, which is what tells
    // them from paths already stored in it.
    const Case cases[] = {
        {"Latin letters", "/opt/\xc9tudes/KALVINE.EXE", "/opt/\xc3\x89tudes/KALVINE.EXE"},
        {"bytes that would be UTF-8 continuations", "/opt/\x80\x99/KALVINE.EXE",
         "/opt/\xe2\x82\xac\xe2\x84\xa2/KALVINE.EXE"},
        {"bytes no UTF-8 text holds", "/opt/\xff\xfe/KALVINE.EXE", "/opt/\xc3\xbf\xc3\xbe/KALVINE.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::freshSettingsDir();
        writeFile(test::settingsFilePath(), "[KV]\nPath=" + c.stored + "\n");
        ScriptedDriver s;
        s.menu(menu::ConverterPath).expect([&] { EXPECT_EQ(s.text(path::Path), c.shown); });
        // OK without any typing stores the path again, and this is what turns the file into UTF-8.
        s.click(IDOK);
        s.menu(menu::RunConverter).expect([&] { EXPECT_EQ(s.text(main::CommandLine), c.shown); });
        s.click(main::Execute).click(IDCANCEL).menu(menu::Exit);
        ASSERT_EQ(test::runProgram(s), 0);
        ASSERT_EQ(s.programsStarted.size(), 1u);
        // The path is the only word, since no file was named.
        EXPECT_EQ(s.programsStarted[0], std::vector<std::string>{c.shown});
        EXPECT_EQ(readFile(test::settingsFilePath()), "[KV]\nPath=" + c.shown + "\n");
        // Read back, the path is now UTF-8 and must not be converted again: \xc3\x89 taken as code
        // page bytes would become two characters.
        EXPECT_EQ(lineShownAtStart(), c.shown);
    }
}

// An editor that saves with a byte-order mark: the stored path is used, and
// setting a new one changes that entry instead of adding a second section.
TEST(Settings, AFileWithAByteOrderMarkKeepsItsOneSection) {
    test::freshSettingsDir();
    writeFile(test::settingsFilePath(), "\xef\xbb\xbf[KV]\r\nPath=/old/KALVINE.EXE\r\n");
    // If the mark were taken as part of the first line, [KV] would not be recognised and the
    // default path would show here.
    EXPECT_EQ(lineShownAtStart(), "/old/KALVINE.EXE");
    ScriptedDriver s;
    s.menu(menu::ConverterPath).expect([&] { EXPECT_EQ(s.text(path::Path), "/old/KALVINE.EXE"); });
    s.replaceText(path::Path, "/new/KALVINE.EXE").click(IDOK).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // The mark is still there, and the changed line ends in CR LF like the others.
    EXPECT_EQ(readFile(test::settingsFilePath()), "\xef\xbb\xbf[KV]\r\nPath=/new/KALVINE.EXE\r\n");
}

// A settings file that is a link to a file kept elsewhere, not made yet.
TEST(Settings, ALinkToASettingsFileNotYetMadeStaysALink) {
    const std::string dir = test::freshSettingsDir();
    const std::filesystem::path kept = std::filesystem::path(dir) / "dotfiles" / "viviro.ini";
    // Only the folder is made. The link then points to a file that doesn't exist, but one that can
    // be created through it.
    std::filesystem::create_directory(kept.parent_path());
    std::filesystem::create_symlink(kept, test::settingsFilePath());
    // A link that leads nowhere counts as no settings, and gives the default path.
    EXPECT_EQ(lineShownAtStart(), "KALVINE.EXE");
    ScriptedDriver s;
    s.menu(menu::ConverterPath).replaceText(path::Path, "/opt/kalvine/KALVINE.EXE").click(IDOK).menu(menu::Exit);
    ASSERT_EQ(test::runProgram(s), 0);
    // Writing a new file and renaming it over the link's own name would put a plain file there and
    // leave the linked place empty. Both are ruled out: the link remains, and the text is in the
    // file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(test::settingsFilePath()));
    EXPECT_EQ(readFile(kept), "[KV]\nPath=/opt/kalvine/KALVINE.EXE\n");
    EXPECT_EQ(lineShownAtStart(), "/opt/kalvine/KALVINE.EXE");
}

TEST(Settings, AFailedWriteLeavesTheOldFileAndTheProgramRunning) {
    test::freshSettingsDir();
    writeFile(test::settingsFilePath(), "[KV]\nPath=/old/KALVINE.EXE\n");
    const std::string dir = std::filesystem::path(test::settingsFilePath()).parent_path();
    // Without write permission on the folder no file can be created or renamed in it, though the
    // settings file itself can still be read.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ScriptedDriver s;
    s.menu(menu::ConverterPath).replaceText(path::Path, "/new/KALVINE.EXE").click(IDOK);
    // The new path holds for this run all the same, and nothing is reported.
    s.menu(menu::RunConverter)
        .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "/new/KALVINE.EXE"); })
        .click(IDCANCEL)
        .menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    EXPECT_TRUE(s.messageBoxes.empty());
    // Gives the folder its permissions back before the checks, so that a failing one can't leave
    // behind a folder whose files can't be deleted.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    const std::string after = readFile(test::settingsFilePath());
    // As root the directory stays writable; otherwise the old file must be whole.
    if (after.find("/new/") == std::string::npos) {
        EXPECT_EQ(after, "[KV]\nPath=/old/KALVINE.EXE\n");
    }
}
