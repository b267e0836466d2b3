// The settings file's text operations: a written value reads back, and every
// other line of the file survives a write byte for byte.
#include "platform/profile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
        out.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A key or section name the writer can hold: no brackets, '=', line breaks or
// surrounding blanks (the reader trims them).
std::string name(std::string_view raw) {
    std::string s;
    for (char c : raw)
        if (c != '[' && c != ']' && c != '=' && c != '\n' && c != '\r' && c != ';' && c != '\0') s += c;
    while (!s.empty() && isSpace(s.back())) s.pop_back();
    while (!s.empty() && isSpace(s.front())) s.erase(s.begin());
    return s.empty() ? "K" : s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Input: section \x01 key \x01 value \x01 file text.
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        std::size_t sep = in.find('\x01');
        if (sep == std::string_view::npos) return 0;
        parts[i] = in.substr(0, sep);
        in.remove_prefix(sep + 1);
    }
    parts[3] = in;
    const std::string section = name(parts[0]);
    const std::string key = name(parts[1]);
    std::string value;
    for (char c : parts[2])
        if (c != '\n' && c != '\r' && c != '\0') value += c;
    while (!value.empty() && isSpace(value.back())) value.pop_back();
    while (!value.empty() && isSpace(value.front())) value.erase(value.begin());

    (void)win::profileLookup(parts[3], section, key);
    const std::string after = win::profileUpdate(parts[3], section, key, value);
    auto back = win::profileLookup(after, section, key);
    if (!back || *back != value) std::abort();

    // Every line of the old file that does not carry the key is still there, in order.
    const auto before = lines(parts[3]);
    const auto now = lines(after);
    std::size_t j = 0;
    std::size_t kept = 0;
    for (std::string_view line : before) {
        for (std::size_t k = j; k < now.size(); ++k) {
            std::string_view a = line, b = now[k];
            if (!a.empty() && a.back() == '\n') a.remove_suffix(1);
            if (!b.empty() && b.back() == '\n') b.remove_suffix(1);
            if (a == b) {
                j = k + 1;
                ++kept;
                break;
            }
        }
    }
    // At most one line (the old key=value) may be replaced.
    if (kept + 1 < before.size()) std::abort();
    return 0;
}
