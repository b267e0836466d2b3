// The command line as Execute runs it, and names written into it so that
// they come back whole. The rule is the Win32 one of a program's command
// line, with one difference: every blank counts, so that an empty code
// between two blanks ("-z0  2") keeps its place.
//
//   - Blanks (spaces and tabs) at the start and the end of the line are
//     passed over.
//   - Every other blank outside double quotes ends an argument: two blanks
//     in a row hold an empty argument between them.
//   - A double quote begins or ends a quoted part, whose blanks belong to
//     the argument; the quotes themselves do not. `""` alone is an empty
//     argument.
//   - A backslash is a plain character, except in a run of them just before
//     a double quote: 2n backslashes there give n and the quote acts as
//     above, 2n+1 give n and a plain double quote.
//   - A line that leaves a quoted part open runs nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

struct SplitLine {
    std::vector<std::string> arguments;
    bool unbalanced = false;  // a quoted part is left open: nothing is to run
};

inline SplitLine splitCommandLine(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    SplitLine split;
    if (line.empty()) return split;
    std::string current;
    bool quoted = false;
    // The blanks at the end are passed over only once the line is read:
    // within an open quoted part they would belong to it.
    std::size_t trailingBlanks = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            std::size_t n = 1;
            while (i + n < line.size() && line[i + n] == '\\') ++n;
            if (i + n < line.size() && line[i + n] == '"') {
                current.append(n / 2, '\\');
                if (n % 2 == 1) {
                    current += '"';
                    i += n;  // past the plain quote
                } else {
                    i += n - 1;  // the quote acts next
                }
            } else {
                current.append(n, '\\');
                i += n - 1;
            }
            trailingBlanks = 0;
        } else if (c == '"') {
            quoted = !quoted;
            trailingBlanks = 0;
        } else if (isBlank(c) && !quoted) {
            split.arguments.push_back(std::move(current));
            current.clear();
            ++trailingBlanks;
        } else {
            current += c;
            trailingBlanks = 0;
        }
    }
    split.arguments.push_back(std::move(current));
    if (quoted) {
        split.unbalanced = true;
        split.arguments.clear();
        return split;
    }
    // The empty arguments the blanks at the end made.
    split.arguments.resize(split.arguments.size() - trailingBlanks);
    return split;
}

// `name` between double quotes, each double quote in it and the backslashes
// before one (or before the closing quote) escaped: the split gives it back.
inline std::string quotedArgument(std::string_view name) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : name) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"') out.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        out += c;
    }
    out.append(backslashes, '\\');
    out += '"';
    return out;
}

// The most a name of `length` bytes takes once quoted: both quotes, and
// each backslash doubled at worst.
constexpr std::size_t quotedLength(std::size_t length) { return 2 * length + 2; }

// How a name field goes on the line: a text with a double quote is the
// user's own quoting and goes as it is; a name that holds a blank goes
// quoted, so that it stays one argument; any other as it is.
inline std::string nameOnLine(std::string_view field) {
    if (field.find('"') != std::string_view::npos) return std::string(field);
    if (field.find_first_of(" \t") != std::string_view::npos) return quotedArgument(field);
    return std::string(field);
}

// What a name field is given for a name that came whole (browsed, dropped,
// named when the program started), so that the line gives it back: the
// name itself, or quoted when it holds a double quote of its own.
inline std::string fieldTextOf(std::string_view name) {
    if (name.find('"') != std::string_view::npos) return quotedArgument(name);
    return std::string(name);
}

}  // namespace base
