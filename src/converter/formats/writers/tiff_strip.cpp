#include "converter/formats/writers/tiff_strip.h"

#include "converter/system/failure.h"
#include "converter/system/whole_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace kalvine::tiff {
namespace {

// The file libtiff writes for one strip: its header kept here, its strip
// left where libtiff encoded it (the room it was given for its encoding,
// which it writes out in one piece once the strip is whole).
struct StripFile {
    Buffer* room = nullptr;
    std::string head;
    toff_t at = 0, end = 0;
    bool placed = false;
    toff_t stripAt = 0;
    std::size_t stripSize = 0;
};

tsize_t readFile(thandle_t, tdata_t, tsize_t) { return 0; }

tsize_t writeFile(thandle_t h, tdata_t data, tsize_t n) {
    auto* f = static_cast<StripFile*>(h);
    const auto count = static_cast<std::size_t>(n);
    if (data == f->room->data.get() && !f->placed) {
        f->placed = true;
        f->stripAt = f->at;
        f->stripSize = count;
    } else {
        // Anything else is small (the header): a second piece of the strip
        // would have been written over, and is told below.
        if (f->at + count > f->head.size()) f->head.resize(f->at + count);
        std::memcpy(f->head.data() + f->at, data, count);
    }
    f->at += count;
    f->end = std::max(f->end, f->at);
    return n;
}

toff_t seekFile(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<StripFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->end : 0;
    f->at = base + offset;
    return f->at;
}

toff_t sizeOfFile(thandle_t h) { return static_cast<StripFile*>(h)->end; }

}  // namespace

std::string_view compressStrip(const Libtiff& t, const Directory& d, unsigned predictor, char* raw, std::size_t bytes,
                               Buffer& room) {
    const std::size_t rowBytes = (std::size_t(d.width) * d.samples * d.bits + 7) / 8;
    const auto rows = std::uint32_t(rowBytes ? bytes / rowBytes : 0);
    // LZW at its worst writes a code of 12 bits for each byte, and a clear
    // code now and then: room enough that libtiff never has to write out a
    // part of the strip before the end, and reuse the room for the rest.
    room.reserve(2 * bytes + 8192);
    StripFile file;
    file.room = &room;
    TIFF* tiff = openTiffWriting(t, &file, readFile, writeFile, seekFile, sizeOfFile);
    if (!tiff) throw std::bad_alloc();
    struct Cleanup {
        const Libtiff& t;
        TIFF* tiff;
        ~Cleanup() { t.cleanup(tiff); }
    } cleanup{t, tiff};
    const bool set = t.setField(tiff, TIFFTAG_IMAGEWIDTH, d.width) && t.setField(tiff, TIFFTAG_IMAGELENGTH, rows) &&
                     t.setField(tiff, TIFFTAG_BITSPERSAMPLE, d.bits) &&
                     t.setField(tiff, TIFFTAG_SAMPLESPERPIXEL, d.samples) &&
                     t.setField(tiff, TIFFTAG_PHOTOMETRIC, d.photometric) &&
                     t.setField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                     t.setField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
                     t.setField(tiff, TIFFTAG_PREDICTOR, predictor) && t.setField(tiff, TIFFTAG_ROWSPERSTRIP, rows) &&
                     t.writeBufferSetup(tiff, room.data.get(), tmsize_t(room.room));
    if (!set || rows * rowBytes != bytes || t.writeEncodedStrip(tiff, 0, raw, tmsize_t(bytes)) < 0)
        throw Failure(kExitFailure, "libtiff could not compress a strip of the TIFF" +
                                        (TiffMessages::last().empty() ? std::string() : ": " + TiffMessages::last()));
    if (!file.placed || t.strileOffset(tiff, 0) != file.stripAt || t.strileByteCount(tiff, 0) != file.stripSize ||
        file.end != file.stripAt + file.stripSize)
        throw Failure(kExitFailure, "libtiff lost a strip of the TIFF");
    room.size = file.stripSize;
    return {room.data.get(), room.size};
}

StripsOnCores::StripsOnCores(const Libtiff& t, const std::string& file, const Directory& d, unsigned predictor, int fd,
                             unsigned threads, std::size_t strips)
    : t_(t), file_(file), d_(d), predictor_(predictor), fd_(fd) {
    // No more threads than strips: one strip is compressed by add() itself.
    work_.emplace(strips > 1 ? unsigned(std::min<std::size_t>(threads, strips)) : 0, 2 * std::size_t(threads) + 2);
    // The header, its directory's place written at the end.
    if (!writeAll(fd_, std::string_view(file_.data(), 8))) outputNotWritten(errno);
}

void StripsOnCores::add(std::shared_ptr<Buffer> rows) {
    char* data = rows->data.get();
    const std::size_t size = rows->size;
    add(data, size, std::move(rows));
}

void StripsOnCores::add(char* rows, std::size_t bytes) { add(rows, bytes, nullptr); }

void StripsOnCores::add(char* rows, std::size_t bytes, std::shared_ptr<Buffer> owner) {
    // The rows go back to the pool once compressed, the compressed bytes
    // once written: a buffer is out only while it is needed.
    struct Piece {
        std::shared_ptr<Buffer> rows, compressed;
        std::string_view strip;
    };
    auto piece = std::make_shared<Piece>();
    piece->rows = std::move(owner);
    const std::size_t index = offsets_.size();
    offsets_.push_back(0);
    counts_.push_back(0);
    work_->add(
        [this, piece, rows, bytes] {
            piece->compressed = buffers_.take();
            piece->strip = compressStrip(t_, d_, predictor_, rows, bytes, *piece->compressed);
            buffers_.give(std::move(piece->rows));
        },
        [this, piece, index] {
            offsets_[index] = std::uint32_t(at_);
            counts_[index] = std::uint32_t(piece->strip.size());
            if (!writeAll(fd_, piece->strip)) outputNotWritten(errno);
            at_ += piece->strip.size();
            if (at_ > 0xFFFFFFF0u) throw Failure(kExitOutputError, "too large for a TIFF file of 4 GB");
            buffers_.give(std::move(piece->compressed));
        });
}

void StripsOnCores::finish(std::uint32_t length) {
    work_->finish();
    // The directory on a word's edge after the strips, as libtiff places it.
    std::string tail;
    if (at_ % 2) tail.push_back('\0'), ++at_;
    std::string directory;
    if (!lzwDirectory(file_, d_, at_, length, predictor_, offsets_, counts_, directory))
        throw Failure(kExitFailure, "the TIFF's directory cannot be laid out");
    tail += directory;
    char head[8];
    std::memcpy(head, file_.data(), 8);
    for (unsigned i = 0; i < 4; ++i) head[4 + i] = char((at_ >> (8 * i)) & 0xFF);
    if (!writeAll(fd_, tail) || ::pwrite(fd_, head, 8, 0) != 8) outputNotWritten(errno);
}

}  // namespace kalvine::tiff
