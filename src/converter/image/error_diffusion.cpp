#include "converter/image/error_diffusion.h"

#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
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
    // How many columns of each row are done; a finished row counts past its end.
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[std::size_t(h)]);
    for (int y = 0; y < h; ++y) done[std::size_t(y)].store(0, std::memory_order_relaxed);
    const int finished = w + lag;

    std::vector<float> fraction;
    for (const DiffusionShare& sh : k.shares) fraction.push_back(float(sh.weight) / float(k.divisor));
    const float scale = 255.0f / quantumRange;
    const float amplitude = float(std::min(perturbation, 127u));

    // A row waits for the row above: spinning while that row moves on, as it
    // does every few microseconds, then asleep, as on a busy machine the
    // thread above may not be running at all. The row above belongs to the
    // thread before, which wakes this one only when it sleeps.
    struct Sleeper {
        std::mutex lock;
        std::condition_variable wake;
        std::atomic<bool> asleep{false};
    };
    const std::unique_ptr<Sleeper[]> sleepers(new Sleeper[std::size_t(threads)]);
    auto waitFor = [&](int y, int columns) {
        if (y < 0) return;
        std::atomic<int>& above = done[std::size_t(y)];
        for (int spins = 0; spins < 4000; ++spins) {
            if (above.load() >= columns) return;
            if (spins % 64 == 63) std::this_thread::yield();
        }
        Sleeper& me = sleepers[std::size_t((y + 1) % threads)];
        std::unique_lock<std::mutex> hold(me.lock);
        me.asleep.store(true);
        while (above.load() < columns) me.wake.wait_for(hold, std::chrono::milliseconds(5));
        me.asleep.store(false);
    };
    auto publish = [&](int y, int columns) {
        done[std::size_t(y)].store(columns);
        Sleeper& below = sleepers[std::size_t((y + 1) % threads)];
        if (below.asleep.load()) {
            const std::lock_guard<std::mutex> hold(below.lock);
            below.wake.notify_one();
        }
    };

    // The rows of each residue belong to one thread; a thread that could not
    // be started leaves its rows to the first. Every thread takes its rows
    // in order, so the lowest unfinished row can always go on.
    std::vector<int> owner(static_cast<std::size_t>(threads));
    std::iota(owner.begin(), owner.end(), 0);
    std::atomic<bool> go{false};
    auto runRows = [&](int me) {
        while (!go.load()) std::this_thread::yield();
        PixelRows rows(image);
        for (int y = 0; y < h; ++y) {
            if (owner[std::size_t(y % threads)] != me) continue;
            const MagickCore::PixelPacket* row = rows.row(std::size_t(y));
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
                waitFor(y - 1, to == w ? finished : to + lag);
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
                if (to < w) publish(y, to);
            }
            // This row's slot in the ring becomes the furthest row ahead.
            std::fill_n(at(y, -reach), std::size_t(stride) * 3, 0.0f);
            publish(y, finished);
        }
    };
    std::vector<std::thread> pool;
    std::exception_ptr failure;
    std::mutex failureLock;
    auto guarded = [&](int me) {
        try {
            runRows(me);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            // The rows below must not wait for this thread's for ever.
            for (int y = 0; y < h; ++y)
                if (owner[std::size_t(y % threads)] == me) publish(y, finished);
        }
    };
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(guarded, t);
        } catch (const std::system_error&) {
            owner[std::size_t(t)] = 0;
        }
    }
    go.store(true);
    guarded(0);
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
    return out;
}

}  // namespace kalvine
