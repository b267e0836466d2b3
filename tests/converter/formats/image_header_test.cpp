// The sizes read from image headers by the converter itself: those of every
// kind the library writes, those of crafted headers, and nothing read past a
// damaged header's end.
#include "converter_fixture.h"

#include "converter/formats/image_header.h"

using namespace converter_test;

namespace {

class ImageHeaderTest : public ConverterTest {
protected:
    kalvine::ImageHeader headerOf(const std::string& name, const std::string& inputType = "") {
        kalvine::Request r;
        if (!inputType.empty()) {
            r.inputTypeGiven = true;
            r.inputType = inputType;
        }
        return kalvine::readImageHeader(path(name), r);
    }
};

}  // namespace

TEST_F(ImageHeaderTest, EveryKindTheLibraryWritesGivesItsSize) {
    Magick::Image source(Magick::Geometry(37, 23), Magick::Color("white"));
    source.read("gradient:red-blue");
    source.extent(Magick::Geometry(37, 23));
    const struct {
        std::string name;  // the library writes by its extension
        kalvine::Decoder decoder;
        std::function<void(Magick::Image&)> settings;
        bool indexed;
    } cases[] = {
        {"a.png", kalvine::Decoder::Png, nullptr, false},
        {"palette.png", kalvine::Decoder::Png,
         [](Magick::Image& i) {
             i.quantizeColors(8);
             i.quantize();
             i.magick("PNG8");
         },
         true},
        {"a.jpg", kalvine::Decoder::Jpeg, nullptr, false},
        {"progressive.jpg", kalvine::Decoder::Progressive,
         [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, false},
        {"a.gif", kalvine::Decoder::Plain, nullptr, true},
        {"a.bmp", kalvine::Decoder::Bmp, nullptr, false},
        {"os2.bmp", kalvine::Decoder::Bmp, [](Magick::Image& i) { i.magick("BMP2"); }, false},
        {"a.tif", kalvine::Decoder::Tiff, nullptr, false},
        {"big-endian.tif", kalvine::Decoder::Tiff, [](Magick::Image& i) { i.endian(Magick::MSBEndian); }, false},
        {"bigtiff.tif", kalvine::Decoder::Tiff, [](Magick::Image& i) { i.magick("TIFF64"); }, false},
        {"a.webp", kalvine::Decoder::Webp, nullptr, false},
        {"lossless.webp", kalvine::Decoder::Webp, [](Magick::Image& i) { i.defineValue("webp", "lossless", "true"); },
         false},
        {"alpha.webp", kalvine::Decoder::Webp, [](Magick::Image& i) { i.matte(true); }, false},
        {"a.jp2", kalvine::Decoder::Jpeg2000, nullptr, false},
        {"a.j2k", kalvine::Decoder::Jpeg2000, nullptr, false},
        {"a.heic", kalvine::Decoder::Heif, nullptr, false},
        {"a.avif", kalvine::Decoder::Heif, nullptr, false},
        {"a.psd", kalvine::Decoder::Psd, nullptr, false},
        {"a.exr", kalvine::Decoder::Exr, nullptr, false},
        {"a.ppm", kalvine::Decoder::Plain, nullptr, false},
        {"a.pgm", kalvine::Decoder::Plain, nullptr, false},
        {"a.pam", kalvine::Decoder::Plain, nullptr, false},
        {"a.ras", kalvine::Decoder::Bmp, nullptr, false},
        {"a.sgi", kalvine::Decoder::Bmp, nullptr, false},
        {"a.pcx", kalvine::Decoder::Bmp, nullptr, false},
        {"a.dcx", kalvine::Decoder::Bmp, nullptr, false},
        {"a.xwd", kalvine::Decoder::Plain, nullptr, false},
        {"a.xpm", kalvine::Decoder::Plain, nullptr, false},
        {"a.xbm", kalvine::Decoder::Plain, nullptr, false},
        {"a.tga", kalvine::Decoder::Plain, nullptr, false},
        {"a.pict", kalvine::Decoder::Plain, nullptr, false},
        {"a.mtv", kalvine::Decoder::Plain, nullptr, false},
        {"a.ico", kalvine::Decoder::Bmp, nullptr, false},
        {"a.cals", kalvine::Decoder::Plain, nullptr, false},
        {"a.art", kalvine::Decoder::Plain, nullptr, false},
    };
    for (const auto& c : cases) {
        Magick::Image image = source;
        if (c.settings) c.settings(image);
        image.write(path(c.name));
        const kalvine::ImageHeader h = headerOf(c.name);
        EXPECT_TRUE(h.known) << c.name;
        // HEIC's coded image is padded to its coder's blocks, and cut to the
        // picture only once decoded: its coded size is what decoding costs.
        if (c.name == "a.heic") {
            EXPECT_TRUE(h.width >= 37 && h.height >= 23 && h.width <= 64 && h.height <= 64)
                << h.width << "x" << h.height;
        } else {
            EXPECT_EQ(h.width, 37u) << c.name;
            EXPECT_EQ(h.height, 23u) << c.name;
        }
        EXPECT_EQ(h.decoder, c.decoder) << c.name;
        if (c.indexed) {
            EXPECT_TRUE(h.indexed) << c.name;
        }
    }
}

// Where the size lies far into the file, or its word is all there is.
TEST_F(ImageHeaderTest, CraftedHeadersAreReadWhereverTheSizeLies) {
    // A JPEG whose frame comes after 200 KiB of other segments.
    {
        Magick::Image image(Magick::Geometry(41, 17), Magick::Color("navy"));
        image.magick("JPEG");
        Magick::Blob blob;
        image.write(&blob);
        const std::string jpeg(static_cast<const char*>(blob.data()), blob.length());
        std::string app;
        for (int i = 0; i < 4; ++i) app += std::string("\xFF\xE5\xFF\xF0", 4) + std::string(0xFFF0 - 2, 'x');
        writeFile("late.jpg", jpeg.substr(0, 2) + app + jpeg.substr(2));
        const kalvine::ImageHeader h = headerOf("late.jpg");
        EXPECT_EQ(h.width, 41u);
        EXPECT_EQ(h.height, 17u);
    }
    // A TIFF whose directory lies after its 300 KiB of pixels, as some writers put it.
    {
        std::string tiff("II*\0", 4);
        const std::uint32_t ifd = 8 + 300 * 1024;
        tiff += std::string(reinterpret_cast<const char*>(&ifd), 4) + std::string(300 * 1024, '\0');
        const auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
            std::string e(12, '\0');
            std::memcpy(e.data(), &tag, 2);
            std::memcpy(e.data() + 2, &type, 2);
            const std::uint32_t one = 1;
            std::memcpy(e.data() + 4, &one, 4);
            std::memcpy(e.data() + 8, &value, 4);
            return e;
        };
        tiff += std::string("\x04\x00", 2) + entry(256, 4, 70000) + entry(257, 3, 900) + entry(277, 3, 4) +
                entry(274, 3, 6) + std::string(4, '\0');
        writeFile("late.tif", tiff);
        const kalvine::ImageHeader h = headerOf("late.tif");
        EXPECT_EQ(h.width, 70000u);
        EXPECT_EQ(h.height, 900u);
        EXPECT_EQ(h.channels, 4u);
        EXPECT_TRUE(h.turned);
    }
    // A Targa has no signature: its extension, or -=, names it.
    {
        std::string tga(18, '\0');
        tga[2] = 2;
        tga[12] = static_cast<char>(0x10);
        tga[13] = 0x27;  // 10000
        tga[14] = 0x20;  // 32
        tga[16] = 24;
        writeFile("wide.tga", tga);
        writeFile("wide.dat", tga);
        EXPECT_EQ(headerOf("wide.tga").width, 10000u);
        EXPECT_EQ(headerOf("wide.dat", "6").width, 10000u);
        EXPECT_FALSE(headerOf("wide.dat").known);
    }
    // A Photoshop file without its composite is made from every layer.
    {
        Magick::Image image(Magick::Geometry(30, 20), Magick::Color("red"));
        image.write(path("merged.psd"));
        std::string psd = readFile("merged.psd");
        // Its resource 0x0421 (version info) says there is no merged data.
        const std::uint32_t modeData = 0;
        std::string resources = std::string("8BIM\x04\x21\0\0", 8) + std::string("\0\0\0\x05", 4) +
                                std::string("\0\0\0\x01\0\0", 6);
        const std::uint32_t length = static_cast<std::uint32_t>(resources.size());
        std::string layers = std::string("\0\0\0\x10", 4) + std::string("\0\0\0\x0c", 4) + std::string("\0\x03", 2) +
                             std::string(10, '\0');
        std::string crafted = psd.substr(0, 26) + std::string(reinterpret_cast<const char*>(&modeData), 4);
        crafted += std::string{char(length >> 24), char(length >> 16), char(length >> 8), char(length)} + resources +
                   layers;
        writeFile("layers.psd", crafted);
        const kalvine::ImageHeader h = headerOf("layers.psd");
        EXPECT_EQ(h.width, 30u);
        EXPECT_EQ(h.layers, 3u);
        EXPECT_EQ(headerOf("merged.psd").layers, 0u);
    }
}

// Every file of the first test cut short at every length up to 400 bytes,
// and with bytes of its header set to 0xFF: the reader stays within the
// bytes (the sanitizer build checks), and says a size only where one is.
TEST_F(ImageHeaderTest, ADamagedHeaderIsNeverReadPastItsEnd) {
    Magick::Image source(Magick::Geometry(37, 23), Magick::Color("white"));
    for (const char* name : {"a.png", "a.jpg", "a.gif", "a.bmp", "a.tif", "a.webp", "a.jp2", "a.heic", "a.psd", "a.exr",
                             "a.pam", "a.sgi", "a.dcx", "a.xpm", "a.pict", "a.ico"}) {
        source.write(path(name));
        const std::string whole = readFile(name);
        for (std::size_t length = 0; length <= std::min<std::size_t>(whole.size(), 400); ++length) {
            const kalvine::ImageHeader h = kalvine::readImageHeader(std::string_view(whole).substr(0, length), "",
                                                                    kalvine::Request{});
            if (h.known) {
                EXPECT_TRUE(h.width == 37 && h.height == 23) << name << " cut at " << length;
            }
            std::string damaged = whole;
            for (std::size_t i = length; i < std::min<std::size_t>(damaged.size(), length + 4); ++i)
                damaged[i] = '\xFF';
            (void)kalvine::readImageHeader(std::string_view(damaged), "", kalvine::Request{});
        }
    }
}
