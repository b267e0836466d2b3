// PNG files made byte by byte, for what the library would not write: images
// past the converter's limits, chunks that inflate to gigabytes.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace pngbytes {

inline std::string bigEndian(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return bigEndian(std::uint32_t(data.size())) + body + bigEndian(std::uint32_t(crc));
}

// The zlib stream of `total` bytes that `piece(n)` hands out in pieces of at
// most n, never all in memory at once.
inline std::string deflated(std::size_t total, const std::function<std::string(std::size_t)>& piece) {
    z_stream z{};
    ::deflateInit(&z, Z_BEST_COMPRESSION);
    std::string out;
    char buffer[1 << 16];
    for (std::size_t done = 0; done < total;) {
        const std::string in = piece(std::min<std::size_t>(1 << 20, total - done));
        done += in.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = uInt(in.size());
        const int flush = done >= total ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            ::deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    ::deflateEnd(&z);
    return out;
}

inline std::string deflated(std::size_t size, char letter = 'k') {
    return deflated(size, [&](std::size_t n) { return std::string(n, letter); });
}

// A width x height PNG of 8-bit RGB, every row red then blue halves, with the
// chunks given between its header and its pixels; only the first `rows` rows
// are there when fewer are asked for.
inline std::string png(std::uint32_t width, std::uint32_t height, const std::string& ancillary = "",
                       std::uint32_t rows = UINT32_MAX) {
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    std::string row(1 + 3 * std::size_t(width), '\0');  // filter 0, then the pixels
    for (std::uint32_t x = 0; x < width; ++x) row[1 + 3 * x + (x < (width + 1) / 2 ? 0 : 2)] = char(0xff);
    std::size_t at = 0;
    const std::string pixels = deflated(row.size() * std::min(rows, height), [&](std::size_t n) {
        std::string out;
        while (out.size() < n) {
            const std::size_t take = std::min(n - out.size(), row.size() - at);
            out.append(row, at, take);
            at = (at + take) % row.size();
        }
        return out;
    });
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + ancillary + chunk("IDAT", pixels) + chunk("IEND", "");
}

}  // namespace pngbytes
