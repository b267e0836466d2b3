#include "converter/formats/writers/tiff_strip.h"

#include "converter/system/failure.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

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

int closeFile(thandle_t) { return 0; }
toff_t sizeOfFile(thandle_t h) { return static_cast<StripFile*>(h)->end; }
int mapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmapNothing(thandle_t, tdata_t, toff_t) {}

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
    TIFF* tiff = t.clientOpen("kalvine", "w", &file, readFile, writeFile, seekFile, closeFile, sizeOfFile, mapNothing,
                              unmapNothing);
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

}  // namespace kalvine::tiff
