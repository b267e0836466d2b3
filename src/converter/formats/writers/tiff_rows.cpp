// A TIFF of LZW written from rows of 8-bit samples as the library's TIFF
// coder writes the image: the coder writes a stand-in of the image's width
// and the height of a strip and a row (its tags, their values, its rows a
// strip, its predictor), and the file is that one's with the image's own
// strips, each compressed by libtiff's LZW on a thread of its own as its
// rows come, written in turn, and its directory laid out after them as
// libtiff lays it out.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/tiff_directory.h"
#include "converter/formats/writers/tiff_strip.h"
#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace kalvine {

namespace {

// The coder's rows a strip: a mebibyte's worth, a multiple of 16, 16 at least.
std::size_t coderRowsPerStrip(std::size_t width, unsigned channels) {
    const std::size_t rows = ((std::size_t(1) << 20) / (width * channels)) & ~std::size_t(15);
    return std::max<std::size_t>(rows, 16);
}

}  // namespace

struct TiffRowWriter::State {
    std::string standIn;  // the coder's file of the stand-in
    tiff::Directory d;
    unsigned predictor = 0;
    std::size_t height = 0, rowsPerStrip = 0, rowBytes = 0, rows = 0;
    std::shared_ptr<Buffer> strip;  // its rows as they come
    std::optional<TiffMessages> messages;
    std::optional<tiff::StripsOnCores> strips;  // last: its threads end before what they use
};

std::size_t TiffRowWriter::standInRows(std::size_t width, std::size_t height, unsigned channels) {
    // A strip and a row: the strips' places and lengths lie among the values, as the image's.
    return std::min(height, coderRowsPerStrip(width, channels) + 1);
}

TiffRowWriter::TiffRowWriter(Magick::Image& standIn, std::size_t width, std::size_t height, unsigned channels, int fd)
    : RowWriter(width, channels), state_(std::make_unique<State>()) {
    State& s = *state_;
    s.standIn = codersFile(standIn);
    const std::size_t rowsPerStrip = coderRowsPerStrip(width, channels);
    const std::size_t standInRows = TiffRowWriter::standInRows(width, height, channels);
    if (!tiff::readDirectory(s.standIn, s.d) || s.d.compression != COMPRESSION_LZW || s.d.width != width ||
        s.d.length != standInRows || s.d.samples != channels || s.d.bits != 8 ||
        s.d.photometric != (channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB) ||
        !tiff::predictorFor(s.d, s.predictor) || height > 0xFFFFFFFFu)
        return;
    // The coder's rows a strip, as foreseen (a whole image that is shorter: its height).
    s.rowsPerStrip = height > rowsPerStrip ? rowsPerStrip : height;
    if (s.d.rowsPerStrip != std::min(rowsPerStrip, standInRows)) return;
    const tiff::Entry* predictor = s.d.find(TIFFTAG_PREDICTOR);
    if (predictor && predictor->value != s.predictor) return;
    const Libtiff& t = libtiff();
    s.messages.emplace(t);
    s.height = height;
    s.rowBytes = width * channels;
    s.strips.emplace(t, s.standIn, s.d, s.predictor, fd, conversionThreads(),
                     (height + s.rowsPerStrip - 1) / s.rowsPerStrip);
    ready_ = true;
}

TiffRowWriter::~TiffRowWriter() = default;

void TiffRowWriter::sendStrip() { state_->strips->add(std::move(state_->strip)); }

void TiffRowWriter::write(const unsigned char* row) {
    State& s = *state_;
    noteGreys(row);
    if (!s.strip) {
        s.strip = s.strips->buffer();
        s.strip->reserve(s.rowsPerStrip * s.rowBytes);
    }
    s.strip->append(row, s.rowBytes);
    if (++s.rows % s.rowsPerStrip == 0 || s.rows == s.height) sendStrip();
}

void TiffRowWriter::finish() {
    State& s = *state_;
    if (s.strip && s.strip->size > 0) sendStrip();
    s.strips->finish(std::uint32_t(s.height));
}

}  // namespace kalvine
