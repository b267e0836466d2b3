// The help file reader takes any bytes without failing.
#include "platform/help_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = win::parseHelpFile(text);
    if (file) {
        if (file->topics.empty()) std::abort();  // "no topic" must give nothing
        for (const auto& [number, topic] : file->topics)
            if (file->find(number) != &topic) std::abort();
    }
    return 0;
}
