// What the view window shows, and a conversion that goes on without a display.
#include "converter/image/viewer.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kalvine;

TEST(Viewer, ScaledModesFitTheScreenAndNormalModesShowAPalette) {
    const Magick::Image written = testimages::colourful(1280, 400);
    struct Case {
        ViewMode mode;
        unsigned width;
        std::size_t columns, rows;
        bool palette;
    } cases[] = {
        {ViewMode::Plain, 640, 1280, 400, true},
        {ViewMode::Scaled, 320, 320, 100, true},
        {ViewMode::TrueColourPlain, 640, 1280, 400, false},
        {ViewMode::TrueColourScaled, 1024, 1024, 320, false},
    };
    for (const Case& c : cases) {
        ViewRequest r;
        r.mode = c.mode, r.width = c.width;
        Magick::Image view = viewCopy(written, r);
        EXPECT_EQ(view.columns(), c.columns) << int(c.mode);
        EXPECT_EQ(view.rows(), c.rows) << int(c.mode);
        EXPECT_EQ(view.totalColors() <= 256, c.palette) << int(c.mode);
    }
}

TEST(Viewer, ScaledToATallScreenKeepsWithinItsHeight) {
    ViewRequest r;
    r.mode = ViewMode::Scaled, r.width = 320;  // a 320x200 screen
    const Magick::Image view = viewCopy(testimages::colourful(100, 400), r);
    EXPECT_EQ(view.rows(), 200u);
    EXPECT_EQ(view.columns(), 50u);
}

TEST(Viewer, WithoutADisplaySaysWhyAndReturns) {
    ViewRequest r;
    r.offset = true, r.x = 10, r.y = 20;
    unsetenv("DISPLAY");
    EXPECT_NE(showImage(testimages::colourful(8, 8), r), "");
    // A display that is named but not there is a reason too, not a failure.
    setenv("DISPLAY", "unix:65531", 1);
    EXPECT_NE(showImage(testimages::colourful(8, 8), r), "");
    unsetenv("DISPLAY");
}
