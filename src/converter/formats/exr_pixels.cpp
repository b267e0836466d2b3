#include "converter/formats/exr_pixels.h"

#include "converter/modules/openexr_pixels.h"
#include "converter/system/failure.h"
#include "converter/system/library.h"

#include <climits>
#include <cstddef>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kalvine {
namespace {

bool withinLimits(unsigned long long width, unsigned long long height) { return sizeOverLimits(width, height).empty(); }

void* openIn(const std::string& directory) {
    const std::string path = directory + "/" + KALVINE_OPENEXR_MODULE;
    return ::access(path.c_str(), F_OK) == 0 ? ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
}

// The module lies in modules/ beside the converter, installed or built; a program of
// the build's own that runs the converter's code in itself (a test, a fuzz
// target) finds it in the search path it is built with, the program's own
// (a bare name given to dlopen would be looked up in the search path of
// whatever calls it, which a sanitizer's interceptor makes its own).
void* openModule() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string path(self, std::size_t(n));
        if (void* module = openIn(path.substr(0, path.rfind('/')) + "/modules")) return module;
    }
    void* program = ::dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (::dlinfo(program, RTLD_DI_SERINFO, info) != 0) return nullptr;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        if (void* module = openIn(info->dls_serpath[i].dls_name)) return module;
    return nullptr;
}

}  // namespace

std::string missingExrPixels(std::string_view bytes) {
    using Check = decltype(&kalvine_missing_exr_pixels);
    static const Check check = []() -> Check {
        void* module = openModule();
        return module ? reinterpret_cast<Check>(::dlsym(module, KALVINE_MISSING_EXR_PIXELS)) : nullptr;
    }();
    // Without it no OpenEXR input is known whole: none is converted.
    if (!check)
        throw Failure(kExitFailure, std::string("OpenEXR's check (") + KALVINE_OPENEXR_MODULE + ") cannot be loaded");
    char reason[512] = "";
    return check(bytes.data(), bytes.size(), withinLimits, reason, sizeof reason) ? std::string(reason) : std::string();
}

}  // namespace kalvine
