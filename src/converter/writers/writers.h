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

// A 16-bit Windows 3 bitmap's colour masks: 5-6-5 written after the header,
// 5-5-5 as the plain 16-bit form (bmp.cpp).
void finishBmpMasks(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                    std::string_view outputName);

// An uncompressed bitmap of at most 256 colours RLE8-encoded, rows of exactly
// the image's width; one of more colours keeps its form (bmp.cpp).
void finishBmpRle8(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                   std::string_view outputName);

// An X window dump of a true-colour image said to be TrueColor (xwd.cpp).
void finishXwdVisual(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                     std::string_view outputName);

// An X pixmap of every colour of the image, and its name from the output's (xpm.cpp).
std::string writeXpm(const Magick::Image& image, const OutputPlan& plan, Report& report);
void finishXpmName(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                   std::string_view outputName);

// A PDF of one page whose image is CCITT Group 3 data (pdf_fax.cpp).
std::string writePdfGroup3(const Magick::Image& image, const OutputPlan& plan, Report& report);

}  // namespace kalvine
