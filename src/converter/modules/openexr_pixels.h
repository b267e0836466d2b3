// The module of the converter that links OpenEXR: loaded when an OpenEXR
// input is read (OpenEXR's libraries cost every other run a millisecond and
// a megabyte to load). Its one function, by its C name, is all it offers.
#pragma once

#include <cstddef>

extern "C" {

// Whether a size is within the converter's limits.
using KalvineWithinLimits = bool (*)(unsigned long long width, unsigned long long height);

// Reads the pixel data of the OpenEXR file in `bytes` once; 0 when every
// line or tile of its first part can be read (or OpenEXR cannot open it, or
// its data window is over the limits), else 1 with the reason in `reason`
// (cut to `capacity` bytes, 0 ended).
int kalvine_missing_exr_pixels(const char* bytes, std::size_t size, KalvineWithinLimits within, char* reason,
                               std::size_t capacity);
}

#define KALVINE_MISSING_EXR_PIXELS "kalvine_missing_exr_pixels"
