// The reading of a dialog edit's text as a number, against a plain reference:
// after the blanks around it, digits (and one leading minus when signed) whose
// value lies in 0..65535 (-32768..32767 signed); anything else fails.
#include "platform/dialog_number.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<uint16_t> reference(std::string_view text, bool isSigned) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;  // empty or blanks only
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    const bool negative = isSigned && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // Leading zeros do not count towards the size of the number.
    const auto nonZero = text.find_first_not_of('0');
    text = nonZero == std::string_view::npos ? std::string_view("0") : text.substr(nonZero);
    if (text.size() > 5) return std::nullopt;
    const unsigned long value = std::stoul(std::string(text));
    const unsigned long most = !isSigned ? 65535 : negative ? 32768 : 32767;
    if (value > most) return std::nullopt;
    return static_cast<uint16_t>(negative ? 65536 - value : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        if (win::parseDialogNumber("", false) || win::parseDialogNumber("", true)) std::abort();
        return 0;
    }
    // The first byte picks signed or unsigned reading; the rest is the text.
    const bool isSigned = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (win::parseDialogNumber(text, isSigned) != reference(text, isSigned)) std::abort();

    // What setDlgItemInt writes reads back: every 16-bit value, from the text's bytes.
    const uint16_t v = static_cast<uint16_t>(data[0] | (size > 1 ? data[1] << 8 : 0));
    const std::string shown = isSigned ? std::to_string(static_cast<int16_t>(v)) : std::to_string(v);
    if (win::parseDialogNumber(shown, isSigned) != v) std::abort();
    return 0;
}
