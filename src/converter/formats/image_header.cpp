// One small reader a format: the fields a format's header keeps its size
// in, read at their offsets. Every read is bounded by the file: a field
// past its end leaves the header unknown.
#include "converter/formats/image_header.h"

#include "converter/formats/format_rows.h"
#include "converter/formats/reading_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

// The file's bytes at any offset: the first ones held, the rest read as asked.
class Bytes {
public:
    // Without a descriptor the held bytes are the whole file. With one, `held` is the file's
    // beginning and `size` its full length. Neither is owned: the string behind `held` must
    // outlive this object, and the caller closes `fd`.
    explicit Bytes(std::string_view held, int fd = -1, std::uint64_t size = 0)
        : held_(held), fd_(fd), size_(fd < 0 ? held.size() : size) {}
    std::uint64_t size() const { return size_; }
    // `n` bytes at `offset`, or fewer at the end.
    std::string_view at(std::uint64_t offset, std::size_t n) {
        if (offset >= size_) return {};
        // The minimum is taken in 64 bits, before narrowing, so a far offset in a large file can't
        // wrap. With a size of 100, 4 bytes asked at 98 become 2.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        // A read that straddles the end of the held bytes goes to the file as a whole: with 65536
        // held, 4 bytes at 65534 are read by pread, not pieced together.
        if (offset + n <= held_.size()) return held_.substr(static_cast<std::size_t>(offset), n);
        if (fd_ < 0) return held_.substr(std::min<std::size_t>(held_.size(), static_cast<std::size_t>(offset)));
        buffer_.resize(n);
        // pread takes its own offset, so reads may jump back and forth without a seek. An error or
        // a short read leaves fewer bytes, which `number` turns into nullopt.
        const ssize_t got = ::pread(fd_, buffer_.data(), n, static_cast<off_t>(offset));
        buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        // The view points into buffer_, so the next read past the held bytes overwrites it. Copy
        // or use the result before asking for more.
        return buffer_;
    }
    std::optional<std::uint64_t> be(std::uint64_t offset, unsigned bytes) { return number(offset, bytes, true); }
    std::optional<std::uint64_t> le(std::uint64_t offset, unsigned bytes) { return number(offset, bytes, false); }
    // Gives a value only when all its bytes were there, so callers test the optional instead of
    // checking offsets against the size. Up to 8 bytes fit the result.
    std::optional<std::uint64_t> number(std::uint64_t offset, unsigned bytes, bool bigEndian) {
        const std::string_view s = at(offset, bytes);
        if (s.size() != bytes) return std::nullopt;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            // Takes the most significant byte first in either order: the little-endian bytes 2A 00
            // are read as 00, then 2A, giving 42.
            const auto byte = static_cast<unsigned char>(s[bigEndian ? i : bytes - 1 - i]);
            v = v << 8 | byte;
        }
        return v;
    }
    // Text cut off by the end of the file compares unequal, so no length check is needed before
    // it.
    bool startsWith(std::uint64_t offset, std::string_view text) { return at(offset, text.size()) == text; }

private:
    std::string_view held_;
    int fd_;
    std::uint64_t size_;
    std::string buffer_;
};

// Builds the result for the readers. A zero width or height leaves it not known, which lets
// headerOf try its next way; channels and bits are raised to at least 1 so that sizes worked out
// from them don't become zero.
ImageHeader sized(std::string format, Decoder decoder, std::uint64_t width, std::uint64_t height, unsigned channels = 3,
                  unsigned bits = 8) {
    ImageHeader h;
    h.known = width > 0 && height > 0;
    h.format = std::move(format);
    h.decoder = decoder;
    h.width = width;
    h.height = height;
    h.channels = std::max(1u, channels);
    h.bits = std::max(1u, bits);
    return h;
}

// `at` is where the PNG signature starts, which is not 0 for one embedded in an icon. IHDR must be
// the first chunk: 8 bytes of signature and 4 of chunk length put its name at 12 and its width at
// 16.
ImageHeader png(Bytes& b, std::uint64_t at = 0) {
    if (!b.startsWith(at + 12, "IHDR")) return {};
    const auto w = b.be(at + 16, 4), h = b.be(at + 20, 4), depth = b.be(at + 24, 1), type = b.be(at + 25, 1),
               interlace = b.be(at + 28, 1);
    if (!w || !h || !depth || !type || !interlace) return {};
    // Indexed by colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. Types 1 and 5
    // are undefined; their 0 is raised to 1 by `sized`.
    static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    ImageHeader r = sized("PNG", Decoder::Png, *w, *h, *type < 7 ? kChannels[*type] : 4, static_cast<unsigned>(*depth));
    r.indexed = *type == 3;
    r.interlaced = *interlace == 1;
    return r;
}

// A TIFF's first directory, at `base` in the file (an EXIF block's is inside a JPEG).
struct TiffFields {
    // These defaults stand when a tag is absent. Width and height stay 0, so a directory without
    // them gives an unknown header; orientation 1 is upright.
    std::uint64_t width = 0, height = 0, orientation = 1;
    unsigned bits = 8, samples = 1, photometric = 2;
    double dpi = 0;
};
// Offsets inside a TIFF count from its own start, so `base` is added to each one followed. An
// entry that can't be read gives up the whole directory rather than returning half of its fields.
std::optional<TiffFields> tiffFields(Bytes& b, std::uint64_t base) {
    const std::string_view order = b.at(base, 4);
    if (order.size() < 4) return std::nullopt;
    const bool big = order.substr(0, 2) == "MM";
    if (!big && order.substr(0, 2) != "II") return std::nullopt;
    const auto magic = b.number(base + 2, 2, big);
    // 42 marks a classic TIFF, 43 a BigTIFF with 8-byte offsets and counts.
    if (!magic || (*magic != 42 && *magic != 43)) return std::nullopt;
    const bool bigTiff = *magic == 43;
    const auto first = bigTiff ? b.number(base + 8, 8, big) : b.number(base + 4, 4, big);
    if (!first) return std::nullopt;
    const std::uint64_t ifd = base + *first;
    const auto count = bigTiff ? b.number(ifd, 8, big) : b.number(ifd, 2, big);
    if (!count) return std::nullopt;
    // An entry is tag (2), type (2), count and value: 2+2+4+4 = 12 bytes in the classic form,
    // 2+2+8+8 = 20 in BigTIFF.
    const unsigned entry = bigTiff ? 20 : 12, countField = bigTiff ? 8 : 2, valueField = bigTiff ? 8 : 4;
    TiffFields f;
    // Inches (2) are the unit when the file names none.
    std::uint64_t resolution = 0, unit = 2;
    // The cap bounds the work when a damaged file claims a huge number of entries.
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(*count, 512); ++i) {
        const std::uint64_t e = ifd + countField + i * entry;
        const auto tag = b.number(e, 2, big), type = b.number(e + 2, 2, big), n = b.number(e + 4, bigTiff ? 8 : 4, big);
        if (!tag || !type || !n) return std::nullopt;
        const std::uint64_t value = e + 4 + (bigTiff ? 8 : 4);
        // A short's value lies at the front of its field; several shorts
        // that do not fit lie at the offset the field holds.
        const unsigned size = *type == 3 ? 2 : (*type == 16 ? 8 : 4);
        // Reads the first value of the current entry, or 0 if it can't be reached. Three shorts of
        // 8 bits take 3 * 2 = 6 bytes, more than a classic field's 4, so the offset is followed
        // and the first 8 stands for all samples. A single short is read as 2 bytes: as 4, a
        // big-endian 8 would come out as 0x00080000.
        auto scalar = [&]() -> std::uint64_t {
            std::uint64_t at = value;
            if (*n * size > valueField) at = base + b.number(value, valueField, big).value_or(0);
            return b.number(at, size, big).value_or(0);
        };
        switch (*tag) {
        case 256:
            f.width = scalar();
            break;
        case 257:
            f.height = scalar();
            break;
        case 258:
            f.bits = static_cast<unsigned>(scalar());
            break;
        case 262:
            f.photometric = static_cast<unsigned>(scalar());
            break;
        case 274:
            f.orientation = scalar();
            break;
        case 277:
            f.samples = static_cast<unsigned>(scalar());
            break;
        case 282:
            // Keeps the place of the fraction and leaves the division until after the loop,
            // because the unit's tag (296) sorts after this one.
            resolution = base + b.number(value, valueField, big).value_or(0);
            break;
        case 296:
            unit = scalar();
            break;
        default:
            break;
        }
    }
    if (resolution) {
        const auto num = b.number(resolution, 4, big), den = b.number(resolution + 4, 4, big);
        // Unit 3 is per centimetre: 118 becomes 118 * 2.54 = 299.72 dpi. A zero denominator leaves
        // dpi at 0.
        if (num && den && *den) f.dpi = double(*num) / double(*den) * (unit == 3 ? 2.54 : 1.0);
    }
    return f;
}

ImageHeader tiff(Bytes& b) {
    const auto f = tiffFields(b, 0);
    if (!f) return {};
    ImageHeader h = sized("TIFF", Decoder::Tiff, f->width, f->height, f->samples, f->bits);
    // Photometric 3 is a palette image.
    h.indexed = f->photometric == 3;
    // Orientations 2 to 8 are mirrored or rotated; 1 and values outside the range count as
    // upright.
    h.turned = f->orientation > 1 && f->orientation <= 8;
    h.dpi = f->dpi;
    return h;
}

// Steps from segment to segment, starting after the 2-byte start marker, until a frame header
// gives the size. The density and orientation come from application segments met on the way, so
// they are kept in locals until the frame is found.
ImageHeader jpeg(Bytes& b) {
    std::uint64_t at = 2;
    bool turned = false;
    double dpi = 0;
    for (int segments = 0; segments < 1000; ++segments) {
        // Fill bytes may stand before a marker.
        while (b.be(at, 1) == 0xFF && b.be(at + 1, 1) == 0xFF) ++at;
        const auto marker = b.be(at, 2), length = b.be(at + 2, 2);
        // The length counts its own two bytes, so less than 2 is damage.
        if (!marker || !length || (*marker >> 8) != 0xFF || *length < 2) return {};
        const unsigned m = *marker & 0xFF;
        if (m == 0xE0 && b.startsWith(at + 4, "JFIF")) {
            const auto units = b.be(at + 11, 1), density = b.be(at + 12, 2);
            // Units of 0 mean the density is just an aspect ratio, so dpi stays as it was. Units
            // of 2 are per centimetre.
            if (units && density && *units) dpi = double(*density) * (*units == 2 ? 2.54 : 1.0);
        }
        // The explicit length of 6 keeps both zero bytes in the comparison. The TIFF structure
        // starts right after them, at 4 + 6 = 10 from the marker, and its offsets count from
        // there.
        if (m == 0xE1 && b.startsWith(at + 4, std::string_view("Exif\0\0", 6)))
            if (const auto f = tiffFields(b, at + 10)) turned = f->orientation > 1 && f->orientation <= 8;
        // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) lie in the frame
        // range but carry no size.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) {
            // The height is stored before the width.
            const auto precision = b.be(at + 4, 1), h = b.be(at + 5, 2), w = b.be(at + 7, 2), n = b.be(at + 9, 1);
            if (!precision || !h || !w || !n) return {};
            // Progressive (C2, C6, CA, CE) and arithmetic (C9 to CF) frames
            // keep every coefficient until the last scan.
            const bool whole = m == 0xC2 || m == 0xC6 || m >= 0xC9;
            ImageHeader r = sized("JPEG", whole ? Decoder::Progressive : Decoder::Jpeg, *w, *h,
                                  static_cast<unsigned>(*n), static_cast<unsigned>(*precision));
            r.turned = turned;
            r.dpi = dpi;
            return r;
        }
        // At the end of the image or the start of a scan no frame header has come, and the coded
        // data that follows a scan header has no length to step over.
        if (m == 0xD9 || m == 0xDA) return {};
        // The marker's 2 bytes are not in the length: a segment of length 16 moves on by 18.
        at += 2 + *length;
    }
    return {};
}

// The first chunk after the 12-byte RIFF header decides where the size lies: VP8X is the extended
// form, VP8L lossless, "VP8 " lossy.
ImageHeader webp(Bytes& b) {
    if (b.startsWith(12, "VP8X")) {
        const auto w = b.le(24, 3), h = b.le(27, 3);
        if (!w || !h) return {};
        // The canvas size is stored less one, in 3 bytes a side.
        return sized("WEBP", Decoder::Webp, *w + 1, *h + 1, 4);
    }
    if (b.startsWith(12, "VP8L")) {
        const auto bits = b.le(21, 4);
        if (!bits) return {};
        // Two 14-bit fields, each less one, packed from the lowest bit: 800 by 600 is 799 | 599 <<
        // 14.
        return sized("WEBP", Decoder::Webp, (*bits & 0x3FFF) + 1, ((*bits >> 14) & 0x3FFF) + 1, 4);
    }
    if (b.startsWith(12, "VP8 ")) {
        const auto w = b.le(26, 2), h = b.le(28, 2);
        // The three bytes are the start code of a key frame; without it the next fields are not a
        // size.
        if (!w || !h || !b.startsWith(23, "\x9d\x01\x2a")) return {};
        // The low 14 bits are the size; the upper two are a scaling hint and are masked off.
        return sized("WEBP", Decoder::Webp, *w & 0x3FFF, *h & 0x3FFF, 3);
    }
    return {};
}

// `at` is the start of the codestream, which is 0 for a bare one and the content of a jp2c box
// inside a JP2.
ImageHeader codestream(Bytes& b, std::uint64_t at) {
    // SOC, then SIZ: Lsiz Rsiz Xsiz Ysiz XOsiz YOsiz XTsiz YTsiz XTOsiz YTOsiz Csiz Ssiz...
    if (b.be(at, 4) != 0xFF4FFF51u) return {};
    const auto x = b.be(at + 8, 4), y = b.be(at + 12, 4), x0 = b.be(at + 16, 4), y0 = b.be(at + 20, 4),
               c = b.be(at + 40, 2), s = b.be(at + 42, 1);
    // The size is the grid's extent less the image's offset. The values are unsigned, so an offset
    // at or past the extent is refused before the subtraction could wrap.
    if (!x || !y || !x0 || !y0 || !c || !s || *x0 >= *x || *y0 >= *y) return {};
    return sized("JP2", Decoder::Jpeg2000, *x - *x0, *y - *y0, static_cast<unsigned>(*c),
                 static_cast<unsigned>((*s & 0x7F) + 1));
}

// The boxes of an ISO base media file (JP2, HEIF) from `from` to `to`:
// `visit` is given each box's type, the offset of its content and its end.
template <class Visit>
void boxes(Bytes& b, std::uint64_t from, std::uint64_t to, Visit visit) {
    // The walk stops at the first box that doesn't fit, without an error, and callers see that as
    // nothing found. `visit` returns true to go on to the next sibling and false to end this
    // level; it may call `boxes` again on the content to go a level deeper.
    for (int n = 0; n < 4096 && from + 8 <= to; ++n) {
        auto size = b.be(from, 4);
        const std::string_view type = b.at(from + 4, 4);
        if (!size || type.size() != 4) return;
        std::uint64_t content = from + 8;
        // A size of 1 means the real one follows in 8 bytes, so the content starts at 16 instead
        // of 8. A size of 0 means the box runs to the end.
        if (*size == 1) {
            size = b.be(from + 8, 8);
            content += 8;
        } else if (*size == 0) {
            size = to - from;
        }
        // A size smaller than the box's own header would keep the walk from moving past it, and
        // one that reaches beyond the parent is damage.
        if (!size || *size < content - from || from + *size > to) return;
        if (!visit(std::string(type), content, from + *size)) return;
        from += *size;
    }
}

// Takes the size from the ihdr box inside jp2h. If that gave nothing usable, the codestream's own
// header is read once its box is reached.
ImageHeader jp2(Bytes& b) {
    ImageHeader found;
    boxes(b, 0, b.size(), [&](const std::string& type, std::uint64_t content, std::uint64_t end) {
        if (type == "jp2h") {
            boxes(b, content, end, [&](const std::string& inner, std::uint64_t at, std::uint64_t) {
                if (inner != "ihdr") return true;
                // The height comes before the width. The low 7 bits of the last byte are the depth
                // less one, the top bit its sign: 0x07 and 0x87 are both 8 bits.
                const auto h = b.be(at, 4), w = b.be(at + 4, 4), n = b.be(at + 8, 2), bpc = b.be(at + 10, 1);
                if (h && w && n && bpc)
                    found = sized("JP2", Decoder::Jpeg2000, *w, *h, static_cast<unsigned>(*n),
                                  static_cast<unsigned>((*bpc & 0x7F) + 1));
                return false;
            });
        }
        if (type == "jp2c" && !found.known) found = codestream(b, content);
        return !found.known;
    });
    return found;
}

// HEIC and AVIF: the largest image the item properties declare (the
// primary image's, or its grid's), and the most bits a channel they give.
ImageHeader heif(Bytes& b) {
    // Goes down meta, iprp, ipco. At these levels true passes over a box that isn't the one
    // sought, and false ends the level once it has been handled; the properties inside ipco are
    // all visited.
    std::uint64_t width = 0, height = 0;
    unsigned bits = 8, channels = 3;
    boxes(b, 0, b.size(), [&](const std::string& type, std::uint64_t content, std::uint64_t end) {
        if (type != "meta") return true;
        // meta has 4 bytes of version and flags before its first child box.
        boxes(b, content + 4, end, [&](const std::string& t, std::uint64_t at, std::uint64_t stop) {
            if (t != "iprp") return true;
            boxes(b, at, stop, [&](const std::string& c, std::uint64_t co, std::uint64_t cend) {
                if (c != "ipco") return true;
                boxes(b, co, cend, [&](const std::string& p, std::uint64_t po, std::uint64_t) {
                    if (p == "ispe") {
                        const auto w = b.be(po + 4, 4), h = b.be(po + 8, 4);
                        // The larger area wins, so a thumbnail of 320 by 240 or a grid tile of 512
                        // by 512 gives way to a full size of 4032 by 3024. Both sides are 32-bit
                        // values, so the product fits in 64 bits.
                        if (w && h && *w * *h > width * height) {
                            width = *w;
                            height = *h;
                        }
                    } else if (p == "pixi") {
                        // After version and flags come a channel count and one byte of depth for
                        // each channel. Depths can raise `bits` above 8 but not lower it: 10, 10,
                        // 10 gives 10.
                        const auto n = b.be(po + 4, 1);
                        for (unsigned i = 0; n && i < *n && i < 8; ++i)
                            bits = std::max(bits, static_cast<unsigned>(b.be(po + 5 + i, 1).value_or(8)));
                        if (n && *n > 3) channels = 4;
                    }
                    return true;
                });
                return false;
            });
            return false;
        });
        return false;
    });
    // With no size property found, width and height are still 0 and the header comes back unknown.
    return sized("HEIC", Decoder::Heif, width, height, channels, bits);
}

// The size lies at fixed offsets. The rest of the function serves the layer count, so from there
// on a field that can't be read returns the header as it stands, still known.
ImageHeader psd(Bytes& b) {
    const auto version = b.be(4, 2), channels = b.be(12, 2), h = b.be(14, 4), w = b.be(18, 4), depth = b.be(22, 2),
               mode = b.be(24, 2);
    if (!version || !channels || !h || !w || !depth || !mode) return {};
    ImageHeader r = sized("PSD", Decoder::Psd, *w, *h, static_cast<unsigned>(*channels), static_cast<unsigned>(*depth));
    r.indexed = *mode == 2 || *mode == 4;  // indexed, CMYK: the library keeps indexes for both
    // Without its composite ("has real merged data" 0 in resource 0x0421)
    // the library reads every layer to make it.
    const auto modeData = b.be(26, 4);
    if (!modeData) return r;
    // 26 bytes of header and the 4-byte length of the colour mode data come before that data,
    // hence 30.
    const std::uint64_t resources = 30 + *modeData;
    const auto resourcesLength = b.be(resources, 4);
    if (!resourcesLength) return r;
    bool merged = true;
    // 12 is the smallest resource: signature 4, id 2, an empty padded name 2, size 4.
    for (std::uint64_t at = resources + 4, end = at + *resourcesLength; at + 12 <= end;) {
        if (!b.startsWith(at, "8BIM")) break;
        const auto id = b.be(at + 4, 2), nameLength = b.be(at + 6, 1);
        if (!id || !nameLength) break;
        // The name is a length byte and its text, padded to an even total: length 0 takes 2 bytes,
        // 3 takes 4, 4 takes 6.
        const std::uint64_t sizeAt = at + 6 + ((*nameLength + 2) & ~1ull);
        const auto size = b.be(sizeAt, 4);
        if (!size) break;
        // The flag follows the 4-byte size and a 4-byte version. If it is missing, the composite
        // is taken to be there.
        if (*id == 0x0421) merged = b.be(sizeAt + 8, 1).value_or(1) != 0;
        // Data is padded to even as well: 5 bytes move on by 6.
        at = sizeAt + 4 + ((*size + 1) & ~1ull);
    }
    if (merged) return r;
    const std::uint64_t layersAt = resources + 4 + *resourcesLength;
    const bool large = *version == 2;
    // Two lengths come before the count, that of the layer section and that of the layer info: 4
    // bytes each in version 1, 8 each in version 2.
    const auto count = b.be(layersAt + (large ? 16 : 8), 2);
    // The count is a signed 16-bit number whose sign carries another meaning, so its magnitude is
    // taken: 0xFFFD is -3 and gives 3 layers. It is capped at 4096.
    if (count)
        r.layers = static_cast<unsigned>(std::min<std::uint64_t>(*count > 0x7FFF ? 0x10000 - *count : *count, 4096));
    return r;
}

ImageHeader exr(Bytes& b) {
    // The attributes start after the 4-byte signature and 4 bytes of version and flags. Each is a
    // name and a type, both ended by a zero, then a 4-byte size and the value.
    std::uint64_t at = 8;
    std::optional<std::uint64_t> width, height;
    unsigned channels = 0;
    for (int n = 0; n < 1024; ++n) {
        const std::string_view rest = b.at(at, 64 + 32 + 4);
        const std::size_t nameEnd = rest.find('\0');
        // An empty name ends the header. A name or type that doesn't end within the bytes looked
        // at ends the walk too.
        if (nameEnd == 0 || nameEnd == std::string_view::npos) break;
        // Name and type are copied because `rest` may be overwritten by the next read.
        const std::string name(rest.substr(0, nameEnd));
        const std::size_t typeEnd = rest.find('\0', nameEnd + 1);
        if (typeEnd == std::string_view::npos) break;
        const std::string type(rest.substr(nameEnd + 1, typeEnd - nameEnd - 1));
        const auto size = b.le(at + typeEnd + 1, 4);
        if (!size) break;
        const std::uint64_t value = at + typeEnd + 5;
        if (name == "dataWindow" && type == "box2i") {
            const auto x0 = b.le(value, 4), y0 = b.le(value + 4, 4), x1 = b.le(value + 8, 4), y1 = b.le(value + 12, 4);
            if (x0 && y0 && x1 && y1) {
                // The corners are signed and both belong to the window: -10 to 1909 is 1920 wide.
                // Widening to 64 bits first keeps the subtraction from overflowing.
                const auto s = [](std::uint64_t v) { return static_cast<std::int64_t>(static_cast<std::int32_t>(v)); };
                if (s(*x1) >= s(*x0) && s(*y1) >= s(*y0)) {
                    width = static_cast<std::uint64_t>(s(*x1) - s(*x0) + 1);
                    height = static_cast<std::uint64_t>(s(*y1) - s(*y0) + 1);
                }
            }
        }
        if (name == "channels" && type == "chlist") {
            // Each: a name, its pixel type, linear, three reserved bytes, two samplings.
            const std::string_view list = b.at(value,
                                               static_cast<std::size_t>(std::min<std::uint64_t>(*size, 1 << 16)));
            for (std::size_t i = 0; i < list.size() && list[i] != '\0';) {
                const std::size_t end = list.find('\0', i);
                if (end == std::string_view::npos) break;
                ++channels;
                // Past the name's zero lie 4 + 1 + 3 + 4 + 4 = 16 bytes; an empty name ends the
                // list.
                i = end + 1 + 16;
            }
        }
        // The size lets attributes of no interest be passed over without knowing their type.
        at = value + *size;
    }
    if (!width || !height) return {};
    return sized("EXR", Decoder::Exr, *width, *height, std::max(1u, channels), 32);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a text header (PNM, MTV, XPM), comments passed over.
std::vector<std::uint64_t> textNumbers(std::string_view s, std::size_t wanted) {
    // May return fewer numbers than wanted, so callers check before indexing. Anything that isn't
    // a digit separates numbers, a minus sign included.
    std::vector<std::uint64_t> found;
    for (std::size_t i = 0; i < s.size() && found.size() < wanted;) {
        if (s[i] == '#') {
            i = s.find('\n', i);
            if (i == std::string_view::npos) break;
            continue;
        }
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        std::uint64_t v = 0;
        while (i < s.size() && isDigit(s[i]) && v < (1ull << 40)) v = v * 10 + unsigned(s[i++] - '0');
        // A number that runs into the end of the bytes may go on past them.
        if (i == s.size()) break;
        found.push_back(v);
    }
    return found;
}

ImageHeader pnm(Bytes& b) {
    const std::string_view head = b.at(0, 4096);
    const char kind = head.size() > 1 ? head[1] : 0;
    // P7 names its fields in words and in no fixed order, so each is looked up by its key; the
    // other kinds give width and height as the first two numbers.
    if (kind == '7') {
        std::uint64_t w = 0, h = 0, depth = 3;
        for (std::string_view key : {"WIDTH", "HEIGHT", "DEPTH"}) {
            const std::size_t at = head.find(key);
            if (at == std::string_view::npos) continue;
            const auto n = textNumbers(head.substr(at + key.size(), 32), 1);
            if (n.empty()) continue;
            (key == "WIDTH" ? w : key == "HEIGHT" ? h : depth) = n[0];
        }
        return sized("PAM", Decoder::Plain, w, h, static_cast<unsigned>(depth), 16);
    }
    // The first two characters are skipped so that the 6 of "P6" isn't taken for the width.
    // bySignature has checked that there are more than 2, which substr needs.
    const auto n = textNumbers(head.substr(2), 2);
    if (n.size() < 2) return {};
    return sized("PNM", Decoder::Plain, n[0], n[1], kind == '3' || kind == '6' ? 3 : 1, 16);
}

// `at` is where the PCX header starts: 0 for a PCX file, the first page's offset in a DCX.
ImageHeader pcx(Bytes& b, std::uint64_t at, const char* format) {
    const auto x0 = b.le(at + 4, 2), y0 = b.le(at + 6, 2), x1 = b.le(at + 8, 2), y1 = b.le(at + 10, 2),
               bpp = b.le(at + 3, 1), planes = b.le(at + 65, 1);
    // The window's corners are inclusive, so 0 to 639 is 640 wide. Reversed corners are refused,
    // as the unsigned subtraction would wrap.
    if (!x0 || !y0 || !x1 || !y1 || !bpp || !planes || *x1 < *x0 || *y1 < *y0) return {};
    ImageHeader r = sized(format, Decoder::Bmp, *x1 - *x0 + 1, *y1 - *y0 + 1, static_cast<unsigned>(*planes),
                          static_cast<unsigned>(*bpp));
    // One plane of 8 bits and four planes of 1 bit both use a palette; three planes of 8 bits do
    // not.
    r.indexed = *planes * *bpp <= 8;
    return r;
}

ImageHeader xcf(Bytes& b) {
    const std::string_view head = b.at(0, 32);
    // The version text ends in a zero and the two sizes follow it: with the zero at 13, the width
    // is at 14.
    const std::size_t end = head.find('\0');
    if (end == std::string_view::npos) return {};
    const auto w = b.be(end + 1, 4), h = b.be(end + 5, 4);
    if (!w || !h) return {};
    ImageHeader r = sized("XCF", Decoder::Psd, *w, *h, 4, 8);
    r.layers = 2;  // its layers are read and laid over one another
    return r;
}

ImageHeader ico(Bytes& b) {
    const auto count = b.le(4, 2);
    if (!count || *count == 0) return {};
    const auto w = b.le(6, 1), h = b.le(7, 1), offset = b.le(18, 4);
    if (!w || !h) return {};
    // An entry of 0 is 256, or an embedded PNG of its own size.
    if (offset && b.startsWith(*offset, "\x89PNG")) {
        // The embedded PNG's own size is preferred; if its header can't be read, the directory
        // entry still serves.
        ImageHeader r = png(b, *offset);
        if (r.known) return r;
    }
    return sized("ICO", Decoder::Bmp, *w ? *w : 256, *h ? *h : 256, 4);
}

// Readers for files recognised by a coder's name rather than by their first bytes. These fields
// have no signature to confirm them, so the name must come from the requested input type or the
// extension. An unlisted name gives an unknown header.
ImageHeader byCoder(Bytes& b, const std::string& coder) {
    if (coder == "TGA") {
        const auto w = b.le(12, 2), h = b.le(14, 2), bpp = b.le(16, 1), type = b.le(2, 1);
        if (!w || !h || !bpp || !type) return {};
        ImageHeader r = sized("TGA", Decoder::Plain, *w, *h, std::max(1u, static_cast<unsigned>(*bpp) / 8));
        // Types 1 and 9 are colour-mapped, plain and run-length coded.
        r.indexed = *type == 1 || *type == 9;
        return r;
    }
    if (coder == "CUT") {
        const auto w = b.le(0, 2), h = b.le(2, 2);
        if (!w || !h) return {};
        ImageHeader r = sized("CUT", Decoder::Plain, *w, *h, 1);
        r.indexed = true;
        return r;
    }
    if (coder == "MTV") {
        const auto n = textNumbers(b.at(0, 64), 2);
        return n.size() == 2 ? sized("MTV", Decoder::Plain, n[0], n[1]) : ImageHeader{};
    }
    // The size is fixed by the format, so nothing is read from the file.
    if (coder == "MAC") return sized("MAC", Decoder::Plain, 576, 720, 1, 1);
    if (coder == "ART") {
        const auto w = b.le(2, 2), h = b.le(6, 2);
        return w && h ? sized("ART", Decoder::Plain, *w, *h, 1, 1) : ImageHeader{};
    }
    if (coder == "PCX") return pcx(b, 0, "PCX");
    if (coder == "ICO" || coder == "ICON") return ico(b);
    return {};
}

// The order matters: definite signatures come first, then looser tests on field values and text.
// Once a signature matches, its reader's answer is returned even if unknown, and no later one is
// tried.
ImageHeader bySignature(Bytes& b) {
    const std::string_view head = b.at(0, 16);
    const auto is = [&](std::string_view s) { return head.starts_with(s); };
    if (is("\x89PNG\r\n\x1a\n")) return png(b, 0);
    if (is("\xFF\xD8\xFF")) return jpeg(b);
    if (is("GIF87a") || is("GIF89a")) {
        const auto w = b.le(6, 2), h = b.le(8, 2);
        ImageHeader r = w && h ? sized("GIF", Decoder::Plain, *w, *h) : ImageHeader{};
        r.indexed = true;
        return r;
    }
    if (is("BM")) {
        const auto dib = b.le(14, 4);
        if (!dib) return {};
        // A 12-byte info header is the old form with 16-bit sizes; the longer ones hold 32-bit
        // sizes.
        if (*dib == 12) {
            const auto w = b.le(18, 2), h = b.le(20, 2), bpp = b.le(24, 2);
            if (!w || !h || !bpp) return {};
            ImageHeader r = sized("BMP", Decoder::Bmp, *w, *h, 3, 8);
            r.indexed = *bpp <= 8;
            return r;
        }
        const auto w = b.le(18, 4), h = b.le(22, 4), bpp = b.le(28, 2);
        if (!w || !h || !bpp) return {};
        // A negative height means the rows run from the top down: 0xFFFFFDA8 is -600 and gives
        // 600. Widening before negating keeps the lowest 32-bit value from overflowing.
        const auto magnitude = [](std::uint64_t v) {
            const auto s = static_cast<std::int32_t>(v);
            return static_cast<std::uint64_t>(s < 0 ? -static_cast<std::int64_t>(s) : s);
        };
        ImageHeader r = sized("BMP", Decoder::Bmp, magnitude(*w), magnitude(*h), *bpp == 32 ? 4 : 3, 8);
        r.indexed = *bpp <= 8;
        return r;
    }
    if (is("II*\0") || is("MM\0*") || is("II+\0") || is("MM\0+")) return tiff(b);
    if (is("RIFF") && b.startsWith(8, "WEBP")) return webp(b);
    // The length is given because the signature begins with zero bytes: as a plain literal it
    // would be an empty text, which every file starts with.
    if (is(std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12))) return jp2(b);
    if (is("\xFF\x4F\xFF\x51")) return codestream(b, 0);
    // The brand after "ftyp" isn't looked at; a file of another kind that declares no image size
    // comes back unknown.
    if (b.startsWith(4, "ftyp")) return heif(b);
    if (is("8BPS")) return psd(b);
    if (is("\x76\x2F\x31\x01")) return exr(b);
    if (head.size() > 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7') return pnm(b);
    if (is("\x59\xA6\x6A\x95")) {
        const auto w = b.be(4, 4), h = b.be(8, 4), depth = b.be(12, 4);
        if (!w || !h || !depth) return {};
        ImageHeader r = sized("SUN", Decoder::Bmp, *w, *h, *depth >= 24 ? 3 : 1);
        r.indexed = *depth <= 8;
        return r;
    }
    if (is("\x01\xDA")) {
        const auto bpc = b.be(3, 1), w = b.be(6, 2), h = b.be(8, 2), z = b.be(10, 2);
        if (!bpc || !w || !h || !z) return {};
        // The first field is bytes per channel, so 2 gives 16 bits.
        return sized("SGI", Decoder::Bmp, *w, *h, static_cast<unsigned>(*z), static_cast<unsigned>(*bpc * 8));
    }
    if (is("\xB1\x68\xDE\x3A")) {
        const auto first = b.le(4, 4);
        return first ? pcx(b, *first, "DCX") : ImageHeader{};
    }
    if (is("gimp xcf")) return xcf(b);
    if (is("\x52\xCC")) {
        const auto w = b.le(6, 2), h = b.le(8, 2), n = b.le(10, 1);
        return w && h && n ? sized("RLE", Decoder::Plain, *w, *h, static_cast<unsigned>(std::max<std::uint64_t>(1, *n)))
                           : ImageHeader{};
    }
    // There is no signature here, so two fields serve as one: the file version 7 and a header
    // length of at least 100.
    if (head.size() >= 8 && b.be(4, 4) == 7u && b.be(0, 4) >= 100u) {
        const auto w = b.be(16, 4), h = b.be(20, 4);
        return w && h ? sized("XWD", Decoder::Plain, *w, *h) : ImageHeader{};
    }
    const std::string_view text = b.at(0, 4096);
    if (text.find("/* XPM */") != std::string_view::npos) {
        // The numbers are sought from the first quote on, so that digits in the C declaration
        // before it aren't taken for the size.
        const std::size_t quote = text.find('"');
        const auto n = quote == std::string_view::npos ? std::vector<std::uint64_t>{}
                                                       : textNumbers(text.substr(quote), 2);
        return n.size() == 2 ? sized("XPM", Decoder::Plain, n[0], n[1], 4) : ImageHeader{};
    }
    if (text.starts_with("#define")) {
        const std::size_t w = text.find("_width"), h = text.find("_height");
        if (w == std::string_view::npos || h == std::string_view::npos) return {};
        // The search starts at the suffix, past digits in the image's name: "#define icon16_width
        // 24" gives 24.
        const auto nw = textNumbers(text.substr(w, 32), 1), nh = textNumbers(text.substr(h, 32), 1);
        return !nw.empty() && !nh.empty() ? sized("XBM", Decoder::Plain, nw[0], nh[0], 1, 1) : ImageHeader{};
    }
    if (const std::size_t at = text.find("rpelcnt:"); at != std::string_view::npos) {
        // "rpelcnt: 001728,002200" gives 1728 by 2200.
        const auto n = textNumbers(text.substr(at, 32), 2);
        return n.size() == 2 ? sized("CALS", Decoder::Plain, n[0], n[1], 1, 1) : ImageHeader{};
    }
    // A 512-byte preamble and a 2-byte size come before the frame, stored top, left, bottom,
    // right; the version code after it, at 522, is the test.
    if (b.size() > 528 && b.be(522, 2) == 0x0011u) {
        const auto top = b.be(514, 2), left = b.be(516, 2), bottom = b.be(518, 2), right = b.be(520, 2);
        if (top && left && bottom && right && *bottom > *top && *right > *left)
            return sized("PICT", Decoder::Plain, *right - *left, *bottom - *top);
    }
    return {};
}

// Three tries, each made when the one before gave no known header: the input type asked for, the
// file's signature, then the extension. The signature goes before the extension so that a misnamed
// file is still read as what it is.
ImageHeader headerOf(Bytes& b, std::string_view extension, const Request& request) {
    // -= decides the reader over the file's first bytes, as it does for reading.
    if (request.inputTypeGiven && !request.inputType.empty())
        if (const ReadingRow* row = readingRowForInputType(request.inputType))
            if (ImageHeader h = byCoder(b, std::string(row->coder)); h.known) return h;
    if (ImageHeader h = bySignature(b); h.known) return h;
    if (const FormatRow* row = rowForExtension(extension); row && !row->reader.empty())
        return byCoder(b, std::string(row->reader));
    return {};
}

}  // namespace

ImageHeader readImageHeader(std::string_view bytes, std::string_view extension, const Request& request) {
    Bytes b(bytes);
    return headerOf(b, extension, request);
}

// Holds the first 64 KiB and reads further on demand, so a header field behind long metadata is
// found without loading the file. Failing to open it, or finding something other than a regular
// file, gives an unknown header.
ImageHeader readImageHeader(const std::string& path, const Request& request) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the check for a regular
    // file then turns such a path away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    ImageHeader h;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string first(static_cast<std::size_t>(std::min<off_t>(st.st_size, 64 << 10)), '\0');
        const ssize_t got = ::pread(fd, first.data(), first.size(), 0);
        first.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        // `b` uses both `first` and `fd`, so the header must be read before the descriptor is
        // closed.
        Bytes b(first, fd, static_cast<std::uint64_t>(st.st_size));
        h = headerOf(b, extensionOf(path), request);
    }
    ::close(fd);
    return h;
}

}  // namespace kalvine
