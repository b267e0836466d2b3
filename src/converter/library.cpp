/*
 * Starts Magick++ with fixed resource limits, once per process, and shortens its exception texts
 * to the reason alone.
 */
#include "converter/library.h"

#include <magick/MagickCore.h>

#include <mutex>

namespace kalvine {

void initializeLibrary(const char* argv0) {
    static std::once_flag once;
    // Later calls return at once and their argv0 is ignored; a call made during the first one
    // waits for it to finish.
    std::call_once(once, [argv0] {
        Magick::InitializeMagick(argv0);
        Magick::ResourceLimits::width(kMaxWidth);
        Magick::ResourceLimits::height(kMaxHeight);
        Magick::ResourceLimits::area(kMaxArea);
        Magick::ResourceLimits::memory(kMaxMemory);
        Magick::ResourceLimits::map(kMaxMap);
        Magick::ResourceLimits::disk(kMaxDisk);
        Magick::ResourceLimits::listLength(16);
    });
}

std::string libraryReason(const Magick::Exception& e) {
    std::string s = e.what();
    if (const std::size_t at = s.find(" @ "); at != std::string::npos) s.erase(at);
    // A colon at index 40 or later counts as part of the message. "convert: no such file" has its
    // colon at 7, so 9 characters go.
    if (const std::size_t colon = s.find(": "); colon != std::string::npos && colon < 40) s.erase(0, colon + 2);
    // The quotes the library puts around a file name, empty when it read from memory.
    if (s.ends_with(" `'")) s.erase(s.size() - 3);
    return s;
}

std::string libraryVersion() {
    std::size_t number = 0;
    return MagickCore::GetMagickVersion(&number);
}

}  // namespace kalvine
