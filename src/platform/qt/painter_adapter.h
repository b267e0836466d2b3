// The layer's drawing calls, carried out on a QPainter.
#pragma once

#include "platform/driver.h"

class QPainter;

namespace qtdrv {

class PainterAdapter : public win::Painter {
public:
    explicit PainterAdapter(QPainter& painter) : painter_(painter) {}

    void fillRect(const win::RECT& r, uint32_t rgb) override;
    // A one-pixel frame just inside the rectangle.
    void frameRect(const win::RECT& r, uint32_t rgb) override;
    // SRCCOPY copies; SRCINVERT combines source and destination by XOR.
    void stretchBitmap(const win::Bitmap& bmp, int sx, int sy, int sw, int sh, const win::RECT& target,
                       win::DWORD rop) override;

    // Whether an XOR was drawn: it leaves the alpha bytes of the target
    // undefined, so the caller makes the target opaque again.
    bool xorDrawn() const { return xorDrawn_; }

private:
    QPainter& painter_;
    bool xorDrawn_ = false;
};

}  // namespace qtdrv
