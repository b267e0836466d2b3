// A PNG decoded row by row by libpng: 8-bit grey, colour or a palette,
// opaque and not interlaced, whose pixels the library reads as they are.
// A file with anything after its image data that the library would read
// into the image (a comment, an EXIF profile) is left to the library,
// which reads those from the whole file.
#include "converter/formats/rows.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>

namespace kalvine {
namespace {

std::uint32_t big32(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// What follows the image data: the end, or the times the library itself
// writes there; anything else may be read into the image.
bool nothingAfterTheImage(std::string_view file) {
    bool image = false;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = big32(file, at);
        const std::string_view type = file.substr(at + 4, 4);
        if (length > file.size() - at - 12) return false;
        if (type == "IDAT") {
            image = true;
        } else if (type == "IEND") {
            return image;
        } else if (image) {
            const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
            if (!text || file.compare(at + 8, 5, "date:") != 0) return false;
        }
        at += 12 + length;
    }
    return false;
}

struct Input {
    std::string_view file;
    std::size_t at = 0;
};

void readInput(png_structp png, png_bytep data, png_size_t n) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (n > in->file.size() - in->at) png_error(png, "the file ends early");
    std::memcpy(data, in->file.data() + in->at, n);
    in->at += n;
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// A warning the library would report: the file is left to it.
void onWarning(png_structp png, png_const_charp) { png_longjmp(png, 1); }

class PngRows final : public DecodedRows {
public:
    PngRows(std::string_view file, RowLayout layout) : input_{file} {
        if (file.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, 8) != 0 ||
            !nothingAfterTheImage(file))
            throw NotStreamed("a PNG this decoder does not take");
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!png_ || !info_ || !open(layout)) {
            png_destroy_read_struct(&png_, &info_, nullptr);
            throw NotStreamed("a PNG this decoder does not take");
        }
    }
    ~PngRows() override { png_destroy_read_struct(&png_, &info_, nullptr); }

    void read(unsigned char* row) override {
        if (!readRow(row)) throw NotStreamed("the PNG cannot be decoded to its end here");
    }

private:
    // Between setjmp and the calls that may return to it, nothing with a destructor.
    bool open(RowLayout layout) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_set_read_fn(png_, &input_, readInput);
        png_read_info(png_, info_);
        const int type = png_get_color_type(png_, info_), depth = png_get_bit_depth(png_, info_);
        if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE || png_get_valid(png_, info_, PNG_INFO_tRNS))
            return false;
        const bool grey = type == PNG_COLOR_TYPE_GRAY && depth == 8;
        const bool colour = type == PNG_COLOR_TYPE_RGB && depth == 8;
        const bool palette = type == PNG_COLOR_TYPE_PALETTE;
        if (!grey && !colour && !palette) return false;
        if (palette) png_set_palette_to_rgb(png_);
        if (layout == RowLayout::Bgrx) {
            if (grey) png_set_gray_to_rgb(png_);
            png_set_bgr(png_);
            png_set_filler(png_, 0, PNG_FILLER_AFTER);
        }
        png_read_update_info(png_, info_);
        width_ = png_get_image_width(png_, info_);
        height_ = png_get_image_height(png_, info_);
        channels_ = grey ? 1 : 3;
        return png_get_rowbytes(png_, info_) == rowBytes(layout);
    }

    bool readRow(unsigned char* row) {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_row(png_, row, nullptr);
        if (++rowsRead_ == height_) png_read_end(png_, nullptr);
        return true;
    }

    Input input_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::size_t rowsRead_ = 0;
};

}  // namespace

std::unique_ptr<DecodedRows> pngRows(std::string_view file, RowLayout layout) {
    return std::make_unique<PngRows>(file, layout);
}

}  // namespace kalvine
