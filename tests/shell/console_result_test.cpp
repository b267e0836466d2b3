// What a run's console shows beyond the converter's own text: the result
// of a finished run with its picture, and a batch's progress. The bundled
// converter really runs on small images written here.
#include "platform/program_runs.h"
#include "resources/control_ids.h"
#include "support/scripted_driver.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace win;
using namespace ids;
using test::ScriptedDriver;

namespace fs = std::filesystem;

namespace {

// Built with the tests: VIVIRO_BUILD_DIR is a macro that must hold a string literal naming the
// build directory. Tests that need a set report or a set way of ending use scripts from StandInDir
// in its place.
const std::string kKalvine = std::string(VIVIRO_BUILD_DIR) + "/kalvine";

// A binary PPM of 16 x 12 pixels, red above and blue below.
void writePpm(const fs::path& path) {
    // The header is 13 bytes and the pixels 16 x 12 x 3 = 576, so each file written here is 589
    // bytes long.
    std::string bytes = "P6\n16 12\n255\n";
    // Rows 0 to 5 are red, 6 to 11 blue. The length 3 given to each string is needed: the pixels
    // hold zero bytes, and built from a plain literal red would shrink to one byte and blue to
    // none.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) bytes += y < 6 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
    // The stream is a temporary, closed at the end of the statement, so the file is whole before a
    // converter can open it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A control that is not there is answered with an empty WindowInfo, so a check compares default
// values and does not follow a null pointer. It is static because a reference to it is returned. A
// console index out of range throws from at().
const WindowInfo& control(const ScriptedDriver& s, size_t console, int id) {
    static const WindowInfo none;
    const WindowInfo* info = windowInfo(getDlgItem(s.consoles.at(console).dialog, id));
    return info ? *info : none;
}

// Opens the main dialog, types the names and presses Execute.
ScriptedDriver& execute(ScriptedDriver& s, const std::string& input, const std::string& output,
                        const std::string& more = "") {
    s.menu(menu::RunConverter).replaceText(main::InputFile, input).replaceText(main::OutputFile, output);
    // Without extra options the field is not touched at all and keeps what the dialog put there.
    if (!more.empty()) s.replaceText(main::AdditionalOptions, more);
    return s.click(main::Execute);
}

// The output is typed as "small" and looked for as "small.gif", so the result lines and the
// picture can be right only if the console takes the path from the converter's report.
TEST(ConsoleResult, AFinishedRunShowsTheOutputsAndTheInputsSizesAndItsPicture) {
    test::StandInDir dir;
    const fs::path in = dir.path() / "photo.ppm";
    writePpm(in);
    test::useConverter(kKalvine);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // The converter gives the output its extension: the console finds it by the converter's line.
    const std::string out = (dir.path() / "small.gif").string();
    // The converter writes a real GIF, but its picture is answered from imageFiles under the same
    // path. The 2 x 2 pixels differ from the real 16 x 12 ones, so finding them in the control
    // shows which answer was used. The input has no entry here, and its line below gives bytes but
    // no pixels.
    ImageFile gif;
    gif.read = true;
    gif.width = 16;
    gif.height = 12;
    gif.picture = Bitmap{2, 2, {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}};
    s.imageFiles[out] = gif;
    execute(s, in.string(), (dir.path() / "small").string(), "-g").waitForRuns().expect([&] {
        // A failed ASSERT leaves only this lambda, not the test; it is here to guard the index on
        // the next line.
        ASSERT_EQ(s.consoles.size(), 1u);
        const std::string& text = s.consoles[0].text;
        // Put together inside the step because file_size throws while the output does not exist
        // yet. For the input it gives 589 bytes.
        const std::string tail = "finished (exit status 0)\nOutput: " + out + ", 16 x 12 pixels, " +
                                 std::to_string(fs::file_size(out)) + " bytes\nInput: " + in.string() + ", " +
                                 std::to_string(fs::file_size(in)) + " bytes";
        // Only the end is compared: before it stand the command line and the converter's own text,
        // which may differ from run to run.
        EXPECT_TRUE(text.ends_with(tail)) << text;
        const WindowInfo& picture = control(s, 0, console::Picture);
        EXPECT_TRUE(picture.visible);
        EXPECT_EQ(picture.kind, WindowKind::Picture);
        EXPECT_EQ(accessibleName(picture.hwnd), "small.gif");
        ASSERT_NE(bitmapOf(picture.image), nullptr);
        EXPECT_EQ(bitmapOf(picture.image)->pixels, gif.picture.pixels);
        // The text makes room for it.
        const WindowInfo& output = control(s, 0, console::Output);
        EXPECT_LT(output.rect.right, picture.rect.left);
        EXPECT_FALSE(control(s, 0, console::Progress).visible) << "one file is no batch";
        // Read only after the run, only from the output's own path (and the input's header).
        EXPECT_EQ(s.imageFilesRead, (std::vector<std::string>{out, in.string()}));
        EXPECT_EQ(s.picturesRead, (std::vector<std::string>{out}));
    });
    // Both result lines end in " bytes", so the copied text must reach to the last of them.
    s.consoleCopy(0).expect([&] { EXPECT_TRUE(s.clipboard.ends_with(" bytes")) << s.clipboard; });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(ConsoleResult, ThePictureComesWhenItHasBeenReadAndTheConsoleGoesOnMeanwhile) {
    test::StandInDir dir;
    const fs::path in = dir.path() / "photo.ppm";
    writePpm(in);
    test::useConverter(kKalvine);
    struct Case {
        const char* what;
        bool readable;      // what the picture's read makes of it
        std::string added;  // to the text once it has been read
    };
    const std::string out = (dir.path() / "out.gif").string();
    const Case cases[] = {
        {"read", true, ""},
        {"its pixels cannot be read", false, "\nThe picture is not shown: it cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases write to the same path, and without -o the converter refuses an output that
        // exists: left in place, the first case's file would make the second run fail and show no
        // result.
        fs::remove(out);
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        // Reads of pictures now stay in picturesWaiting until finishPictureReads, which gives the
        // steps in between a console whose run has ended but whose picture has not come.
        s.holdPictureReads = true;
        ImageFile gif{true, 16, 12, Bitmap{1, 1, {0x00FF00}}, ""};
        // The size stays 16 x 12 although the read fails, and the last field is the reason, which
        // the console sets into its line: "it cannot be read" becomes "The picture is not shown:
        // it cannot be read."
        if (!c.readable) gif = ImageFile{false, 16, 12, Bitmap{}, "it cannot be read"};
        s.imageFiles[out] = gif;
        // Declared outside the steps because the later ones compare with it: the text may grow by
        // c.added and by nothing else.
        std::string before;
        execute(s, in.string(), out).waitForRuns().expect([&] {
            // The lines are there, and the console takes input, while the picture is read.
            before = s.consoles.at(0).text;
            EXPECT_NE(before.find("\nOutput: " + out + ", 16 x 12 pixels, "), std::string::npos) << before;
            EXPECT_FALSE(control(s, 0, console::Picture).visible);
            ASSERT_EQ(s.picturesWaiting.size(), 1u);
            EXPECT_EQ(s.picturesWaiting[0].second, out);
        });
        // Copying works while the read is still held, and takes the text as it stands without
        // waiting for the picture.
        s.consoleCopy(0).expect([&] { EXPECT_EQ(s.clipboard, before); });
        s.finishPictureReads().expect([&] {
            EXPECT_EQ(s.consoles.at(0).text, before + c.added);
            const WindowInfo& picture = control(s, 0, console::Picture);
            EXPECT_EQ(picture.visible, c.readable);
            if (c.readable) {
                EXPECT_EQ(accessibleName(picture.hwnd), "out.gif");
                ASSERT_NE(bitmapOf(picture.image), nullptr);
                EXPECT_EQ(bitmapOf(picture.image)->pixels, gif.picture.pixels);
            }
            // A read that ran to its end, well or badly, must not be cancelled as well.
            EXPECT_TRUE(s.picturesCancelled.empty());
        });
        s.consoleCopy(0).expect([&] { EXPECT_EQ(s.clipboard, before + c.added); });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

TEST(ConsoleResult, AConsoleClosedWhileItsPictureIsReadDropsTheReadAndItsLateAnswer) {
    test::StandInDir dir;
    const fs::path in = dir.path() / "photo.ppm";
    writePpm(in);
    test::useConverter(kKalvine);
    const std::string first = (dir.path() / "first.gif").string(), second = (dir.path() / "second.gif").string();
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    s.holdPictureReads = true;
    // Both outputs could be shown, so if the first picture stays away it is because its console
    // was closed.
    for (const std::string& out : {first, second}) s.imageFiles[out] = ImageFile{true, 16, 12, Bitmap{1, 1, {0}}, ""};
    int closedRequest = 0;
    // The first run is waited for before the second starts, so its request is the first in
    // picturesWaiting; the next step relies on that order.
    execute(s, in.string(), first).waitForRuns();
    s.replaceText(main::OutputFile, second).click(main::Execute).waitForRuns().expect([&] {
        ASSERT_EQ(s.picturesWaiting.size(), 2u);
        // Kept now, because closing the console takes the request out of picturesWaiting and its
        // number could not be looked up afterwards.
        closedRequest = s.picturesWaiting[0].first;
    });
    s.consoleClose(0).expect([&] {
        EXPECT_EQ(s.picturesCancelled, (std::vector<int>{closedRequest}));
        // Closing one console drops its own request only; the second console's is now at index 0.
        ASSERT_EQ(s.picturesWaiting.size(), 1u);
        EXPECT_EQ(s.picturesWaiting[0].second, second);
        // A driver's answer that comes all the same finds nobody, and the
        // request is not taken again.
        pictureRead(closedRequest, ImageFile{true, 16, 12, Bitmap{1, 1, {0}}, ""});
        ImageFile taken;
        EXPECT_FALSE(takePictureRead(closedRequest, taken));
    });
    s.finishPictureReads().expect([&] {
        // A closed console keeps its place in the list with open set to false, so the second one
        // is still at index 1.
        EXPECT_FALSE(s.consoles.at(0).open);
        EXPECT_TRUE(control(s, 1, console::Picture).visible) << "the other console's picture still comes";
        EXPECT_EQ(s.picturesRead, (std::vector<std::string>{second}));
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(ConsoleResult, AFormatTheReadersDoNotReadIsToldInAShortLine) {
    test::StandInDir dir;
    const fs::path in = dir.path() / "photo.ppm";
    writePpm(in);
    test::useConverter(kKalvine);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // No entry is made in imageFiles for this path, so the 16 x 12 below has to come from the
    // converter's report.
    const std::string out = (dir.path() / "out.pcx").string();
    execute(s, in.string(), out).waitForRuns().expect([&] {
        const std::string& text = s.consoles.at(0).text;
        // The pixels as the converter told them.
        EXPECT_NE(text.find("\nOutput: " + out + ", 16 x 12 pixels, "), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\nThe picture is not shown: its format is not read here.")) << text;
        EXPECT_FALSE(control(s, 0, console::Picture).visible);
    });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(ConsoleResult, ARunThatFailedOrWasStoppedShowsNoResult) {
    test::StandInDir dir;
    const fs::path in = dir.path() / "photo.ppm";
    writePpm(in);
    const std::string out = (dir.path() / "out.gif").string();
    writePpm(out);  // there already: without -o the converter refuses it
    // The closing must be the last thing in the console's text, so a result line added after it
    // fails the case.
    struct Case {
        const char* what;
        std::string converter;
        std::string closing;
    };
    // The two scripts first print a line like that of a finished conversion, with input, output
    // and size. A console that went by this line alone would show a result; how the run ended has
    // to decide. The second script kills its own shell, so it ends by a signal and has no exit
    // status.
    const Case cases[] = {
        {"the output exists", kKalvine, "finished (exit status 4)"},
        {"a stand-in that fails", dir.script("fails", "echo \"$1 -> $2: 16x12, 0.01 s\"\nexit 1\n"),
         "finished (exit status 1)"},
        {"a stand-in killed", dir.script("killed", "echo \"$1 -> $2: 16x12, 0.01 s\"\nkill -KILL $$\n"),
         "ended by a signal from outside (SIGKILL, killed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::useConverter(c.converter);
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        // The output exists in every case, and its picture could be read if asked for, so an empty
        // imageFilesRead means the console did not even try.
        s.imageFiles[out] = ImageFile{true, 16, 12, Bitmap{1, 1, {0}}, ""};
        execute(s, in.string(), out).waitForRuns().expect([&] {
            EXPECT_TRUE(s.consoles.at(0).text.ends_with(c.closing)) << s.consoles.at(0).text;
            EXPECT_FALSE(control(s, 0, console::Picture).visible);
            EXPECT_TRUE(s.imageFilesRead.empty());
        });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

TEST(ConsoleResult, ABatchShowsItsProgressFullAtTheEndWithTheFailuresCounted) {
    test::StandInDir dir;
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "out");
    for (const char* name : {"a.ppm", "b.ppm", "c.ppm"}) writePpm(dir.path() / "in" / name);
    // It begins like a PPM but has no size after the mark, so the converter fails on it. It still
    // counts as done: three converted and one failed give "4 of 4, 1 failed" and a full bar.
    std::ofstream(dir.path() / "in" / "d.ppm") << "P6 not really";
    test::useConverter(kKalvine);
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    s.menu(menu::RunConverter)
        .drop(main::InputFile, test::uriList({(dir.path() / "in").string()}))  // the folder: a pattern
        .replaceText(main::OutputFile, (dir.path() / "out").string())
        .replaceText(main::AdditionalOptions, "-g")
        .click(main::Execute)
        .waitForRuns()
        .expect([&] {
            ASSERT_EQ(s.consoles.size(), 1u);
            const WindowInfo& bar = control(s, 0, console::Progress);
            EXPECT_TRUE(bar.visible);
            EXPECT_EQ(bar.kind, WindowKind::ProgressBar);
            EXPECT_EQ(bar.rangeHigh, 4);
            EXPECT_EQ(bar.position, 4) << "full at the end";
            EXPECT_EQ(control(s, 0, console::FilesCount).text, "4 of 4, 1 failed");
            EXPECT_TRUE(control(s, 0, console::FilesLabel).visible);
            EXPECT_EQ(accessibleName(bar.hwnd), "Files done");
            EXPECT_FALSE(control(s, 0, console::Picture).visible) << "a batch has no one result";
            // Neither the inputs nor the outputs of a batch are opened for a result, not even for
            // their headers.
            EXPECT_TRUE(s.imageFilesRead.empty());
        });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

TEST(ConsoleResult, AStoppedBatchShowsHowFarItGot) {
    test::StandInDir dir;
    // A converter's report of a batch that goes on until it is stopped.
    test::useConverter(dir.script("batch",
                                  "echo '[0/5] 5 files match *.gif'\necho '[1/5] a.gif -> a.bmp: 1x1, 0.01 s'\n"
                                  "echo 'kalvine: [2/5] b.gif: damaged'\necho started\n"
                                  "while :; do sleep 1; done\n"));
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    // A typed pattern needs Wildcard ticked by hand in the options.
    s.menu(menu::RunConverter).click(main::GeneralOptions).click(general::Wildcard).click(IDOK);
    // The script ignores its arguments, so the output may stay empty. It prints "started" after
    // its last report line, so once that is seen all the counts have arrived. Of 5 files, [1/5]
    // was converted and [2/5] is told as damaged: position 2, one failed.
    execute(s, "*.gif", "")
        .waitForConsoleText(0, "started\n")
        .expect([&] {
            EXPECT_EQ(control(s, 0, console::Progress).position, 2);
            EXPECT_EQ(control(s, 0, console::Progress).rangeHigh, 5);
            EXPECT_EQ(control(s, 0, console::FilesCount).text, "2 of 5, 1 failed");
        })
        .consoleStop(0)
        .waitForRuns()
        .expect([&] {
            // Stopping must leave the counts as they were: a bar filled at the end of any run
            // would show 5 here.
            EXPECT_EQ(control(s, 0, console::Progress).position, 2) << "not full: it did not get through";
            EXPECT_EQ(control(s, 0, console::FilesCount).text, "2 of 5, 1 failed");
        });
    s.click(IDCANCEL).menu(menu::Exit);
    EXPECT_EQ(test::runProgram(s), 0);
}

// The bar is a batch's: a run with Wildcard off shows none, whatever its
// output holds that looks like a batch's report.
TEST(ConsoleResult, OnlyAWildcardRunShowsABar) {
    test::StandInDir dir;
    test::useConverter(dir.script("report",
                                  "echo '[0/2] 2 files match *.gif'\necho '[1/2] a.gif -> a.bmp: 1x1, 0.01 s'\n"
                                  "echo '[2/2] b.gif -> b.bmp: 1x1, 0.01 s'\n"));
    // Both runs print the same complete report, so the tick alone makes the difference. The
    // options are opened and closed with OK in both.
    for (const bool wildcard : {false, true}) {
        SCOPED_TRACE(wildcard ? "Wildcard on" : "Wildcard off");
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        s.menu(menu::RunConverter).click(main::GeneralOptions);
        if (wildcard) s.click(general::Wildcard);
        s.click(IDOK);
        execute(s, "in.gif", "out.bmp").waitForRuns().expect([&] {
            ASSERT_EQ(s.consoles.size(), 1u);
            EXPECT_EQ(control(s, 0, console::Progress).visible, wildcard);
            EXPECT_EQ(control(s, 0, console::FilesLabel).visible, wildcard);
            EXPECT_EQ(control(s, 0, console::FilesCount).visible, wildcard);
            if (wildcard) {
                // With no failures the count ends after the total, without a "failed" part.
                EXPECT_EQ(control(s, 0, console::FilesCount).text, "2 of 2");
            }
        });
        // Unticked again for the next run; the options live as long as the process.
        if (wildcard) s.click(main::GeneralOptions).click(general::Wildcard).click(IDOK);
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
}

}  // namespace
