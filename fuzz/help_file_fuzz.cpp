// The help file reader takes any bytes without failing, and what it reads is
// what it would read again: the topics written back as "[NUMBER] Title" lines
// with their bodies parse to the same topics. A topic is shown as plain text
// exactly when it is past the Markdown limits, and its plain text is its
// body's lines, each in pieces of at most the line limit.
#include "platform/os/help_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkPlainText(const win::HelpTopic& topic) {
    const std::string_view body = topic.body;
    const std::size_t lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
    const bool past = body.size() > win::kMarkdownTopicBytes || lines > win::kMarkdownTopicLines;
    if (win::showsAsPlainText(topic) != past) std::abort();
    const std::string plain = win::plainHelpBody(body);
    std::string_view rest = plain;
    std::size_t begin = 0;
    while (true) {
        const std::size_t nl = body.find('\n', begin);
        const std::string_view line = body.substr(begin,
                                                  nl == std::string_view::npos ? std::string_view::npos : nl - begin);
        std::string joined;
        do {
            const std::size_t cut = rest.find('\n');
            const std::string_view piece = rest.substr(0, cut);
            if (piece.size() > win::kPlainLineBytes) std::abort();
            joined.append(piece);
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
            if (cut == std::string_view::npos && joined.size() < line.size()) std::abort();
        } while (joined.size() < line.size());
        if (joined != line) std::abort();
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    if (!rest.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = win::parseHelpFile(text);
    if (!file) return 0;
    if (file->topics.empty()) std::abort();  // "no topic" must give nothing
    std::string again;
    for (const auto& [number, topic] : file->topics) {
        if (file->find(number) != &topic) std::abort();
        if (topic.title.find('\n') != std::string::npos) std::abort();
        if (!topic.body.empty() && (topic.body.front() == '\n' || topic.body.back() == '\n')) std::abort();
        checkPlainText(topic);
        // Lines end in CR LF: the reader drops one CR before each LF, so a
        // title or body line that ends in CR keeps it.
        std::string body;
        for (char ch : topic.body) body += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        again += "[" + std::to_string(number) + "] " + topic.title + "\r\n" + body + "\r\n";
    }
    auto reread = win::parseHelpFile(again);
    if (!reread || reread->topics.size() != file->topics.size()) std::abort();
    for (const auto& [number, topic] : file->topics) {
        const win::HelpTopic* same = reread->find(number);
        if (same == nullptr || same->title != topic.title || same->body != topic.body) std::abort();
    }
    return 0;
}
