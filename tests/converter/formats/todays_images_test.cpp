// The images phones and editors make today, read by their content alone (the
// input's name says nothing). Their outputs by extension are read back in
// tests/interop.
#include "converter_fixture.h"
#include "outside_readers.h"
#include "test_images.h"

#include <cstdint>

using namespace converter_test;

namespace {

// A smooth image: lossy coders keep it close everywhere.
Magick::Image smooth() {
    return testimages::painted(64, 48, [](std::size_t x, std::size_t y) {
        return kalvine::Rgb{float(40 + x * 3), float(60 + y * 3), float(200 - x - y)};
    });
}

struct ReadCase {
    const char* coder;  // the library's writer of the input
    int tolerance;      // the largest difference of a sample its coding may make
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.coder; }

class TodaysInput : public ConverterTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TodaysInput, IsReadByItsContent) {
    Magick::Image source = smooth();
    source.magick(GetParam().coder);
    source.write(path("photo.dat"));
    const Outcome o = kalvine({"@photo.dat", "@out.png"});
    ASSERT_EQ(o.status, 0) << o.err;
    const outside::Pixels back = outside::pillow(path("out.png"));
    ASSERT_EQ(back.width, 64u);
    ASSERT_EQ(back.height, 48u);
    EXPECT_LE(outside::largestDifference(back, outside::pixelsOf(smooth())), GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, TodaysInput,
                         ::testing::Values(ReadCase{"HEIC", 24}, ReadCase{"AVIF", 24}, ReadCase{"JP2", 1},
                                           ReadCase{"J2K", 1}, ReadCase{"PSD", 0}, ReadCase{"EXR", 1}),
                         [](const auto& info) { return std::string(info.param.coder); });

// A Photoshop file's first image is its composite, not its first layer.
TEST_F(ConverterTest, APhotoshopFileGivesItsComposite) {
    std::vector<Magick::Image> layers = {testimages::solid(8, 8, {255, 0, 0}), testimages::solid(8, 8, {0, 0, 255})};
    Magick::writeImages(layers.begin(), layers.end(), "PSD:" + path("layered.psd"));
    ASSERT_EQ(kalvine({"@layered.psd", "@out.png"}).status, 0);
    const outside::Pixels back = outside::pillow(path("out.png"));
    ASSERT_EQ(back.width, 8u);
    EXPECT_EQ(back.at(3, 3, 0), 255);
    EXPECT_EQ(back.at(3, 3, 2), 0);
}

void putBig(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}

// A GIMP image of one RGBA layer, its tile uncompressed: the file's header,
// the image's and the layer's properties, the layer's hierarchy, its level
// and the tile.
std::string xcfOf(unsigned w, unsigned h, const std::function<kalvine::Rgb(unsigned, unsigned)>& paint) {
    std::string image = std::string("gimp xcf file", 14);
    putBig(image, w), putBig(image, h), putBig(image, 0);  // RGB
    auto property = [](std::string& s, uint32_t type, std::initializer_list<uint32_t> words, bool oneByte = false) {
        putBig(s, type);
        putBig(s, oneByte ? 1 : static_cast<uint32_t>(words.size() * 4));
        if (oneByte)
            s.push_back(static_cast<char>(*words.begin()));
        else
            for (uint32_t v : words) putBig(s, v);
    };
    property(image, 17, {0}, true);  // no compression
    property(image, 0, {});
    const std::size_t layerAt = image.size() + 12;  // past the layer list and the channel list
    std::string layer;
    putBig(layer, w), putBig(layer, h), putBig(layer, 1);  // RGBA
    const std::string name = "Background";
    putBig(layer, static_cast<uint32_t>(name.size() + 1));
    layer += name + '\0';
    property(layer, 6, {255});    // opacity
    property(layer, 8, {1});      // visible
    property(layer, 15, {0, 0});  // offsets
    property(layer, 0, {});
    const std::size_t hierarchyAt = layerAt + layer.size() + 8;
    putBig(layer, static_cast<uint32_t>(hierarchyAt)), putBig(layer, 0);  // no mask
    std::string hierarchy;
    putBig(hierarchy, w), putBig(hierarchy, h), putBig(hierarchy, 4);
    const std::size_t levelAt = hierarchyAt + hierarchy.size() + 8;
    putBig(hierarchy, static_cast<uint32_t>(levelAt)), putBig(hierarchy, 0);
    std::string level;
    putBig(level, w), putBig(level, h);
    putBig(level, static_cast<uint32_t>(levelAt + level.size() + 8)), putBig(level, 0);
    std::string tile;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const kalvine::Rgb c = paint(x, y);
            tile += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b), '\xff'};
        }
    std::string file = image;
    putBig(file, static_cast<uint32_t>(layerAt)), putBig(file, 0), putBig(file, 0);
    // The reader takes a whole tile's worth past the last tile's start, as
    // GIMP's own files have more after it.
    return file + layer + hierarchy + level + tile + std::string(64 * 64 * 6, '\0');
}

TEST_F(ConverterTest, AGimpImageIsRead) {
    auto paint = [](unsigned x, unsigned y) { return kalvine::Rgb{float(x * 50), float(y * 100), 200}; };
    writeFile("drawing", xcfOf(5, 3, paint));
    const Outcome o = kalvine({"@drawing", "@out.png"});
    ASSERT_EQ(o.status, 0) << o.err;
    const outside::Pixels back = outside::pillow(path("out.png"));
    ASSERT_EQ(back.width, 5u);
    ASSERT_EQ(back.height, 3u);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 5; ++x) {
            EXPECT_EQ(back.at(x, y, 0), x * 50) << x << "," << y;
            EXPECT_EQ(back.at(x, y, 1), y * 100) << x << "," << y;
            EXPECT_EQ(back.at(x, y, 2), 200) << x << "," << y;
        }
}

}  // namespace

namespace {

// Cut short, each is damaged: status 5, one line, nothing written. (OpenEXR
// reads the lines missing from a cut file as black, so it is not here.)
TEST_F(ConverterTest, ATodaysImageCutShortIsDamagedAndWritesNothing) {
    for (const char* coder : {"HEIC", "AVIF", "JP2", "J2K", "PSD"}) {
        Magick::Image source = smooth();
        source.magick(coder);
        Magick::Blob blob;
        source.write(&blob);
        writeFile("photo.dat", std::string(static_cast<const char*>(blob.data()), blob.length() / 2));
        const Outcome o = kalvine({"@photo.dat", "@out.png"});
        EXPECT_EQ(o.status, 5) << coder << ": " << o.err;
        EXPECT_TRUE(o.err.starts_with("kalvine: ")) << coder << ": " << o.err;
        EXPECT_EQ(strayFiles({"photo.dat"}), std::vector<std::string>{}) << coder;
    }
}

// A header that claims more than the limits allow fails at once.
TEST_F(ConverterTest, AHugeGimpOrPhotoshopHeaderIsRefused) {
    std::string xcf = xcfOf(5, 3, [](unsigned, unsigned) { return kalvine::Rgb{0, 0, 0}; });
    xcf.replace(14, 8, std::string("\x00\x01\x86\xa0\x00\x01\x86\xa0", 8));  // 100000 x 100000
    writeFile("huge.xcf", xcf);
    std::string psd = "8BPS" + std::string("\x00\x01", 2) + std::string(6, '\0') + std::string("\x00\x03", 2);
    psd += std::string("\x00\x00\x75\x30\x00\x00\x75\x30", 8) + std::string("\x00\x08\x00\x03", 4);  // 30000 x 30000
    psd += std::string(64, '\0');
    writeFile("huge.psd", psd);
    for (const char* name : {"huge.xcf", "huge.psd"}) {
        const Outcome o = kalvine({std::string("@") + name, "@out.png"});
        EXPECT_EQ(o.status, 5) << name << ": " << o.err;
        EXPECT_FALSE(exists("out.png")) << name;
    }
    EXPECT_EQ(strayFiles({"huge.xcf", "huge.psd"}), std::vector<std::string>{});
}

}  // namespace
