// The TIFF coder's LZW file with its strips compressed on every core. The
// coder writes the file as it always does (every tag, strip and sample its
// own) but uncompressed, into memory; its strips are then compressed by
// libtiff's own LZW coder (with the horizontal predictor the coder uses for
// 8 and 16 bits of grey or colour) on threads of their own, and the file
// written with them in its strips' places: the same bytes as the coder's
// own LZW file, laid out as libtiff lays it out, its directory after the
// strips and the directory's values after it.
#include "converter/formats/writers/writers.h"

#include "converter/formats/writers/libtiff.h"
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
namespace {

// ---------------------------------------------------------------- the coder's file in memory

struct MemoryFile {
    std::string bytes;
    std::size_t at = 0;
};

ssize_t memoryWrite(void* cookie, const char* data, std::size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    if (m->at + n > m->bytes.size()) m->bytes.resize(m->at + n);
    std::memcpy(m->bytes.data() + m->at, data, n);
    m->at += n;
    return ssize_t(n);
}

int memorySeek(void* cookie, off64_t* offset, int whence) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_CUR ? off64_t(m->at) : whence == SEEK_END ? off64_t(m->bytes.size()) : 0;
    if (base + *offset < 0) return -1;
    m->at = std::size_t(base + *offset);
    *offset = off64_t(m->at);
    return 0;
}

// ---------------------------------------------------------------- its directory

std::uint32_t get(const std::string& b, std::size_t at, unsigned n) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= std::uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

void put(std::string& b, std::size_t at, std::uint32_t v, unsigned n) {
    for (unsigned i = 0; i < n; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void append(std::string& b, std::uint32_t v, unsigned n) {
    for (unsigned i = 0; i < n; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;  // the value itself when it fits in four bytes, else its offset
    std::size_t bytes() const {
        static constexpr unsigned kSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
        return type < std::size(kSize) ? std::size_t(kSize[type]) * count : 0;
    }
};

struct Directory {
    std::size_t offset = 0, end = 0;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> stripOffsets, stripCounts;
    std::uint32_t width = 0, samples = 1, bits = 1, photometric = 0;

    const Entry* find(std::uint16_t tag) const {
        for (const Entry& e : entries)
            if (e.tag == tag) return &e;
        return nullptr;
    }
};

// The values of an entry of SHORT or LONG numbers.
bool numbers(const std::string& b, const Entry& e, std::vector<std::uint32_t>& out) {
    const unsigned size = e.type == TIFF_SHORT ? 2 : e.type == TIFF_LONG ? 4 : 0;
    if (size == 0 || e.count == 0) return false;
    const std::size_t at = e.bytes() <= 4 ? 0 : e.value;
    if (e.bytes() > 4 && at + e.bytes() > b.size()) return false;
    out.clear();
    for (std::uint32_t i = 0; i < e.count; ++i) {
        if (e.bytes() <= 4) {
            out.push_back(size == 2 ? (e.value >> (16 * i)) & 0xFFFF : e.value);
        } else {
            out.push_back(get(b, at + i * size, size));
        }
    }
    return true;
}

// The coder's uncompressed file as libtiff writes it: one directory after
// contiguous strips from the header on, every value of the directory after
// it; anything else is left to the coder.
bool readDirectory(const std::string& b, Directory& d) {
    if (b.size() < 8 || b.compare(0, 4, "II*\0", 4) != 0) return false;
    d.offset = get(b, 4, 4);
    if (d.offset < 8 || d.offset + 2 > b.size()) return false;
    const std::size_t n = get(b, d.offset, 2);
    d.end = d.offset + 2 + 12 * n + 4;
    if (n == 0 || d.end > b.size() || get(b, d.end - 4, 4) != 0) return false;  // one image only
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = d.offset + 2 + 12 * i;
        d.entries.push_back({std::uint16_t(get(b, at, 2)), std::uint16_t(get(b, at + 2, 2)), get(b, at + 4, 4),
                             get(b, at + 8, 4)});
    }
    std::vector<std::uint32_t> v;
    for (const Entry& e : d.entries) {
        switch (e.tag) {
        case TIFFTAG_SUBIFD: case TIFFTAG_EXIFIFD: case TIFFTAG_GPSIFD: case TIFFTAG_INTEROPERABILITYIFD:
        case TIFFTAG_TILEWIDTH: case TIFFTAG_TILELENGTH: case TIFFTAG_TILEOFFSETS: case TIFFTAG_TILEBYTECOUNTS:
            return false;  // another directory, or tiles
        default: break;
        }
        if (e.bytes() == 0) return false;  // a type it does not know
        if (e.bytes() > 4 && (e.value < d.end || e.value + e.bytes() > b.size())) return false;
    }
    const auto one = [&](std::uint16_t tag, std::uint32_t& out, bool needed) {
        const Entry* e = d.find(tag);
        if (!e) return !needed;
        if (!numbers(b, *e, v)) return false;
        out = v[0];
        // Every sample the same number of bits.
        return std::all_of(v.begin(), v.end(), [&](std::uint32_t x) { return x == v[0]; });
    };
    std::uint32_t compression = 0, planar = 1;
    if (!one(TIFFTAG_IMAGEWIDTH, d.width, true) || !one(TIFFTAG_COMPRESSION, compression, true) ||
        !one(TIFFTAG_PHOTOMETRIC, d.photometric, true) || !one(TIFFTAG_SAMPLESPERPIXEL, d.samples, false) ||
        !one(TIFFTAG_BITSPERSAMPLE, d.bits, false) || !one(TIFFTAG_PLANARCONFIG, planar, false))
        return false;
    if (compression != COMPRESSION_NONE || planar != PLANARCONFIG_CONTIG || d.find(TIFFTAG_PREDICTOR)) return false;
    const Entry* offsets = d.find(TIFFTAG_STRIPOFFSETS);
    const Entry* counts = d.find(TIFFTAG_STRIPBYTECOUNTS);
    if (!offsets || !counts || offsets->type != TIFF_LONG || counts->type != TIFF_LONG ||
        !numbers(b, *offsets, d.stripOffsets) || !numbers(b, *counts, d.stripCounts) ||
        d.stripOffsets.size() != d.stripCounts.size())
        return false;
    // The strips one after another from the header to the directory.
    std::size_t at = 8;
    for (std::size_t i = 0; i < d.stripOffsets.size(); ++i) {
        if (d.stripOffsets[i] != at) return false;
        at += d.stripCounts[i];
    }
    return at <= d.offset && d.offset <= at + 1;
}

// The coder's predictor for LZW: horizontal for 8 and 16 bits of grey or
// colour, none for a palette; any other kind is left to the coder.
bool predictorFor(const Directory& d, unsigned& predictor) {
    const bool whole = d.bits == 8 || d.bits == 16;
    if ((d.photometric == PHOTOMETRIC_MINISBLACK || d.photometric == PHOTOMETRIC_RGB) && whole) {
        predictor = PREDICTOR_HORIZONTAL;
        return true;
    }
    if (d.photometric == PHOTOMETRIC_PALETTE && d.bits <= 8) {
        predictor = PREDICTOR_NONE;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- a strip through libtiff's LZW

std::string compressStrip(const Libtiff& t, const Directory& d, unsigned predictor, const char* raw,
                          std::size_t bytes) {
    const std::size_t rowBytes = (std::size_t(d.width) * d.samples * d.bits + 7) / 8;
    const auto rows = std::uint32_t(rowBytes ? bytes / rowBytes : 0);
    TiffMemory memory;
    memory.bytes.reserve(bytes / 2 + 1024);
    TIFF* tiff = openTiffInMemory(t, memory);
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
                     t.setField(tiff, TIFFTAG_PREDICTOR, predictor) && t.setField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    // The predictor works on a copy: libtiff changes the buffer it is given.
    std::string copy(raw, bytes);
    if (!set || rows * rowBytes != bytes || t.writeEncodedStrip(tiff, 0, copy.data(), tmsize_t(bytes)) < 0)
        throw Failure(kExitFailure, "libtiff could not compress a strip of the TIFF" +
                                        (TiffMessages::last().empty() ? std::string() : ": " + TiffMessages::last()));
    const std::uint64_t at = t.strileOffset(tiff, 0), n = t.strileByteCount(tiff, 0);
    if (at + n > memory.bytes.size()) throw Failure(kExitFailure, "libtiff lost a strip of the TIFF");
    return memory.bytes.substr(std::size_t(at), std::size_t(n));
}

// ---------------------------------------------------------------- the file with its strips compressed

// The directory with the compression, the predictor, the strips' places and
// lengths made new and every value after it moved by as much as it grew.
std::string newDirectory(const std::string& b, const Directory& d, std::size_t at, unsigned predictor,
                         const std::vector<std::uint32_t>& offsets, const std::vector<std::uint32_t>& counts) {
    std::vector<Entry> entries = d.entries;
    if (predictor != PREDICTOR_NONE) {
        const Entry p{TIFFTAG_PREDICTOR, TIFF_SHORT, 1, predictor};
        entries.insert(std::upper_bound(entries.begin(), entries.end(), p,
                                        [](const Entry& a, const Entry& e) { return a.tag < e.tag; }),
                       p);
    }
    const std::size_t end = at + 2 + 12 * entries.size() + 4;
    const std::ptrdiff_t moved = std::ptrdiff_t(end) - std::ptrdiff_t(d.end);
    std::string values = b.substr(d.end);
    std::string out;
    append(out, std::uint32_t(entries.size()), 2);
    for (Entry e : entries) {
        if (e.tag == TIFFTAG_COMPRESSION) e.value = COMPRESSION_LZW;
        if (e.bytes() > 4) {
            const std::size_t from = e.value - d.end;
            const std::vector<std::uint32_t>* fresh = e.tag == TIFFTAG_STRIPOFFSETS      ? &offsets
                                                      : e.tag == TIFFTAG_STRIPBYTECOUNTS ? &counts
                                                                                         : nullptr;
            if (fresh)
                for (std::size_t i = 0; i < fresh->size(); ++i) put(values, from + 4 * i, (*fresh)[i], 4);
            e.value = std::uint32_t(std::ptrdiff_t(e.value) + moved);
        } else if (e.tag == TIFFTAG_STRIPOFFSETS) {
            e.value = offsets[0];
        } else if (e.tag == TIFFTAG_STRIPBYTECOUNTS) {
            e.value = counts[0];
        }
        append(out, e.tag, 2);
        append(out, e.type, 2);
        append(out, e.count, 4);
        append(out, e.value, 4);
    }
    append(out, 0, 4);
    return out + values;
}

}  // namespace

bool streamTiffOnCores(Magick::Image& image, int fd) {
    const unsigned threads = conversionThreads();
    if (threads < 2 || image.compressType() != MagickCore::LZWCompression) return false;
    MemoryFile file;
    file.bytes.reserve(image.columns() * image.rows() * 4 + 4096);
    cookie_io_functions_t io{};
    io.write = memoryWrite;
    io.seek = memorySeek;
    std::FILE* stream = ::fopencookie(&file, "w", io);
    if (!stream) return false;
    image.compressType(MagickCore::NoCompression);
    const bool written = coderWritesTo(image, stream);
    image.compressType(MagickCore::LZWCompression);
    const bool flushed = std::fclose(stream) == 0;
    Directory d;
    unsigned predictor = PREDICTOR_NONE;
    if (!written || !flushed || !readDirectory(file.bytes, d) || !predictorFor(d, predictor)) {
        MagickCore::ClearMagickException(&image.image()->exception);
        return false;
    }

    const Libtiff& t = libtiff();
    const TiffMessages messages(t);
    const std::size_t strips = d.stripOffsets.size();
    std::vector<std::uint32_t> offsets(strips), counts(strips);
    std::size_t at = 8;
    const auto fail = [&] { throw Failure(kExitOutputError, std::string("cannot be written: ") + std::strerror(errno)); };
    if (!writeAll(fd, file.bytes.substr(0, 8))) fail();
    {
        OrderedWork work(threads, 2 * threads + 2);
        for (std::size_t i = 0; i < strips; ++i) {
            auto strip = std::make_shared<std::string>();
            work.add([&, i, strip] {
                *strip = compressStrip(t, d, predictor, file.bytes.data() + d.stripOffsets[i], d.stripCounts[i]);
            },
                     [&, i, strip] {
                         offsets[i] = std::uint32_t(at);
                         counts[i] = std::uint32_t(strip->size());
                         if (!writeAll(fd, *strip)) fail();
                         at += strip->size();
                         *strip = {};
                     });
        }
        work.finish();
    }
    // The directory on a word's edge after the strips, as libtiff places it.
    std::string tail;
    if (at % 2) tail.push_back('\0'), ++at;
    if (at > 0xFFFFFFF0u) throw Failure(kExitOutputError, "too large for a TIFF file of 4 GB");
    tail += newDirectory(file.bytes, d, at, predictor, offsets, counts);
    std::string head = file.bytes.substr(0, 8);
    put(head, 4, std::uint32_t(at), 4);
    if (!writeAll(fd, tail) || ::pwrite(fd, head.data(), 8, 0) != 8) fail();
    return true;
}

}  // namespace kalvine
