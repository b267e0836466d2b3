/*
 * Turns requested sizes and offsets into pixels, then applies them to the image. A resolution in
 * dots per inch is worked out first, toPixels() uses it to convert each length, scaledSize()
 * settles both axes together, and scale() resizes, trying resample() before the library's own
 * resize. Nothing is kept between calls: each function works from its arguments and changes the
 * image in place.
 */
#include "converter/image/scaling.h"

#include "converter/image/resample.h"

#include <algorithm>
#include <cmath>

namespace kalvine {

Resolution resolutionOf(const Magick::Image& image) {
    const MagickCore::Image* im = image.constImage();
    Resolution r;
    // Both axes must be positive. Otherwise the 72 dpi defaults stay and `stated` remains false,
    // which makes scale() and offsetOnPage() warn. 100 dots per centimetre become 254 dpi; units
    // other than centimetres count as inches.
    if (im->x_resolution > 0 && im->y_resolution > 0) {
        const double perInch = im->units == MagickCore::PixelsPerCentimeterResolution ? 2.54 : 1.0;
        r = {im->x_resolution * perInch, im->y_resolution * perInch, true};
    }
    return r;
}

Resolution resolutionForSizes(const Magick::Image& image, const Request& r) {
    Resolution dpi = resolutionOf(image);
    // One requested axis serves for both, and a requested resolution wins over a pixel aspect. The
    // aspect alone keeps the vertical value and derives the horizontal: 72 dpi at 50 percent gives
    // 144 by 72, with `stated` still as the image had it.
    if (r.dpiX != 0 || r.dpiY != 0)
        dpi = {double(r.dpiX != 0 ? r.dpiX : r.dpiY), double(r.dpiY != 0 ? r.dpiY : r.dpiX), true};
    else if (r.pixelAspectPercent != 0)
        dpi.x = dpi.y * 100.0 / r.pixelAspectPercent;
    return dpi;
}

// Only Factor uses `current`, and only inches and centimetres use `dpi`. Lengths round to the
// nearest pixel: 10 cm at 72 dpi is 283.46, so 283.
std::size_t toPixels(unsigned value, SizeUnit unit, double dpi, std::size_t current) {
    switch (unit) {
    case SizeUnit::Inches:
        return std::size_t(std::lround(value * dpi));
    case SizeUnit::Centimetres:
        return std::size_t(std::lround(value * dpi / 2.54));
    case SizeUnit::Factor:
        return current * value;
    case SizeUnit::Pixels:
        break;
    }
    return value;
}

std::size_t toPixels(Offset offset, double dpi) {
    switch (offset.unit) {
    case OffsetUnit::Inches:
        return toPixels(offset.value, SizeUnit::Inches, dpi, 0);
    case OffsetUnit::Centimetres:
        return toPixels(offset.value, SizeUnit::Centimetres, dpi, 0);
    case OffsetUnit::Pixels:
        break;
    }
    return offset.value;
}

Magick::FilterTypes filterOf(ScaleType f) {
    switch (f) {
    case ScaleType::NearestNeighbour:
        return Magick::PointFilter;
    case ScaleType::Linear:
        return Magick::TriangleFilter;
    case ScaleType::Lanczos2:
        return Magick::Lanczos2Filter;
    case ScaleType::Lanczos3:
        return Magick::LanczosFilter;
    }
    return Magick::PointFilter;
}

namespace {

// A very flat image must not round away: 1000 x 1 reduced to a width of 100 gives a height of 0.1,
// held at 1.
std::size_t atLeastOne(double v) { return std::max<std::size_t>(1, std::size_t(std::lround(v))); }

void resizeTo(Magick::Image& image, std::size_t w, std::size_t h, ScaleType f) {
    if (w == image.columns() && h == image.rows()) return;
    image.filterType(filterOf(f));
    // On false the image is untouched, so the library can resize it with the filter set above.
    if (resample(image, w, h, filterOf(f))) return;
    Magick::Geometry g(w, h);
    g.aspect(true);  // exactly this size: the aspect is already worked out
    image.resize(g);
}

}  // namespace

Size scaledSize(Size from, Resolution dpi, const AxisScale& x, const AxisScale& y, bool keepAspect) {
    Size to = from;
    if (x.on) to.width = std::max<std::size_t>(1, toPixels(x.size, x.unit, dpi.x, from.width));
    if (y.on) to.height = std::max<std::size_t>(1, toPixels(y.size, y.unit, dpi.y, from.height));
    // Returning here on an empty source also keeps the ratios below from dividing by zero.
    if (!keepAspect || from.width == 0 || from.height == 0) return to;
    const double sx = double(to.width) / double(from.width), sy = double(to.height) / double(from.height);
    if (x.on && !y.on) to.height = atLeastOne(double(from.height) * sx);
    if (y.on && !x.on) to.width = atLeastOne(double(from.width) * sy);
    if (x.on && y.on) {
        // The smaller ratio fits both limits: 800 x 600 into 400 x 400 has ratios 0.5 and 0.67,
        // giving 400 x 300.
        const double s = std::min(sx, sy);
        to = {atLeastOne(double(from.width) * s), atLeastOne(double(from.height) * s)};
    }
    return to;
}

void scale(Magick::Image& image, const AxisScale& x, const AxisScale& y, bool keepAspect, Resolution dpi,
           const Warn& warn, std::optional<Size> from) {
    const auto physical = [](const AxisScale& a) {
        return a.on && (a.unit == SizeUnit::Inches || a.unit == SizeUnit::Centimetres);
    };
    if ((physical(x) || physical(y)) && !dpi.stated && warn)
        warn("the image states no resolution; sizes in inches or centimetres are taken at 72 dpi");
    const Size to = scaledSize(from.value_or(Size{image.columns(), image.rows()}), dpi, x, y, keepAspect);
    // An axis not given borrows the other's filter, so a single request takes one resize.
    const ScaleType fx = x.on ? x.type : y.type, fy = y.on ? y.type : x.type;
    if (fx == fy) {
        resizeTo(image, to.width, to.height, fx);
    } else {
        // Width first at the present height, then height alone, so each filter acts on its own
        // axis.
        resizeTo(image, to.width, image.rows(), fx);
        resizeTo(image, to.width, to.height, fy);
    }
}

void flip(Magick::Image& image) { image.flip(); }

void mirror(Magick::Image& image) { image.flop(); }

void offsetOnPage(Magick::Image& image, Offset x, Offset y, Resolution dpi, const Warn& warn) {
    if ((x.unit != OffsetUnit::Pixels || y.unit != OffsetUnit::Pixels) && !dpi.stated && warn)
        warn("the image states no resolution; offsets in inches or centimetres are taken at 72 dpi");
    const std::size_t px = toPixels(x, dpi.x), py = toPixels(y, dpi.y);
    // The page covers offset plus image: 100 x 50 placed at 10, 20 gets a page of 110 x 70.
    image.page(Magick::Geometry(image.columns() + px, image.rows() + py, ssize_t(px), ssize_t(py)));
}

void setPixelAspect(Magick::Image& image, unsigned percent) {
    // Read before the units are set to inches, because resolutionOf() converts by the units it
    // finds.
    const Resolution dpi = resolutionOf(image);
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(std::size_t(std::lround(dpi.y * 100.0 / percent)), std::size_t(std::lround(dpi.y))));
}

void setResolution(Magick::Image& image, unsigned dpiX, unsigned dpiY) {
    image.resolutionUnits(Magick::PixelsPerInchResolution);
    image.density(Magick::Geometry(dpiX, dpiY));
}

}  // namespace kalvine
