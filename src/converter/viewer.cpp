/*
 * Prepares a copy of a written image for the screen and shows it in a window. viewCopy scales it
 * and cuts its colours as the request's mode asks; showImage places and displays the image it is
 * given. An empty string from showImage means success, other text is the reason for failure. The
 * caller's image stays unchanged in both.
 */
#include "converter/viewer.h"

#include <cstdlib>
#include <mutex>

namespace kalvine {

unsigned screenHeight(unsigned width) {
    switch (width) {
    case 320: return 200;
    case 360: return 480;
    case 1280: return 1024;
    // Other widths count as 4:3, so 640 gives 480.
    default: return width * 3 / 4;
    }
}

Magick::Image viewCopy(const Magick::Image& written, const ViewRequest& request) {
    Magick::Image view(written);
    const bool scaled = request.mode == ViewMode::Scaled || request.mode == ViewMode::TrueColourScaled;
    const bool trueColour = request.mode == ViewMode::TrueColourPlain || request.mode == ViewMode::TrueColourScaled;
    if (scaled && request.width > 0) {
        view.filterType(Magick::TriangleFilter);
        view.resize(Magick::Geometry(request.width, screenHeight(request.width)));  // within the screen, aspect kept
    }
    if (!trueColour && view.totalColors() > 256) {
        // Both settings must precede quantize(), which reads them.
        view.quantizeColors(256);
        view.quantizeDither(true);
        view.quantize();
    }
    // Drops a page offset the image brought along, which would otherwise place the window when the
    // request gives no offset.
    view.page(Magick::Geometry(0, 0, 0, 0));
    return view;
}

std::string whyNoDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? "" : "no display to view the image on";
}

std::string showImage(const Magick::Image& view, const ViewRequest& request) {
    if (std::string why = whyNoDisplay(); !why.empty()) return why;
    // One window at a time, also when a batch converts in parallel.
    static std::mutex oneWindow;
    std::lock_guard lock(oneWindow);
    try {
        Magick::Image shown(view);
        // The display takes the window's place from the page geometry.
        if (request.offset)
            shown.page(Magick::Geometry("+" + std::to_string(request.x) + "+" + std::to_string(request.y)));
        shown.display();
    } catch (const Magick::Exception& e) {
        return std::string("the image could not be shown: ") + e.what();
    }
    return "";
}

}  // namespace kalvine
