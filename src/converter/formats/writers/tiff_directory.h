// The TIFF files the library's coder writes, as libtiff lays them out (a
// header, the strips one after another, the one directory after them and
// its values after it): read, and their directory laid out again for other
// strips (tiff_parallel.cpp, tiff_rows.cpp; the strips: tiff_strip.h).
#pragma once

#include "converter/formats/writers/libtiff.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kalvine::tiff {

// A file the coder writes into memory through a FILE, as it seeks.
struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};
std::FILE* openMemoryFile(MemoryFile& file);

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;  // the value itself when it fits in four bytes, else its offset
    std::size_t bytes() const;
};

struct Directory {
    std::size_t offset = 0, end = 0;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> stripOffsets, stripCounts;
    std::uint32_t width = 0, length = 0, rowsPerStrip = 0, samples = 1, bits = 1, photometric = 0, compression = 0;
    const Entry* find(std::uint16_t tag) const;
};

// The coder's file as libtiff writes it: one little-endian directory after
// strips that lie one after another from the header on, every value of the
// directory after it, no other directory nor tiles; false for any other.
bool readDirectory(const std::string& file, Directory& d);

// The coder's predictor for LZW: horizontal for 8 and 16 bits of grey or
// colour, none for a palette; false for any other kind of image.
bool predictorFor(const Directory& d, unsigned& predictor);

// The directory of `file` at `at` (even) for an LZW file of these strips,
// and its values after it as libtiff lays them: in the order they lie in
// `file`, each on a word's edge. `length` is the image's height, the
// predictor added where it is not none. False where a strip's places would
// go where they were not in `file` (held in the directory itself there).
bool lzwDirectory(const std::string& file, const Directory& d, std::size_t at, std::uint32_t length, unsigned predictor,
                  const std::vector<std::uint32_t>& offsets, const std::vector<std::uint32_t>& counts,
                  std::string& out);

}  // namespace kalvine::tiff
