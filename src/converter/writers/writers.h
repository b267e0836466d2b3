// What the rows of format_rows.cpp do beyond a library coder: the finishing
// steps on the written bytes, and the writers of our own.
#pragma once

#include "converter/format_rows.h"

#include <Magick++.h>

#include <string>
#include <string_view>

namespace kalvine {

// The EPS newline, showpage and TIFF preview variants (eps.cpp).
void finishEps(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

// A PICT in MacBinary II (macbinary.cpp).
void finishPictMacBinary(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                         std::string_view outputName);

// The Targa 2.0 footer (targa.cpp).
void finishTargaFooter(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                       std::string_view outputName);

}  // namespace kalvine
