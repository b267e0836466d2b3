// Reading written files back with decoders that are not the converter's
// image library: netpbm's, libheif's and GDAL's programs and Pillow, each
// run by its full path.
#pragma once

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <vector>

namespace outside {

// 8-bit RGB pixels, row after row.
struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint8_t at(unsigned x, unsigned y, unsigned channel) const {
        return rgb[(std::size_t(y) * width + x) * 3 + channel];
    }
};

// Runs the program (a full path) with the arguments, its standard input from
// `input` and its standard output into `output` when they are given. Returns
// its exit status, or -1 when it could not be run or was killed.
int run(const std::vector<std::string>& argv, const std::string& input = "", const std::string& output = "");

// True when the program is there to run.
bool installed(const std::string& program);

// The file's pixels as Pillow reads them (PNG, PNM, JPEG 2000...); an empty
// result when Pillow cannot read it.
Pixels pillow(const std::string& path);

// The image's pixels as 8-bit RGB.
Pixels pixelsOf(const Magick::Image& image);

// The largest difference of a sample between the two, 255 when the sizes differ.
int largestDifference(const Pixels& a, const Pixels& b);

// The pixels turned to black (0) and white (255) at the middle level, as a
// one-bit format holds them.
Pixels thresholded(const Pixels& p);

}  // namespace outside
