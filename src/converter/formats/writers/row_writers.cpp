// What the writers from rows share: a small image that stands in for the
// image to write, which the library's coder writes so that its choices can
// be read from its file; and the rows' greys.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/tiff_directory.h"

#include <new>

namespace kalvine {

Magick::Image standInFor(const Magick::Image& image, bool grey, std::size_t width, std::size_t height) {
    // A fresh image, not a clone: a pinged image's clone holds no pixels.
    Magick::Image standIn(Magick::Geometry(width, height), Magick::Color(0, 0, 0));
    MagickCore::Image* small = standIn.image();
    const MagickCore::Image* from = image.constImage();
    if (!MagickCore::CloneImageProperties(small, from) || !MagickCore::CloneImageProfiles(small, from))
        throw std::bad_alloc();
    small->colorspace = from->colorspace;
    small->depth = from->depth;
    small->interlace = from->interlace;
    small->matte = MagickCore::MagickFalse;
    standIn.classType(Magick::DirectClass);
    standIn.modifyImage();
    MagickCore::PixelPacket* p = standIn.getPixels(0, 0, width, height);
    // Pixels of the image's kind: colours, or greys, never both.
    for (std::size_t i = 0; i < width * height; ++i) {
        const auto level = [&](unsigned k) { return Magick::Quantum(((i * 37 + k * 91) % 256) * 257); };
        p[i].red = level(0);
        p[i].green = grey ? level(0) : level(1);
        p[i].blue = grey ? level(0) : level(2);
        p[i].opacity = 0;
    }
    standIn.syncPixels();
    return standIn;
}

std::string codersFile(Magick::Image& image) {
    tiff::MemoryFile file;
    std::FILE* stream = tiff::openMemoryFile(file);
    if (!stream) return {};
    const bool written = coderWritesTo(image, stream);
    const bool flushed = std::fclose(stream) == 0;
    MagickCore::ClearMagickException(&image.image()->exception);
    return written && flushed ? file.bytes : std::string();
}

void RowWriter::noteGreys(const unsigned char* row) {
    if (!allGrey_ || channels_ != 3) return;
    for (std::size_t x = 0; x < width_ && allGrey_; ++x)
        allGrey_ = row[3 * x] == row[3 * x + 1] && row[3 * x] == row[3 * x + 2];
}

}  // namespace kalvine
