/*
 * Works both ways on the little-endian TIFF that the coder writes into memory: it takes the file's
 * directory apart, then builds a new one for the same image with other, LZW-coded strips. The
 * bytes arrive through a FILE over a MemoryFile, readDirectory checks them and fills a Directory,
 * and predictorFor and lzwDirectory work from that. lzwDirectory needs the very bytes the
 * Directory was read from, because entries longer than four bytes hold only offsets into them. A
 * file of another layout is answered with false, not an exception.
 */
#include "converter/formats/writers/tiff_directory.h"

#include "converter/formats/writers/bytes.h"

#include "converter/system/failure.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace kalvine::tiff {
namespace {

// A write may land on bytes already there, as when a header is patched, so the buffer grows only
// when the end is passed. After a seek beyond the end, resize fills the gap with zeros.
ssize_t memoryWrite(void* cookie, const char* data, std::size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    if (m->at + n > m->bytes.size()) m->bytes.resize(m->at + n);
    std::memcpy(m->bytes.data() + m->at, data, n);
    m->at += n;
    return ssize_t(n);
}

// Moving past the end is allowed and changes no bytes until the next write. The new position goes
// back through `offset`, as fopencookie requires.
int memorySeek(void* cookie, off64_t* offset, int whence) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_CUR ? off64_t(m->at) : whence == SEEK_END ? off64_t(m->bytes.size()) : 0;
    if (base + *offset < 0) return -1;
    m->at = std::size_t(base + *offset);
    *offset = off64_t(m->at);
    return 0;
}

// A TIFF of the coder's is little-endian.
std::uint32_t get(const std::string& b, std::size_t at, unsigned n) { return bytes::getLittle(b, at, int(n)); }
void append(std::string& b, std::uint32_t v, unsigned n) { bytes::appendLittle(b, v, int(n)); }

// The values of an entry of SHORT or LONG numbers.
bool numbers(const std::string& b, const Entry& e, std::vector<std::uint32_t>& out) {
    // Size 0 marks any type other than these two, which is refused.
    const unsigned size = e.type == TIFF_SHORT ? 2 : e.type == TIFF_LONG ? 4 : 0;
    if (size == 0 || e.count == 0) return false;
    const std::size_t at = e.bytes() <= 4 ? 0 : e.value;
    if (e.bytes() > 4 && at + e.bytes() > b.size()) return false;
    out.clear();
    // Up to four bytes sit in the entry itself: two SHORTs of 8 are the value 0x00080008, and
    // shifts of 0 and 16 give 8 and 8.
    for (std::uint32_t i = 0; i < e.count; ++i)
        out.push_back(e.bytes() <= 4 ? (size == 2 ? (e.value >> (16 * i)) & 0xFFFF : e.value)
                                     : get(b, at + i * size, size));
    return true;
}

}  // namespace

// The stream keeps a pointer to `file`, which must outlive it. Output is buffered, so `file.bytes`
// is complete only once the stream is flushed or closed.
std::FILE* openMemoryFile(MemoryFile& file) {
    cookie_io_functions_t io{};
    io.write = memoryWrite;
    io.seek = memorySeek;
    return ::fopencookie(&file, "w", io);
}

std::size_t Entry::bytes() const {
    // Indexed by the TIFF type's number. A type beyond the table gives 0, which readDirectory
    // takes as a reason to refuse the file.
    static constexpr unsigned kSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < std::size(kSize) ? std::size_t(kSize[type]) * count : 0;
}

const Entry* Directory::find(std::uint16_t tag) const {
    for (const Entry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

bool readDirectory(const std::string& b, Directory& d) {
    if (b.size() < 8 || b.compare(0, 4, "II*\0", 4) != 0) return false;
    d.offset = get(b, 4, 4);
    if (d.offset < 8 || d.offset + 2 > b.size()) return false;
    const std::size_t n = get(b, d.offset, 2);
    // Two bytes of count, 12 for each entry, four for the next directory's offset: 10 entries at
    // 1000 end at 1126.
    d.end = d.offset + 2 + 12 * n + 4;
    if (n == 0 || d.end > b.size() || get(b, d.end - 4, 4) != 0) return false;  // one image only
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = d.offset + 2 + 12 * i;
        d.entries.push_back(
            {std::uint16_t(get(b, at, 2)), std::uint16_t(get(b, at + 2, 2)), get(b, at + 4, 4), get(b, at + 8, 4)});
    }
    std::vector<std::uint32_t> v;
    for (const Entry& e : d.entries) {
        switch (e.tag) {
        case TIFFTAG_SUBIFD:
        case TIFFTAG_EXIFIFD:
        case TIFFTAG_GPSIFD:
        case TIFFTAG_INTEROPERABILITYIFD:
        case TIFFTAG_TILEWIDTH:
        case TIFFTAG_TILELENGTH:
        case TIFFTAG_TILEOFFSETS:
        case TIFFTAG_TILEBYTECOUNTS:
            return false;  // another directory, or tiles
        default:
            break;
        }
        if (e.bytes() == 0) return false;  // a type it does not know
        // lzwDirectory later copies these ranges without checking them again.
        if (e.bytes() > 4 && (e.value < d.end || e.value + e.bytes() > b.size())) return false;
    }
    // An absent optional tag leaves the default in `out`. Several values must agree: bits of 8, 8,
    // 8 give 8, while 5, 6, 5 are refused.
    const auto one = [&](std::uint16_t tag, std::uint32_t& out, bool needed) {
        const Entry* e = d.find(tag);
        if (!e) return !needed;
        if (!numbers(b, *e, v)) return false;
        out = v[0];
        // Every sample the same number of bits.
        return std::all_of(v.begin(), v.end(), [&](std::uint32_t x) { return x == v[0]; });
    };
    std::uint32_t planar = 1;
    if (!one(TIFFTAG_IMAGEWIDTH, d.width, true) || !one(TIFFTAG_IMAGELENGTH, d.length, true) ||
        !one(TIFFTAG_COMPRESSION, d.compression, true) || !one(TIFFTAG_PHOTOMETRIC, d.photometric, true) ||
        !one(TIFFTAG_SAMPLESPERPIXEL, d.samples, false) || !one(TIFFTAG_BITSPERSAMPLE, d.bits, false) ||
        !one(TIFFTAG_PLANARCONFIG, planar, false) || !one(TIFFTAG_ROWSPERSTRIP, d.rowsPerStrip, true))
        return false;
    if (planar != PLANARCONFIG_CONTIG) return false;
    const Entry* offsets = d.find(TIFFTAG_STRIPOFFSETS);
    const Entry* counts = d.find(TIFFTAG_STRIPBYTECOUNTS);
    // LONG is required because lzwDirectory writes the new places and lengths as four bytes each
    // and keeps the entry's type.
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
    // One byte of padding may precede the directory: strips of 100 and 51 bytes from 8 on end at
    // 159, so it may start at 159 or 160.
    return at <= d.offset && d.offset <= at + 1;
}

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

bool lzwDirectory(const std::string& b, const Directory& d, std::size_t at, std::uint32_t length, unsigned predictor,
                  const std::vector<std::uint32_t>& offsets, const std::vector<std::uint32_t>& counts,
                  std::string& out) {
    std::vector<Entry> entries = d.entries;
    // TIFF wants entries in ascending order of tag, so the new one goes before the first greater
    // tag.
    if (predictor != PREDICTOR_NONE && !d.find(TIFFTAG_PREDICTOR)) {
        const Entry p{TIFFTAG_PREDICTOR, TIFF_SHORT, 1, predictor};
        entries.insert(std::upper_bound(entries.begin(), entries.end(), p,
                                        [](const Entry& a, const Entry& e) { return a.tag < e.tag; }),
                       p);
    }
    // Each entry's value: the file's, or made new.
    std::vector<std::string> data(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        const std::vector<std::uint32_t>* fresh = e.tag == TIFFTAG_STRIPOFFSETS      ? &offsets
                                                  : e.tag == TIFFTAG_STRIPBYTECOUNTS ? &counts
                                                                                     : nullptr;
        // Taken before the count changes below. One strip's LONG fits in the entry and two need
        // eight bytes outside, so going from one strip to several, or back, is refused.
        const bool wasOutside = e.bytes() > 4;
        if (fresh) {
            e.count = std::uint32_t(fresh->size());
            for (std::uint32_t v : *fresh) append(data[i], v, 4);
            // Its place among the values is the one it had: it must have had one.
            if ((e.bytes() > 4) != wasOutside) return false;
        } else if (e.tag == TIFFTAG_IMAGELENGTH) {
            if (e.type == TIFF_SHORT && length > 0xFFFF) return false;
            e.value = length;
        } else if (e.tag == TIFFTAG_COMPRESSION) {
            e.value = COMPRESSION_LZW;
        } else if (wasOutside) {
            data[i] = b.substr(e.value, e.bytes());
        }
    }
    // The values in the order they lie in the file, each on a word's edge.
    const std::size_t end = at + 2 + 12 * entries.size() + 4;
    // Keyed by the old offset, so iteration gives the old file's order. An added predictor fits in
    // its entry and never reaches this lookup, which would find nothing for it.
    std::multimap<std::uint32_t, std::size_t> order;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].bytes() > 4) order.emplace(d.find(entries[i].tag)->value, i);
    std::string values;
    for (const auto& [from, i] : order) {
        // With `at` even, `end` is even too, so padding `values` to an even size is enough: after
        // a value of 7 bytes the next starts at `end` + 8.
        if (values.size() % 2) values.push_back('\0');  // nothing after the last, as libtiff writes nothing
        entries[i].value = std::uint32_t(end + values.size());
        values += data[i];
    }
    // Only a single strip's new place or length is left here: four bytes that belong in the entry
    // itself.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].bytes() <= 4 && !data[i].empty()) entries[i].value = std::uint32_t(get(data[i], 0, 4));
    // Every refusal comes before this point, so `out` is untouched when false is returned.
    out.clear();
    append(out, std::uint32_t(entries.size()), 2);
    for (const Entry& e : entries) {
        append(out, e.tag, 2);
        append(out, e.type, 2);
        append(out, e.count, 4);
        append(out, e.value, 4);
    }
    append(out, 0, 4);
    out += values;
    return true;
}

}  // namespace kalvine::tiff
