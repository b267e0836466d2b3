// Reading a dialog edit's text as a 16-bit number.
#include "platform/dialog_number.h"

namespace win {

// A single left-to-right pass takes leading blanks, the sign, the digits and trailing blanks, and
// the text counts only if that pass saw a digit and stopped exactly at the end.
std::optional<uint16_t> parseDialogNumber(std::string_view text, bool isSigned) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && blank(text[i])) ++i;
    bool negative = false;
    if (isSigned && i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    long value = 0;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > 65535) return std::nullopt;  // stop before it can grow further
        ++i;
        ++digits;
    }
    while (i < n && blank(text[i])) ++i;
    if (digits == 0 || i != n) return std::nullopt;
    if (isSigned) {
        // The negative range reaches one further, so "-32768" passes while "32768" is refused when
        // signed.
        if (negative ? value > 32768 : value > 32767) return std::nullopt;
        if (negative) value = -value;
    }
    // Keeps the low 16 bits: -1 comes back as 65535.
    return static_cast<uint16_t>(value & 0xFFFF);
}

}  // namespace win
