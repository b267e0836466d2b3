#include "converter/formats/image_count.h"

#include <cstdint>
#include <unordered_set>

namespace kalvine {
namespace {

// Past this many, a file is taken to hold no more: a directory chain that
// runs in a circle, or a count no file of the input limit could hold.
constexpr std::size_t kMostImages = 1u << 16;

std::uint8_t byteAt(std::string_view b, std::size_t at) { return at < b.size() ? std::uint8_t(b[at]) : 0; }

std::uint64_t number(std::string_view b, std::size_t at, int bytes, bool bigEndian) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const std::uint64_t byte = byteAt(b, at + std::size_t(i));
        v |= bigEndian ? byte << (8 * (bytes - 1 - i)) : byte << (8 * i);
    }
    return v;
}

ImageChoice counted(std::size_t count) {
    ImageChoice c;
    c.count = count == 0 ? 1 : count;
    return c;
}

}  // namespace

ImageChoice firstGifFrame(std::string_view b) {
    if (b.size() < 13 || b.substr(0, 4) != "GIF8") return {};
    const auto colourTable = [](std::uint8_t flags) -> std::size_t {
        return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0;
    };
    const auto skipSubBlocks = [&](std::size_t at) {
        while (at < b.size()) {
            const std::size_t n = byteAt(b, at++);
            if (n == 0) break;
            at += n;
        }
        return at;
    };
    std::size_t at = 13 + colourTable(byteAt(b, 10)), frames = 0;
    while (at < b.size() && frames < kMostImages) {
        const std::uint8_t block = byteAt(b, at++);
        if (block == 0x2C) {  // an image: its descriptor, colour table and data
            ++frames;
            at = skipSubBlocks(at + 9 + colourTable(byteAt(b, at + 8)) + 1);
        } else if (block == 0x21) {  // an extension: its label and data
            at = skipSubBlocks(at + 1);
        } else {
            break;  // the trailer, or what a damaged file holds in its place
        }
    }
    return counted(frames);
}

ImageChoice firstTiffPage(std::string_view b) {
    if (b.size() < 8 || !(b.substr(0, 2) == "II" || b.substr(0, 2) == "MM")) return {};
    const bool big = b[0] == 'M';
    const std::uint64_t version = number(b, 2, 2, big);
    if (version != 42 && version != 43) return {};
    const bool bigTiff = version == 43;  // 8-byte offsets and counts
    const int offset = bigTiff ? 8 : 4, countBytes = bigTiff ? 8 : 2, entry = bigTiff ? 20 : 12;
    std::uint64_t at = number(b, bigTiff ? 8 : 4, offset, big);
    std::unordered_set<std::uint64_t> seen;
    std::size_t pages = 0;
    while (at != 0 && at + std::uint64_t(countBytes) <= b.size() && pages < kMostImages && seen.insert(at).second) {
        ++pages;
        const std::uint64_t entries = number(b, std::size_t(at), countBytes, big);
        const std::uint64_t next = at + std::uint64_t(countBytes) + entries * std::uint64_t(entry);
        if (entries > b.size() || next + std::uint64_t(offset) > b.size()) break;
        at = number(b, std::size_t(next), offset, big);
    }
    return counted(pages);
}

ImageChoice firstDcxPage(std::string_view b) {
    // After the signature, up to 1023 offsets of its pages, ended by a zero.
    std::size_t pages = 0;
    while (pages < 1023 && 8 + 4 * pages <= b.size() && number(b, 4 + 4 * pages, 4, false) != 0) ++pages;
    return counted(pages);
}

ImageChoice largestIcon(std::string_view b) {
    if (b.size() < 6 || number(b, 0, 2, false) != 0) return {};
    std::size_t entries = std::size_t(number(b, 4, 2, false));
    if (entries > (b.size() - 6) / 16) entries = (b.size() - 6) / 16;
    ImageChoice c = counted(entries);
    c.largest = true;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        // A width or height of 0 stands for 256.
        const std::size_t w = byteAt(b, 6 + 16 * i), h = byteAt(b, 7 + 16 * i);
        const std::size_t area = (w ? w : 256) * (h ? h : 256);
        if (area > largest) largest = area, c.index = i;
    }
    return c;
}

}  // namespace kalvine
