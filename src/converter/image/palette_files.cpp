// Each kind is told by its first bytes, then read whole: every count and
// level checked against the file, so a damaged one is refused by name
// rather than read as some other palette.
#include "converter/image/palette_files.h"

#include "converter/system/quoted.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kalvine {

namespace {

[[noreturn]] void damaged(const std::string& kind, const std::string& why) {
    throw std::invalid_argument("a damaged " + kind + " file: " + why);
}

std::uint32_t little(std::string_view s, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// The text's lines, without their CR LF or LF.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The leading blank-separated decimal numbers of a line, up to `most`.
std::vector<unsigned> numbersOf(std::string_view line, std::size_t most, std::string_view& rest) {
    std::vector<unsigned> out;
    line = trimmed(line);
    while (!line.empty() && out.size() < most) {
        unsigned v = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), v);
        if (error != std::errc() || (end != line.data() + line.size() && *end != ' ' && *end != '\t')) break;
        out.push_back(v);
        line = trimmed(line.substr(static_cast<std::size_t>(end - line.data())));
    }
    rest = line;
    return out;
}

Rgb colourOf(const std::string& kind, const std::vector<unsigned>& c, std::size_t entry) {
    if (c.size() != 3 || c[0] > 255 || c[1] > 255 || c[2] > 255)
        damaged(kind, "entry " + std::to_string(entry) + " is not three levels of 0 to 255");
    return {float(c[0]), float(c[1]), float(c[2])};
}

// "JASC-PAL", "0100", the count, then one "R G B" line per entry.
PaletteFile jascPal(std::string_view bytes) {
    const std::string kind = "JASC-PAL";
    const std::vector<std::string_view> lines = linesOf(bytes);
    if (lines.size() < 3 || trimmed(lines[1]) != "0100") damaged(kind, "its second line is not its version, 0100");
    std::string_view rest;
    const std::vector<unsigned> count = numbersOf(lines[2], 1, rest);
    if (count.size() != 1 || !rest.empty() || count[0] == 0 || count[0] > kMostPaletteFileEntries)
        damaged(kind, "its third line is not a count of 1 to " + std::to_string(kMostPaletteFileEntries));
    if (lines.size() < 3 + count[0]) damaged(kind, "it ends before its " + std::to_string(count[0]) + " entries");
    PaletteFile file{kind, {}};
    for (std::size_t i = 0; i < count[0]; ++i) {
        const std::vector<unsigned> c = numbersOf(lines[3 + i], 4, rest);
        if (!rest.empty()) damaged(kind, "entry " + std::to_string(i) + " is not three levels of 0 to 255");
        file.colours.push_back(colourOf(kind, c, i));
    }
    return file;
}

// "RIFF", its size, "PAL ", then chunks; the "data" chunk holds the
// version (0x0300), the count and four bytes an entry: red, green, blue, flags.
PaletteFile riffPal(std::string_view bytes) {
    const std::string kind = "Microsoft RIFF PAL";
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{8} + little(bytes, 4, 4));
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::size_t size = little(bytes, at + 4, 4);
        if (size > end - at - 8) damaged(kind, "it ends within its " + printable(bytes.substr(at, 4)) + " chunk");
        if (bytes.substr(at, 4) == "data") {
            if (size < 4) damaged(kind, "its data chunk is too short");
            const std::size_t count = little(bytes, at + 10, 2);
            if (count == 0) damaged(kind, "it has no entries");
            if (4 + 4 * count > size)
                damaged(kind, "its data chunk ends before its " + std::to_string(count) + " entries");
            PaletteFile file{kind, {}};
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t e = at + 12 + 4 * i;
                file.colours.push_back({float(static_cast<unsigned char>(bytes[e])),
                                        float(static_cast<unsigned char>(bytes[e + 1])),
                                        float(static_cast<unsigned char>(bytes[e + 2]))});
            }
            return file;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    damaged(kind, "it has no data chunk");
}

// A 40-byte header ("AH", version, size, type 10 for a palette, sub-type,
// board, mode, the highest index, the largest level of red, green and
// blue, an id of 20 bytes), then three 16-bit levels an entry, no entry
// crossing a 512-byte block.
PaletteFile drHaloPal(std::string_view bytes) {
    const std::string kind = "Dr. Halo PAL";
    if (bytes.size() < 40) damaged(kind, "it ends within its header");
    if (static_cast<unsigned char>(bytes[6]) != 0x0a) damaged(kind, "its header is not a palette's (type 10)");
    const std::size_t count = std::size_t{little(bytes, 12, 2)} + 1;
    const unsigned most[3] = {little(bytes, 14, 2), little(bytes, 16, 2), little(bytes, 18, 2)};
    if (most[0] == 0 || most[1] == 0 || most[2] == 0) damaged(kind, "its largest levels are 0");
    PaletteFile file{kind, {}};
    std::size_t at = 40;
    for (std::size_t i = 0; i < count; ++i) {
        if (at % 512 > 512 - 6) at = (at / 512 + 1) * 512;
        if (at + 6 > bytes.size()) damaged(kind, "it ends before its " + std::to_string(count) + " entries");
        float level[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned v = little(bytes, at + 2 * static_cast<std::size_t>(c), 2);
            if (v > most[c]) damaged(kind, "entry " + std::to_string(i) + " is above its largest level");
            level[c] = 255.0f * float(v) / float(most[c]);
        }
        file.colours.push_back({level[0], level[1], level[2]});
        at += 6;
    }
    return file;
}

// "GIMP Palette", then "Name:" and "Columns:" lines, "#" comments and blank
// lines, and one "R G B name" line per entry.
PaletteFile gimpGpl(std::string_view bytes) {
    const std::string kind = "GIMP GPL";
    const std::vector<std::string_view> lines = linesOf(bytes);
    PaletteFile file{kind, {}};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (line.empty() || line[0] == '#' || line.starts_with("Name:") || line.starts_with("Columns:")) continue;
        if (file.colours.size() >= kMostPaletteFileEntries)
            damaged(kind, "it has more than " + std::to_string(kMostPaletteFileEntries) + " entries");
        std::string_view name;
        file.colours.push_back(colourOf(kind, numbersOf(line, 3, name), file.colours.size()));
    }
    if (file.colours.empty()) damaged(kind, "it has no entries");
    return file;
}

}  // namespace

std::optional<PaletteFile> readPaletteFile(std::string_view bytes) {
    const auto firstLine = [&](std::string_view text) {
        if (!bytes.starts_with(text)) return false;
        const std::string_view after = bytes.substr(text.size());
        return after.empty() || after[0] == '\r' || after[0] == '\n';
    };
    if (firstLine("JASC-PAL")) return jascPal(bytes);
    if (firstLine("GIMP Palette")) return gimpGpl(bytes);
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "PAL ") return riffPal(bytes);
    // Dr. Halo's two letters alone could begin anything: its palette type too.
    if (bytes.size() >= 7 && bytes.starts_with("AH") && static_cast<unsigned char>(bytes[6]) == 0x0a)
        return drHaloPal(bytes);
    return std::nullopt;
}

}  // namespace kalvine
