// The scaling step: sizes in pixels, inches, centimetres or as a factor,
// four filters, the aspect ratio kept on request, flip and mirror, the
// image's offset on its page, its pixel aspect and its resolution.
#pragma once

#include "converter/command/request.h"

#include <Magick++.h>

#include <functional>
#include <optional>
#include <string>

namespace kalvine {

// The image's resolution in dots per inch, 72 when it gives none.
struct Resolution {
    double x = 72, y = 72;
    bool stated = false;
};
Resolution resolutionOf(const Magick::Image& image);
// The resolution sizes and offsets in inches or centimetres are taken at:
// the one D gives the file (a pixel aspect applied to the image's own),
// else the image's. Not stated when neither D nor the image gives one.
Resolution resolutionForSizes(const Magick::Image& image, const Request& request);

struct Size {
    std::size_t width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The size the two axes ask for. With `keepAspect` an axis not given follows
// the other, and two given axes fit the image within both.
Size scaledSize(Size from, Resolution dpi, const AxisScale& x, const AxisScale& y, bool keepAspect);

// A length in pixels at the image's resolution along one axis (a factor
// multiplies the current length).
std::size_t toPixels(unsigned value, SizeUnit unit, double dpi, std::size_t current);
std::size_t toPixels(Offset offset, double dpi);

// The library's filter for a scaling type.
Magick::FilterTypes filterOf(ScaleType f);

using Warn = std::function<void(const std::string&)>;

// Resizes to `scaledSize` of `from` (the image's size in its file, when it
// was decoded smaller; else its own) at `dpi`; each axis with its own filter.
void scale(Magick::Image& image, const AxisScale& x, const AxisScale& y, bool keepAspect, Resolution dpi,
           const Warn& warn, std::optional<Size> from = std::nullopt);

void flip(Magick::Image& image);    // top to bottom
void mirror(Magick::Image& image);  // left to right

// Places the image at this offset on its page (the page grows to hold it),
// inches and centimetres taken at `dpi`.
void offsetOnPage(Magick::Image& image, Offset x, Offset y, Resolution dpi, const Warn& warn);

// A pixel `percent` as wide as it is high: written as a horizontal
// resolution that much finer than the vertical one.
void setPixelAspect(Magick::Image& image, unsigned percent);

void setResolution(Magick::Image& image, unsigned dpiX, unsigned dpiY);

}  // namespace kalvine
