// Small generated images for the converter's operations, and reading their
// pixels back on the 0..255 scale.
#pragma once

#include "converter/image/palette.h"

#include <Magick++.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace testimages {

using kalvine::Rgb;

// An image whose pixel (x, y) is paint(x, y).
Magick::Image painted(std::size_t w, std::size_t h, const std::function<Rgb(std::size_t, std::size_t)>& paint);

Magick::Image solid(std::size_t w, std::size_t h, Rgb c);

// Red across, green down, blue along the diagonal: many distinct colours.
Magick::Image colourful(std::size_t w, std::size_t h);

// Samples of no pattern (a hash of x, y and the channel): LZW and deflate
// make them larger, not smaller.
Magick::Image noise(std::size_t w, std::size_t h);

Rgb pixel(const Magick::Image& image, std::size_t x, std::size_t y);

// Every pixel rounded to whole levels.
std::set<std::tuple<int, int, int>> colours(const Magick::Image& image);

double meanLevel(const Magick::Image& image);

// The index of every pixel of a paletted image.
std::vector<unsigned> indexes(const Magick::Image& image);

// A file name in a fresh temporary directory, removed with the process.
std::string temporaryFile(const std::string& name);

}  // namespace testimages
