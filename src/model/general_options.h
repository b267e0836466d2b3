// The General group: the converter's non-image switches.
#pragma once

#include "model/fixed_text.h"

#include <cstdint>

namespace model {

// Each uint16_t switch counts as on when non-zero. buildGeneralFragment derives generalFragment
// and wildcardFlag from the other fields, so both stay stale after a change until it runs again.
struct GeneralOptions {
    uint16_t conserveMemory = 0;
    uint16_t displayImageStats = 0;
    uint16_t keepOutputName = 0;
    uint16_t programInformation = 0;
    uint16_t overwrite = 0;
    uint16_t quiet = 0;
    uint16_t warnings = 0;
    uint16_t wildcard = 0;
    uint16_t converterHelp = 0;
    FixedText<2> helpTopic;
    uint16_t overrideInputType = 0;
    FixedText<4> inputType;
    // With every switch on and both texts full this comes to 32 characters, so nothing is cut.
    FixedText<64> generalFragment;
    uint16_t wildcardFlag = 0;
};
extern GeneralOptions generalOptions;

void resetGeneralOptions();
void buildGeneralFragment();

}  // namespace model
