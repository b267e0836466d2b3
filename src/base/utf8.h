// UTF-8 is this platform's code page for every text the program holds. A text
// that does not fit its buffer is cut at a character boundary.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// The largest length <= maxBytes at which `text` may be cut without splitting
// a UTF-8 sequence (continuation bytes are 10xxxxxx).
inline std::size_t utf8CutLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Copies at most size-1 bytes of src into dest (size > 0) and terminates it;
// returns the length written.
inline std::size_t copyText(char* dest, std::size_t size, std::string_view src) {
    if (size == 0) return 0;
    std::size_t n = utf8CutLength(src, size - 1);
    for (std::size_t i = 0; i < n; ++i) dest[i] = src[i];
    dest[n] = '\0';
    return n;
}

}  // namespace base
