// A program's output as text to show: valid UTF-8 whatever bytes it wrote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win {

// Appends `bytes` to `out` as valid UTF-8: each ill-formed part becomes
// U+FFFD (one per maximal ill-formed subpart, as Unicode recommends). A
// sequence cut off at the end of `bytes` waits in `pending` for the next
// piece, unless `final`.
void appendValidUtf8(std::string& out, std::string& pending, std::string_view bytes, bool final);

// How far past a cut a line's end is looked for.
constexpr std::size_t kLineSearch = 4096;

// Where `text` may be cut so that what follows starts a line: just after the
// first '\n' at or past `from` (within kLineSearch bytes); else the first
// character boundary at or past `from`.
std::size_t lineCutPoint(std::string_view text, std::size_t from);

// Appends valid UTF-8 `text` to `out` with every control character made
// visible, so that none hides or hides what follows it (a NUL ends a text
// wherever it is handed on as a C string): the tab and the line end stay, a
// carriage return ends a line (one line end for CR LF, also when the two
// come in two pieces: `afterReturn` remembers), every other control
// character of C0 and DEL becomes \xnn (\x00 for a NUL) and one of C1
// \u00nn, as the converter writes them in the names it quotes.
void appendVisibleControls(std::string& out, bool& afterReturn, std::string_view text);

// Appends `text` to `out`, breaking every line at `limit` bytes: after the
// last blank of `text` that fits in the line, else before the character
// that would pass it. `lineLength` is the length of out's last line so far,
// and is kept up to date.
void appendBrokenLines(std::string& out, std::size_t& lineLength, std::string_view text, std::size_t limit);

}  // namespace win
