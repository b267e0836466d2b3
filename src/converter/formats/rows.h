// An input decoded straight to rows of 8-bit samples, as the library's coder
// decodes it, for a conversion that needs no more than 8 bits a sample and
// need not hold the whole image (jpeg_rows.cpp, png_rows.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace kalvine {

// Thrown where a file is not decoded this way after all (a kind the decoder
// does not take, a warning, damage): the library then converts it, and
// says what it finds.
struct NotStreamed : std::runtime_error {
    explicit NotStreamed(const char* why) : std::runtime_error(why) {}
};

// How a row's pixels lie: as the samples of the file (grey, or red, green,
// blue), or four bytes a pixel in the order of the library's pixels (blue,
// green, red, and one left over), grey given as all three.
enum class RowLayout { Samples, Bgrx };

class DecodedRows {
public:
    virtual ~DecodedRows() = default;
    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    unsigned channels() const { return channels_; }  // of RowLayout::Samples: 1 or 3
    std::size_t rowBytes(RowLayout layout) const { return width_ * (layout == RowLayout::Bgrx ? 4 : channels_); }
    // The next row, in the layout it was opened with. Throws NotStreamed.
    virtual void read(unsigned char* row) = 0;

protected:
    std::size_t width_ = 0, height_ = 0;
    unsigned channels_ = 0;
};

// A JPEG of 8-bit grey or colour, decoded at 1/scale of its size as the
// library decodes it (its DCT, upsampling and scaling). Throws NotStreamed.
std::unique_ptr<DecodedRows> jpegRows(std::string_view file, unsigned scale, RowLayout layout);

// A PNG of 8-bit grey, colour or a palette, without transparency, not
// interlaced. Throws NotStreamed.
std::unique_ptr<DecodedRows> pngRows(std::string_view file, RowLayout layout);

}  // namespace kalvine
