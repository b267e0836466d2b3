// The Scaling group: horizontal and vertical scaling, aspect ratio or
// resolution, preserve, flip, mirror and image offset.
#pragma once

#include "model/fixed_text.h"

#include <cstdint>

namespace model {

struct ScalingOptions {
    uint16_t preserveAspectRatio = 0;
    uint16_t flipImage = 0;
    uint16_t mirrorImage = 0;
    uint16_t scaleHorizontally = 0;
    FixedText<2> horizontalScaleType;
    FixedText<2> horizontalUnits;
    uint16_t horizontalSize = 0;
    uint16_t scaleVertically = 0;
    FixedText<2> verticalScaleType;
    FixedText<2> verticalUnits;
    uint16_t verticalSize = 0;
    uint16_t aspectOrResolution = 1117;
    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
    uint16_t aspectRatio = 0;
    uint16_t offsetImage = 0;
    uint16_t xOffset = 0;
    FixedText<2> xOffsetUnits;
    uint16_t yOffset = 0;
    FixedText<2> yOffsetUnits;
    FixedText<64> scalingFragment;
};
extern ScalingOptions scalingOptions;

void resetScalingOptions();
void buildScalingFragment();

}  // namespace model
