// The stated limits are the real ones: every image within 16384 pixels a
// side and 128 megapixels converts, spilling to disk if it must, whatever
// policy the environment gives the image library; one past a limit is
// refused with the limit it is over.
#include "converter_fixture.h"
#include "converter_process.h"

#include "converter/system/library.h"
#include "png_bytes.h"

using namespace converter_test;

namespace {

class SizeLimits : public ConverterTest {
protected:
    // Runs the converter with a policy of the user's own in both places the
    // library looks for one.
    Process runWithPolicy(const std::string& policy, const std::vector<std::string>& args) {
        fs::create_directories(path("home/.config/ImageMagick"));
        fs::create_directories(path("policy"));
        fs::create_directories(path("tmp"));
        writeFile("home/.config/ImageMagick/policy.xml", policy);
        writeFile("policy/policy.xml", policy);
        std::vector<std::string> all;
        for (const std::string& a : args) all.push_back(a.starts_with("@") ? path(a.substr(1)) : a);
        Process p = startKalvine(dir_, all,
                                 {"HOME=" + path("home"), "XDG_CONFIG_HOME=" + path("home/.config"),
                                  "MAGICK_CONFIGURE_PATH=" + path("policy"), "TMPDIR=" + path("tmp"),
                                  "MAGICK_WIDTH_LIMIT=100", "MAGICK_AREA_LIMIT=100", "MAGICK_DISK_LIMIT=1000"});
        p.wait();
        return p;
    }
};

std::string policyOf(const std::string& rules) { return "<policymap>\n" + rules + "</policymap>\n"; }

const std::string kLowering = policyOf(
    "  <policy domain=\"resource\" name=\"width\" value=\"1000\"/>\n"
    "  <policy domain=\"resource\" name=\"height\" value=\"1000\"/>\n"
    "  <policy domain=\"resource\" name=\"area\" value=\"1MP\"/>\n"
    "  <policy domain=\"resource\" name=\"memory\" value=\"1MiB\"/>\n"
    "  <policy domain=\"resource\" name=\"disk\" value=\"1MiB\"/>\n");
const std::string kRaising = policyOf(
    "  <policy domain=\"resource\" name=\"width\" value=\"10000000\"/>\n"
    "  <policy domain=\"resource\" name=\"height\" value=\"10000000\"/>\n"
    "  <policy domain=\"resource\" name=\"area\" value=\"100GP\"/>\n");

TEST_F(SizeLimits, AnImagePastALimitIsRefusedWithTheLimitItIsOver) {
    const struct {
        std::uint32_t width, height;
        std::string said;
    } cases[] = {
        {16385, 1, "16385 pixels wide is over the 16384 limit"},
        {1, 16385, "16385 pixels high is over the 16384 limit"},
        {100000, 100000, "100000 pixels wide is over the 16384 limit"},
        {16384, 8193, "16384x8193 is 134234112 pixels, over the 128 megapixel limit (134217728 pixels)"},
    };
    for (const std::string& policy : {kRaising, std::string()}) {
        for (const auto& c : cases) {
            // The header says the size; the rows need not all be there for the refusal.
            writeFile("big.png", pngbytes::png(c.width, c.height, "", 16));
            const Process p = runWithPolicy(policy, {"@big.png", "@out.png"});
            EXPECT_EQ(p.err(), "kalvine: " + named("big.png") + ": " + c.said + "\n") << c.width << "x" << c.height;
            EXPECT_FALSE(exists("out.png"));
        }
    }
}

// At the limits, and an image of 64 megapixels (two copies of it are more
// than the library keeps in memory), under a policy that would refuse them all.
TEST_F(SizeLimits, EveryImageWithinTheLimitsConvertsWhateverThePolicySays) {
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{16384, 2}, {2, 16384}, {8192, 8192}};
    for (const auto& [width, height] : sizes) {
        writeFile("in.png", pngbytes::png(width, height));
        const Process p = runWithPolicy(kLowering, {"@in.png", "@out.png", "-o"});
        EXPECT_EQ(p.err(), "") << width << "x" << height;
        const Magick::Image back = readBack("out.png");
        EXPECT_EQ(back.columns(), width);
        EXPECT_EQ(back.rows(), height);
        // Its pixels lay on disk, in the run's own folder, now gone.
        EXPECT_EQ(everythingIn(dir_ / "tmp"), std::vector<std::string>{});
    }
}

// A reader that takes its header's word for the size of its data asks for
// no more than the converter gives at once (found by the image fuzz target).
TEST_F(SizeLimits, AHeaderThatAsksForGigabytesIsRefusedAtOnce) {
    std::ifstream seed(VIVIRO_SOURCE_DIR "/fuzz/corpus/image_fuzz/sun_raster_asking_for_4_gb", std::ios::binary);
    writeFile("in.ras", std::string(std::istreambuf_iterator<char>(seed), {}));
    fs::create_directories(path("tmp"));
    Process p = startKalvine(dir_, {path("in.ras"), path("out.png")}, {"TMPDIR=" + path("tmp")});
    EXPECT_EQ(p.wait(), 5) << p.err();
    EXPECT_EQ(p.err(),
              "kalvine: " + named("in.ras") + ": too large for the converter's limits (memory allocation failed)\n");
    EXPECT_FALSE(exists("out.png"));
}

}  // namespace
