#include "converter/error_diffusion.h"

#include <algorithm>
#include <array>

namespace kalvine {

namespace {

constexpr DiffusionShare floydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr DiffusionShare stucki[] = {{1, 0, 8},  {2, 0, 4},                                    //
                                     {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2},  //
                                     {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}};
constexpr DiffusionShare jarvisJudiceNinke[] = {{1, 0, 7},  {2, 0, 5},                                    //
                                                {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5}, {2, 1, 3},  //
                                                {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}};
constexpr DiffusionShare stevensonArce[] = {{2, 0, 32},                                        //
                                            {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},  //
                                            {-2, 2, 12}, {0, 2, 26},  {2, 2, 12},              //
                                            {-3, 3, 5},  {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}};
constexpr DiffusionShare sierraLite[] = {{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}};

const std::array<DiffusionKernelData, 5> kernels{{
    {DiffusionKernel::FloydSteinberg, "Floyd-Steinberg", 16, floydSteinberg},
    {DiffusionKernel::Stucki, "Stucki", 42, stucki},
    {DiffusionKernel::JarvisJudiceNinke, "Jarvis, Judice & Ninke", 48, jarvisJudiceNinke},
    {DiffusionKernel::StevensonArce, "Stevenson and Arce", 200, stevensonArce},
    {DiffusionKernel::SierraLite, "Sierra Lite", 4, sierraLite},
}};

constexpr int reach = 3;      // the furthest dx of any kernel
constexpr int rowsAhead = 4;  // the current row and the furthest dy of any kernel, plus one

}  // namespace

const DiffusionKernelData& diffusionKernel(DiffusionKernel kernel) {
    return *std::find_if(kernels.begin(), kernels.end(), [&](const auto& k) { return k.kernel == kernel; });
}

std::vector<std::uint16_t> diffuseError(const Magick::Image& image, const NearestColour& nearest,
                                        DiffusionKernel kernel, bool serpentine, unsigned perturbation) {
    const DiffusionKernelData& k = diffusionKernel(kernel);
    const int w = int(image.columns()), h = int(image.rows());
    const Palette& palette = nearest.palette();
    std::vector<std::uint16_t> out(std::size_t(w) * std::size_t(h));

    // Errors waiting for the rows ahead, a ring of rows padded on both sides.
    const int stride = w + 2 * reach;
    std::vector<float> error(std::size_t(rowsAhead) * std::size_t(stride) * 3, 0.0f);
    auto at = [&](int y, int x) { return &error[(std::size_t((y % rowsAhead) * stride + x + reach)) * 3]; };

    std::vector<float> fraction;
    for (const DiffusionShare& sh : k.shares) fraction.push_back(float(sh.weight) / float(k.divisor));

    const float scale = 255.0f / quantumRange;
    const float amplitude = float(std::min(perturbation, 127u));
    std::uint32_t seed = 0x9E3779B9u;  // a fixed seed keeps the output repeatable
    auto noise = [&] {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return amplitude * (float(seed) / 2147483648.0f - 1.0f);
    };

    for (int y = 0; y < h; ++y) {
        const Magick::PixelPacket* row = image.getConstPixels(0, y, std::size_t(w), 1);
        const bool backwards = serpentine && (y & 1);
        const int step = backwards ? -1 : 1;
        for (int i = 0; i < w; ++i) {
            const int x = backwards ? w - 1 - i : i;
            float* e = at(y, x);
            const Rgb want{float(row[x].red) * scale + e[0], float(row[x].green) * scale + e[1],
                           float(row[x].blue) * scale + e[2]};
            const float jitter = amplitude > 0 ? noise() : 0.0f;
            const unsigned index = nearest.find({want.r + jitter, want.g + jitter, want.b + jitter});
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint16_t(index);
            // The error is spread from the clamped wish, so that a run of
            // out-of-range wishes cannot pile up without bound.
            const Rgb& got = palette[index];
            const float err[3] = {std::clamp(want.r, 0.0f, 255.0f) - got.r, std::clamp(want.g, 0.0f, 255.0f) - got.g,
                                  std::clamp(want.b, 0.0f, 255.0f) - got.b};
            // Shares past the ends of a row fall into its padding and are
            // dropped with it; rows past the last are never read.
            for (std::size_t i = 0; i < k.shares.size(); ++i) {
                const int ty = y + k.shares[i].dy;
                if (ty >= h) break;  // the shares come row by row
                float* t = at(ty, x + k.shares[i].dx * step);
                t[0] += err[0] * fraction[i], t[1] += err[1] * fraction[i], t[2] += err[2] * fraction[i];
            }
        }
        // This row's slot in the ring becomes the furthest row ahead.
        std::fill_n(at(y, -reach), std::size_t(stride) * 3, 0.0f);
    }
    return out;
}

}  // namespace kalvine
