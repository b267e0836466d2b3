// The settings file's text operations. For any file text and any section, key
// and value the writer accepts:
//  - the written value reads back (without the blanks around it, which the
//    reader drops);
//  - the new text is the old one with exactly one change: either one line's
//    text replaced by "key=value" (its line ending kept), or "key=value" (after
//    "[section]" when the section is new) inserted at a line boundary, with a
//    line ending added before it when the old last line had none. Every other
//    byte of the file survives.
// A UTF-8 byte-order mark before the first line is no part of it: it stays
// where it was, and the rest of the text is held to the rules above.
#include "platform/os/profile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

// What writePrivateProfileString refuses, as it would change the file's
// structure or could not be read back.
bool accepted(std::string_view section, std::string_view key, std::string_view value) {
    auto bad = [](std::string_view s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    return !bad(section) && !bad(key) && !bad(value) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && !trim(key).empty() && trim(key).front() != '[';
}

// One line's text replaced: the line at `begin` held a "key=..." entry of the
// same key, and now reads key=value with its old spelling and line ending.
bool isReplacement(std::string_view before, std::string_view after, std::string_view key, std::string_view value) {
    std::size_t begin = 0;
    while (begin < before.size()) {
        std::size_t nl = before.find('\n', begin);
        std::size_t end = nl == std::string_view::npos ? before.size() : nl;
        std::string_view text = before.substr(begin, end - begin);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        std::size_t eq = text.find('=');
        if (eq != std::string_view::npos && sameName(trim(text.substr(0, eq)), key)) {
            const std::string line = std::string(trim(text.substr(0, eq))) + "=" + std::string(value);
            const std::string expected = std::string(before.substr(0, begin)) + line +
                                         std::string(before.substr(begin + text.size()));
            if (after == expected) return true;
        }
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    return false;
}

// An entry (or a new section with it, at the end) inserted at a line boundary.
bool isInsertion(std::string_view before, std::string_view after, std::string_view section, std::string_view key,
                 std::string_view value) {
    const std::string eol = before.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::string entry = std::string(key) + "=" + std::string(value) + eol;
    for (std::size_t p = 0; p <= before.size(); ++p) {
        if (p != 0 && p != before.size() && before[p - 1] != '\n') continue;
        const std::string head = std::string(before.substr(0, p)) + (p != 0 && before[p - 1] != '\n' ? eol : "");
        const std::string tail(before.substr(p));
        if (after == head + entry + tail) return true;
        if (p == before.size() && after == head + "[" + std::string(section) + "]" + eol + entry) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Input: section \x01 key \x01 value \x01 file text.
    std::string_view parts[3];
    for (auto& part : parts) {
        std::size_t sep = in.find('\x01');
        if (sep == std::string_view::npos) return 0;
        part = in.substr(0, sep);
        in.remove_prefix(sep + 1);
    }
    const std::string_view section = parts[0], key = parts[1], value = parts[2], before = in;
    (void)win::profileLookup(before, section, key);  // any text, any names: no crash
    if (!accepted(section, key, value)) return 0;

    const std::string after = win::profileUpdate(before, section, key, value);
    const auto back = win::profileLookup(after, section, key);
    if (!back || *back != trim(value)) std::abort();
    const std::string_view mark = "\xEF\xBB\xBF";
    std::string_view beforeText = before, afterText = after;
    if (beforeText.substr(0, mark.size()) == mark) {
        if (afterText.substr(0, mark.size()) != mark) std::abort();
        beforeText.remove_prefix(mark.size());
        afterText.remove_prefix(mark.size());
    }
    // The names are written without the blanks around them, which the reader ignores.
    if (!isReplacement(beforeText, afterText, trim(key), value) &&
        !isInsertion(beforeText, afterText, trim(section), trim(key), value))
        std::abort();
    return 0;
}
