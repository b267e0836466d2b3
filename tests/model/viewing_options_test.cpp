// The Viewing group's fragment.
#include "fresh_model.h"

#include <ostream>
#include <string>

using namespace model;
using model_test::FreshModel;

namespace {

// Checks how buildViewingFragment turns the model's viewing fields into a piece of option text,
// and that resetViewingOptions clears the fields together with that text. Each table row holds the
// input fields and the exact fragment expected; the parameterised test copies one row into the
// model, builds and compares.
struct ViewingCase {
    const char* name;
    uint16_t viewMode;
    const char* resolution;
    uint16_t offsetView;
    uint16_t x, y;
    const char* fragment;
};

// An option brings its own leading blank: 1131 with "320x" gives " -V320", the x dropped. A
// resolution without a mode has no option before it, hence the bare "800".
const ViewingCase kCases[] = {
    {"nothing", 0, "", 0, 0, 0, ""},
    {"view_image", 1130, "640x", 0, 0, 0, " -v640"},
    {"view_scaled", 1131, "320x", 0, 0, 0, " -V320"},
    {"true_colour_scaled_four_digits", 1133, "1024", 0, 0, 0, " --V1024"},
    {"true_colour_four_digits", 1132, "1280", 0, 0, 0, " --v1280"},
    {"mode_without_resolution", 1130, "", 0, 0, 0, " -v"},
    {"resolution_without_mode", 0, "800x", 0, 0, 0, "800"},  // a resolution is written even without a mode
    {"offsets_without_flag", 0, "", 0, 10, 20, ""},          // offsets count only with the flag
    // The two offsets are kept apart by a blank: X 10 Y 20 is not X 102 Y 0.
    {"offsets_apart", 0, "", 1, 10, 20, " -_10 20"},
    {"offsets_apart_not_102_0", 0, "", 1, 102, 0, " -_102 0"},
    {"zero_offsets", 1130, "640x", 1, 0, 0, " -v640 -_0 0"},
    {"largest_in_range", 1133, "1280", 1, 9999, 9999, " --V1280 -_9999 9999"},
    {"largest_numbers", 1133, "1280", 1, 65535, 65535, " --V1280 -_65535 65535"},
};

// GoogleTest calls this to describe a failing row, so the report shows the row's name and not its
// raw bytes.
void PrintTo(const ViewingCase& c, std::ostream* os) { *os << c.name; }

class ViewingTable : public FreshModel, public ::testing::WithParamInterface<ViewingCase> {};

TEST_P(ViewingTable, BuildsTheFragment) {
    const ViewingCase& c = GetParam();
    viewingOptions.viewMode = c.viewMode;
    viewingOptions.resolutionEntry = c.resolution;
    viewingOptions.offsetView = c.offsetView;
    viewingOptions.viewOffsetX = c.x;
    viewingOptions.viewOffsetY = c.y;
    buildViewingFragment();
    EXPECT_EQ(viewingOptions.viewingFragment.view(), c.fragment);
    buildViewingFragment();  // nothing accumulates from one OK to the next
    EXPECT_EQ(viewingOptions.viewingFragment.view(), c.fragment);
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Viewing, ViewingTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshModel, ResetViewingEmptiesEveryField) {
    viewingOptions.viewMode = 1133;
    viewingOptions.resolutionEntry = "1024";
    viewingOptions.offsetView = 1;
    viewingOptions.viewOffsetX = 5;
    viewingOptions.viewOffsetY = 6;
    // Built before the reset so that there is text to clear; on a fragment that was still empty
    // the last check would prove nothing.
    buildViewingFragment();
    resetViewingOptions();
    EXPECT_EQ(viewingOptions.viewMode, 0);
    EXPECT_TRUE(viewingOptions.resolutionEntry.empty());
    EXPECT_EQ(viewingOptions.offsetView, 0);
    EXPECT_EQ(viewingOptions.viewOffsetX, 0);
    EXPECT_EQ(viewingOptions.viewOffsetY, 0);
    EXPECT_TRUE(viewingOptions.viewingFragment.empty());
}

}  // namespace
