// Reading the help file "kv.hlp": topics introduced by "[NUMBER] Title".
#include "platform/os/help_file.h"

#include "base/utf8.h"
#include "platform/os/small_file.h"

#include <charconv>

namespace win {

namespace {

// Turns the text of a help file into topics keyed by number, and prepares bodies for display as
// plain text. loadHelpFile reads the file under this size limit and hands the text to
// parseHelpFile, which walks it line by line: topicHeader decides whether a line opens a topic,
// and other lines go to the topic open at that moment. showsAsPlainText and plainHelpBody work
// later, on a finished body.
constexpr std::size_t kMaxHelpFileSize = 8 * 1024 * 1024;

struct Header {
    uint32_t number;
    // A view into the parsed line, so it has to be copied before that text goes away.
    std::string_view title;
};

// "[NUMBER]" at the start of the line, then a blank or the end. A Markdown
// link such as "[5](#5)" is therefore body text.
std::optional<Header> topicHeader(std::string_view line) {
    if (line.size() < 3 || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    std::string_view digits = line.substr(1, close - 1);
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    uint32_t number = 0;
    // A number past 32 bits, such as 4294967296, gives an error here, and the line stays body
    // text.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;  // too large
    std::string_view rest = line.substr(close + 1);
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return Header{number, rest};
}

void trimBlankLines(std::string& body) {
    std::size_t start = body.find_first_not_of('\n');
    if (start == std::string::npos) {
        body.clear();
        return;
    }
    std::size_t end = body.find_last_not_of('\n');
    // Blank lines inside stay: "\n\na\n\nb\n" has start 2 and end 5 and becomes "a\n\nb".
    body = body.substr(start, end - start + 1);
}

}  // namespace

// The result points into the map, so it must not outlive this HelpFile.
const HelpTopic* HelpFile::find(uint32_t context) const {
    auto it = topics.find(context);
    return it == topics.end() ? nullptr : &it->second;
}

std::optional<HelpFile> parseHelpFile(std::string_view text) {
    // A text file holds no zero bytes; anything else is not a help file.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    HelpFile file;
    // Null until the first header, so lines before it are dropped. Adding to a std::map does not
    // move its entries, so the pointer stays good as topics are added.
    HelpTopic* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, (nl == std::string_view::npos ? text.size() : nl) - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (auto header = topicHeader(line)) {
            // The first topic of a number counts; a later one is read but dropped.
            auto [it, inserted] = file.topics.try_emplace(header->number);
            if (inserted) {
                it->second.title = std::string(header->title);
                current = &it->second;
            } else {
                // Without this, the body of a repeated topic would be appended to the topic before
                // it.
                current = nullptr;
            }
            continue;
        }
        if (current != nullptr) current->body.append(line).append("\n");
    }
    if (file.topics.empty()) return std::nullopt;
    for (auto& [number, topic] : file.topics) trimBlankLines(topic.body);
    return file;
}

bool showsAsPlainText(const HelpTopic& topic) {
    const std::string_view body = topic.body;
    if (body.size() > kMarkdownTopicBytes) return true;
    // Counts one more than the line ends: 399 of them make 400 lines and still pass, the 400th
    // makes 401 and returns true.
    std::size_t lines = 1;
    for (char c : body)
        if (c == '\n' && ++lines > kMarkdownTopicLines) return true;
    return false;
}

std::string plainHelpBody(std::string_view body) {
    std::string out;
    out.reserve(body.size() + body.size() / kPlainLineBytes + 1);
    while (!body.empty()) {
        const std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        while (line.size() > kPlainLineBytes) {
            std::string_view head = line.substr(0, kPlainLineBytes);
            std::size_t cut = head.find_last_of(" \t");
            // The blank stays at the end of the piece: with the last one at 1000, 1001 bytes go
            // out. A blank at 0 counts as none, since it would split off just itself.
            cut = (cut == std::string_view::npos || cut == 0) ? base::utf8CutLength(line, kPlainLineBytes) : cut + 1;
            // A cut of 0 would remove nothing from the line and the loop would not end.
            if (cut == 0) cut = kPlainLineBytes;  // no character boundary in reach: not UTF-8 there
            out.append(line.substr(0, cut)).append("\n");
            line.remove_prefix(cut);
        }
        out.append(line);
        if (nl == std::string_view::npos) break;
        out.append("\n");
        body.remove_prefix(nl + 1);
    }
    return out;
}

std::optional<HelpFile> loadHelpFile(const std::string& path) {
    std::string text;
    if (readSmallFile(path, kMaxHelpFileSize, text) != SmallFile::Text) return std::nullopt;
    return parseHelpFile(text);
}

}  // namespace win
