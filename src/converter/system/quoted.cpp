/*
 * One pass over the bytes, append(), serves both public functions: ASCII is judged byte by byte,
 * anything else is decoded by sequence() first, then copied whole or escaped. quote() adds the
 * outer quotes and has append() put a backslash before inner quotes and backslashes, which
 * printable() lets through as they are.
 */
#include "converter/system/quoted.h"

#include <cstdint>

namespace kalvine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void hexByte(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// The length of the UTF-8 sequence at `at` and its code point, or 0 when it
// is not one (overlong forms and surrogates included).
std::size_t sequence(std::string_view s, std::size_t at, char32_t& point) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, point = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, point = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, point = lead & 0x07;
    else
        return 0;
    // Checked before the loop, as b() reads without a bounds check.
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        point = (point << 6) | (b(i) & 0x3f);
    }
    // Indexed by length, the least code point that needs so many bytes: e0 80 af decodes to 0x2f,
    // below 0x800, and is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return 0;
    return length;
}

bool actedOn(char32_t p) {
    return (p >= 0x80 && p <= 0x9f) || p == 0x2028 || p == 0x2029 || (p >= 0x202a && p <= 0x202e) ||
           (p >= 0x2066 && p <= 0x2069) || p == 0x200e || p == 0x200f || p == 0x061c;
}

void append(std::string& out, std::string_view text, bool inQuotes) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f)
                hexByte(out, c);
            else if (inQuotes && (c == '\'' || c == '\\'))
                out += '\\', out += char(c);
            else
                out += char(c);
            ++i;
            continue;
        }
        char32_t point = 0;
        const std::size_t length = sequence(text, i, point);
        if (length == 0) {
            // Only the lead byte is consumed, so decoding resumes at the next one: e2 82 41
            // becomes \xe2\x82A, and the A is not lost.
            hexByte(out, c);
            ++i;
        } else if (actedOn(point)) {
            out += "\\u";
            // Four digits are enough, as every point actedOn() picks is below 0x10000.
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(point >> shift) & 15];
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append(out, text, false);
    return out;
}

std::string quote(std::string_view text) {
    std::string out = "'";
    append(out, text, true);
    return out + "'";
}

}  // namespace kalvine
