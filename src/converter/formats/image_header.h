// What an image file's header says of its size, read by the converter
// itself from a few of its bytes, before any decoder sees the file: so that
// a batch knows what each file will cost before it is decoded. Nothing is
// decoded, nothing allocated by the file's word; a header that cannot be
// read says nothing (`known` false).
#pragma once

#include "converter/command/request.h"

#include <string>
#include <string_view>

namespace kalvine {

// The decoders whose own buffers, beside the library's pixels, the cost of
// a file depends on.
enum class Decoder {
    Plain,        // rows as they come: PNG, GIF, PNM, TGA and the like
    Jpeg,         // baseline: a strip of rows
    Progressive,  // a progressive or arithmetic JPEG: all its coefficients at once
    Png,          // a PNG (interlaced: all its rows at once)
    Tiff,         // may read the whole image into a buffer of its own
    Bmp,          // reads the whole raster first
    Webp,         // decodes into a whole RGBA image of its own
    Jpeg2000,     // OpenJPEG: every component as 32-bit samples, and their tiles
    Heif,         // HEIC and AVIF: the coded frames, a whole YCbCr image and its RGB copy
    Psd,          // its composite, or every layer when it has none
    Exr,
};

struct ImageHeader {
    bool known = false;
    std::string format;  // "JPEG", "PNG", "JP2"...: what was read
    Decoder decoder = Decoder::Plain;
    unsigned long long width = 0, height = 0;
    unsigned channels = 3;    // samples a pixel
    unsigned bits = 8;        // a sample
    bool indexed = false;     // a palette image (the library keeps colour indexes too)
    bool interlaced = false;  // PNG's Adam7
    bool turned = false;      // an orientation tag that turns the image to view it
    unsigned layers = 0;      // PSD and XCF: the layers read beside the composite
    double dpi = 0;           // its stated resolution, 0 when none was read
};

// Reads the header of the file as the converter would read it: the coder its
// first bytes name, or -='s input type, or its extension.
ImageHeader readImageHeader(const std::string& path, const Request& request);
// The same from bytes in memory (the file's first bytes, or all of it).
ImageHeader readImageHeader(std::string_view bytes, std::string_view extension, const Request& request);

}  // namespace kalvine
