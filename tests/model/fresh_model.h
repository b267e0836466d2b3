// Model tests start from the program's start state, whatever ran before them
// in the same process.
#pragma once

#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

#include <gtest/gtest.h>

#include <string_view>

namespace model_test {

inline void restartModel() {
    model::setCommandView(nullptr);
    model::commandRecord = model::CommandRecord{};
    model::outputOptions = model::OutputOptions{};
    model::generalOptions = model::GeneralOptions{};
    model::colourOptions = model::ColourOptions{};
    model::scalingOptions = model::ScalingOptions{};
    model::viewingOptions = model::ViewingOptions{};
}

class FreshModel : public ::testing::Test {
protected:
    void SetUp() override { restartModel(); }
    void TearDown() override { model::setCommandView(nullptr); }
};

}  // namespace model_test
