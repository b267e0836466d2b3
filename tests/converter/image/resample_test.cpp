// The converter's own resize against the library's: the same pixels, to a
// small fraction of an 8-bit level, for each filter, each way of scaling and
// each kind of image; the same attributes; and through the command line.
#include "converter/image/resample.h"
#include "converter_fixture.h"
#include "outside_readers.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace converter_test;
using kalvine::Rgb;
using MagickCore::Quantum;  // QuantumRange names it

namespace {

// Squares of white over smooth colours: the sharp edges make the Lanczos
// filters overshoot, so that the clamping between the two passes, and which
// pass comes first, shows.
Magick::Image pattern(std::size_t w, std::size_t h) {
    return testimages::painted(w, h, [](std::size_t x, std::size_t y) {
        if ((x / 3 + y / 3) % 2) return Rgb{255, 255, 255};
        return Rgb{float(x * 37 % 256), float(y * 23 % 256), float((x + 2 * y) * 11 % 256)};
    });
}

// Alpha that varies, and a corner quite clear, whose colour must count for nothing.
void addAlpha(Magick::Image& image) {
    image.matte(true);
    image.modifyImage();
    const std::size_t w = image.columns(), h = image.rows();
    Magick::PixelPacket* p = image.getPixels(0, 0, w, h);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            p[y * w + x].opacity = x < w / 3 && y < h / 3 ? QuantumRange
                                                          : Magick::Quantum((x * 5000 + y * 3000) % 65536);
    image.syncPixels();
}

enum class Kind { Colour, Alpha, Grey, Palette, Cmyk, CmykAlpha };
const char* nameOf(Kind k) {
    switch (k) {
    case Kind::Colour:
        return "colour";
    case Kind::Alpha:
        return "alpha";
    case Kind::Grey:
        return "grey";
    case Kind::Palette:
        return "palette";
    case Kind::Cmyk:
        return "CMYK";
    case Kind::CmykAlpha:
        return "CMYK with alpha";
    }
    return "";
}

Magick::Image imageOf(Kind kind, std::size_t w, std::size_t h) {
    Magick::Image image = pattern(w, h);
    switch (kind) {
    case Kind::Colour:
        break;
    case Kind::Alpha:
        addAlpha(image);
        break;
    case Kind::Grey:
        image.colorSpace(Magick::GRAYColorspace);
        break;
    case Kind::Palette:
        image.quantizeColors(16);
        image.quantize();
        EXPECT_EQ(image.classType(), Magick::PseudoClass);
        break;
    case Kind::Cmyk:
        image.colorSpace(Magick::CMYKColorspace);
        break;
    case Kind::CmykAlpha:
        image.colorSpace(Magick::CMYKColorspace);
        addAlpha(image);
        break;
    }
    return image;
}

// The largest difference of any sample, the black of CMYK too, on the
// 0..65535 scale. With alpha the colours are compared weighted by it: the
// colour of a pixel quite clear is nothing, and the library's own is noise.
int largestDifference(const Magick::Image& a, const Magick::Image& b) {
    if (a.columns() != b.columns() || a.rows() != b.rows()) return QuantumRange;
    const std::size_t w = a.columns(), h = a.rows();
    const Magick::PixelPacket* p = a.getConstPixels(0, 0, w, h);
    const std::vector<Magick::PixelPacket> first(p, p + w * h);
    const bool black = a.colorSpace() == Magick::CMYKColorspace;
    std::vector<Magick::IndexPacket> blacks;
    if (black) blacks.assign(a.getConstIndexes(), a.getConstIndexes() + w * h);
    const Magick::PixelPacket* q = b.getConstPixels(0, 0, w, h);
    const Magick::IndexPacket* k = black ? b.getConstIndexes() : nullptr;
    const bool alpha = a.matte();
    const auto weighed = [&](int v, const Magick::PixelPacket& p) {
        return alpha ? double(v) * (QuantumRange - p.opacity) / QuantumRange : double(v);
    };
    double worst = 0;
    for (std::size_t i = 0; i < w * h; ++i) {
        const Magick::PixelPacket &s = first[i], &t = q[i];
        for (double d : {weighed(s.red, s) - weighed(t.red, t), weighed(s.green, s) - weighed(t.green, t),
                         weighed(s.blue, s) - weighed(t.blue, t), double(s.opacity) - double(t.opacity)})
            worst = std::max(worst, std::abs(d));
        if (black) worst = std::max(worst, std::abs(weighed(blacks[i], s) - weighed(k[i], t)));
    }
    return int(std::ceil(worst));
}

Magick::Image libraryResize(Magick::Image image, std::size_t w, std::size_t h, Magick::FilterTypes filter) {
    Magick::Geometry g(w, h);
    g.aspect(true);
    image.filterType(filter);
    image.resize(g);
    return image;
}

}  // namespace

TEST(Resample, GivesTheLibrarysPixelsForEachFilterSizeAndKindOfImage) {
    struct Scaling {
        const char* what;
        std::size_t fromW, fromH, toW, toH;
    } scalings[] = {
        {"down by two", 60, 42, 30, 21},
        {"down by three", 60, 42, 20, 14},
        {"to an odd size", 60, 42, 37, 29},
        {"up by two", 30, 21, 60, 42},
        {"the width shrinking less than the height", 60, 42, 45, 14},
        {"the height shrinking less than the width", 60, 42, 20, 35},
        {"wider and lower", 30, 42, 75, 20},
        {"one pixel wide", 1, 42, 1, 17},
        {"one pixel wide, widened", 1, 42, 5, 17},
        {"to one pixel wide", 60, 42, 1, 30},
        {"one row", 60, 1, 25, 1},
        {"to one row", 60, 42, 33, 1},
        {"only the width", 60, 42, 31, 42},
        {"only the height", 60, 42, 60, 90},
    };
    const Magick::FilterTypes filters[] = {Magick::PointFilter, Magick::TriangleFilter, Magick::Lanczos2Filter,
                                           Magick::LanczosFilter};
    for (Kind kind : {Kind::Colour, Kind::Alpha, Kind::Grey, Kind::Palette, Kind::Cmyk, Kind::CmykAlpha})
        for (const Scaling& s : scalings) {
            const Magick::Image source = imageOf(kind, s.fromW, s.fromH);
            for (Magick::FilterTypes filter : filters) {
                SCOPED_TRACE(std::string(nameOf(kind)) + ", " + s.what + ", filter " + std::to_string(int(filter)));
                const Magick::Image theirs = libraryResize(source, s.toW, s.toH, filter);
                Magick::Image ours = source;
                ASSERT_TRUE(kalvine::resample(ours, s.toW, s.toH, filter));
                EXPECT_EQ(ours.columns(), s.toW);
                EXPECT_EQ(ours.rows(), s.toH);
                EXPECT_LE(largestDifference(ours, theirs), 16);  // a sixteenth of an 8-bit level
                EXPECT_EQ(ours.classType(), theirs.classType());
                if (filter != Magick::PointFilter) {
                    EXPECT_EQ(ours.classType(), Magick::DirectClass);
                }
                EXPECT_EQ(ours.colorSpace(), theirs.colorSpace());
                EXPECT_EQ(ours.matte(), theirs.matte());
                EXPECT_EQ(ours.type(), theirs.type());
            }
        }
}

TEST(Resample, KeepsTheImagesAttributesAsTheLibrarysResizeDoes) {
    Magick::Image source = pattern(40, 30);
    source.resolutionUnits(Magick::PixelsPerInchResolution);
    source.density(Magick::Geometry(300, 150));
    source.page(Magick::Geometry(80, 60, 10, 6));
    source.comment("a comment");
    source.attribute("kalvine:test", "kept");
    const std::string profile(560, 'x');
    source.profile("kalvine-test", Magick::Blob(profile.data(), profile.size()));
    const Magick::Image theirs = libraryResize(source, 20, 45, Magick::LanczosFilter);
    Magick::Image ours = source;
    ASSERT_TRUE(kalvine::resample(ours, 20, 45, Magick::LanczosFilter));
    EXPECT_EQ(ours.density(), theirs.density());
    EXPECT_EQ(ours.resolutionUnits(), Magick::PixelsPerInchResolution);
    EXPECT_EQ(ours.page(), theirs.page());  // scaled with the image
    EXPECT_EQ(ours.page().width(), 40u);
    EXPECT_EQ(ours.comment(), "a comment");
    EXPECT_EQ(ours.attribute("kalvine:test"), "kept");
    EXPECT_EQ(ours.profile("kalvine-test").length(), profile.size());
    // The source is left as it was: an image shared with it is not changed.
    EXPECT_EQ(source.columns(), 40u);
    EXPECT_EQ(largestDifference(source, pattern(40, 30)), 0);
}

TEST(Resample, LeavesToTheLibraryWhatItDoesNotDo) {
    // Another filter, and a ring of filtered rows too large to hold (a long
    // thin image made wide and one pixel high): the image is left as it was.
    Magick::Image image = pattern(20, 16);
    EXPECT_FALSE(kalvine::resample(image, 10, 8, Magick::MitchellFilter));
    Magick::Image thin = pattern(2, 12000);
    EXPECT_FALSE(kalvine::resample(thin, 3000, 1, Magick::LanczosFilter));
    EXPECT_EQ(image.columns(), 20u);
    EXPECT_EQ(thin.columns(), 2u);
    EXPECT_EQ(thin.rows(), 12000u);
}

TEST(Resample, ThrowsTheLibrarysErrorWhenTheResultCannotBeMade) {
    // The library refuses an image wider than its limit: that is thrown as its
    // own error, with each filter, and the image is left as it was.
    const Magick::MagickSizeType width = Magick::ResourceLimits::width();
    Magick::ResourceLimits::width(64);
    for (const Magick::FilterTypes filter : {Magick::PointFilter, Magick::TriangleFilter, Magick::LanczosFilter}) {
        Magick::Image image = pattern(20, 16);
        EXPECT_THROW(kalvine::resample(image, 100, 16, filter), Magick::Exception) << filter;
        EXPECT_EQ(image.columns(), 20u);
    }
    Magick::ResourceLimits::width(width);
}

// Through the command line: a PNG halved by each filter, read back by Pillow,
// has the library's pixels.
TEST_F(ConverterTest, HalvesAnImageAsTheLibraryWould) {
    const Magick::Image source = pattern(90, 64);
    Magick::Image png = source;
    png.depth(8);
    png.write("PNG24:" + path("in.png"));
    const struct {
        const char* code;
        Magick::FilterTypes filter;
    } filters[] = {{"a", Magick::PointFilter},
                   {"b", Magick::TriangleFilter},
                   {"c", Magick::Lanczos2Filter},
                   {"d", Magick::LanczosFilter}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.code);
        const std::string out = std::string("out-") + f.code + ".png";
        const Outcome o = kalvine(
            {"@in.png", "@" + out, std::string("-X") + f.code + "45p", std::string("-Y") + f.code + "32p"});
        ASSERT_EQ(o.status, 0) << o.err;
        const outside::Pixels back = outside::pillow(path(out));
        ASSERT_EQ(back.width, 45u);
        ASSERT_EQ(back.height, 32u);
        const Magick::Image expected = libraryResize(Magick::Image(path("in.png")), 45, 32, f.filter);
        EXPECT_LE(outside::largestDifference(back, outside::pixelsOf(expected)), 1);
    }
}

// Rows resampled as they come are the very pixels of the whole image's
// resize, whatever the rows' order of work.
TEST(RowResampler, MakesTheRowsOfTheWholeImagesResize) {
    struct Size {
        std::size_t fromW, fromH, toW, toH;
    } sizes[] = {{256, 160, 100, 62}, {256, 160, 768, 320}, {200, 300, 100, 150}, {300, 90, 310, 40}, {64, 64, 64, 20}};
    for (const Size& s : sizes)
        for (Magick::FilterTypes filter : {Magick::TriangleFilter, Magick::Lanczos2Filter, Magick::LanczosFilter}) {
            const Magick::Image source = pattern(s.fromW, s.fromH);
            Magick::Image whole = source;
            ASSERT_TRUE(kalvine::resample(whole, s.toW, s.toH, filter));
            const kalvine::RowResampler rows(s.fromW, s.fromH, s.toW, s.toH, filter);
            ASSERT_TRUE(rows.usable());
            const MagickCore::PixelPacket* in = source.getConstPixels(0, 0, s.fromW, s.fromH);
            const MagickCore::PixelPacket* out = whole.getConstPixels(0, 0, s.toW, s.toH);
            std::size_t differing = 0;
            // From the bottom up, in bands of three rows.
            for (std::size_t y1 = s.toH; y1 > 0; y1 = y1 > 3 ? y1 - 3 : 0) {
                const std::size_t y0 = y1 > 3 ? y1 - 3 : 0;
                rows.rows(
                    y0, y1,
                    [&](std::size_t y) {
                        EXPECT_GE(y, rows.firstRow(y0));
                        EXPECT_LT(y, rows.endRow(y1 - 1));
                        return in + y * s.fromW;
                    },
                    [&](std::size_t y, const MagickCore::PixelPacket* p) {
                        for (std::size_t x = 0; x < s.toW; ++x) {
                            const MagickCore::PixelPacket& q = out[y * s.toW + x];
                            differing += p[x].red != q.red || p[x].green != q.green || p[x].blue != q.blue;
                        }
                    });
            }
            EXPECT_EQ(differing, 0u) << s.fromW << "x" << s.fromH << " to " << s.toW << "x" << s.toH << ", filter "
                                     << filter;
        }
}
