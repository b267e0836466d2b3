// The General switches, the errors of one file, and batches.
#include "converter_fixture.h"

#include "converter/help_screens.h"

#include <sys/stat.h>

using namespace converter_test;

namespace {

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST_F(ConverterTest, AnExistingOutputIsLeftAloneWithoutOverwrite) {
    makeImage("in.png");
    writeFile("out.jpg", "keep me");
    const Outcome o = kalvine({"@in.png", "@out.jpg", "-j"});
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, "kalvine: " + named("out.jpg") + ": exists; -o replaces it\n");
    EXPECT_EQ(readFile("out.jpg"), "keep me");

    const Outcome replaced = kalvine({"@in.png", "@out.jpg", "-j", "-o"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(readBack("out.jpg").magick(), "JPEG");
    EXPECT_EQ(strayFiles({"in.png", "out.jpg"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, KeepOutputNameAsGiven) {
    makeImage("in.png");
    ASSERT_EQ(kalvine({"@in.png", "@out.img", "-j", "-."}).status, 0);
    EXPECT_EQ(readBack("out.img").magick(), "JPEG");
    ASSERT_EQ(kalvine({"@in.png", "@out.img", "-j"}).status, 0);
    EXPECT_TRUE(exists("out.jpg"));  // without -. the format's extension
    EXPECT_EQ(strayFiles({"in.png", "out.img", "out.jpg"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, StatisticsQuietAndProgress) {
    makePalettedImage("in.gif");
    const Outcome stats = kalvine({"@in.gif", "@out.bmp", "-w", "-x"});
    ASSERT_EQ(stats.status, 0);
    EXPECT_TRUE(has(stats.out, named("in.gif") + ": 16x12, 8 bits per sample, 4 colours, GIF\n")) << stats.out;
    // The progress line: the names, the size and the time.
    EXPECT_TRUE(has(stats.out, named("in.gif") + " -> " + named("out.bmp") + ": 16x12, ")) << stats.out;
    EXPECT_TRUE(stats.out.ends_with(" s\n"));

    const Outcome quiet = kalvine({"@in.gif", "@out2.bmp", "-w", "-Q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    const Outcome quietError = kalvine({"@missing.gif", "@out3.bmp", "-w", "-Q"});
    EXPECT_EQ(quietError.status, 5);
    EXPECT_NE(quietError.err, "");  // errors still come
}

TEST_F(ConverterTest, WarningsOnlyWithW) {
    makeImage("in.png");
    const Outcome silent = kalvine({"@in.png", "@a.jpg", "-j", "-$", "-C", "UCR.DAT"});
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
    const Outcome warned = kalvine({"@in.png", "@b.jpg", "-j", "-$", "-C", "UCR.DAT", "--W"});
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(has(warned.err, "kalvine: warning: -$ has no effect")) << warned.err;
    EXPECT_TRUE(has(warned.err, "-C 'UCR.DAT'")) << warned.err;  // a switch that had no effect is named
    // Lossy choices are told with --W.
    const std::pair<const char*, const char*> lossy[] = {
        {"-t4", "Group IV fax holds black and white only"},
        {"-j40", "JPEG is lossy: written at quality 40"},
        {"--d6", "JPEG compression in the PDF is lossy"},
        {"-k", "Portable BitMap (PBM) holds black and white only: the image's "},
        {"-g", "GIF holds 256 colours at most: the image's "},
    };
    makeImage("big.png", "20x300");  // 300 rows of gradient: more than 256 colours
    for (const auto& [format, warning] : lossy) {
        const Outcome o = kalvine({"@big.png", "@lossy", format, "--W", "-o", "-."});
        EXPECT_EQ(o.status, 0) << format << o.err;
        EXPECT_TRUE(has(o.err, warning)) << format << ": " << o.err;
        EXPECT_EQ(kalvine({"@big.png", "@lossy", format, "-o", "-."}).err, "") << format;
    }
    // A format that loses nothing of the image says nothing.
    EXPECT_EQ(kalvine({"@big.png", "@lossless.tif", "-t1", "--W"}).err, "");
}

TEST_F(ConverterTest, HelpScreensForEveryTopic) {
    std::vector<std::string> screens;
    for (unsigned topic = 0; topic < kalvine::kHelpTopics; ++topic) {
        const Outcome o = kalvine({"-h" + std::to_string(topic)});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, kalvine::helpScreen(topic));
        EXPECT_EQ(std::find(screens.begin(), screens.end(), o.out), screens.end()) << "topic " << topic;
        screens.push_back(o.out);
    }
    EXPECT_EQ(kalvine({"-h"}).out, screens[0]);
    // The statuses are documented where a script writer looks.
    for (const char* status : {"  2  usage", "  3  the output format", "  4  the output exists", "  7  some files"})
        EXPECT_TRUE(has(screens[0], status)) << status;
    EXPECT_TRUE(has(screens[2], "  --A  ADEX  (not written: nothing in Debian writes or reads it; nearest -p)\n"));
    EXPECT_TRUE(has(screens[2], "  -j   JPEG/JFIF\n"));
    EXPECT_TRUE(has(screens[3], "         2 PCJ  (not written: nothing in Debian writes or reads PCJ; nearest -p0)\n"));
    EXPECT_TRUE(has(screens[3], "  -t   TIFF\n"));
    EXPECT_TRUE(has(screens[3], "  -L   Multi-Image Palette  (the input's palette, see -h0)\n"));
    // Help wins over any file: nothing is converted.
    makeImage("in.png");
    EXPECT_EQ(kalvine({"@in.png", "@out.jpg", "-h1"}).status, 0);
    EXPECT_FALSE(exists("out.jpg"));
}

TEST_F(ConverterTest, ProgramInformation) {
    const Outcome o = kalvine({"-?"});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(has(o.out, "kalvine ")) << o.out;
    EXPECT_TRUE(has(o.out, "ImageMagick")) << o.out;
    EXPECT_TRUE(has(o.out, "-j\tJPEG/JFIF\n")) << o.out;
    EXPECT_FALSE(has(o.out, "ADEX"));
    // With an input, the conversion follows.
    makeImage("in.png");
    EXPECT_EQ(kalvine({"@in.png", "@out.gif", "-?"}).status, 0);
    EXPECT_TRUE(exists("out.gif"));
}

TEST_F(ConverterTest, InputTypeOverridesNameAndContent) {
    makeImage("in.png");
    ASSERT_EQ(kalvine({"@in.png", "@photo.dat", "-j", "-."}).status, 0);
    // A JPEG named .dat is read as the JPEG it is told to be.
    const Outcome asJpeg = kalvine({"@photo.dat", "@back.png", "-=2"});
    EXPECT_EQ(asJpeg.status, 0) << asJpeg.err;
    // Told it is a GIF, it is a damaged GIF.
    const Outcome asGif = kalvine({"@photo.dat", "@back2.png", "-=1"});
    EXPECT_EQ(asGif.status, 5);
    EXPECT_TRUE(has(asGif.err, "damaged, or not in the GIF format")) << asGif.err;
    // A type the converter does not read.
    const Outcome adex = kalvine({"@photo.dat", "@back3.png", "-=24"});
    EXPECT_EQ(adex.status, 5);
    EXPECT_EQ(adex.err, "kalvine: " + named("photo.dat") + ": ADEX: this converter does not read this input type\n");
    // PCL is in the list, but its reader runs another program.
    EXPECT_EQ(kalvine({"@photo.dat", "@back4.png", "-=15"}).status, 5);
    EXPECT_FALSE(exists("back2.png") || exists("back3.png") || exists("back4.png"));
}

// Inputs that fail, each with one line naming the file and the reason.
struct BadInputCase {
    const char* name;
    const char* file;  // written into the test's directory; "" for none
    const char* contents;
    const char* reason;  // part of the message
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

const BadInputCase kBadInputs[] = {
    {"missing", "", "", "no such file or directory"},
    {"empty", "in.png", "", "is empty"},
    {"not_an_image", "in.dat", "just some text\n", "not an image this converter reads"},
    {"text_named_png", "in.png", "just some text\n", "damaged, or not in the PNG format"},
    {"damaged_png", "in.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", "damaged, or not in the PNG format"},
    {"postscript", "in.gif", "%!PS-Adobe-3.0\n/x 1 def\n", "PS files are not read"},
    {"pdf", "in.gif", "%PDF-1.4\n1 0 obj\n", "PDF files are not read"},
    {"svg", "in.gif", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
     "SVG files are not read"},
    {"mvg", "in.mvg", "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 0,0 '/etc/passwd'\n",
     "MVG files are not read"},
    {"huge_header", "in.ppm", "P6\n100000 100000\n255\nabc", "in.ppm"},
};

class BadInput : public ConverterTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInput, FailsCleanlyWithStatusFive) {
    const BadInputCase& c = GetParam();
    const std::string file = *c.file ? c.file : "missing.png";
    if (*c.file)
        writeFile(c.file, std::string(c.contents, std::char_traits<char>::length(c.contents) +
                                                      (std::string_view(c.name) == "damaged_png" ? 6 : 0)));
    const Outcome o = kalvine({"@" + file, "@out.jpg", "-j"});
    EXPECT_EQ(o.status, 5);
    EXPECT_TRUE(o.err.starts_with("kalvine: " + named(file) + ": ")) << o.err;
    EXPECT_TRUE(has(o.err, c.reason)) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(exists("out.jpg"));
    EXPECT_EQ(strayFiles({file}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Errors, BadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterTest, ADirectoryOrAPipeIsNoInput) {
    std::filesystem::create_directory(path("sub"));
    const Outcome o = kalvine({"@sub", "@out.jpg", "-j"});
    EXPECT_EQ(o.status, 5);
    EXPECT_TRUE(has(o.err, "is a directory"));
    ASSERT_EQ(::mkfifo(path("pipe.png").c_str(), 0600), 0);
    const Outcome fifo = kalvine({"@pipe.png", "@out.jpg", "-j"});  // not opened: it would wait for a writer
    EXPECT_EQ(fifo.status, 5);
    EXPECT_TRUE(has(fifo.err, "pipe.png': is not a regular file")) << fifo.err;
}

// A header that claims 100000 x 100000 pixels in a few bytes, and a small file
// that inflates to 16000 x 16000: both stop at the limits, at once.
TEST_F(ConverterTest, ResourceLimitsStopHostileInputs) {
    // GIF: a screen and an image of 65535 x 65535, then a tiny LZW stream.
    std::string gif = "GIF89a";
    gif += std::string("\xff\xff\xff\xff\x00\x00\x00", 7);
    gif += std::string(",\0\0\0\0\xff\xff\xff\xff\x00\x08\x02\x4c\x01\x00;", 16);
    writeFile("huge.gif", gif);
    const Outcome o = kalvine({"@huge.gif", "@out.png"});
    EXPECT_EQ(o.status, 5) << o.err;
    EXPECT_FALSE(exists("out.png"));

    // The limits hold for the library's own use too: 20000 pixels is too wide.
    EXPECT_THROW(Magick::Image(Magick::Geometry(20000, 1), Magick::Color("black")), Magick::Exception);
}

TEST_F(ConverterTest, TheOutputIsNeverWrittenOverTheInput) {
    makeImage("in.gif");
    const std::string before = readFile("in.gif");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"@in.gif", "-g", "-o"}, std::vector<std::string>{"@in.gif", "@in.gif", "-g", "-o"},
          std::vector<std::string>{"@in.gif", "@./in.gif", "-g", "-o", "-."}}) {
        const Outcome o = kalvine(args);
        EXPECT_EQ(o.status, 6) << o.err;
        EXPECT_TRUE(has(o.err, "is the input itself")) << o.err;
    }
    EXPECT_EQ(readFile("in.gif"), before);
    EXPECT_EQ(strayFiles({"in.gif"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, AnUnwritableOutputLeavesNothing) {
    makeImage("in.png");
    const Outcome o = kalvine({"@in.png", "@nowhere/out.jpg", "-j"});
    EXPECT_EQ(o.status, 6);
    EXPECT_EQ(o.err, "kalvine: " + named("nowhere/out.jpg") + ": cannot be written: No such file or directory\n");
    std::filesystem::create_directory(path("taken.jpg"));  // what "taken" becomes with the format's extension
    const Outcome dir = kalvine({"@in.png", "@taken", "-j", "-o"});
    EXPECT_EQ(dir.status, 6);
    EXPECT_TRUE(has(dir.err, "is a directory"));
    EXPECT_EQ(strayFiles({"in.png", "taken.jpg"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, AnIconTooLargeIsRefusedByName) {
    makeImage("in.png", "300x200");
    const Outcome o = kalvine({"@in.png", "@big.ico", "-w10"});
    EXPECT_EQ(o.status, 6);
    EXPECT_EQ(o.err, "kalvine: " + named("big.ico") + ": an icon is at most 256x256 pixels; this image is 300x200\n");
    EXPECT_EQ(strayFiles({"in.png"}), std::vector<std::string>{});
}

// A file of many images (more than the library's list limit): the first is converted.
TEST_F(ConverterTest, TheFirstImageOfAFileOfMany) {
    std::vector<Magick::Image> frames;
    for (int i = 0; i < 20; ++i) frames.emplace_back(Magick::Geometry(8, 6), Magick::ColorRGB(i / 20.0, 0, 0));
    frames[0] = Magick::Image(Magick::Geometry(8, 6), Magick::Color("blue"));
    // Written past the converter's own limit of images in a list, which is
    // then put back for the conversion.
    const MagickCore::MagickSizeType limit = Magick::ResourceLimits::listLength();
    Magick::ResourceLimits::listLength(100);
    Magick::writeImages(frames.begin(), frames.end(), path("many.tif"));
    Magick::ResourceLimits::listLength(limit);
    const Outcome o = kalvine({"@many.tif", "@first.png"});
    ASSERT_EQ(o.status, 0) << o.err;
    const Magick::Image first = readBack("first.png");
    EXPECT_EQ(first.columns(), 8u);
    EXPECT_EQ(Magick::ColorRGB(first.pixelColor(0, 0)).blue(), 1.0);
}

TEST_F(ConverterTest, AnOutputDirectoryTakesTheConvertedFile) {
    makeImage("in.png");
    std::filesystem::create_directory(path("out"));
    ASSERT_EQ(kalvine({"@in.png", "@out", "-t"}).status, 0);
    EXPECT_EQ(readBack("out/in.tif").magick(), "TIFF");
}

TEST_F(ConverterTest, AWrittenFileGetsTheUsualPermissions) {
    makeImage("in.png");
    const mode_t old = ::umask(022);
    ASSERT_EQ(kalvine({"@in.png", "@out.gif", "-g"}).status, 0);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path("out.gif").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(ConverterTest, ABadNumberIsAUsageError) {
    makeImage("in.png");
    const Outcome o = kalvine({"@in.png", "@out.gif", "-g", "-c300", "16"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "kalvine: '-c300': the number of colours must be 2 to 256\nTry 'kalvine -h' for help.\n");
    EXPECT_FALSE(exists("out.gif"));
}

TEST_F(ConverterTest, PaletteOfAPalettedInput) {
    makePalettedImage("in.gif");
    ASSERT_EQ(kalvine({"@in.gif", "-L", "@colours.pal"}).status, 0);
    const std::string text = readFile("colours.pal");
    EXPECT_TRUE(text.starts_with("JASC-PAL\r\n0100\r\n4\r\n")) << text;
    EXPECT_TRUE(has(text, "255 0 0\r\n"));
    EXPECT_TRUE(has(text, "0 0 255\r\n"));
    // As an image: one pixel per entry.
    ASSERT_EQ(kalvine({"@in.gif", "-L", "@colours.png"}).status, 0);
    const Magick::Image strip = readBack("colours.png");
    EXPECT_EQ(strip.columns(), 4u);
    EXPECT_EQ(strip.rows(), 1u);
    // No output name: a .pal beside the input.
    ASSERT_EQ(kalvine({"@in.gif", "-L"}).status, 0);
    EXPECT_TRUE(exists("in.pal"));
}

TEST_F(ConverterTest, PaletteOfATrueColourInputHasAtMost256Entries) {
    makeImage("in.png", "64x64");
    ASSERT_EQ(kalvine({"@in.png", "-L", "@p.png"}).status, 0);
    const Magick::Image strip = readBack("p.png");
    EXPECT_LE(strip.columns(), 256u);
    EXPECT_GE(strip.columns(), 2u);
    EXPECT_EQ(strip.rows(), 1u);
}

// A batch with one bad file among good ones: the others are converted, the
// bad one reported, the status says not all succeeded.
TEST_F(ConverterTest, BatchWithOneBadFile) {
    for (const char* name : {"a.png", "b.PNG", "c.png"}) makeImage(name);
    writeFile("d.png", "not an image");
    makeImage("e.gif");  // does not match
    std::filesystem::create_directory(path("out"));
    const Outcome o = kalvine({"--", path("*.PNG"), "@out", "-g"});
    EXPECT_EQ(o.status, 7);
    for (const char* name : {"out/a.gif", "out/b.gif", "out/c.gif"}) EXPECT_EQ(readBack(name).magick(), "GIF") << name;
    EXPECT_FALSE(exists("out/d.gif"));
    EXPECT_FALSE(exists("out/e.gif"));
    EXPECT_TRUE(has(o.err, named("d.png") + ": damaged, or not in the PNG format")) << o.err;
    EXPECT_TRUE(has(o.err, "kalvine: 3 converted, 1 failed\n")) << o.err;
    // A running count on every line.
    for (const char* count : {"[1/4] ", "[2/4] ", "[3/4] ", "[4/4] "}) EXPECT_TRUE(has(o.out + o.err, count)) << count;
}

TEST_F(ConverterTest, BatchBesideItsInputs) {
    for (const char* name : {"a.gif", "b.gif"}) makeImage(name);
    const Outcome o = kalvine({"--", path("*.gif"), "-t"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(exists("a.tif") && exists("b.tif"));
    EXPECT_TRUE(has(o.out, "kalvine: 2 converted, 0 failed\n")) << o.out;
}

TEST_F(ConverterTest, BatchNamesTheFormatByItsOutputsExtension) {
    for (const char* name : {"a.gif", "b.gif"}) makeImage(name);
    ASSERT_EQ(kalvine({"--", path("*.GIF"), "@OUT.BMP"}).status, 0);
    EXPECT_EQ(readBack("a.bmp").magick(), "BMP3");
    EXPECT_FALSE(exists("OUT.BMP"));
}

TEST_F(ConverterTest, BatchOfPalettesIntoADirectory) {
    makePalettedImage("a.gif");
    makePalettedImage("b.gif");
    std::filesystem::create_directory(path("pal"));
    ASSERT_EQ(kalvine({"--", path("*.gif"), "-L", "@pal"}).status, 0);
    EXPECT_TRUE(readFile("pal/a.pal").starts_with("JASC-PAL\r\n"));
    EXPECT_TRUE(readFile("pal/b.pal").starts_with("JASC-PAL\r\n"));
}

TEST_F(ConverterTest, AMissingOutputDirectoryIsNamed) {
    makeImage("in.png");
    const Outcome o = kalvine({"@in.png", "@nodir/", "-j"});
    EXPECT_EQ(o.status, 6);
    EXPECT_EQ(o.err, "kalvine: " + named("nodir/") + ": no such directory\n");
}

// A batch's OUTPUT is a directory, or names the format by its extension; any
// other is a directory that is not there, and the batch is refused before a
// file is read: nothing lands beside the inputs instead, nothing is replaced.
TEST_F(ConverterTest, ABatchIntoAFolderThatIsNotThereIsRefused) {
    std::filesystem::create_directory(path("d"));
    makeImage("d/a.png");
    makeImage("d/b.png");
    writeFile("d/a.gif", "keep me");
    for (const char* output : {"nosuchdir", "nosuchdir/", "nosuchdir.d", "nosuchdir.png"}) {
        const Outcome o = kalvine({"--", path("d/*.png"), "@" + std::string(output), "-g", "-o"});
        EXPECT_EQ(o.status, 6) << output;
        EXPECT_EQ(o.out, "") << output;
        EXPECT_EQ(o.err, "kalvine: " + named(output) + ": no such directory\n") << output;
        EXPECT_EQ(readFile("d/a.gif"), "keep me") << output;
        EXPECT_FALSE(exists("d/b.gif")) << output;
        EXPECT_FALSE(exists(output)) << output;
    }
    // A file is no folder either.
    writeFile("plain", "a file");
    const Outcome file = kalvine({"--", path("d/*.png"), "@plain", "-g", "-o"});
    EXPECT_EQ(file.status, 6);
    EXPECT_EQ(file.err, "kalvine: " + named("plain") + ": is not a directory\n");
    EXPECT_EQ(readFile("plain"), "a file");
    // An OUTPUT that names the batch's format writes beside the inputs, as before.
    const Outcome beside = kalvine({"--", path("d/*.png"), "@x.gif", "-g"});
    EXPECT_EQ(beside.status, 7) << beside.err;  // d/a.gif exists and -o is not given
    EXPECT_EQ(readFile("d/a.gif"), "keep me");
    EXPECT_EQ(readBack("d/b.gif").magick(), "GIF");
}

// Nothing of a batch is lost to another file of it: a.png and a.gif would
// both become a.jpg, and a.png's output would replace the input a.jpg.
TEST_F(ConverterTest, BatchNeverWritesOneFileOverAnother) {
    makeImage("a.png");
    makeImage("a.gif");
    makeImage("b.png");
    std::filesystem::create_directory(path("out"));
    const Outcome into = kalvine({"--", path("*"), "@out", "-j", "-o"});
    EXPECT_EQ(into.status, 7);
    EXPECT_TRUE(has(into.err, named("out/a.jpg") + ": is also the output of " + named("a.gif"))) << into.err;
    EXPECT_TRUE(exists("out/a.jpg") && exists("out/b.jpg"));

    makeImage("c.jpg");
    makeImage("c.png");
    const std::string before = readFile("c.jpg");
    const Outcome beside = kalvine({"--", path("c.*"), "-j", "-o"});
    EXPECT_EQ(beside.status, 7);
    EXPECT_TRUE(has(beside.err, named("c.jpg") + ": is another input of this batch")) << beside.err;
    EXPECT_EQ(readFile("c.jpg"), before);
}

TEST_F(ConverterTest, BatchWithoutMatches) {
    const Outcome o = kalvine({"--", path("*.gif"), "-t"});
    EXPECT_EQ(o.status, 5);
    EXPECT_EQ(o.err, "kalvine: " + named("*.gif") + ": no file matches\n");
}

}  // namespace
