// A file whose name holds a blank, and several files of different types,
// converted by the bundled converter from every way in: typed, dropped from
// a file manager, and named when the program starts ("Open with").
#include "resources/control_ids.h"
#include "shell/shell.h"
#include "support/files.h"
#include "support/scripted_driver.h"
#include "support/stand_ins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ids;
using namespace win;
using test::ScriptedDriver;

namespace fs = std::filesystem;

namespace {

const std::string kKalvine = std::string(VIVIRO_BUILD_DIR) + "/kalvine";
// The blanks matter: unquoted, the name would fall apart into several arguments.
const std::string kShot = "Screenshot from 2027-01-03 10-45-12.png";

// Pictures as a desktop names them, in netpbm's forms (the converter knows
// a file by its first bytes): a grey one and a colour one.
struct Pictures {
    test::StandInDir dir;
    Pictures() {
        fs::create_directories(dir.path() / "Camera Roll");
        fs::create_directories(dir.path() / "out dir");
        colour(kShot);
        colour("Camera Roll/IMG 0042.ppm");
        grey("Camera Roll/scan 1.pgm");
        // Lies beside the two files that are dropped or opened. A run that took the whole folder
        // would write a third GIF, and the exact lists below would not match.
        colour("Camera Roll/not this one.ppm");
        // The converter is set here, so a test must create its Pictures before it starts the
        // program.
        test::useConverter(kKalvine);
    }
    std::string operator/(const std::string& name) const { return (dir.path() / name).string(); }
    bool has(const std::string& name) const { return fs::is_regular_file(dir.path() / name); }
    // The GIFs the converter wrote.
    std::vector<std::string> gifs() const {
        // The search covers the whole tree and keeps relative paths, so a GIF written beside its
        // source instead of in "out dir" shows up too.
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().extension() == ".gif") out.push_back(fs::relative(e.path(), dir.path()).string());
        // Directory order is unspecified; sorting makes the list comparable with a fixed one.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    void colour(const std::string& name) const {
        // A 4 by 3 picture with values up to 255 and three bytes a pixel: 12 pixels, 36 bytes. The
        // last one, i = 11, is 220, 90, 90.
        std::string bytes = "P6\n4 3\n255\n";
        for (int i = 0; i < 12; ++i) bytes += std::string{char(i * 20), char(200 - i * 10), char(90)};
        test::writeFile(dir.path() / name, bytes);
    }
    void grey(const std::string& name) const {
        // The same size with one grey byte a pixel, so 12 bytes follow the header.
        std::string bytes = "P5\n4 3\n255\n";
        for (int i = 0; i < 12; ++i) bytes += char(i * 20);
        test::writeFile(dir.path() / name, bytes);
    }
};

// Execute, then the run's end: the console's closing line.
ScriptedDriver& executeAndWait(ScriptedDriver& s) { return s.click(main::Execute).waitForRuns(); }

void expectFinished(const ScriptedDriver& s) {
    // Exactly one console means one run, however many files it converted; the index below relies
    // on it.
    ASSERT_EQ(s.consoles.size(), 1u);
    EXPECT_NE(s.consoles[0].text.find("finished (exit status 0)"), std::string::npos) << s.consoles[0].text;
}

TEST(WaysIn, ATypedNameWithBlanksConverts) {
    Pictures p;
    ScriptedDriver s;
    // The GIFs are looked for on disk, so the converter has to run for real.
    s.setReallyStartPrograms(true);
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        s.type(main::InputFile, p / kShot).type(main::OutputFile, p / "out dir/shot.gif").expect([&] {
            EXPECT_EQ(s.text(main::CommandLine),
                      kKalvine + " \"" + (p / kShot) + "\" \"" + (p / "out dir/shot.gif") + "\"");
        });
        // The wait comes before the checks because the converter is a separate process; its
        // closing line and its GIFs are complete only once it has ended.
        executeAndWait(s).expect([&] {
            expectFinished(s);
            EXPECT_EQ(p.gifs(), std::vector<std::string>{"out dir/shot.gif"});
        });
    });
}

TEST(WaysIn, TwoDroppedFilesOfTwoTypesConvertAsThoseTwo) {
    Pictures p;
    ScriptedDriver s;
    s.setReallyStartPrograms(true);
    test::runInMainDialog(s, [&](ScriptedDriver& s) {
        // The star in the output name takes each input's name without its extension: "Camera
        // Roll/scan 1.pgm" becomes "out dir/scan 1.gif".
        s.drop(main::InputFile, test::uriList({p / "Camera Roll/IMG 0042.ppm", p / "Camera Roll/scan 1.pgm"}))
            .replaceText(main::OutputFile, p / "out dir/*.gif");
        executeAndWait(s).expect([&] {
            expectFinished(s);
            EXPECT_EQ(p.gifs(), (std::vector<std::string>{"out dir/IMG 0042.gif", "out dir/scan 1.gif"}));
            // Shows that both files went through the same run, as the second of two.
            EXPECT_NE(s.consoles[0].text.find("[2/2] "), std::string::npos) << s.consoles[0].text;
        });
    });
}

TEST(WaysIn, FilesOpenedWithTheProgramConvertAsThoseFiles) {
    Pictures p;
    for (const std::vector<std::string>& files :
         {std::vector<std::string>{p / kShot}, std::vector<std::string>{p / kShot, p / "Camera Roll/scan 1.pgm"}}) {
        SCOPED_TRACE(files.size());
        // Both rounds share one directory. Without this, the screenshot's GIF from the first round
        // would still be there and satisfy the second.
        for (const std::string& gif : p.gifs()) fs::remove(p / gif);
        // Must be set before the program runs, as it is read at the start.
        shell::startFiles = files;
        ScriptedDriver s;
        s.setReallyStartPrograms(true);
        // No menu step comes first: with files to start with, the command dialog is already open.
        s.expect([&] {
             EXPECT_EQ(s.activeCaption(), "Kalvine Command");
         }).replaceText(main::OutputFile, p / "out dir/*.gif");
        executeAndWait(s).expect([&] {
            expectFinished(s);
            if (files.size() == 1)
                EXPECT_EQ(p.gifs(), std::vector<std::string>{"out dir/Screenshot from 2027-01-03 10-45-12.gif"});
            else
                EXPECT_EQ(p.gifs(), (std::vector<std::string>{"out dir/Screenshot from 2027-01-03 10-45-12.gif",
                                                              "out dir/scan 1.gif"}));
        });
        s.click(IDCANCEL).menu(menu::Exit);
        EXPECT_EQ(test::runProgram(s), 0);
    }
    // This is a global, so files left in it would open in later tests of the same process.
    shell::startFiles.clear();
}

}  // namespace
