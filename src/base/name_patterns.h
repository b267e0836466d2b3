// A batch's input as one pattern that may name several files:
// "DIR/{a.png,photo 2.jpg,shots/*.png}". A group in braces with a comma at
// its top level stands for each of its alternatives in turn, and groups
// nest; a group without such a comma is plain text, as in a shell. A
// backslash before a brace, a comma, a wildcard (`*`, `?`, `[`) or another
// backslash makes it a plain character; any other backslash is one itself.
// The program writes dropped files so (patternLiteral), the converter reads
// them back (expandBraces, then each name or pattern).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline bool isPatternSpecial(char c) {
    return c == '\\' || c == '{' || c == '}' || c == ',' || c == '*' || c == '?' || c == '[';
}

// `text` as plain characters of a pattern. Outside a group a comma is plain
// already, and is left so for the eye.
inline std::string patternLiteral(std::string_view text, bool withinGroup) {
    std::string out;
    for (char c : text) {
        if (isPatternSpecial(c) && (c != ',' || withinGroup)) out += '\\';
        out += c;
    }
    return out;
}

// The names and patterns the groups of `pattern` stand for, in their order;
// false when there would be more than `most`, or when more than `mostBytes`
// of text would be made on the way.
inline bool expandBraces(std::string_view pattern, std::vector<std::string>& out, std::size_t most,
                         std::size_t mostBytes = std::size_t{64} << 20) {
    out.clear();
    std::vector<std::string> pending{std::string(pattern)};
    std::size_t made = pattern.size();
    struct Group {
        std::size_t open;
        std::vector<std::size_t> commas;
    };
    while (!pending.empty()) {
        std::string s = std::move(pending.back());
        pending.pop_back();
        // The group that opens first among those that close and hold a comma
        // at their top level; a brace that never closes is plain.
        std::vector<Group> open;
        Group first{std::string::npos, {}};
        std::size_t close = std::string::npos;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '{') {
                open.push_back({i, {}});
            } else if (s[i] == ',' && !open.empty()) {
                open.back().commas.push_back(i);
            } else if (s[i] == '}' && !open.empty()) {
                Group g = std::move(open.back());
                open.pop_back();
                if (!g.commas.empty() && g.open < first.open) {
                    first = std::move(g);
                    close = i;
                }
            }
        }
        if (close == std::string::npos) {
            if (out.size() >= most) return false;
            out.push_back(std::move(s));
            continue;
        }
        // Pushed last first, so that the alternatives come out in their order.
        first.commas.push_back(close);
        for (std::size_t k = first.commas.size(); k-- > 0;) {
            const std::size_t from = k == 0 ? first.open + 1 : first.commas[k - 1] + 1;
            const std::size_t length = first.open + (first.commas[k] - from) + (s.size() - close - 1);
            if ((made += length) > mostBytes) return false;
            pending.push_back(s.substr(0, first.open) + s.substr(from, first.commas[k] - from) + s.substr(close + 1));
        }
        if (out.size() + pending.size() > most) return false;
    }
    return true;
}

// True when `part` holds a wildcard that no backslash makes plain.
inline bool hasWildcard(std::string_view part) {
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\\') {
            ++i;
        } else if (part[i] == '*' || part[i] == '?' || part[i] == '[') {
            return true;
        }
    }
    return false;
}

// The plain text of a part: each backslash that makes a special character
// plain is dropped.
inline std::string unescapedPattern(std::string_view part) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '\\' && i + 1 < part.size() && isPatternSpecial(part[i + 1])) ++i;
        out += part[i];
    }
    return out;
}

}  // namespace base
