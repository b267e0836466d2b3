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
inline constexpr unsigned long long kMaxArea = 128ull << 20;  // pixels
// The most pixel cache a process keeps in memory: two copies of the largest
// image and its colour indexes, as scaling or a palette makes them. The
// memory this process may use (memory_budget.h) lowers it, less what the
// converter keeps for itself.
inline constexpr unsigned long long kMaxMemory = 4ull << 30;
// Past the memory, pixels go to disk and are read and written there, never
// mapped into memory: the converter's memory stays within its pixel memory.
inline constexpr unsigned long long kMaxMap = 0;
// The same two copies, on disk.
inline constexpr unsigned long long kMaxDisk = 4ull << 30;
// The most the library asks for at once: a reader that takes a header's word
// for the size of its data (a Sun raster's "4 GB") is refused, not indulged.
inline constexpr unsigned long long kMaxRequest = 1ull << 30;

// The pixel memory this process was given (the library's memory limit).
unsigned long long pixelMemory();

// The pixel cache the library holds on disk now: a spill, told under --W.
unsigned long long pixelsOnDisk();
// What --W says of it: "its pixels went to disk (372 MiB): ...", or "" when
// none are there.
std::string spillWarning();

// Why an image of that size is not converted: "16385 pixels wide is over the
// 16384 limit", or "" when it is within every limit.
std::string sizeOverLimits(unsigned long long width, unsigned long long height);

// While it lives, the library reads image headers of any width and height up
// to kHeaderSide: a header is read first, so that an image over the limits
// is refused with the limit it is over, not with the library's silence (its
// PNG reader says only "no image was loaded").
inline constexpr unsigned long long kHeaderSide = 1ull << 20;
class HeaderLimits {
public:
    HeaderLimits();
    ~HeaderLimits();
    HeaderLimits(const HeaderLimits&) = delete;
    HeaderLimits& operator=(const HeaderLimits&) = delete;

private:
    unsigned long long width_, height_;  // the limits before, set again after
};

// The library's reason without its program name and source position.
std::string libraryReason(const Magick::Exception& e);

// "ImageMagick 6.9.11-60 Q16 ..."
std::string libraryVersion();

}  // namespace kalvine
