// The program's main road through the main command dialog.
#include "model/composer.h"
#include "model/general_options.h"
#include "resources/control_ids.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ids;

using namespace win;
using test::FileDialogAnswer;
using test::ScriptedDriver;

namespace {

// Replaces the whole file, byte for byte. The temporary stream is closed at the end of the
// statement, so the text is on disk before the program starts. Call it after freshSettingsDir and
// before the run.
void writeSettings(const std::string& text) { std::ofstream(test::settingsFilePath(), std::ios::binary) << text; }


}  // namespace

// With no settings file, the line is the default converter and nothing else, with no blank after
// it for the empty fields. The keyboard starts on the Execute button.
TEST(MainDialog, FirstStartShowsTheDefaultConverterAlone) {
    test::freshSettingsDir();
    ScriptedDriver s;
    EXPECT_EQ(test::runInMainDialog(s,
                                    [](ScriptedDriver& s) {
                                        s.expect([&] {
                                            EXPECT_EQ(s.activeCaption(), "Kalvine Command");
                                            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
                                            EXPECT_EQ(s.text(main::InputFile), "");
                                            EXPECT_EQ(s.text(main::OutputFile), "");
                                            EXPECT_EQ(s.text(main::AdditionalOptions), "");
                                            EXPECT_EQ(getDlgCtrlID(getFocus()), main::Execute);
                                        });
                                    }),
              0);
}

// The entry Path in the section [KV] takes the place of the default name, both alone and in front
// of a file name.
TEST(MainDialog, StoredPathBeginsEveryLine) {
    test::freshSettingsDir();
    writeSettings("[KV]\nPath=/opt/kv/KALVINE.EXE\n");
    ScriptedDriver s;
    test::runInMainDialog(s, [](ScriptedDriver& s) {
        s.expect([&] { EXPECT_EQ(s.text(main::CommandLine), "/opt/kv/KALVINE.EXE"); })
            .type(main::InputFile, "IN.GIF")
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "/opt/kv/KALVINE.EXE IN.GIF"); });
    });
}

// type adds to what the field holds, so "A" and then "B" give "AB", while replaceText sets the
// whole text. The line is always input, output, additional options; when the input is emptied, the
// others close up with a single blank between them.
TEST(MainDialog, TheLineFollowsEveryKeystroke) {
    test::freshSettingsDir();
    ScriptedDriver s;
    test::runInMainDialog(s, [](ScriptedDriver& s) {
        s.type(main::InputFile, "A")
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE A"); })
            .type(main::InputFile, "B")
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE AB"); })
            .type(main::OutputFile, "OUT.BMP")
            .type(main::AdditionalOptions, "-x")
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE AB OUT.BMP -x"); })
            .replaceText(main::InputFile, "")
            .expect([&] { EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE OUT.BMP -x"); });
    });
}

TEST(MainDialog, BrowsePutsTheChosenPathIntoTheFieldAndTheLine) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // The answers are queued before the run and used in turn: the first click on a browse button
    // gets the first one. Their order must match the order of the clicks.
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/IN.GIF"});
    s.answerFileDialog({FileDialogAnswer::Choose, "/tmp/pictures/OUT.BMP"});
    test::runInMainDialog(s, [](ScriptedDriver& s) {
        s.click(main::BrowseInput).click(main::BrowseOutput).expect([&] {
            EXPECT_EQ(s.text(main::InputFile), "/tmp/pictures/IN.GIF");
            EXPECT_EQ(s.text(main::OutputFile), "/tmp/pictures/OUT.BMP");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE /tmp/pictures/IN.GIF /tmp/pictures/OUT.BMP");
            // Stops this step before the indexing below if a request is missing. ASSERT leaves
            // only the lambda, not the whole test.
            ASSERT_EQ(s.fileRequests.size(), 2u);
            const auto& open = s.fileRequests[0];
            EXPECT_FALSE(open.save);
            EXPECT_EQ(open.request.lpstrTitle, "Filename of Input image");
            EXPECT_EQ(open.request.Flags, 0x1014u);
            // The filter index counts from 1 and the vector from 0, so index 2 is filters[1], the
            // GIF files.
            EXPECT_EQ(open.request.nFilterIndex, 2u);
            ASSERT_EQ(open.request.filters.size(), 5u);
            EXPECT_EQ(open.request.filters[1].first, "GIF files (*.GIF)");
            EXPECT_EQ(open.request.filters[1].second, "*.GIF");
            EXPECT_EQ(open.request.filters[4].second, "*.*");
            const auto& save = s.fileRequests[1];
            EXPECT_TRUE(save.save);
            EXPECT_EQ(save.request.lpstrTitle, "Filename of Output image");
            // The same flags as for the input but without 0x1000: 0x1014 - 0x1000 = 0x0014.
            EXPECT_EQ(save.request.Flags, 0x0014u);
        });
    });
}

TEST(MainDialog, CancelledBrowseChangesNothing) {
    test::freshSettingsDir();
    ScriptedDriver s;
    // The path that comes with a cancelled answer is empty; had it been taken over, it would have
    // wiped out the typed name.
    s.answerFileDialog({FileDialogAnswer::Cancel, ""});
    test::runInMainDialog(s, [](ScriptedDriver& s) {
        s.type(main::InputFile, "KEEP.GIF").click(main::BrowseInput).expect([&] {
            EXPECT_EQ(s.text(main::InputFile), "KEEP.GIF");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE KEEP.GIF");
        });
    });
}

TEST(MainDialog, ClearEmptiesTheFieldsAndResetsEveryGroup) {
    test::freshSettingsDir();
    ScriptedDriver s;
    test::runInMainDialog(s, [](ScriptedDriver& s) {
        s.type(main::InputFile, "IN.GIF")
            .type(main::OutputFile, "OUT.BMP")
            .type(main::AdditionalOptions, "-q")
            .expect([] {
                // Set straight in the model, as if chosen in the general dialog, and the fragment
                // is rebuilt to match. This is done inside a step so that it happens after the
                // typing and before the click on Clear.
                model::generalOptions.overwrite = 1;
                model::buildGeneralFragment();
            });
        s.click(common::Clear).expect([&] {
            EXPECT_EQ(s.text(main::InputFile), "");
            EXPECT_EQ(s.text(main::OutputFile), "");
            EXPECT_EQ(s.text(main::AdditionalOptions), "");
            EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE");
            // Clear reaches past the fields of this dialog: the options of another one and the
            // stored record have to be reset with them.
            EXPECT_EQ(model::generalOptions.overwrite, 0);
            EXPECT_TRUE(model::commandRecord.inputFileName.empty());
        });
    });
}

// Leaving by IDCANCEL doesn't throw the typed text away. Both visits to the dialog are in one run
// of the program, so the texts come back from memory and not from the settings file.
TEST(MainDialog, ExitAndReopenKeepEverything) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(menu::RunConverter).type(main::InputFile, "IN.GIF").type(main::AdditionalOptions, "-x").click(IDCANCEL);
    s.expect([&] { EXPECT_EQ(getClassName(s.activeWindow()), "VIViro"); });
    s.menu(menu::RunConverter).expect([&] {
        EXPECT_EQ(s.text(main::InputFile), "IN.GIF");
        EXPECT_EQ(s.text(main::AdditionalOptions), "-x");
        EXPECT_EQ(s.text(main::CommandLine), "KALVINE.EXE IN.GIF -x");
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// The keyboard is in the input field when Enter is pressed, so the key has to work as Execute from
// there. The program gets its name and the file as separate words. Two Esc are needed afterwards,
// one for the console and one for the dialog.
TEST(MainDialog, EnterExecutesAndEscapeExits) {
    test::freshSettingsDir();
    ScriptedDriver s;
    s.menu(menu::RunConverter).type(main::InputFile, "IN.GIF").key(VK_RETURN).expect([&] {
        ASSERT_EQ(s.programsStarted.size(), 1u);
        EXPECT_EQ(s.programsStarted[0], (std::vector<std::string>{"KALVINE.EXE", "IN.GIF"}));
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");  // Execute leaves the dialog open
        // Its console has the keyboard; the run did not start here, so it has ended.
        ASSERT_EQ(s.consoles.size(), 1u);
        // The focus is on a control inside the console, so its parent is compared with the
        // console's dialog.
        EXPECT_EQ(getParent(getFocus()), s.consoles[0].dialog);
    });
    // The first Esc closes the console, which gives the keyboard back to the dialog.
    s.key(VK_ESCAPE).expect([&] {
        EXPECT_FALSE(s.consoles[0].open);
        EXPECT_EQ(s.activeCaption(), "Kalvine Command");
        EXPECT_EQ(getDlgCtrlID(getFocus()), main::InputFile) << "where it was";
    });
    s.key(VK_ESCAPE).expect([&] { EXPECT_EQ(getClassName(s.activeWindow()), "VIViro"); });
    s.menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// A whole path of this system (4095 bytes) is held whole, blanks and all;
// the fields take no more than the record holds, so what they show is what
// runs, cut (at a character) only where the field would take no more.
TEST(MainDialog, TheFieldsHoldWholePathsAndShowWhatIsStored) {
    test::freshSettingsDir();
    // The text begins with 20 bytes, and each round adds 6, as the accented letters take two bytes
    // each. The loop ends at 20 + 678 * 6 = 4088, and 3 times "x" and ".png" make 4095. The bound
    // keeps the length at 4091 or less, so the unsigned subtraction for the filling can't wrap.
    std::string path = "/home/u/My Pictures/";
    while (path.size() + 5 < 4095 - 4) path += "\xC3\xA9t\xC3\xA9 ";  // "été "
    path += std::string(4095 - 4 - path.size(), 'x') + ".png";
    // One two-byte character after these makes exactly kTextFieldCapacity bytes, which is already
    // too many. A cut that counted bytes alone could keep the first half of it and leave broken
    // UTF-8.
    std::string huge(model::kTextFieldCapacity - 2, 'a');
    for (int i = 0; i < 100; ++i) huge += "\xC3\xA9";
    ScriptedDriver s;
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        s.replaceText(main::InputFile, path).replaceText(main::OutputFile, huge).expect([&] {
            // Compared inside EXPECT_TRUE so that a failure doesn't print thousands of bytes.
            EXPECT_TRUE(model::commandRecord.inputFileName.view() == path);
            EXPECT_TRUE(s.text(main::InputFile) == path);
            // Cut before the first two-byte character that would pass the limit.
            EXPECT_EQ(model::commandRecord.outputFileName.size(), model::kTextFieldCapacity - 2);
            EXPECT_TRUE(s.text(main::OutputFile) == model::commandRecord.outputFileName.view());
            // The path is quoted for its blanks. The output name has none and stands bare, in its
            // cut form, so the line agrees with the record.
            EXPECT_TRUE(s.text(main::CommandLine) ==
                        "KALVINE.EXE \"" + path + "\" " + std::string(model::kTextFieldCapacity - 2, 'a'));
        });
    });
}
