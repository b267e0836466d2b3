// Reading an input image: the file is read by the converter itself, its kind
// decided from its first bytes (or by -=, or by its extension when its
// content says nothing), and only the coders of the reading rows
// ever see it.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"

#include <Magick++.h>

#include <string>
#include <string_view>

namespace kalvine {

// The largest input file read, in bytes.
inline constexpr std::size_t kMaxInputBytes = 256u << 20;

// Reads the first image of the file. Throws Failure (status 5) naming the reason.
Magick::Image readInput(const std::string& path, const Request& request, Report& report);

}  // namespace kalvine
