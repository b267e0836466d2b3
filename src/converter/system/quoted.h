// Texts from outside (file names, and what the library read from a file) in
// the converter's messages: each message stays one line of plain text, so a
// name cannot forge a line of its own nor reach the terminal as an escape.
#pragma once

#include <string>
#include <string_view>

namespace kalvine {

// The text with what a terminal or a text view would act on shown as escapes:
// control characters (C0, DEL, C1) and bytes that are not UTF-8 as \xNN, the
// line and paragraph separators and the bidirectional controls as \uNNNN.
std::string printable(std::string_view text);

// A name or a switch in a message: printable, between single quotes, its own
// quotes and backslashes escaped ('it\'s.png'), as switches have always been.
// (Not "quoted": that name is the standard library's, which a std::string
// argument would find first.)
std::string quote(std::string_view text);

}  // namespace kalvine
