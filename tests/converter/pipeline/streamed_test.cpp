// A JPEG or PNG converted to JPEG in rows of 8 bits is the very file the
// library's way writes, for every kind of input, quality and size it takes;
// every other file goes the library's way, which says what is wrong with it.
#include "converter/pipeline/streamed.h"
#include "converter_fixture.h"
#include "support/files.h"
#include "test_images.h"

#include <filesystem>
#include <fstream>

namespace converter_test {
namespace {

// Gradients with a grain and sharp squares: rows unlike each other, blocks
// of every kind of content.
Magick::Image photo(std::size_t w, std::size_t h) {
    Magick::Image image = testimages::painted(w, h, [&](std::size_t x, std::size_t y) {
        if ((x / 17 + y / 13) % 5 == 0) return kalvine::Rgb{250, 250, 245};
        const float grain = float(((x * 73856093u) ^ (y * 19349663u)) % 11);
        return kalvine::Rgb{std::min(255.0f, float(x * 230 / w) + grain), std::min(255.0f, float(y * 230 / h) + grain),
                            float((x + y) * 200 / (w + h))};
    });
    image.depth(8);
    return image;
}

class Streamed : public ConverterTest {
protected:
    // Converts with the switches, then once more the library's way (-x, which
    // changes nothing of the file, is a switch the rows do not take): the
    // two files and whether the first went in rows.
    struct Both {
        bool streamed;
        std::string rows, library;
        Outcome outcome;
    };
    Both both(const std::string& input, const std::string& switches) {
        Both b;
        const std::string ext = switches.starts_with("-t") ? ".tif" : ".jpg";
        std::vector<std::string> args{"@" + input, "@rows" + ext, "-o", "-Q"};
        std::istringstream words(switches);
        for (std::string w; words >> w;) args.push_back(w);
        const unsigned before = kalvine::streamedConversions();
        b.outcome = kalvine(args);
        b.streamed = kalvine::streamedConversions() == before + 1;
        b.rows = exists("rows" + ext) ? readFile("rows" + ext) : "";
        args[1] = "@library" + ext;
        args.push_back("-x");
        const Outcome library = kalvine(args);
        EXPECT_EQ(library.status, b.outcome.status) << input << " " << switches;
        b.library = exists("library" + ext) ? readFile("library" + ext) : "";
        fs::remove(path("rows" + ext));
        fs::remove(path("library" + ext));
        return b;
    }

    void jpeg(const std::string& name, Magick::Image image, const std::string& sampling = "1x1",
              unsigned quality = 92) {
        image.magick("JPEG");
        image.quality(quality);
        image.defineValue("jpeg", "sampling-factor", sampling);
        image.write(path(name));
    }
};

TEST_F(Streamed, WritesTheLibrarysVeryFile) {
    jpeg("full.jpg", photo(301, 499));
    jpeg("half.jpg", photo(301, 499), "2x2");
    jpeg("across.jpg", photo(240, 160), "2x1");
    Magick::Image grey = photo(203, 301);
    grey.type(Magick::GrayscaleType);
    jpeg("grey.jpg", grey);
    Magick::Image progressive = photo(160, 240);
    progressive.interlaceType(Magick::PlaneInterlace);
    jpeg("progressive.jpg", progressive);
    Magick::Image restarts = photo(160, 240);
    restarts.defineValue("jpeg", "restart-interval", "3");
    jpeg("restarts.jpg", restarts);
    // What the library carries over: a comment, a resolution, a colour profile.
    Magick::Image marked = photo(200, 120);
    marked.comment("made for the test");
    marked.resolutionUnits(Magick::PixelsPerInchResolution);
    marked.density(Magick::Geometry(300, 300));
    const char* profile = "/usr/share/color/icc/ghostscript/srgb.icc";
    if (fs::exists(profile)) {
        const std::string icc = test::readFile(profile);
        marked.profile("ICC", Magick::Blob(icc.data(), icc.size()));
    }
    jpeg("marked.jpg", marked);
    Magick::Image png = photo(257, 333);
    png.write(path("colour.png"));
    grey.magick("PNG");
    grey.write(path("grey.png"));
    Magick::Image palette = photo(180, 120);
    palette.quantizeColors(60);
    palette.quantize();
    palette.write(path("palette.png"));
    // Samples of no pattern in two strips, each larger compressed than its rows.
    testimages::noise(700, 500).write(path("noise.png"));

    const char* inputs[] = {"full.jpg",   "half.jpg",   "across.jpg", "grey.jpg",    "progressive.jpg", "restarts.jpg",
                            "marked.jpg", "colour.png", "grey.png",   "palette.png", "noise.png"};
    const char* switches[] = {
        "-jh75",
        "-j75",
        "-jh90",
        "-j91",
        "-jh100",
        "-j10",
        "-jh75 -Xd120p -Yd80p",  // a quarter and less: decoded smaller, then filtered
        "-jh75 -Xd150p -+",      // a half, filtered whole
        "-j75 -Xb3x -Yb2x",      // larger, across first
        "-jh75 -Yc97p -+",       // down first
        "-jh75 -Xd33p -Yd400p",
        // TIFF of LZW: its strips of a mebibyte compressed on the cores.
        "-t1",
        "-t1 -Xd150p -+",
        "-t1 -Xc3x -Yc3x",
    };
    for (const char* input : inputs)
        for (const char* s : switches) {
            const Both b = both(input, s);
            EXPECT_EQ(b.outcome.status, 0) << input << " " << s << ": " << b.outcome.err;
            // A palette of colours the TIFF coder writes as one: the library's way.
            const bool taken = !(std::string(input) == "palette.png" && std::string(s).starts_with("-t"));
            EXPECT_EQ(b.streamed, taken) << input << " " << s;
            EXPECT_FALSE(b.rows.empty()) << input << " " << s;
            EXPECT_TRUE(b.rows == b.library)
                << input << " " << s << ": " << b.rows.size() << " bytes, not " << b.library.size();
        }
}

TEST_F(Streamed, LeavesToTheLibraryWhatItDoesNotTake) {
    jpeg("plain.jpg", photo(120, 90));
    // Turned by its EXIF orientation; CMYK; transparency; 16 bits; interlaced;
    // a comment after the image data; all in grey though stored as colour.
    // An EXIF block whose orientation (6) says to turn the picture a quarter clockwise to view it.
    const std::string exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    const std::string plain = readFile("plain.jpg");
    const std::string app1 = std::string("\xFF\xE1") + char((exif.size() + 2) >> 8) + char((exif.size() + 2) & 0xFF);
    writeFile("turned.jpg", plain.substr(0, 2) + app1 + exif + plain.substr(2));
    Magick::Image cmyk = photo(64, 48);
    cmyk.colorSpace(Magick::CMYKColorspace);
    jpeg("cmyk.jpg", cmyk);
    Magick::Image alpha = photo(64, 48);
    alpha.type(Magick::TrueColorMatteType);
    alpha.write(path("alpha.png"));
    Magick::Image deep = photo(64, 48);
    deep.depth(16);
    deep.modifyImage();
    Magick::PixelPacket* p = deep.getPixels(0, 0, 64, 48);
    for (std::size_t i = 0; i < 64 * 48; ++i) p[i].green = Magick::Quantum(i * 13 + 1);
    deep.syncPixels();
    deep.write(path("deep.png"));
    Magick::Image interlaced = photo(64, 48);
    interlaced.interlaceType(Magick::LineInterlace);
    interlaced.write(path("interlaced.png"));
    Magick::Image greyColour = photo(64, 48);
    greyColour.type(Magick::GrayscaleType);
    greyColour.type(Magick::TrueColorType);
    jpeg("grey-as-colour.jpg", greyColour);
    // A JPEG cut short: the library's way refuses it as damaged.
    const std::string whole = readFile("plain.jpg");
    writeFile("cut.jpg", whole.substr(0, whole.size() / 2));

    struct Case {
        const char* input;
        const char* switches;
    } cases[] = {
        {"plain.jpg", "-jh75 -^"},    {"plain.jpg", "-jh75 -Xa50p"},
        {"plain.jpg", "-jh75 -Xd2i"}, {"plain.jpg", "-j -N"},
        {"turned.jpg", "-jh75"},      {"cmyk.jpg", "-jh75"},
        {"alpha.png", "-jh75"},       {"deep.png", "-jh75"},
        {"interlaced.png", "-jh75"},  {"grey-as-colour.jpg", "-jh75"},
        {"cut.jpg", "-jh75"},         {"plain.jpg", "-t101"},
        {"plain.jpg", "-t0"},         {"plain.jpg", "-t1 -24"},
    };
    for (const Case& c : cases) {
        const Both b = both(c.input, c.switches);
        EXPECT_FALSE(b.streamed) << c.input << " " << c.switches;
        EXPECT_TRUE(b.rows == b.library) << c.input << " " << c.switches;
    }
    const Both cut = both("cut.jpg", "-jh75");
    EXPECT_EQ(cut.outcome.status, 5);
    EXPECT_NE(cut.outcome.err.find("damaged"), std::string::npos) << cut.outcome.err;
}

}  // namespace
}  // namespace converter_test
