// The help file "kv.hlp": UTF-8 text, topics each starting with a line
// "[NUMBER] Title", followed by the topic's body in Markdown. Topic [0] is the
// index. Links between topics are written [text](#NUMBER).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace win {

struct HelpTopic {
    std::string title;
    std::string body;  // Markdown
};

struct HelpFile {
    std::map<uint32_t, HelpTopic> topics;
    const HelpTopic* find(uint32_t context) const;
};

// Parses the text of a help file. Lines before the first topic header are
// ignored; a header whose number does not parse is a body line. Nothing when
// the text holds no topic at all.
std::optional<HelpFile> parseHelpFile(std::string_view text);
// Reads and parses a file; nothing when it cannot be read, is larger than
// 8 MiB, or holds no topic.
std::optional<HelpFile> loadHelpFile(const std::string& path);

// A topic larger than this is shown as plain text: laying out Markdown takes
// time that grows with the square of a table's, a list's or a quotation's
// length. The largest topic of the program's own help has 3.8 KiB in 138 lines.
inline constexpr std::size_t kMarkdownTopicBytes = 16 * 1024;
inline constexpr std::size_t kMarkdownTopicLines = 400;
bool showsAsPlainText(const HelpTopic& topic);

// The body as it is shown as plain text: a line longer than kPlainLineBytes
// is broken after its last blank within that length, else at a character
// boundary, so that no line takes long to lay out.
inline constexpr std::size_t kPlainLineBytes = 1024;
std::string plainHelpBody(std::string_view body);

}  // namespace win
