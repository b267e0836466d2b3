/*
 * Loads libheif on the first call and hands out one table of its functions, shared by the whole
 * process. The table is given out complete or not at all, so a caller need not test its pointers.
 */
#include "converter/system/libheif.h"

#include "converter/system/shared_library.h"

namespace kalvine {

const Libheif& libheif() {
    // A static's initialiser runs once, even when several threads arrive together. A null result
    // is kept like any other: a load that failed is not tried again, and later calls fail in the
    // same way.
    static const Libheif* const loaded = []() -> const Libheif* {
        // The library's own HEIC coder loads the same one.
        void* library = ::dlopen(KALVINE_LIBHEIF, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static, so that the table outlives this lambda; the library is left open because the
        // pointers lead into it.
        static Libheif h;
        // The chain stops at the first function not found. The table is then filled in part, and
        // null is returned in its place.
        const bool found = findFunction(library, "heif_context_alloc", h.contextAlloc) &&
                           findFunction(library, "heif_context_free", h.contextFree) &&
                           findFunction(library, "heif_context_read_from_memory_without_copy", h.readFromMemory) &&
                           findFunction(library, "heif_context_get_primary_image_handle", h.primaryImageHandle) &&
                           findFunction(library, "heif_image_handle_has_alpha_channel", h.hasAlphaChannel) &&
                           findFunction(library, "heif_image_handle_release", h.imageHandleRelease) &&
                           findFunction(library, "heif_decode_image", h.decodeImage) &&
                           findFunction(library, "heif_image_get_plane_readonly", h.planeReadonly) &&
                           findFunction(library, "heif_image_get_width", h.imageWidth) &&
                           findFunction(library, "heif_image_get_height", h.imageHeight) &&
                           findFunction(library, "heif_image_create", h.imageCreate) &&
                           findFunction(library, "heif_image_add_plane", h.addPlane) &&
                           findFunction(library, "heif_image_get_plane", h.plane) &&
                           findFunction(library, "heif_image_release", h.imageRelease) &&
                           findFunction(library, "heif_context_get_encoder_for_format", h.encoderForFormat) &&
                           findFunction(library, "heif_encoder_release", h.encoderRelease) &&
                           findFunction(library, "heif_context_encode_image", h.encodeImage) &&
                           findFunction(library, "heif_context_write", h.write);
        return found ? &h : nullptr;
    }();
    // Has to come before the dereference below, and relies on notLoaded throwing.
    if (!loaded) notLoaded("libheif", KALVINE_LIBHEIF);
    return *loaded;
}

}  // namespace kalvine
