#include "converter/formats/png_chunks.h"

#include <zlib.h>

#include <cstdint>
#include <map>
#include <vector>

namespace kalvine {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

std::uint32_t bigEndian(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// How many bytes the zlib stream inflates to, counted up to `limit` (then
// limit + 1); a damaged stream counts what it gave.
std::size_t inflatedSize(std::string_view stream, std::size_t limit) {
    z_stream z{};
    if (::inflateInit(&z) != Z_OK) return limit + 1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::size_t total = 0;
    unsigned char scratch[16384];
    int result = Z_OK;
    while (result == Z_OK && total <= limit) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        result = ::inflate(&z, Z_NO_FLUSH);
        total += sizeof scratch - z.avail_out;
        if (result == Z_BUF_ERROR && z.avail_out != 0) break;  // the stream ends early
        if (result == Z_BUF_ERROR) result = Z_OK;
    }
    ::inflateEnd(&z);
    return std::min(total, limit + 1);
}

// Where the compressed part of a chunk begins, or npos when it holds none:
// zTXt and iCCP after a name and the method byte, iTXt after its name, its
// two flags and two more texts when its flag says compressed.
std::size_t compressedFrom(std::string_view type, std::string_view data) {
    const std::size_t name = data.find('\0');
    if (name == std::string_view::npos) return std::string_view::npos;
    if (type == "zTXt" || type == "iCCP") return name + 2;
    if (type != "iTXt" || name + 2 >= data.size() || data[name + 1] == 0) return std::string_view::npos;
    const std::size_t language = data.find('\0', name + 3);
    if (language == std::string_view::npos) return std::string_view::npos;
    const std::size_t translated = data.find('\0', language + 1);
    return translated == std::string_view::npos ? std::string_view::npos : translated + 1;
}

// What a chunk costs once read: its inflated size, or its own.
std::size_t costOf(std::string_view type, std::string_view data) {
    const std::size_t from = compressedFrom(type, data);
    if (from == std::string_view::npos || from > data.size()) return data.size();
    return from + inflatedSize(data.substr(from), kMaxChunkBytes);
}

}  // namespace

std::string boundedPng(std::string_view bytes, Report& report) {
    if (!bytes.starts_with(kSignature)) return {};
    struct Range {
        std::size_t from, to;
    };
    std::vector<Range> left;  // the chunks left out, in order
    std::map<std::string, unsigned> leftByType;
    std::size_t total = 0;
    for (std::size_t at = kSignature.size(); at + 12 <= bytes.size();) {
        const std::size_t length = bigEndian(bytes, at);
        if (length > bytes.size() - at - 12) break;  // cut short: the library says so
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::size_t end = at + 12 + length;
        // An ancillary chunk's type begins with a lower-case letter; the
        // critical ones (the header, the palette, the pixels) always stay.
        if (type[0] >= 'a' && type[0] <= 'z') {
            const std::size_t cost = costOf(type, bytes.substr(at + 8, length));
            if (cost > kMaxChunkBytes || total + cost > kMaxAncillaryBytes) {
                left.push_back({at, end});
                ++leftByType[std::string(type)];
            } else {
                total += cost;
            }
        }
        if (type == "IEND") break;
        at = end;
    }
    if (left.empty()) return {};
    std::string kept;
    kept.reserve(bytes.size());
    std::size_t from = 0;
    for (const Range& r : left) {
        kept.append(bytes.substr(from, r.from - from));
        from = r.to;
    }
    kept.append(bytes.substr(from));
    std::string which;
    for (const auto& [type, count] : leftByType)
        which += (which.empty() ? "" : ", ") + std::to_string(count) + " " + type;
    report.warn("text and profile chunks past the converter's limits (" + std::to_string(kMaxChunkBytes >> 20) +
                " MiB each, " + std::to_string(kMaxAncillaryBytes >> 20) + " MiB in all) were left out: " + which);
    return kept;
}

}  // namespace kalvine
