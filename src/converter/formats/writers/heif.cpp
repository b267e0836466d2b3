// HEIF (HEVC) and AVIF (AV1) written through libheif, from 8-bit RGB or RGBA:
// the library's HEIC coder writes no alpha plane. libheif chooses the
// coding's quality and chroma as it does by default.
#include "converter/formats/writers/writers.h"
#include "converter/system/failure.h"
#include "converter/system/libheif.h"

#include <magick/MagickCore.h>

#include <memory>
#include <string>

namespace kalvine {
namespace {

// Turns a libheif error into a Failure, so the steps of writeHeif can follow one another without
// testing results; what names the step that failed.
void check(heif_error e, const char* what) {
    if (e.code != heif_error_Ok)
        throw Failure(kExitFailure, std::string(what) + ": " + (e.message ? e.message : "libheif failed"));
}

// The callback through which libheif hands over the finished file; to is the string given to
// h.write, and each piece goes onto its end.
heif_error append(heif_context*, const void* data, size_t size, void* to) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

std::string writeHeif(const Magick::Image& image, heif_compression_format format) {
    const Libheif& h = libheif();
    const int w = int(image.columns()), height = int(image.rows());
    const bool alpha = image.matte();
    const int channels = alpha ? 4 : 3;
    // Freed by libheif's own function on every way out, a throw from check included. The encoder
    // and picture are declared later, so they are released before the context.
    std::unique_ptr<heif_context, decltype(h.contextFree)> context(h.contextAlloc(), h.contextFree);
    heif_encoder* encoderHeld = nullptr;
    check(h.encoderForFormat(context.get(), format, &encoderHeld), "no encoder");
    // Owned only after check has passed, since a failed call leaves no encoder to release.
    std::unique_ptr<heif_encoder, decltype(h.encoderRelease)> encoder(encoderHeld, h.encoderRelease);
    heif_image* pictureHeld = nullptr;
    check(h.imageCreate(w, height, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &pictureHeld),
          "cannot make the picture");
    std::unique_ptr<heif_image, decltype(h.imageRelease)> picture(pictureHeld, h.imageRelease);
    check(h.addPlane(picture.get(), heif_channel_interleaved, w, height, 8), "cannot make the picture");
    int stride = 0;
    std::uint8_t* plane = h.plane(picture.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, y, std::size_t(w), 1);
        // Rows are stride bytes apart, which may be more than w * channels, so each row's start is
        // computed from the plane. The product is taken in ptrdiff_t so that a large picture does
        // not overflow int.
        std::uint8_t* to = plane + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x, to += channels) {
            to[0] = MagickCore::ScaleQuantumToChar(row[x].red);
            to[1] = MagickCore::ScaleQuantumToChar(row[x].green);
            to[2] = MagickCore::ScaleQuantumToChar(row[x].blue);
            // The library stores opacity, 0 being opaque, while HEIF wants alpha: opacity 0
            // becomes 255, and full opacity becomes 0.
            if (alpha) to[3] = std::uint8_t(255 - MagickCore::ScaleQuantumToChar(row[x].opacity));
        }
    }
    heif_image_handle* handle = nullptr;
    check(h.encodeImage(context.get(), picture.get(), encoder.get(), nullptr, &handle), "cannot code the picture");
    // The handle is only a reference to the coded picture, which stays in the context for h.write
    // below.
    h.imageHandleRelease(handle);
    std::string out;
    heif_writer writer{1, append};
    check(h.write(context.get(), &writer, &out), "cannot write the file");
    return out;
}

}  // namespace

std::string writeHeic(const Magick::Image& image, const OutputPlan&, Report&) {
    return writeHeif(image, heif_compression_HEVC);
}

std::string writeAvif(const Magick::Image& image, const OutputPlan&, Report&) {
    return writeHeif(image, heif_compression_AV1);
}

}  // namespace kalvine
