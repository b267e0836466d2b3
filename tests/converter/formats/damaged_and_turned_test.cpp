// A damaged input is refused as damaged; a photo whose orientation tag says
// to turn it comes out upright, its scaling meant for the upright image.
#include "converter_fixture.h"

#include <algorithm>

using namespace converter_test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An APP1 segment of EXIF with one tag: the orientation.
std::string exifOrientation(unsigned value) {
    std::string tiff = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4) + std::string("\x01\0", 2);
    tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8) + char(value) + std::string("\0\0\0", 3);
    tiff += std::string("\0\0\0\0", 4);  // no next directory
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = body.size() + 2;
    return std::string("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + body;
}

TEST_F(ConverterTest, AJpegCutShortIsDamagedAndWritesNothing) {
    makeImage("whole.jpg", "200x150");
    const std::string whole = readFile("whole.jpg");
    writeFile("half.jpg", whole.substr(0, whole.size() / 2));
    for (const char* warnings : {"-Q", "--W"}) {
        const Outcome o = kalvine({"@half.jpg", "@out.png", warnings});
        EXPECT_EQ(o.status, 5) << o.err;
        EXPECT_EQ(o.err, "kalvine: " + named("half.jpg") + ": damaged: Premature end of JPEG file\n");
        EXPECT_FALSE(exists("out.png"));
    }
    EXPECT_EQ(strayFiles({"whole.jpg", "half.jpg"}), std::vector<std::string>{});
    // The whole file converts.
    EXPECT_EQ(kalvine({"@whole.jpg", "@out.png"}).status, 0);
}

// Cut to a third, a file is refused in one line and nothing is written: no
// reader may fill in the part that is missing. (The library's OpenEXR reader
// fills it silently; the converter reads the pixel data once more to know.)
// A PSD holds its picture twice, as its layer and as the composite: what is
// left of it may be a whole picture, which then converts as the whole file does.
TEST_F(ConverterTest, AFileCutShortInAnyFormatIsRefusedInOneLine) {
    struct Case {
        const char* name;
        const char* coder;   // the library's, writing the whole file
        const char* damage;  // the one line's end, when known
        bool mayBeWhole;
    } cases[] = {
        {"whole.png", "PNG", nullptr, false},
        {"whole.tif", "TIFF", nullptr, false},
        {"whole.gif", "GIF", nullptr, false},
        {"whole.bmp", "BMP", nullptr, false},
        {"whole.webp", "WEBP", nullptr, false},
        {"whole.jp2", "JP2", nullptr, false},
        {"whole.heic", "HEIC", nullptr, false},
        {"whole.psd", "PSD", nullptr, true},
        {"whole.exr", "EXR", ": damaged: the file ends inside its pixel data\n", false},
    };
    makeImage("picture.png", "200x150");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magick::Image image(path("picture.png"));
        image.magick(c.coder);
        image.write(path(c.name));
        const std::string whole = readFile(c.name);
        const std::string cut = "cut" + std::string(c.name).substr(5);
        writeFile(cut, whole.substr(0, whole.size() / 3));
        ASSERT_EQ(kalvine({"@" + std::string(c.name), "@whole-out.png"}).status, 0);
        const Outcome o = kalvine({"@" + cut, "@out.png"});
        if (c.mayBeWhole && o.status == 0) {
            Magick::Image written(path("out.png"));
            const Magick::Image expected(path("whole-out.png"));
            EXPECT_TRUE(written.compare(expected)) << "a part filled in";
        } else {
            EXPECT_EQ(o.status, 5) << o.err;
            EXPECT_TRUE(o.err.starts_with("kalvine: " + named(cut) + ": ")) << o.err;
            EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
            if (c.damage) {
                EXPECT_EQ(o.err, "kalvine: " + named(cut) + c.damage);
            }
            EXPECT_FALSE(exists("out.png"));
        }
        std::filesystem::remove(path("out.png"));
        std::filesystem::remove(path("whole-out.png"));
    }
}

class TurnedPhoto : public ConverterTest {
protected:
    // Stored 12 wide and 8 high, its top row red and the rest blue, tagged
    // "turn 90 degrees clockwise to view": upright it is 8 by 12, red on the right.
    void makeTurnedJpeg(const std::string& name, unsigned orientation) {
        Magick::Image stored(Magick::Geometry(12, 8), Magick::Color("blue"));
        stored.fillColor("red");
        stored.draw(Magick::DrawableRectangle(0, 0, 11, 1));
        stored.magick("JPEG");
        stored.quality(95);
        Magick::Blob blob;
        stored.write(&blob);
        std::string bytes(static_cast<const char*>(blob.data()), blob.length());
        bytes.insert(2, exifOrientation(orientation));
        writeFile(name, bytes);
    }

    static bool reddish(const Magick::ColorRGB& c) { return c.red() > 0.6 && c.blue() < 0.4; }
};

TEST_F(TurnedPhoto, ComesOutUprightAndSaysItNeedsNoTurn) {
    makeTurnedJpeg("photo.jpg", 6);
    const Outcome o = kalvine({"@photo.jpg", "@upright.jpg", "-j90"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(has(o.out, "turned upright")) << o.out;
    Magick::Image back = readBack("upright.jpg");
    EXPECT_EQ(back.columns(), 8u);
    EXPECT_EQ(back.rows(), 12u);
    EXPECT_TRUE(reddish(back.pixelColor(7, 6)));
    EXPECT_FALSE(reddish(back.pixelColor(1, 6)));
    // Read again, nothing turns it a second time.
    EXPECT_TRUE(back.orientation() == Magick::TopLeftOrientation || back.orientation() == Magick::UndefinedOrientation);
    ASSERT_EQ(kalvine({"@upright.jpg", "@again.png"}).status, 0);
    EXPECT_EQ(readBack("again.png").columns(), 8u);
}

TEST_F(TurnedPhoto, ScalingMeansTheUprightImage) {
    makeTurnedJpeg("photo.jpg", 6);
    ASSERT_EQ(kalvine({"@photo.jpg", "@scaled.png", "-X4"}).status, 0);
    const Magick::Image back = readBack("scaled.png");
    EXPECT_EQ(back.columns(), 4u);  // the upright width, 8, halved
    EXPECT_EQ(back.rows(), 12u);
}

TEST_F(TurnedPhoto, AnUprightTagTurnsNothing) {
    makeTurnedJpeg("photo.jpg", 1);
    const Outcome o = kalvine({"@photo.jpg", "@same.png"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(has(o.out, "turned upright"));
    EXPECT_EQ(readBack("same.png").columns(), 12u);
}

// Targa's usual origin is the bottom left: the first row in the file is the
// bottom one. The library reads the rows as they come and only notes the
// origin; read here, the image stands as it was made.
TEST_F(ConverterTest, ATargaStoredFromTheBottomIsReadUpright) {
    std::string tga(18, '\0');
    tga[2] = 2;                                 // uncompressed true colour
    tga[12] = 2, tga[14] = 2;                   // 2 x 2
    tga[16] = 24;                               // bits a pixel; descriptor 0: origin bottom left
    tga += std::string("\xff\0\0\xff\0\0", 6);  // the bottom row, blue (stored blue, green, red)
    tga += std::string("\0\0\xff\0\0\xff", 6);  // the top row, red
    writeFile("bottom_up.tga", tga);
    // A PPM: read back as direct colour (the library's pixelColor misreads a small paletted PNG).
    ASSERT_EQ(kalvine({"@bottom_up.tga", "@out.ppm"}).status, 0);
    Magick::Image back = readBack("out.ppm");
    const Magick::ColorRGB top = back.pixelColor(0, 0), bottom = back.pixelColor(0, 1);
    EXPECT_GT(top.red(), 0.9);
    EXPECT_LT(top.blue(), 0.1);
    EXPECT_GT(bottom.blue(), 0.9);
    EXPECT_LT(bottom.red(), 0.1);
}

}  // namespace
