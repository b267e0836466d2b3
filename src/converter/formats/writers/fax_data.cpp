// The CCITT Group 3 or Group 4 data of a black-and-white image, as libtiff
// codes it: the one strip of the TIFF the library's writer makes of it
// (white the zero bits, as fax has it), for the formats that hold the data
// alone (PDF, CALS).
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/bytes.h"
#include "converter/image/bilevel.h"
#include "converter/system/failure.h"

namespace kalvine {
namespace {

// The one strip of a little-endian TIFF the library wrote.
std::string onlyStrip(const std::string& tiff) {
    using bytes::getLittle;
    if (tiff.size() < 8 || tiff.compare(0, 4, "II*\0", 4) != 0)
        throw Failure(kExitFailure, "the fax data was not made");
    const std::size_t ifd = getLittle(tiff, 4, 4);
    const std::size_t count = ifd + 2 <= tiff.size() ? getLittle(tiff, ifd, 2) : 0;
    std::size_t offset = 0, length = 0, strips = 0;
    for (std::size_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        const unsigned tag = getLittle(tiff, e, 2), type = getLittle(tiff, e + 2, 2);
        const std::size_t n = getLittle(tiff, e + 4, 4);
        const std::size_t value = type == 3 ? getLittle(tiff, e + 8, 2) : getLittle(tiff, e + 8, 4);
        if (tag == 273) offset = value, strips = n;
        if (tag == 279) length = value;
    }
    if (strips != 1 || offset + length > tiff.size() || length == 0)
        throw Failure(kExitFailure, "the fax data was not made in one strip");
    return tiff.substr(offset, length);
}

}  // namespace

std::string faxData(const Magick::Image& image, bool group4) {
    Magick::Image copy(image);
    copy.magick("TIFF");
    // Black and white already (prepareForWriting made it so) needs no quantizer.
    makeBilevel(copy);
    copy.compressType(group4 ? MagickCore::Group4Compression : MagickCore::FaxCompression);
    copy.defineValue("tiff", "endian", "lsb");
    copy.defineValue("tiff", "rows-per-strip", std::to_string(copy.rows()));
    Magick::Blob blob;
    copy.write(&blob);
    return onlyStrip(std::string(static_cast<const char*>(blob.data()), blob.length()));
}

}  // namespace kalvine
