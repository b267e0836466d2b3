// Files given to the program at once: dropped on the name fields or on the
// main window, or named on its command line.
#include "model/general_options.h"
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace ids;
using namespace win;
using test::ScriptedDriver;
using test::uriList;

namespace fs = std::filesystem;

namespace {

// photos/ with b.JPG, a.jpg and a hidden file; empty/; notes/ with README
// and c.png; shots/ with names as desktops make them.
struct Pictures {
    // The folder is named by process id, so test programs running side by side don't share it.
    // Within one process the name is the same each time, so two Pictures must not be alive at
    // once: the second would delete and rebuild the files of the first.
    fs::path dir;
    Pictures() {
        dir = fs::temp_directory_path() / ("viviro-given-" + std::to_string(::getpid()));
        // Clears what a run that ended before its destructor may have left under the same process
        // id; extra files there would change which one comes first in a folder.
        fs::remove_all(dir);
        fs::create_directories(dir / "photos");
        fs::create_directories(dir / "empty");
        fs::create_directories(dir / "notes" / "a folder");
        fs::create_directories(dir / "shots");
        // b.JPG is made before a.jpg, so the "*.jpg" expected for photos/ has to come from the
        // order of the names and not from the order of creation. The names in shots/ hold what
        // needs care later: blanks, a comma, braces and double quotes.
        for (const char* name :
             {"photos/b.JPG", "photos/a.jpg", "photos/.hidden.txt", "notes/README", "notes/c.png",
              "shots/Screenshot from 2027-01-03 10-45-12.png", "shots/a,b {1}.gif", "shots/say \"hi\".png"})
            std::ofstream(dir / name) << "x";
    }
    ~Pictures() { fs::remove_all(dir); }
    // Gives a string, so that it can be compared with field texts and joined to others. A slash at
    // the end of the name is kept: p / "shots/" ends in one, and a pattern can follow directly.
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// The input field holds typed text beforehand, so the check after the drop shows that a drop
// replaces the text instead of adding to it.
TEST(DroppedFiles, OneFileOnANameFieldIsItsPathAsTyped) {
    test::freshSettingsDir();
    Pictures p;
    ScriptedDriver s;
    const std::string shot = p / "shots/Screenshot from 2027-01-03 10-45-12.png";
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        s.type(main::InputFile, "old text")
            .drop(main::InputFile, uriList({p / "photos/a.jpg"}))
            .drop(main::OutputFile, uriList({p / "empty"}))  // a folder receives the output
            .expect([&] {
                EXPECT_EQ(s.text(main::InputFile), p / "photos/a.jpg");
                EXPECT_EQ(s.text(main::OutputFile), p / "empty");
                EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE " + (p / "photos/a.jpg") + " " + (p / "empty"));
                // One file is no batch: the option stays 0 and the line has no "--" in front of
                // the name.
                EXPECT_EQ(model::generalOptions.wildcard, 0);
            })
            // A name with blanks is shown as it is, and quoted on the line; one
            // with a double quote of its own goes into the field quoted.
            .drop(main::InputFile, uriList({shot}))
            .drop(main::OutputFile, uriList({p / "shots/say \"hi\".png"}))
            .expect([&] {
                EXPECT_EQ(s.text(main::InputFile), shot);
                // The field shows the name in quotes with a backslash before each quote of its
                // own: say "hi".png ends as say \"hi\".png inside the outer pair. The command line
                // takes this text over as it is and doesn't quote it a second time.
                EXPECT_EQ(s.text(main::OutputFile), "\"" + (p / "shots/say \\\"hi\\\".png") + "\"");
                EXPECT_EQ(s.text(main::CommandLine),
                          "KALVINE.EXE \"" + shot + "\" \"" + (p / "shots/say \\\"hi\\\".png") + "\"");
            });
    });
    // One entry for each drop, in the order of the script; here four drops, all accepted.
    EXPECT_EQ(s.dropsTaken, (std::vector<bool>{true, true, true, true}));
}

TEST(DroppedFiles, SeveralFilesOrAFolderOnTheInputGiveAPatternAndWildcard) {
    // One drop and its two results. The line repeats the pattern after "--", and puts quotes
    // around it when it holds blanks, while the field shows it without them.
    struct Case {
        std::vector<std::string> dropped;
        std::string pattern;  // the input field
        std::string line;     // the command line after the converter
    };
    Pictures p;
    const std::string shots = p / "shots/";
    const Case cases[] = {
        // Several files: exactly those, in their order, in a group of their folder.
        {{p / "photos/b.JPG", p / "photos/a.jpg"}, p / "photos/{b.JPG,a.jpg}", "-- " + (p / "photos/{b.JPG,a.jpg}")},
        {{p / "shots/Screenshot from 2027-01-03 10-45-12.png", p / "shots/a,b {1}.gif"},
         shots + R"({Screenshot from 2027-01-03 10-45-12.png,a\,b \{1\}.gif})",
         "-- \"" + shots + R"({Screenshot from 2027-01-03 10-45-12.png,a\,b \{1\}.gif})" + "\""},
        // A folder: its files like its first one, hidden ones left out.
        {{p / "photos"}, p / "photos/*.jpg", "-- " + (p / "photos/*.jpg")},
        {{p / "notes"}, p / "notes/*", "-- " + (p / "notes/*")},  // README comes first and has none
        {{p / "empty"}, p / "empty/*", "-- " + (p / "empty/*")},
        // A file and a folder of different folders: the folder they share.
        {{p / "notes/c.png", p / "photos"},
         p / "{notes/c.png,photos/*.jpg}",
         "-- " + (p / "{notes/c.png,photos/*.jpg}")},
    };
    for (const Case& c : cases) {
        test::freshSettingsDir();
        ScriptedDriver s;
        test::runInMainDialog(s, [&](ScriptedDriver& s) {
            s.drop(main::InputFile, uriList(c.dropped)).expect([&] {
                EXPECT_EQ(s.text(main::InputFile), c.pattern);
                EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE " + c.line);
            });
        });
        // Read after the dialog has ended: the drop must have set the option in the model, not
        // just the text in the field. The pattern is printed to tell which case failed.
        EXPECT_EQ(model::generalOptions.wildcard, 1) << c.pattern;
        EXPECT_EQ(model::generalOptions.wildcardFlag, 1) << c.pattern;
    }
}

// The pattern and the single file go through the same dialog one after the other, because the
// second drop has to undo what the first one set. OK is clicked in the general dialog each time
// before going on, so the next drop finds the main dialog active again.
TEST(DroppedFiles, AFileAfterAPatternIsNoBatchAndTheGeneralDialogSaysSo) {
    test::freshSettingsDir();
    Pictures p;
    ScriptedDriver s;
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        s.drop(main::InputFile, uriList({p / "photos"}))
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- " + (p / "photos/*.jpg")); })
            .click(main::GeneralOptions)
            .expect([&] { EXPECT_TRUE(s.checked(ids::general::Wildcard)); })
            .click(IDOK)
            .drop(main::InputFile, uriList({p / "photos/a.jpg"}))
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE " + (p / "photos/a.jpg")); })
            .click(main::GeneralOptions)
            .expect([&] { EXPECT_FALSE(s.checked(ids::general::Wildcard)); })
            .click(IDOK);
    });
    EXPECT_EQ(model::generalOptions.wildcardFlag, 0);
}

// The typed name and the empty fields are the yardstick: a refused drop may change neither a field
// nor the line. Two files on the output are refused together; the first isn't picked out of them.
TEST(DroppedFiles, WhatIsNoLocalFileOrLandsElsewhereIsRefused) {
    test::freshSettingsDir();
    Pictures p;
    ScriptedDriver s;
    const std::string file = uriList({p / "photos/a.jpg"});
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        s.type(main::InputFile, "IN.GIF")
            .drop(main::InputFile, "https://example.org/photo.jpg\r\n")
            .drop(main::InputFile, "just some text")
            .drop(main::OutputFile, uriList({p / "photos/a.jpg", p / "photos/b.JPG"}))  // one name only
            .drop(main::AdditionalOptions, file)
            .drop(main::Execute, file)
            .drop(0, file)  // the dialog outside its fields
            .expect([&] {
                EXPECT_EQ(s.text(main::InputFile), "IN.GIF");
                EXPECT_EQ(s.text(main::OutputFile), "");
                EXPECT_EQ(s.text(main::AdditionalOptions), "");
                EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE IN.GIF");
            })
            .dropOnMainWindow(file);  // below the modal dialog
    });
    // Seven drops, the one on the main window included. The parentheses ask for seven times false;
    // braces would be read as a list of two elements.
    EXPECT_EQ(s.dropsTaken, std::vector<bool>(7, false));
}

// No menu command opens the dialog here; the drop does it. Each IDCANCEL is needed before the next
// step, since the main window takes a drop only when the modal dialog is gone. The second drop
// also has to replace the name left from the first.
TEST(DroppedFiles, FilesDroppedOnTheMainWindowOpenTheMainDialogOnThem) {
    test::freshSettingsDir();
    Pictures p;
    ScriptedDriver s;
    s.dropOnMainWindow(uriList({p / "photos/a.jpg"}))
        .expect([&] {
            EXPECT_EQ(s.activeCaption(), "Kalvine Command");
            EXPECT_EQ(s.text(main::InputFile), p / "photos/a.jpg");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE " + (p / "photos/a.jpg"));
        })
        .click(IDCANCEL)
        .dropOnMainWindow(uriList({p / "photos"}))
        .expect([&] {
            EXPECT_EQ(s.text(main::InputFile), p / "photos/*.jpg");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE -- " + (p / "photos/*.jpg"));
        })
        .click(IDCANCEL)
        .menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
    EXPECT_EQ(s.dropsTaken, (std::vector<bool>{true, true}));
}

// The program's own arguments, as main() hands them over.
struct Arguments {
    // Owns the characters that argv points to, so it must not change once argv is filled.
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Arguments(std::vector<std::string> given) : words(std::move(given)) {
        // The program's name goes in before any pointer is taken. Inserting moves the strings, and
        // short ones may keep their characters inside the object, so pointers taken earlier would
        // dangle.
        words.insert(words.begin(), "viviro");
        for (std::string& w : words) argv.push_back(w.data());
    }
    // An empty result means that the program goes on and the files are in shell::startFiles; a
    // number is the exit code to end with, 0 after the usage text and 2 for an unknown option.
    std::optional<int> take(std::string& out, std::string& err) {
        std::ostringstream o, e;
        std::optional<int> code = shell::takeStartArguments(static_cast<int>(argv.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return code;
    }
};

TEST(StartFiles, TheArgumentsAreWholePathsAndOptionsAreRefused) {
    const std::string here = fs::current_path().string();
    struct Case {
        std::vector<std::string> args;
        std::optional<int> code;
        std::vector<std::string> files;
        std::string out, err;
    };
    // Relative names are joined to the current folder and tidied, so "./c/../d.tif" gives d.tif in
    // it. After "--" a name may begin with a dash, and a lone "-" is a name too. Help wins even
    // when a file stands before it.
    const Case cases[] = {
        {{}, std::nullopt, {}, "", ""},
        {{"/tmp/a.png", "b.gif", "./c/../d.tif"},
         std::nullopt,
         {"/tmp/a.png", here + "/b.gif", here + "/d.tif"},
         "",
         ""},
        {{"--", "-x.png"}, std::nullopt, {here + "/-x.png"}, "", ""},
        {{"-", "x"}, std::nullopt, {here + "/-", here + "/x"}, "", ""},
        {{"--help"}, 0, {}, "usage: viviro [FILE...]\n", ""},
        {{"a.png", "-h"}, 0, {}, "usage: viviro [FILE...]\n", ""},
        {{"-x"}, 2, {}, "", "viviro: unknown option '-x'\nusage: viviro [FILE...]\n"},
    };
    for (const Case& c : cases) {
        Arguments a(c.args);
        std::string out, err;
        EXPECT_EQ(a.take(out, err), c.code) << testing::PrintToString(c.args);
        // The list of files is compared just where the program would go on; with an exit code its
        // content doesn't matter.
        if (!c.code) {
            EXPECT_EQ(shell::startFiles, c.files) << testing::PrintToString(c.args);
        }
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
    }
}

TEST(StartFiles, StartedOnFilesTheMainDialogOpensOnThem) {
    Pictures p;
    struct Case {
        std::vector<std::string> files;
        std::string line;
    };
    const Case cases[] = {
        {{p / "photos/a.jpg"}, "KALVINE.EXE " + (p / "photos/a.jpg")},
        {{p / "photos/a.jpg", p / "photos/b.JPG"}, "KALVINE.EXE -- " + (p / "photos/{a.jpg,b.JPG}")},
        {{p / "shots/Screenshot from 2027-01-03 10-45-12.png"},
         "KALVINE.EXE \"" + (p / "shots/Screenshot from 2027-01-03 10-45-12.png") + "\""},
        {{p / "photos"}, "KALVINE.EXE -- " + (p / "photos/*.jpg")},
    };
    for (const Case& c : cases) {
        test::freshSettingsDir();
        // Set directly, without going through takeStartArguments, and before runProgram, which has
        // to find the files when it starts. The script then expects the dialog without having
        // opened it.
        shell::startFiles = c.files;
        ScriptedDriver s;
        s.expect([&] {
             EXPECT_EQ(s.activeCaption(), "Kalvine Command");
             EXPECT_EQ(s.text(main::CommandLine), c.line);
         })
            .click(IDCANCEL)
            .menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
    // The list is global and outlives this test; files left in it could open the dialog in a later
    // one.
    shell::startFiles.clear();
}

TEST(StartFiles, StartedWithNoFileOnlyTheMainWindowOpens) {
    test::freshSettingsDir();
    // The test of the arguments fills this list and doesn't empty it, so nothing can be assumed
    // about it here.
    shell::startFiles.clear();
    ScriptedDriver s;
    s.expect([&] { EXPECT_EQ(s.activeCaption(), "Kalvine Helper"); }).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

}  // namespace
