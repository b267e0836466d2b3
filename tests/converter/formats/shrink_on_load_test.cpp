// A JPEG scaled down a lot is decoded smaller by its decoder, leaving at
// least a factor two to the scaling's filter; the result stays that of the
// full-size path.
#include "converter/formats/shrink_on_load.h"
#include "converter/command/parser.h"
#include "converter/formats/input.h"
#include "converter/pipeline/operations.h"
#include "support/files.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace kalvine;

namespace {

Request requestFor(const std::string& input, const std::string& switches) {
    Request r;
    std::vector<std::string> args{input, "out.jpg"};
    std::istringstream words(switches);
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(parseCommandLine(args, r), "") << switches;
    return r;
}

std::string photoJpeg(std::size_t w, std::size_t h) {
    Magick::Image image = testimages::painted(w, h, [](std::size_t x, std::size_t y) {
        const float fx = float(x), fy = float(y);
        return Rgb{127.5f + 120 * std::sin(fx * 0.05f) * std::cos(fy * 0.03f), 127.5f + 100 * std::sin(fy * 0.07f),
                   float((x * 3 + y * 5) % 200) + 20};
    });
    image.quality(92);
    const std::string path = testimages::temporaryFile("photo.jpg");
    image.write("JPEG:" + path);
    return path;
}

double rmsDifference(const Magick::Image& a, const Magick::Image& b) {
    double sum = 0;
    for (std::size_t y = 0; y < a.rows(); ++y)
        for (std::size_t x = 0; x < a.columns(); ++x) {
            const Rgb p = testimages::pixel(a, x, y), q = testimages::pixel(b, x, y);
            sum += (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
        }
    return std::sqrt(sum / double(3 * a.columns() * a.rows()));
}

}  // namespace

TEST(ShrinkOnLoad, TheDecoderScalesOnlyWhereTheFilterKeepsAFactorTwo) {
    const std::string jpeg = photoJpeg(800, 600);
    const std::string bytes = test::readFile(jpeg);
    const Magick::Blob file(bytes.data(), bytes.size());
    struct Case {
        const char* switches;
        const char* hint;
    } cases[] = {
        {"-Xd100p -Yd75p", "200x150"},  // an eighth asked: a quarter decoded, a half filtered
        {"-Xd50p -Yd37p", "100x75"},    // a sixteenth: an eighth decoded
        {"-Xd400p -Yd300p", ""},        // half size: the filter does it all
        {"-Xd300p -Yd200p", ""},        // a third: decoding at a half would leave less than two
        {"-Xd100p", ""},                // the height stays as it is
        {"-Xd100p -+", "200x150"},      // the height follows the width
        {"-Xb100p -Yb75p", "200x150"},  // bilinear
        {"-Xa100p -Ya75p", ""},         // nearest neighbour picks pixels, which the decoder would average
        {"-Xd100p -Ya75p", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jpegDecodeHint(std::string_view(static_cast<const char*>(file.data()), file.length()),
                                 requestFor(jpeg, c.switches)),
                  c.hint)
            << c.switches;
}

TEST(ShrinkOnLoad, GivesTheSizeAndNearlyThePixelsOfTheFullSizePath) {
    const std::string jpeg = photoJpeg(800, 600);
    for (const char* switches : {"-Xd100p -Yd75p", "-Xd100p -+", "-Xc150p -Yc90p", "-Xd1i -Yd1i"}) {
        const Request r = requestFor(jpeg, switches);
        Report report;
        Magick::Image shrunk = readInput(jpeg, r, report);
        EXPECT_LT(shrunk.columns(), 800u) << switches << ": decoded whole";
        EXPECT_EQ(sizeInFile(shrunk), (Size{800, 600})) << switches;
        scaleImage(shrunk, r, report);

        Magick::Image whole = readInput(jpeg, Request{}, report);
        EXPECT_EQ(whole.columns(), 800u);
        scaleImage(whole, r, report);
        ASSERT_EQ(shrunk.columns(), whole.columns()) << switches;
        ASSERT_EQ(shrunk.rows(), whole.rows()) << switches;
        // A fraction of one level of 255 on average: the same picture.
        EXPECT_LT(rmsDifference(shrunk, whole), 1.5) << switches;
    }
}
