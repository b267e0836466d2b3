// Setting up the image library for the converter, and its messages.
#pragma once

#include <Magick++.h>

#include <string>

namespace kalvine {

// Initialises the library once, with the converter's resource limits: a
// hostile header (a 100000 x 100000 image in a few bytes) or a decompression
// bomb then fails cleanly instead of taking the machine's memory.
void initializeLibrary(const char* argv0);

// The limits set, for the help screen and the tests.
inline constexpr unsigned long long kMaxWidth = 16384;
inline constexpr unsigned long long kMaxHeight = 16384;
inline constexpr unsigned long long kMaxArea = 128ull << 20;    // pixels
inline constexpr unsigned long long kMaxMemory = 256ull << 20;  // bytes of pixel cache in memory
inline constexpr unsigned long long kMaxMap = 512ull << 20;
inline constexpr unsigned long long kMaxDisk = 1ull << 30;

// The library's reason without its program name and source position.
std::string libraryReason(const Magick::Exception& e);

// "ImageMagick 6.9.11-60 Q16 ..."
std::string libraryVersion();

}  // namespace kalvine
