// Viewing the written image in a window of the converter's own, through the
// library's X11 display.
#pragma once

#include "converter/command/request.h"

#include <Magick++.h>

#include <string>

namespace kalvine {

struct ViewRequest {
    ViewMode mode = ViewMode::Plain;
    unsigned width = 640;  // the horizontal resolution of the screen mode
    bool offset = false;
    unsigned x = 0, y = 0;  // the window's place on the screen
};

// The screen height that goes with a horizontal resolution.
unsigned screenHeight(unsigned width);

// What the window shows: scaled modes fit the image to the screen mode, the
// normal modes show it in at most 256 colours as a palette screen would.
Magick::Image viewCopy(const Magick::Image& written, const ViewRequest& request);

// Why no window can be opened ("" when a display is there to open it on).
std::string whyNoDisplay();

// Opens the window and waits until it is closed. Gives "" when it was shown,
// else why not (no display, the display refused).
std::string showImage(const Magick::Image& view, const ViewRequest& request);

}  // namespace kalvine
