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
#include "converter/system/failure.h"
#include "converter/system/ordered_work.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/whole_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace kalvine {

namespace {

// The coder's rows a strip: a mebibyte's worth, a multiple of 16, 16 at least.
std::size_t coderRowsPerStrip(std::size_t width, unsigned channels) {
    const std::size_t rows = ((std::size_t(1) << 20) / (width * channels)) & ~std::size_t(15);
    return std::max<std::size_t>(rows, 16);
}

[[noreturn]] void writeFailed() {
    throw Failure(kExitOutputError, std::string("cannot be written: ") + std::strerror(errno));
}

}  // namespace

struct TiffRowWriter::State {
    const Libtiff* t = nullptr;
    std::string standIn;  // the coder's file of the stand-in
    tiff::Directory d;
    unsigned predictor = 0;
    int fd = -1;
    std::size_t height = 0, rowsPerStrip = 0, rowBytes = 0, rows = 0, at = 8;
    std::shared_ptr<Buffer> strip;  // its rows as they come
    BufferPool buffers;             // the strips' rows and their compressed bytes
    std::vector<std::uint32_t> offsets, counts;
    std::optional<TiffMessages> messages;
    std::optional<OrderedWork> work;  // last: its threads end before what they use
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
    s.t = &libtiff();
    s.messages.emplace(*s.t);
    s.fd = fd;
    s.height = height;
    s.rowBytes = width * channels;
    const unsigned threads = conversionThreads();
    const std::size_t strips = (height + s.rowsPerStrip - 1) / s.rowsPerStrip;
    s.work.emplace(strips > 1 ? unsigned(std::min<std::size_t>(threads, strips)) : 0, 2 * std::size_t(threads) + 2);
    // The header, its directory's place written at the end.
    if (!writeAll(fd, std::string_view(s.standIn.data(), 8))) writeFailed();
    ready_ = true;
}

TiffRowWriter::~TiffRowWriter() = default;

void TiffRowWriter::sendStrip() {
    State& s = *state_;
    // The rows go back to the pool once compressed, the compressed bytes
    // once written: a buffer is out only while it is needed.
    struct Piece {
        std::shared_ptr<Buffer> rows, compressed;
        std::string_view strip;
    };
    auto piece = std::make_shared<Piece>();
    piece->rows = std::move(s.strip);
    const std::size_t index = s.offsets.size();
    s.offsets.push_back(0);
    s.counts.push_back(0);
    s.work->add(
        [&s, piece] {
            piece->compressed = s.buffers.take();
            piece->strip = tiff::compressStrip(*s.t, s.d, s.predictor, piece->rows->data.get(), piece->rows->size,
                                               *piece->compressed);
            s.buffers.give(std::move(piece->rows));
        },
        [&s, piece, index] {
            s.offsets[index] = std::uint32_t(s.at);
            s.counts[index] = std::uint32_t(piece->strip.size());
            if (!writeAll(s.fd, piece->strip)) writeFailed();
            s.at += piece->strip.size();
            if (s.at > 0xFFFFFFF0u) throw Failure(kExitOutputError, "too large for a TIFF file of 4 GB");
            s.buffers.give(std::move(piece->compressed));
        });
}

void TiffRowWriter::write(const unsigned char* row) {
    State& s = *state_;
    noteGreys(row);
    if (!s.strip) {
        s.strip = s.buffers.take();
        s.strip->reserve(s.rowsPerStrip * s.rowBytes);
    }
    s.strip->append(row, s.rowBytes);
    if (++s.rows % s.rowsPerStrip == 0 || s.rows == s.height) sendStrip();
}

void TiffRowWriter::finish() {
    State& s = *state_;
    if (s.strip && s.strip->size > 0) sendStrip();
    s.work->finish();
    // The directory on a word's edge after the strips, as libtiff places it.
    std::string tail;
    if (s.at % 2) tail.push_back('\0'), ++s.at;
    std::string directory;
    if (!tiff::lzwDirectory(s.standIn, s.d, s.at, std::uint32_t(s.height), s.predictor, s.offsets, s.counts, directory))
        throw Failure(kExitFailure, "the TIFF's directory cannot be laid out");
    tail += directory;
    char head[8];
    std::memcpy(head, s.standIn.data(), 8);
    for (unsigned i = 0; i < 4; ++i) head[4 + i] = char((s.at >> (8 * i)) & 0xFF);
    if (!writeAll(s.fd, tail) || ::pwrite(s.fd, head, 8, 0) != 8) writeFailed();
}

}  // namespace kalvine
