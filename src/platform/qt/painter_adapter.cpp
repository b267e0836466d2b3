/*
 * Carries out fills, one-pixel frames and stretched bitmaps on a QPainter. Rectangles are
 * converted to Qt's position and size, colours are made opaque, and an empty target draws nothing.
 */
#include "platform/qt/painter_adapter.h"

#include <QImage>
#include <QPainter>

namespace qtdrv {

namespace {

// The right and bottom edges are exclusive: left 10 and right 14 give width 4, columns 10 to 13.
QRect toQRect(const win::RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QColor toQColor(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (rgb & 0xFFFFFFu))); }

}  // namespace

void PainterAdapter::fillRect(const win::RECT& r, uint32_t rgb) {
    QRect q = toQRect(r);
    if (q.isEmpty()) return;
    painter_.fillRect(q, toQColor(rgb));
}

void PainterAdapter::frameRect(const win::RECT& r, uint32_t rgb) {
    QRect q = toQRect(r);
    if (q.isEmpty()) return;
    QColor c = toQColor(rgb);
    // Four one-pixel bands, so that the frame never strays outside the rectangle.
    painter_.fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
    // QRect::bottom() is the last row inside: top 5 with height 3 gives row 7.
    painter_.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
    painter_.fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
    painter_.fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
}

void PainterAdapter::stretchBitmap(const win::Bitmap& bmp, int sx, int sy, int sw, int sh, const win::RECT& target,
                                   win::DWORD rop) {
    // The copy loop reads width times height pixels, so a bitmap holding fewer is not drawn.
    if (bmp.width <= 0 || bmp.height <= 0 ||
        bmp.pixels.size() < static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height))
        return;
    QRect dest = toQRect(target);
    if (dest.isEmpty() || sw <= 0 || sh <= 0) return;

    QImage image(bmp.width, bmp.height, QImage::Format_RGB32);
    for (int y = 0; y < bmp.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bmp.width; ++x)
            line[x] = 0xFF000000u | (bmp.pixels[static_cast<size_t>(y) * bmp.width + x] & 0xFFFFFFu);
    }

    // Saving and restoring keeps the hint and composition mode from leaking into later drawing.
    painter_.save();
    // Stretched pixels stay sharp, as a blit does.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // XOR drawing is noted in xorDrawn_; any other raster operation is drawn as a plain copy.
    if (rop == win::SRCINVERT) {
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        xorDrawn_ = true;
    } else {
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
    }
    painter_.drawImage(dest, image, QRect(sx, sy, sw, sh));
    painter_.restore();
}

}  // namespace qtdrv
