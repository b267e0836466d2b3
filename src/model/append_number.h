// Appends an unsigned decimal number, as "%u" writes it, without touching the
// heap: the fragments are rebuilt at every OK and must stay allocation-free.
#pragma once

#include "model/fixed_text.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace model {

template <std::size_t N>
void appendNumber(FixedText<N>& text, unsigned value) {
    char digits[10];  // 4294967295
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

}  // namespace model
