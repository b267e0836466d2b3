// The help file reader takes any bytes without failing, and what it reads is
// what it would read again: the topics written back as "[NUMBER] Title" lines
// with their bodies parse to the same topics.
#include "platform/help_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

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
