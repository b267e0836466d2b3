// What a finished run's console says of its result, and which file it reads.
#include "shell/run_result.h"
#include "support/scripted_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using shell::RunFacts;
using shell::RunResult;

// Each test gets a real directory, because size, age and kind of file come from the disk, while
// pixel sizes and pictures come from the driver's imageFiles table. The files therefore hold only
// filler bytes and need not be real images.
class RunResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory;
        // the removal below clears what an earlier process with the same id left.
        dir = fs::temp_directory_path() / ("viviro-result-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        win::setDriver(&s);
        // The driver is a member and outlives a repeated SetUp, so reads noted in an earlier round
        // must go, or the check for no reads would count them.
        s.imageFilesRead.clear();
        write("IN.PNG", 3000);
        write("OUT.JPG", 1536);
        win::ImageFile jpeg;
        jpeg.read = true;
        jpeg.width = 64;
        jpeg.height = 48;
        jpeg.picture = win::Bitmap{2, 1, {0xFF0000, 0x0000FF}};
        s.imageFiles[path("OUT.JPG")] = jpeg;
        // The copy keeps the read flag and the pixels; only the size differs, so a mix-up of input
        // and output shows in the lines.
        win::ImageFile png = jpeg;
        png.width = 640;
        png.height = 480;
        s.imageFiles[path("IN.PNG")] = png;
    }
    void TearDown() override {
        // The driver is a member of this fixture, so it is detached before it is destroyed.
        win::setDriver(nullptr);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // The temporary stream closes at the end of the statement, so the full size is on disk before
    // a run is judged.
    void write(const std::string& name, std::size_t bytes) { std::ofstream(dir / name) << std::string(bytes, 'x'); }
    RunFacts facts(const std::string& report) const {
        RunFacts f;
        f.input = "IN.PNG";
        f.output = "OUT.JPG";
        f.directory = dir.string();
        f.report = report;
        // Five seconds back, so the files SetUp has just written count as written by this run.
        f.started = std::time(nullptr) - 5;
        return f;
    }
    // As the console has it once the picture is read too.
    RunResult resultWithPicture(const RunFacts& f) {
        // The result only names the picture's path; reading the picture is a second step, skipped
        // when no path was accepted.
        RunResult r = resultOfRun(f);
        if (!r.picturePath.empty()) shell::addPicture(r, win::readImageFile(r.picturePath, true));
        return r;
    }
    fs::path dir;
    test::ScriptedDriver s;
};

TEST_F(RunResultTest, TheOutputAndTheInputWithTheirSizesAndThePicture) {
    // 1536 / 1024 is 1.5 and 3000 / 1024 is about 2.93, told as 2.9. The report gives only the
    // output's size, so 640 x 480 must come from the driver's table.
    const RunResult r = resultWithPicture(facts("'IN.PNG' -> 'OUT.JPG': 64x48, 0.02 s\n"));
    EXPECT_EQ(r.picturePath, path("OUT.JPG"));
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Output: " + path("OUT.JPG") + ", 64 x 48 pixels, 1.5 KiB (1536 bytes)",
                           "Input: " + path("IN.PNG") + ", 640 x 480 pixels, 2.9 KiB (3000 bytes)",
                       }));
    ASSERT_TRUE(r.hasPicture);
    EXPECT_EQ(r.picture.pixels, (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
    EXPECT_EQ(r.pictureName, "OUT.JPG");
}

TEST_F(RunResultTest, TheOutputIsTheOneTheConverterNames) {
    // The converter gave the name its extension, and wrote statistics first.
    write("photo.pcx", 900);
    // The name given is "photo", but the report's line says 'photo.pcx', and that is the file that
    // exists. It has no entry in imageFiles, so no picture can come of it.
    RunFacts f = facts("Image: 64x48, 256 colours\n'IN.PNG' -> 'photo.pcx': 64x48, dithered, 0.02 s\n");
    f.output = "photo";
    const RunResult r = resultWithPicture(f);
    ASSERT_EQ(r.lines.size(), 3u);
    // Not read by the display's readers: the size as the converter told it, and a short line.
    EXPECT_EQ(r.lines[0], "Output: " + path("photo.pcx") + ", 64 x 48 pixels, 900 bytes");
    EXPECT_EQ(r.lines[2], "The picture is not shown: its format is not read here.");
    EXPECT_FALSE(r.hasPicture);
    EXPECT_EQ(s.imageFilesRead.front(), path("photo.pcx"));

    // Names as the converter quotes them, and a line of another input.
    const std::pair<std::string, std::string> quoted[] = {
        {"'IN.PNG' -> 'a: b.jpg': 64x48, 0.01 s", "a: b.jpg"},
        {"'IN.PNG' -> 'it\\'s \\\\ here.jpg': 64x48, 0.01 s", "it's \\ here.jpg"},
        {"'IN.PNG' -> 'tab\\x09 \\u202e.jpg': 1x1, 0.01 s", "tab\t \xE2\x80\xAE.jpg"},
        {"'IN.PNG' -> '\\xff.jpg': 1x1, 0.01 s", "\xFF.jpg"},
        {"'OTHER.PNG' -> 'x.jpg': 64x48, 0.01 s", "OUT.JPG"},
        {"IN.PNG -> x.jpg: 64x48, 0.01 s", "OUT.JPG"},     // not the converter's form
        {"'IN.PNG' -> 'x.jpg: 64x48, 0.01 s", "OUT.JPG"},  // a quote left open
        {"'IN.PNG' -> 'x.jpg': big, 0.01 s", "OUT.JPG"},
    };
    for (const auto& [line, name] : quoted) EXPECT_EQ(shell::outputPathOf(facts(line + "\n")), path(name)) << line;
    // Quiet: no line, so the name given.
    EXPECT_EQ(shell::outputPathOf(facts("")), path("OUT.JPG"));
    // An absolute name stands as it is and is not joined to the run's directory.
    RunFacts absolute = facts("'IN.PNG' -> '/elsewhere/o.jpg': 1x1, 0.01 s\n");
    EXPECT_EQ(shell::outputPathOf(absolute), "/elsewhere/o.jpg");
}

TEST_F(RunResultTest, NothingIsReadButAFileThisRunWrote) {
    struct Case {
        const char* what;
        std::function<void(RunFacts&)> make;
    };
    const Case cases[] = {
        {"a batch", [](RunFacts& f) { f.wildcard = true; }},
        {"no output", [this](RunFacts&) { fs::remove(path("OUT.JPG")); }},
        {"no name at all", [](RunFacts& f) { f.output = ""; }},
        {"older than the run", [](RunFacts& f) { f.started = std::time(nullptr) + 60; }},
        {"a link",
         [this](RunFacts& f) {
             // The target is a regular file of the right age, so only being a link can rule this
             // one out.
             fs::create_symlink(path("IN.PNG"), path("link.jpg"));
             f.report = "'IN.PNG' -> 'link.jpg': 1x1, 0.01 s\n";
         }},
        {"a pipe",
         [this](RunFacts& f) {
             ::mkfifo(path("pipe.jpg").c_str(), 0600);
             // Opening a pipe without a writer would block, so its kind has to be found out before
             // any read.
             f.report = "'IN.PNG' -> 'pipe.jpg': 1x1, 0.01 s\n";
         }},
        {"a device", [](RunFacts& f) { f.report = "'IN.PNG' -> '/dev/zero': 1x1, 0.01 s\n"; }},
        {"a directory", [this](RunFacts& f) { f.output = dir.string(); }},
    };
    for (const Case& c : cases) {
        // Cases delete files or leave links behind, so each starts from a rebuilt directory.
        // Running this on top of the framework's own SetUp and TearDown works because both accept
        // a directory that is there or already gone.
        SetUp();
        RunFacts f = facts("");
        c.make(f);
        const RunResult r = resultWithPicture(f);
        // Not even the input's line is told, though IN.PNG is there in each case.
        EXPECT_TRUE(r.lines.empty()) << c.what;
        EXPECT_TRUE(r.picturePath.empty()) << c.what;
        EXPECT_FALSE(r.hasPicture) << c.what;
        EXPECT_TRUE(s.imageFilesRead.empty()) << c.what;
        TearDown();
    }
}

TEST(RunResultSizes, BytesAreToldAsPeopleReadThem) {
    // 1023 is the last size told in bytes alone, and 1024 the first with a unit. 5 << 20 is 5 x
    // 1048576 = 5242880; 3 << 30 is above the largest signed 32-bit number.
    const std::pair<unsigned long long, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KiB (1024 bytes)"},
        {1536, "1.5 KiB (1536 bytes)"},
        {5u << 20, "5.0 MiB (5242880 bytes)"},
        {3ull << 30, "3.0 GiB (3221225472 bytes)"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(shell::sizeInBytes(bytes), text) << bytes;
}

}  // namespace
