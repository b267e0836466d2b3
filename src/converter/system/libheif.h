// libheif, which reads and writes HEIF and AVIF: the library's HEIC coder
// neither writes nor reads their alpha plane. It is loaded when a HEIF or
// AVIF file is written or read, not at every start of the converter.
#pragma once

#include <libheif/heif.h>

namespace kalvine {

// The functions of libheif the converter calls.
struct Libheif {
    decltype(&heif_context_alloc) contextAlloc;
    decltype(&heif_context_free) contextFree;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemory;
    decltype(&heif_context_get_primary_image_handle) primaryImageHandle;
    decltype(&heif_image_handle_has_alpha_channel) hasAlphaChannel;
    decltype(&heif_image_handle_release) imageHandleRelease;
    decltype(&heif_decode_image) decodeImage;
    decltype(&heif_image_get_plane_readonly) planeReadonly;
    decltype(&heif_image_get_width) imageWidth;
    decltype(&heif_image_get_height) imageHeight;
    decltype(&heif_image_create) imageCreate;
    decltype(&heif_image_add_plane) addPlane;
    decltype(&heif_image_get_plane) plane;
    decltype(&heif_image_release) imageRelease;
    decltype(&heif_context_get_encoder_for_format) encoderForFormat;
    decltype(&heif_encoder_release) encoderRelease;
    decltype(&heif_context_encode_image) encodeImage;
    decltype(&heif_context_write) write;
};

// Throws Failure (status 1) when libheif cannot be loaded.
const Libheif& libheif();

}  // namespace kalvine
