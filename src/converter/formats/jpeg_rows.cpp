// A JPEG decoded row by row by libjpeg with the settings the library's JPEG
// coder leaves it (the accurate integer DCT, smooth upsampling of the
// chroma, scaling in the DCT when a size is asked for): the same 8-bit
// samples the library reads, without its pixels of 16 bits a sample.
#include "converter/formats/rows.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace kalvine {
namespace {

struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// An error, or a warning (which the library reports): the file is left to the library.
[[noreturn]] void escape(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->escape, 1); }

void onMessage(j_common_ptr info, int level) {
    if (level < 0) escape(info);
}

class JpegRows final : public DecodedRows {
public:
    JpegRows(std::string_view file, unsigned scale, RowLayout layout) {
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = escape;
        errors_.manager.emit_message = onMessage;
        jpeg_create_decompress(&info_);
        if (!open(file, scale, layout)) {
            jpeg_destroy_decompress(&info_);
            throw NotStreamed("a JPEG this decoder does not take");
        }
    }
    ~JpegRows() override { jpeg_destroy_decompress(&info_); }

    void read(unsigned char* row) override {
        if (!readRow(row)) throw NotStreamed("the JPEG cannot be decoded to its end here");
    }

private:
    // Between setjmp and the calls that may return to it, nothing with a destructor.
    bool open(std::string_view file, unsigned scale, RowLayout layout) {
        if (setjmp(errors_.escape)) return false;
        jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(file.data()),
                     static_cast<unsigned long>(file.size()));
        if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) return false;
        if (info_.data_precision != 8) return false;
        const bool grey = info_.jpeg_color_space == JCS_GRAYSCALE && info_.num_components == 1;
        const bool colour = (info_.jpeg_color_space == JCS_YCbCr || info_.jpeg_color_space == JCS_RGB) &&
                            info_.num_components == 3;
        if (!grey && !colour) return false;
        info_.out_color_space = layout == RowLayout::Bgrx ? JCS_EXT_BGRX : grey ? JCS_GRAYSCALE : JCS_RGB;
        info_.scale_num = 1;
        info_.scale_denom = scale ? scale : 1;
        jpeg_start_decompress(&info_);
        width_ = info_.output_width;
        height_ = info_.output_height;
        channels_ = grey ? 1 : 3;
        return true;
    }

    bool readRow(unsigned char* row) {
        if (setjmp(errors_.escape)) return false;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info_, rows, 1) != 1) return false;
        if (info_.output_scanline == info_.output_height) jpeg_finish_decompress(&info_);
        return true;
    }

    jpeg_decompress_struct info_{};
    Errors errors_{};
};

}  // namespace

std::unique_ptr<DecodedRows> jpegRows(std::string_view file, unsigned scale, RowLayout layout) {
    return std::make_unique<JpegRows>(file, scale, layout);
}

}  // namespace kalvine
