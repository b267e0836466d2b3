// Reading an input image: the file is read by the converter itself, its kind
// decided from its first bytes (or by -=, or by its extension when its
// content says nothing), and only the coders on the converter's own list
// ever see it.
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"

#include <Magick++.h>

#include <span>
#include <string>
#include <string_view>

namespace kalvine {

// The largest input file read, in bytes.
inline constexpr std::size_t kMaxInputBytes = 256u << 20;

// Reads the first image of the file. Throws Failure (status 5) naming the reason.
Magick::Image readInput(const std::string& path, const Request& request, Report& report);

// The library's coder for a -= input type code ("24", "1"), or "" when the
// converter does not read that type.
std::string coderForInputType(std::string_view code);

// True for a coder the converter reads: image formats only, none that runs
// another program or reads another file.
bool readableCoder(std::string_view coder);
// Every coder the converter reads, in the list's own order.
std::span<const std::string_view> readableCoders();

}  // namespace kalvine
