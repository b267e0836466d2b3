// Reading and writing the fixed-size fields of a file's header in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kalvine::bytes {

// Goes from the last byte down, so the first ends up lowest: 34 12 gives 0x1234. The cast to
// unsigned char keeps bytes from 0x80 up from sign-extending into the higher bits. The caller sees
// to it that the field lies within the string.
inline std::uint32_t getLittle(const std::string& s, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Overwrites bytes that must already exist, as the string is not grown. Bits above the field are
// dropped, and a size over 4 would shift past the value's 32 bits.
inline void putLittle(std::string& s, std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

inline std::uint32_t getBig(const std::string& s, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

inline void putBig(std::string& s, std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * (size - 1 - i))) & 0xff);
}

}  // namespace kalvine::bytes

namespace kalvine::bytes {

inline void appendLittle(std::string& s, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Grows the string, highest byte first: 0x1234 in 2 bytes adds 12 34.
inline void appendBig(std::string& s, std::uint32_t v, int size) {
    for (int i = size - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace kalvine::bytes
