// What a file will cost, from its header alone: at least the converter's
// real peak for each kind of decoder (measured here on the built converter),
// and not wildly more; a crafted header's word counts, however small the file.
#include "converter_fixture.h"
#include "converter_process.h"

#include "converter/formats/formats.h"
#include "converter/formats/memory_estimate.h"
#include "converter/system/library.h"

#include <cstring>

using namespace converter_test;

namespace {

constexpr unsigned long long MiB = 1ull << 20, GiB = 1ull << 30;

class MemoryEstimateTest : public ConverterTest {
protected:
    kalvine::Request request(const std::vector<std::string>& switches, const std::string& output) {
        std::vector<std::string> args{path("in"), path(output)};
        args.insert(args.end(), switches.begin(), switches.end());
        kalvine::Request r;
        EXPECT_EQ(kalvine::parseCommandLine(args, r), "");
        return r;
    }
    unsigned long long estimate(const std::string& file, const std::vector<std::string>& switches,
                                const std::string& output, unsigned long long pixelMemory = kalvine::kMaxMemory) {
        const kalvine::Request r = request(switches, output);
        const kalvine::OutputPlan plan = kalvine::planOutput(r, r.output);
        const kalvine::MemoryEstimate e = kalvine::estimateMemory(path(file), r, plan, pixelMemory);
        EXPECT_TRUE(e.known) << file;
        return e.bytes;
    }
};

// A J2K code stream of 64 x 64 whose size says 12000 x 8000 (a few hundred
// bytes): OpenJPEG makes the whole image, most of it from no data.
std::string declaringJpeg2000(const std::string& made, std::uint32_t width, std::uint32_t height) {
    std::string bytes = made;
    for (int i = 0; i < 4; ++i) {
        bytes[8 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[12 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return bytes;
}

}  // namespace

// The estimate against the converter's peak, for every kind of decoder and
// the costlier encoders; a sanitizer's own memory would be counted too.
TEST_F(MemoryEstimateTest, TheEstimateIsAtLeastThePeakOfEveryKindOfDecoder) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's memory is the process's too";
#endif
    {
        Magick::Image photo(Magick::Geometry(1200, 800), Magick::Color("white"));
        photo.read("plasma:fractal");
        photo.extent(Magick::Geometry(1200, 800));
        photo.write(path("photo.ppm"));
    }
    const Magick::Image photo = readBack("photo.ppm");
    const struct {
        std::string file;
        std::function<void(Magick::Image&)> settings;
        std::vector<std::string> switches;
        std::string output;
    } cases[] = {
        {"photo.jpg", nullptr, {"-j75"}, "out.jpg"},
        {"progressive.jpg",
         [](Magick::Image& i) {
             i.interlaceType(Magick::PlaneInterlace);
             i.magick("JPEG");
         },
         {"-j75"},
         "out.jpg"},
        {"photo.png", nullptr, {"-w0"}, "out.bmp"},
        {"interlaced.png",
         [](Magick::Image& i) {
             i.interlaceType(Magick::PlaneInterlace);
             i.magick("PNG");
         },
         {"-w0"},
         "out.bmp"},
        {"photo.tif", [](Magick::Image& i) { i.compressType(Magick::JPEGCompression); }, {"-t1"}, "out.tif"},
        {"photo.bmp", nullptr, {"-g", "-8", "-c256", "0"}, "out.gif"},
        {"photo.webp", nullptr, {"-w0"}, "out.bmp"},
        {"photo.jp2", nullptr, {"-w0"}, "out.bmp"},
        {"photo.heic", nullptr, {"-w0"}, "out.bmp"},
        {"photo.avif", [](Magick::Image& i) { i.quality(50); }, {"-Xd600p", "-Yd400p"}, "out.jp2"},
        {"photo.psd", nullptr, {"-e0"}, "out.eps"},
        {"photo.sgi", nullptr, {"-i"}, "out.iff"},
        {"photo.exr", nullptr, {"-w0"}, "out.bmp"},
        {"photo.gif", nullptr, {"-^", "--^"}, "out.webp"},
    };
    for (const auto& c : cases) {
        Magick::Image copy = photo;
        if (c.settings) c.settings(copy);
        copy.write(path(c.file));
        fs::copy_file(path(c.file), path("in"), fs::copy_options::overwrite_existing);
        const unsigned long long estimated = estimate("in", c.switches, c.output);
        std::vector<std::string> args{path("in"), path(c.output), "-o", "-Q"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        Process p = startKalvineMeasured(dir_, args);
        ASSERT_EQ(p.wait(), 0) << c.file << ": " << p.err();
        const unsigned long long peak = static_cast<unsigned long long>(p.peakKiB) << 10;
        EXPECT_GE(estimated, peak) << c.file;
        EXPECT_LE(estimated, 2 * peak + 32 * MiB) << c.file << ": peak " << peak;
    }
}

TEST_F(MemoryEstimateTest, ACraftedHeadersWordCountsAndAnImagePastTheLimitsCostsLittle) {
    Magick::Image small(Magick::Geometry(64, 64), Magick::Color("#3080c0"));
    small.magick("J2K");
    Magick::Blob blob;
    small.write(&blob);
    const std::string made(static_cast<const char*>(blob.data()), blob.length());
    ASSERT_EQ(made.substr(0, 4), "\xFF\x4F\xFF\x51");
    // 96 megapixels: the library's 768 MB of pixels and OpenJPEG's 1.2 GB of
    // samples (1.95 GiB measured for a conversion to PNG) from 400 bytes.
    writeFile("in", declaringJpeg2000(made, 12000, 8000));
    EXPECT_LT(fs::file_size(path("in")), 1024u);
    const unsigned long long bomb = estimate("in", {}, "out.png");
    EXPECT_GE(bomb, 2 * GiB);
    EXPECT_LE(bomb, 3 * GiB);
    // With 256 MiB of pixel memory the library's pixels go to disk: the decoder's samples stay.
    const unsigned long long spilled = estimate("in", {}, "out.png", 256 * MiB);
    EXPECT_GE(spilled, 1536 * MiB);
    EXPECT_LT(spilled, bomb);
    // Past a side's limit the conversion is refused before any pixel is made.
    writeFile("in", declaringJpeg2000(made, 16385, 8000));
    EXPECT_LT(estimate("in", {}, "out.png"), 64 * MiB);
}

// The batch's budget holds a file the process's memory cannot: a file past
// the memory this process may use is refused before it is read, with status
// 5 and the memory it needs, in a batch as alone.
TEST_F(MemoryEstimateTest, AFileThatCannotFitEvenAloneIsRefusedNamingTheMemoryItNeeds) {
    Magick::Image small(Magick::Geometry(64, 64), Magick::Color("#3080c0"));
    small.magick("J2K");
    Magick::Blob blob;
    small.write(&blob);
    fs::create_directories(path("in"));
    fs::create_directories(path("out"));
    std::ofstream(path("in/bomb.j2k"), std::ios::binary)
        << declaringJpeg2000(std::string(static_cast<const char*>(blob.data()), blob.length()), 12000, 8000);
    makeImage("in/fine.png", "64x48");
    Process alone = startKalvine(dir_, {path("in/bomb.j2k"), path("out/bomb.png")}, {"KALVINE_MEMORY=1G"});
    EXPECT_EQ(alone.wait(), 5);
    const std::string said = "kalvine: " + named("in/bomb.j2k") + ": needs ";
    EXPECT_TRUE(alone.err().starts_with(said)) << alone.err();
    EXPECT_NE(alone.err().find(
                  " of memory to be converted, more than the 1.0 GiB this process may use (KALVINE_MEMORY)\n"),
              std::string::npos)
        << alone.err();
    Process batch = startKalvine(dir_, {"--", path("in/*"), path("out"), "-w0"}, {"KALVINE_MEMORY=1G"});
    EXPECT_EQ(batch.wait(), 7);
    EXPECT_NE(batch.err().find("kalvine: [1/2] " + named("in/bomb.j2k") + ": needs "), std::string::npos)
        << batch.err();
    EXPECT_NE(batch.err().find("kalvine: 1 converted, 1 failed"), std::string::npos) << batch.err();
    EXPECT_EQ(everythingIn(dir_ / "out"), std::vector<std::string>{"fine.bmp"});
}
