// The process's environment as the converter reads it: a function a test can
// stand in for, and the whole numbers some of its variables hold.
#pragma once

#include <charconv>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

namespace kalvine {

// An environment variable's value, or null.
using Environment = std::function<const char*(const char*)>;

// This process's own.
inline Environment processEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

// A value of digits only, as a number; none when it is unset, empty or anything else.
inline std::optional<unsigned long long> wholeNumber(const char* text) {
    if (!text || !*text) return std::nullopt;
    const std::string_view s(text);
    unsigned long long v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace kalvine
