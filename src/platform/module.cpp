// The module's file name: where the running program lies (tests and drivers
// may say otherwise).
#include "base/utf8.h"
#include "platform/driver.h"
#include "platform/win_api.h"

#include <unistd.h>

namespace win {

namespace {

std::optional<std::string>& moduleFileNameOverride() {
    static std::optional<std::string> path;
    return path;
}

std::string executablePath() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            return buf;
        }
        // Cut off: try again with more room.
        if (buf.size() >= 65536) return {};
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

void setModuleFileNameOverride(const std::optional<std::string>& path) { moduleFileNameOverride() = path; }

int getModuleFileName(HINSTANCE /*inst*/, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const std::optional<std::string>& override = moduleFileNameOverride();
    const std::string path = override ? *override : executablePath();
    return static_cast<int>(base::copyText(buffer, static_cast<std::size_t>(size), path));
}

}  // namespace win
