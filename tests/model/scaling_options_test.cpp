// The Scaling group's fragment.
#include "fresh_model.h"

#include <ostream>
#include <string>

using namespace model;
using model_test::FreshModel;

namespace {

// Runs the Scaling fragment builder over a table of option records and compares the text it leaves
// in the global scalingOptions. The rows fix the order of the parts: horizontal scale, vertical
// scale, offset, aspect ratio kept, flip, mirror, then the D part. Two further tests use the
// fullest record, one to pin the length of the longest text within the dialog's range, the other
// to check that a reset brings back the start values.
struct ScalingCase {
    const char* name;
    ScalingOptions options;
    const char* fragment;
};

// Rows begin as a default record, whose aspectOrResolution writes no D part, so a row gets one
// only by choosing it.
ScalingOptions with(void (*set)(ScalingOptions&)) {
    ScalingOptions s;
    set(s);
    return s;
}

// Turns on every part of the fragment and puts the same number into all six fields that the 1116
// choice leads to be written. aspectRatio is left alone, as that choice does not use it.
void setEverything(ScalingOptions& s, uint16_t number) {
    s.scaleHorizontally = s.scaleVertically = s.offsetImage = 1;
    s.preserveAspectRatio = s.flipImage = s.mirrorImage = 1;
    s.horizontalScaleType = "a";
    s.verticalScaleType = "a";
    s.horizontalUnits = "p";
    s.verticalUnits = "p";
    s.xOffsetUnits = "p";
    s.yOffsetUnits = "p";
    s.horizontalSize = s.verticalSize = s.xOffset = s.yOffset = s.dpiX = s.dpiY = number;
    // The rows below show the effect of this field: 1116 writes dpiX and dpiY, 1115 writes
    // aspectRatio, and the start value 1117 writes nothing.
    s.aspectOrResolution = 1116;
}

const ScalingCase kCases[] = {
    {"reset_state", ScalingOptions{}, ""},
    {"both_scalings_and_mirror", with([](ScalingOptions& s) {
         // Each scale is written as type, size and units without blanks: "b", 640 and "p" become "
         // -Xb640p".
         s.scaleHorizontally = s.scaleVertically = s.mirrorImage = 1;
         s.horizontalScaleType = "b";
         s.horizontalSize = 640;
         s.horizontalUnits = "p";
         s.verticalScaleType = "b";
         s.verticalSize = 480;
         s.verticalUnits = "p";
     }),
     " -Xb640p -Yb480p --^"},
    {"vertical_offset_preserve_flip_resolution", with([](ScalingOptions& s) {
         s.scaleVertically = 1;
         s.verticalScaleType = "a";
         s.verticalSize = 2;
         s.verticalUnits = "x";
         s.offsetImage = 1;
         // A zero offset is still written, as the "0p" in " -_0p15c"; leaving it out would make
         // the Y offset read as X.
         s.xOffset = 0;
         s.xOffsetUnits = "p";
         s.yOffset = 15;
         s.yOffsetUnits = "c";
         s.preserveAspectRatio = s.flipImage = 1;
         s.aspectOrResolution = 1116;
         s.dpiX = 300;
         s.dpiY = 150;
     }),
     " -Ya2x -_0p15c -+ -^ D300 150"},
    {"aspect_ratio", with([](ScalingOptions& s) {
         s.aspectOrResolution = 1115;
         s.aspectRatio = 75;
         s.dpiX = 300;  // only the chosen numbers count
     }),
     " D75"},
    {"empty_codes", with([](ScalingOptions& s) {
         // Type and units that were not chosen add nothing, so only the number follows the switch.
         s.scaleHorizontally = 1;
         s.horizontalSize = 640;
     }),
     " -X640"},
    {"zero_offsets_in_pixels", with([](ScalingOptions& s) {
         s.offsetImage = 1;
         s.xOffsetUnits = "p";
         s.yOffsetUnits = "p";
     }),
     " -_0p0p"},
    // Unchosen offset units are written as pixels, so that X and Y stay apart.
    {"offset_units_unchosen_are_pixels", with([](ScalingOptions& s) {
         // Without the added letter the two numbers would run together as "1020".
         s.offsetImage = 1;
         s.xOffset = 10;
         s.yOffset = 20;
     }),
     " -_10p20p"},
    {"offset_units_one_unchosen", with([](ScalingOptions& s) {
         s.offsetImage = 1;
         s.xOffset = 10;
         s.xOffsetUnits = "c";
         s.yOffset = 20;
     }),
     " -_10c20p"},
    {"flags_off_ignore_their_fields", with([](ScalingOptions& s) {
         // The numbers alone must not bring a part into the text; the ratio and resolution stay
         // out because the choice is still the default.
         s.horizontalScaleType = "c";
         s.horizontalSize = 100;
         s.verticalSize = 100;
         s.xOffset = 7;
         s.aspectRatio = 50;
         s.dpiX = s.dpiY = 72;
     }),
     ""},
    {"unknown_choice_writes_nothing", with([](ScalingOptions& s) {
         s.aspectOrResolution = 1118;
         s.aspectRatio = 50;
     }),
     ""},
    {"fixed_order_and_longest_in_range", with([](ScalingOptions& s) {
         setEverything(s, 9999);
         s.aspectOrResolution = 1116;
     }),
     " -Xa9999p -Ya9999p -_9999p9999p -+ -^ --^ D9999 9999"},
    // The dialog checks the ranges, not the builder: whatever the record
    // holds is written, and even all numbers at their largest fit whole.
    {"out_of_range_numbers_fit", with([](ScalingOptions& s) { setEverything(s, 65535); }),
     " -Xa65535p -Ya65535p -_65535p65535p -+ -^ --^ D65535 65535"},
};

// Makes a failing row show its name instead of a dump of its bytes; GoogleTest finds it through
// the namespace of ScalingCase.
void PrintTo(const ScalingCase& c, std::ostream* os) { *os << c.name; }

class ScalingTable : public FreshModel, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(ScalingTable, BuildsTheFragment) {
    scalingOptions = GetParam().options;
    // The build must replace this text; rows that expect an empty fragment would otherwise keep
    // it.
    scalingOptions.scalingFragment = " stale";
    buildScalingFragment();
    EXPECT_EQ(scalingOptions.scalingFragment.view(), GetParam().fragment);
}

INSTANTIATE_TEST_SUITE_P(Scaling, ScalingTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreshModel, TheLongestInRangeScalingFragmentHasFiftyTwoCharacters) {
    setEverything(scalingOptions, 9999);
    buildScalingFragment();
    // The two scales take 9 characters each, the offsets 13, " -+" and " -^" 3 each, " --^" 4 and
    // " D9999 9999" 11: 52 in all.
    EXPECT_EQ(scalingOptions.scalingFragment.size(), 52u);
}

TEST_F(FreshModel, ResetScalingGivesTheStartValues) {
    setEverything(scalingOptions, 5);
    // Gives the reset a fragment to clear, since setEverything fills only the inputs.
    buildScalingFragment();
    resetScalingOptions();
    const ScalingOptions& s = scalingOptions;
    for (uint16_t n :
         {s.preserveAspectRatio, s.flipImage, s.mirrorImage, s.scaleHorizontally, s.horizontalSize, s.scaleVertically,
          s.verticalSize, s.dpiX, s.dpiY, s.aspectRatio, s.offsetImage, s.xOffset, s.yOffset}) {
        EXPECT_EQ(n, 0);
    }
    // The one start value that is not zero, so it is checked apart from the loop.
    EXPECT_EQ(s.aspectOrResolution, 1117);
    // The views point into the global record itself, so they stay valid for the whole loop.
    for (std::string_view code : {s.horizontalScaleType.view(), s.horizontalUnits.view(), s.verticalScaleType.view(),
                                  s.verticalUnits.view(), s.xOffsetUnits.view(), s.yOffsetUnits.view()}) {
        EXPECT_TRUE(code.empty());
    }
    EXPECT_TRUE(s.scalingFragment.empty());
}

}  // namespace
