// A library loaded when it is first needed (by its soname, as the image
// library's coder loads it), not at every start of the converter.
#pragma once

#include "converter/system/failure.h"

#include <dlfcn.h>
#include <string>

namespace kalvine {

// The library's function `name` in `f`; false when it has none.
template <typename F>
bool findFunction(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

// The library `what` (its soname `soname`) or one of its functions is missing.
[[noreturn]] inline void notLoaded(const char* what, const char* soname) {
    throw Failure(kExitFailure, std::string(what) + " (" + soname + ") cannot be loaded");
}

}  // namespace kalvine
