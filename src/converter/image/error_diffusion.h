// Error diffusion onto a palette: one routine, the kernels as data.
#pragma once

#include "converter/image/nearest_colour.h"

#include <Magick++.h>

#include <cstdint>
#include <span>
#include <vector>

namespace kalvine {

enum class DiffusionKernel { FloydSteinberg, Stucki, JarvisJudiceNinke, StevensonArce, SierraLite };

// One share of a pixel's error: to the pixel dx along the row (in the
// direction of travel) and dy rows below.
struct DiffusionShare {
    int dx, dy, weight;
};

struct DiffusionKernelData {
    DiffusionKernel kernel;
    const char* name;
    int divisor;
    std::span<const DiffusionShare> shares;
};

const DiffusionKernelData& diffusionKernel(DiffusionKernel kernel);

// The palette index of every pixel, row by row, each pixel's error spread
// over its neighbours by the kernel. With `serpentine` the odd rows run right
// to left. `perturbation` (0..127, on the 0..255 scale) jitters each choice by
// a repeatable noise so that flat areas do not settle into patterns.
std::vector<std::uint16_t> diffuseError(const Magick::Image& image, const NearestColour& nearest,
                                        DiffusionKernel kernel, bool serpentine, unsigned perturbation);

}  // namespace kalvine
