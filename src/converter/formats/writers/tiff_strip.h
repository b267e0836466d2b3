// The strips of a TIFF of LZW compressed by libtiff's LZW and predictor,
// the library's TIFF coder's very bytes: one strip into a buffer of the
// caller's, or a file's strips on the cores, written in turn, and its
// directory after them.
#pragma once

#include "converter/formats/writers/tiff_directory.h"
#include "converter/system/buffer_pool.h"
#include "converter/system/ordered_work.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvine::tiff {

// The rows (`bytes` of whole rows of the directory's width) compressed with
// the predictor, which works on the rows themselves. libtiff encodes them
// into `room` (made large enough for LZW at its worst), where the strip lies
// as the view returned shows. Throws Failure.
std::string_view compressStrip(const Libtiff& t, const Directory& d, unsigned predictor, char* rows, std::size_t bytes,
                               Buffer& room);

// An LZW file written into `fd` with the header and the directory of the
// coder's `file` (its directory `d`), its strips compressed on up to
// `threads` threads as they are added and written in the order they came.
// Throws Failure (status 6 when the output takes no more).
class StripsOnCores {
public:
    StripsOnCores(const Libtiff& t, const std::string& file, const Directory& d, unsigned predictor, int fd,
                  unsigned threads, std::size_t strips);
    // A buffer of the pool, for a strip's rows to be gathered in.
    std::shared_ptr<Buffer> buffer() { return buffers_.take(); }
    // A strip's rows (whole rows of the directory's width), compressed where
    // they lie: `rows` goes back to the pool once they are.
    void add(std::shared_ptr<Buffer> rows);
    void add(char* rows, std::size_t bytes);
    // Once every strip is added: the directory of an image `length` rows high.
    void finish(std::uint32_t length);

private:
    void add(char* rows, std::size_t bytes, std::shared_ptr<Buffer> owner);
    const Libtiff& t_;
    const std::string& file_;
    const Directory& d_;
    unsigned predictor_;
    int fd_;
    std::size_t at_ = 8;
    std::vector<std::uint32_t> offsets_, counts_;
    BufferPool buffers_;
    std::optional<OrderedWork> work_;  // last: its threads end before what they use
};

}  // namespace kalvine::tiff
