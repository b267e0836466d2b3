#include "converter/system/libheif.h"

#include "converter/system/failure.h"

#include <dlfcn.h>
#include <string>

namespace kalvine {
namespace {

template <typename F>
bool find(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

}  // namespace

const Libheif& libheif() {
    static const Libheif* const loaded = []() -> const Libheif* {
        // The library's own HEIC coder loads the same one.
        void* library = ::dlopen(KALVINE_LIBHEIF, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Libheif h;
        const bool found = find(library, "heif_context_alloc", h.contextAlloc) &&
                           find(library, "heif_context_free", h.contextFree) &&
                           find(library, "heif_context_read_from_memory_without_copy", h.readFromMemory) &&
                           find(library, "heif_context_get_primary_image_handle", h.primaryImageHandle) &&
                           find(library, "heif_image_handle_has_alpha_channel", h.hasAlphaChannel) &&
                           find(library, "heif_image_handle_release", h.imageHandleRelease) &&
                           find(library, "heif_decode_image", h.decodeImage) &&
                           find(library, "heif_image_get_plane_readonly", h.planeReadonly) &&
                           find(library, "heif_image_get_width", h.imageWidth) &&
                           find(library, "heif_image_get_height", h.imageHeight) &&
                           find(library, "heif_image_create", h.imageCreate) &&
                           find(library, "heif_image_add_plane", h.addPlane) &&
                           find(library, "heif_image_get_plane", h.plane) &&
                           find(library, "heif_image_release", h.imageRelease) &&
                           find(library, "heif_context_get_encoder_for_format", h.encoderForFormat) &&
                           find(library, "heif_encoder_release", h.encoderRelease) &&
                           find(library, "heif_context_encode_image", h.encodeImage) &&
                           find(library, "heif_context_write", h.write);
        return found ? &h : nullptr;
    }();
    if (!loaded) throw Failure(kExitFailure, std::string("libheif (") + KALVINE_LIBHEIF + ") cannot be loaded");
    return *loaded;
}

}  // namespace kalvine
