// The TIFF coder's LZW file with its strips compressed on every core. The
// coder writes the file as it always does (every tag, strip and sample its
// own) but uncompressed, into memory; its strips are then compressed by
// libtiff's own LZW coder (with the horizontal predictor the coder uses for
// 8 and 16 bits of grey or colour) on threads of their own, and the file
// written with them in its strips' places: the same bytes as the coder's
// own LZW file, laid out as libtiff lays it out, its directory after the
// strips and the directory's values after it.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/tiff_directory.h"
#include "converter/formats/writers/tiff_strip.h"
#include "converter/system/parallel_rows.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace kalvine {

bool streamTiffOnCores(Magick::Image& image, int fd) {
    using namespace tiff;
    const unsigned threads = conversionThreads();
    if (threads < 2 || image.compressType() != MagickCore::LZWCompression) return false;
    MemoryFile file;
    file.bytes.reserve(image.columns() * image.rows() * 4 + 4096);
    std::FILE* stream = openMemoryFile(file);
    if (!stream) return false;
    image.compressType(MagickCore::NoCompression);
    const bool written = coderWritesTo(image, stream);
    image.compressType(MagickCore::LZWCompression);
    const bool flushed = std::fclose(stream) == 0;
    Directory d;
    unsigned predictor = PREDICTOR_NONE;
    if (!written || !flushed || !readDirectory(file.bytes, d) || d.compression != COMPRESSION_NONE ||
        d.find(TIFFTAG_PREDICTOR) || !predictorFor(d, predictor)) {
        MagickCore::ClearMagickException(&image.image()->exception);
        return false;
    }

    const Libtiff& t = libtiff();
    const TiffMessages messages(t);
    StripsOnCores strips(t, file.bytes, d, predictor, fd, threads, d.stripOffsets.size());
    // The predictor works on the rows: each strip's own, which nothing reads again.
    for (std::size_t i = 0; i < d.stripOffsets.size(); ++i)
        strips.add(file.bytes.data() + d.stripOffsets[i], d.stripCounts[i]);
    strips.finish(d.length);
    return true;
}

}  // namespace kalvine
