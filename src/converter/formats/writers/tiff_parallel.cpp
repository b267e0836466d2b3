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
#include "converter/system/failure.h"
#include "converter/system/ordered_work.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/whole_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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
    const std::size_t strips = d.stripOffsets.size();
    std::vector<std::uint32_t> offsets(strips), counts(strips);
    std::size_t at = 8;
    const auto fail = [&] {
        throw Failure(kExitOutputError, std::string("cannot be written: ") + std::strerror(errno));
    };
    if (!writeAll(fd, file.bytes.substr(0, 8))) fail();
    {
        // No more threads than strips: one strip is compressed here.
        const unsigned workers = strips > 1 ? unsigned(std::min<std::size_t>(threads, strips)) : 0;
        BufferPool buffers;  // the compressed strips': before the threads that use it
        OrderedWork work(workers, 2 * std::size_t(threads) + 2);
        for (std::size_t i = 0; i < strips; ++i) {
            struct Piece {
                std::shared_ptr<Buffer> compressed;
                std::string_view strip;
            };
            auto piece = std::make_shared<Piece>();
            work.add(
                [&, i, piece] {
                    // The predictor works on the rows: each strip's own, which nothing reads again.
                    piece->compressed = buffers.take();
                    piece->strip = compressStrip(t, d, predictor, file.bytes.data() + d.stripOffsets[i],
                                                 d.stripCounts[i], *piece->compressed);
                },
                [&, i, piece] {
                    offsets[i] = std::uint32_t(at);
                    counts[i] = std::uint32_t(piece->strip.size());
                    if (!writeAll(fd, piece->strip)) fail();
                    at += piece->strip.size();
                    buffers.give(std::move(piece->compressed));
                });
        }
        work.finish();
    }
    // The directory on a word's edge after the strips, as libtiff places it.
    std::string tail;
    if (at % 2) tail.push_back('\0'), ++at;
    if (at > 0xFFFFFFF0u) throw Failure(kExitOutputError, "too large for a TIFF file of 4 GB");
    std::string directory;
    if (!lzwDirectory(file.bytes, d, at, d.length, predictor, offsets, counts, directory))
        throw Failure(kExitFailure, "the TIFF's directory cannot be laid out again");
    tail += directory;
    std::string head = file.bytes.substr(0, 8);
    for (unsigned i = 0; i < 4; ++i) head[4 + i] = char((at >> (8 * i)) & 0xFF);
    if (!writeAll(fd, tail) || ::pwrite(fd, head.data(), 8, 0) != 8) fail();
    return true;
}

}  // namespace kalvine
