#include "converter/exr_pixels.h"

#include "converter/failure.h"
#include "converter/library.h"
#include "converter/modules/openexr_pixels.h"

#include <dlfcn.h>
#include <climits>
#include <unistd.h>

namespace kalvine {
namespace {

bool withinLimits(unsigned long long width, unsigned long long height) { return sizeOverLimits(width, height).empty(); }

// The module lies beside the converter, installed or built; a program of
// the build's own that runs the converter's code in itself (a test, a fuzz
// target) finds it by the search path it is built with.
void* openModule() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string path(self, std::size_t(n));
        path = path.substr(0, path.rfind('/') + 1) + KALVINE_OPENEXR_MODULE;
        if (::access(path.c_str(), F_OK) == 0) return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return ::dlopen(KALVINE_OPENEXR_MODULE, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::string missingExrPixels(std::string_view bytes) {
    using Check = decltype(&kalvine_missing_exr_pixels);
    static const Check check = []() -> Check {
        void* module = openModule();
        return module ? reinterpret_cast<Check>(::dlsym(module, KALVINE_MISSING_EXR_PIXELS)) : nullptr;
    }();
    // Without it no OpenEXR input is known whole: none is converted.
    if (!check) throw Failure(kExitFailure, std::string("OpenEXR's check (") + KALVINE_OPENEXR_MODULE + ") cannot be loaded");
    char reason[512] = "";
    return check(bytes.data(), bytes.size(), withinLimits, reason, sizeof reason) ? std::string(reason) : std::string();
}

}  // namespace kalvine
