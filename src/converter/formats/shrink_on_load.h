// Shrink on load: a JPEG that is to be scaled down a lot is decoded at a
// half, a quarter or an eighth of its size by its own decoder, as a
// thumbnailer does, which spares the decoding and filtering of most of its
// pixels. A factor of two at least is always left to the scaling's filter:
// the decoder's own scaling is a plain average, and a half-size image taken
// from it alone has a tenth more error than the filtered one.
#pragma once

#include "converter/command/request.h"
#include "converter/image/scaling.h"

#include <Magick++.h>

#include <string>
#include <string_view>

namespace kalvine {

// The size to decode the JPEG in `file` at for this request, as the
// library's "jpeg:size" hint, or "" to decode it whole.
std::string jpegDecodeHint(std::string_view file, const Request& request);

// The factor the hint divides a JPEG of that size by: 8, 4, 2, or 1 (whole).
unsigned jpegDecodeFactor(const Size& from, const Resolution& dpi, const Request& request);

// The scale the library's reader decodes at for a hint: 1/N.
unsigned jpegScaleFromHint(const Size& from, const Size& hint);

// The image's size in its file: larger than its own when it was decoded smaller.
Size sizeInFile(const Magick::Image& image);

}  // namespace kalvine
