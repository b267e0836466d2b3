// The Viewing group: show the image after conversion.
#pragma once

#include "model/fixed_text.h"

#include <cstdint>

namespace model {

struct ViewingOptions {
    uint16_t viewMode = 0;  // 0, 1130, 1131, 1132, 1133
    FixedText<5> resolutionEntry;
    uint16_t offsetView = 0;
    uint16_t viewOffsetX = 0;
    uint16_t viewOffsetY = 0;
    FixedText<64> viewingFragment;
};
extern ViewingOptions viewingOptions;

void resetViewingOptions();
void buildViewingFragment();

}  // namespace model
