// Reading a dialog edit's text as a number, as GetDlgItemInt does: blanks
// around the digits, a minus sign only when signed, 0..65535 unsigned and
// -32768..32767 signed (returned as its 16-bit pattern).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace win {

// Nothing when the text is not such a number.
std::optional<uint16_t> parseDialogNumber(std::string_view text, bool isSigned);

}  // namespace win
