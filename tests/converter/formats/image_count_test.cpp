// The images a file of several holds, counted from its structure: every
// frame or page counted, the largest icon found, and a damaged or circular
// structure read to its end without running past it.
#include "converter/formats/image_count.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <list>
#include <string>

namespace {

std::string written(const std::string& coder, const std::vector<std::string>& sizes) {
    std::list<Magick::Image> frames;
    for (const std::string& size : sizes) frames.emplace_back(Magick::Geometry(size), Magick::Color("red"));
    Magick::Blob blob;
    for (Magick::Image& f : frames) f.magick(coder);
    Magick::writeImages(frames.begin(), frames.end(), &blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

TEST(ImageCount, EveryFrameOrPageIsCounted) {
    EXPECT_EQ(kalvine::firstGifFrame(written("GIF", {"8x6", "8x6", "8x6"})).count, 3u);
    EXPECT_EQ(kalvine::firstGifFrame(written("GIF", {"8x6"})).count, 1u);
    EXPECT_EQ(kalvine::firstTiffPage(written("TIFF", {"8x6", "4x4"})).count, 2u);
    EXPECT_EQ(kalvine::firstDcxPage(written("DCX", {"8x6", "8x6"})).count, 2u);
    const kalvine::ImageChoice icon = kalvine::largestIcon(written("ICO", {"16x16", "48x48", "32x32"}));
    EXPECT_EQ(icon.count, 3u);
    EXPECT_EQ(icon.index, 1u);
    EXPECT_TRUE(icon.largest);
}

TEST(ImageCount, ADamagedStructureIsReadToItsEnd) {
    const std::string gif = written("GIF", {"8x6", "8x6"});
    for (std::size_t cut = 0; cut < gif.size(); cut += 7) {
        const kalvine::ImageChoice c = kalvine::firstGifFrame(gif.substr(0, cut));
        EXPECT_GE(c.count, 1u);
        EXPECT_LE(c.count, 2u);
        EXPECT_EQ(c.index, 0u);
    }
    // A TIFF whose directory names itself as the next: one page, not a loop.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) + std::string(12, '\0') +
                             std::string("\x08\0\0\0", 4);
    EXPECT_EQ(kalvine::firstTiffPage(tiff).count, 1u);
    // An icon that claims more entries than it holds: only those it holds.
    std::string icon = written("ICO", {"16x16"});
    icon[4] = char(0xff);
    icon[5] = char(0xff);
    EXPECT_LE(kalvine::largestIcon(icon).count, (icon.size() - 6) / 16);
    for (const std::string& junk :
         {std::string(), std::string("GIF8"), std::string("II"), std::string("MM\0+", 4), std::string(2, '\0')}) {
        EXPECT_EQ(kalvine::firstGifFrame(junk).count, 1u);
        EXPECT_EQ(kalvine::firstTiffPage(junk).count, 1u);
        EXPECT_EQ(kalvine::largestIcon(junk).count, 1u);
    }
}

}  // namespace
