#include "converter/image/error_diffusion.h"

#include "converter/system/parallel_rows.h"
#include "converter/system/row_wave.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// A row starts on a column only once the row above has gone this far past
// it: every share the row above gives the column has arrived, and the two
// rows never add to one error at once, so the shares arrive in the order a
// single thread would add them and the result is the same.
constexpr int lag = 2 * reach + 1;
constexpr int block = 64;  // columns between two looks at the row above

// A repeatable noise of a pixel's place, so that rows on different threads
// draw the same noise as one thread would.
float noiseAt(std::size_t x, std::size_t y) {
    std::uint64_t z = (std::uint64_t(y) << 32 | x) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1 << 23) - 1.0f;  // -1 .. 1
}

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
    if (w == 0 || h == 0) return out;

    // Rows run on several threads at once, each a little behind the one
    // above, except in serpentine order: a row run backwards needs the whole
    // row above first.
    const int threads = serpentine ? 1 : int(std::min<unsigned>(conversionThreads(), unsigned(h)));
    // Errors waiting for the rows ahead, a ring of rows padded on both sides,
    // long enough for every row in progress and the rows below it.
    const int ring = threads + rowsAhead;
    const int stride = w + 2 * reach;
    std::vector<float> error(std::size_t(ring) * std::size_t(stride) * 3, 0.0f);
    auto at = [&](int y, int x) { return &error[(std::size_t((y % ring) * stride + x + reach)) * 3]; };

    std::vector<float> fraction;
    for (const DiffusionShare& sh : k.shares) fraction.push_back(float(sh.weight) / float(k.divisor));
    const float scale = 255.0f / quantumRange;
    const float amplitude = float(std::min(perturbation, 127u));

    // Each thread reads the image through a view of its own.
    const std::unique_ptr<std::optional<PixelRows>[]> views(new std::optional<PixelRows>[std::size_t(threads)]);
    forRowWave(std::size_t(h), unsigned(threads), [&](const WaveRow& wave) {
        const int y = int(wave.y());
        std::optional<PixelRows>& view = views[wave.thread()];
        if (!view) view.emplace(image);
        const MagickCore::PixelPacket* row = view->row(std::size_t(y));
        const bool backwards = serpentine && (y & 1);
        const int step = backwards ? -1 : 1;
        // Where each share of a pixel's error lands, from the pixel's own
        // error, for this row and direction; shares for rows past the
        // last are left out (they come row by row).
        float* const here = at(y, 0);
        std::array<std::ptrdiff_t, 16> landing{};
        std::size_t shares = 0;
        for (const DiffusionShare& sh : k.shares) {
            if (y + sh.dy >= h || shares == landing.size()) break;
            landing[shares++] = at(y + sh.dy, sh.dx * step) - here;
        }
        for (int from = 0; from < w; from += block) {
            const int to = std::min(w, from + block);
            wave.waitAbove(to == w ? WaveRow::kWhole : std::size_t(to + lag));
            for (int i = from; i < to; ++i) {
                const int x = backwards ? w - 1 - i : i;
                float* const e = here + std::ptrdiff_t(x) * 3;
                const Rgb want{float(row[x].red) * scale + e[0], float(row[x].green) * scale + e[1],
                               float(row[x].blue) * scale + e[2]};
                const float jitter = amplitude > 0 ? amplitude * noiseAt(std::size_t(x), std::size_t(y)) : 0.0f;
                const unsigned index = nearest.find({want.r + jitter, want.g + jitter, want.b + jitter});
                out[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint16_t(index);
                // The error is spread from the clamped wish, so that a run of
                // out-of-range wishes cannot pile up without bound.
                const Rgb& got = palette[index];
                const float err[3] = {std::clamp(want.r, 0.0f, 255.0f) - got.r,
                                      std::clamp(want.g, 0.0f, 255.0f) - got.g,
                                      std::clamp(want.b, 0.0f, 255.0f) - got.b};
                // Shares past the ends of a row fall into its padding and are
                // dropped with it; rows past the last are never read.
                for (std::size_t s = 0; s < shares; ++s) {
                    float* const t = e + landing[s];
                    t[0] += err[0] * fraction[s], t[1] += err[1] * fraction[s], t[2] += err[2] * fraction[s];
                }
            }
            if (to < w) wave.reached(std::size_t(to));
        }
        // This row's slot in the ring becomes the furthest row ahead (the
        // row below waits for the whole of this row before its last block).
        std::fill_n(at(y, -reach), std::size_t(stride) * 3, 0.0f);
    });
    return out;
}

}  // namespace kalvine
