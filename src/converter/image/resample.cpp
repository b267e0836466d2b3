#include "converter/image/resample.h"

#include "converter/system/parallel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

namespace kalvine {

namespace {

static_assert(MAGICKCORE_QUANTUM_DEPTH == 16 && !MAGICKCORE_HDRI_ENABLE,
              "the resampler works on 16-bit integer quanta");
static_assert(sizeof(MagickCore::PixelPacket) == 4 * sizeof(MagickCore::Quantum), "a pixel is four quanta");

using MagickCore::IndexPacket;
using MagickCore::PixelPacket;
using MagickCore::Quantum;

// Four lanes of a pixel, which the compiler keeps in one vector register.
typedef float V4 __attribute__((vector_size(16), __may_alias__));

constexpr float kRange = float(QuantumRange);
constexpr float kScale = 1.0f / kRange;

// ---------------------------------------------------------------- weights

struct Filter {
    double support;
    double (*weight)(double);  // of a distance of at least 0, in the filter's own units
};

double sinc(double x) {
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

bool filterFor(Magick::FilterTypes type, Filter& f) {
    switch (type) {
    case Magick::PointFilter:
        f = {0, [](double) { return 1.0; }};
        return true;
    case Magick::TriangleFilter:
        f = {1, [](double x) { return x < 1 ? 1 - x : 0.0; }};
        return true;
    case Magick::Lanczos2Filter:
        f = {2, [](double x) { return x < 2 ? sinc(x) * sinc(x / 2) : 0.0; }};
        return true;
    case Magick::LanczosFilter:
        f = {3, [](double x) { return x < 3 ? sinc(x) * sinc(x / 3) : 0.0; }};
        return true;
    default:
        return false;
    }
}

double reciprocal(double x) {  // the library's, which keeps clear of a division by nought
    const double sign = x < 0 ? -1.0 : 1.0;
    return sign * x >= MagickEpsilon ? 1.0 / x : sign / MagickEpsilon;
}

// The contributions of the source samples to each output sample of one axis.
struct Weights {
    std::size_t taps = 1;  // room for the most of any sample: the stride of `weight`
    std::vector<std::size_t> first, count;
    std::vector<float> weight;
};

Weights weightsFor(std::size_t from, std::size_t to, const Filter& f) {
    Weights w;
    w.first.resize(to);
    w.count.resize(to);
    if (from == to) {  // the filters all give each sample its own value
        w.weight.assign(to, 1.0f);
        for (std::size_t x = 0; x < to; ++x) w.first[x] = x, w.count[x] = 1;
        return w;
    }
    const double factor = double(to) / double(from);
    double scale = std::max(1.0 / factor + MagickEpsilon, 1.0);
    double support = scale * f.support;
    if (support < 0.5) {  // too small even for the nearest sample: point sampling
        support = 0.5;
        scale = 1.0;
    }
    scale = 1.0 / scale;
    w.taps = std::size_t(2.0 * support + 3.0);
    w.weight.assign(to * w.taps, 0.0f);
    std::vector<double> c(w.taps);
    for (std::size_t x = 0; x < to; ++x) {
        const double centre = (double(x) + 0.5) / factor + MagickEpsilon;
        std::size_t start = std::size_t(std::max(centre - support + 0.5, 0.0));
        const std::size_t stop = std::size_t(std::min(centre + support + 0.5, double(from)));
        std::size_t n = stop > start ? std::min(stop - start, w.taps) : 0;
        double density = 0;
        for (std::size_t j = 0; j < n; ++j) {
            c[j] = f.weight(std::fabs(scale * (double(start + j) - centre + 0.5)));
            density += c[j];
        }
        if (density != 0 && density != 1) {
            const double d = reciprocal(density);
            for (std::size_t j = 0; j < n; ++j) c[j] *= d;
        }
        if (n == 0) {  // a centre beyond the edge, which the sizes never give
            start = std::min(start, from - 1), n = 1;
            c[0] = 1;
        }
        w.first[x] = start;
        w.count[x] = n;
        for (std::size_t j = 0; j < n; ++j) w.weight[x * w.taps + j] = float(c[j]);
    }
    return w;
}

// ---------------------------------------------------------------- rows of lanes
//
// A row being filtered holds each pixel as `lanes` floats: blue, green, red,
// opacity, and with CMYK the black, padded to eight. With alpha the colours
// are weighted by it (alpha from 0 to 1 in the opacity's lane), so that a sum
// of weighted pixels holds the colour sums and their weight, as the library's.

float clampToQuantum(float v) { return std::min(std::max(v, 0.0f), kRange); }
Quantum rounded(float v) { return Quantum(int(clampToQuantum(v) + 0.5f)); }  // the library's rounding

using Row = std::unique_ptr<float[]>;
Row rowOf(std::size_t floats) { return std::make_unique_for_overwrite<float[]>(std::max<std::size_t>(floats, 4)); }

template <bool Alpha, bool Black>
struct Pixels {
    static constexpr std::size_t lanes = Black ? 8 : 4;

    // From the image's pixels to lanes.
    static void prepare(const PixelPacket* p, const IndexPacket* k, float* out, std::size_t n) {
        for (std::size_t x = 0; x < n; ++x, out += lanes) {
            const float a = Alpha ? (kRange - float(p[x].opacity)) * kScale : 1.0f;
            out[0] = float(p[x].blue) * a;
            out[1] = float(p[x].green) * a;
            out[2] = float(p[x].red) * a;
            out[3] = Alpha ? a : float(p[x].opacity);
            if constexpr (Black) {
                out[4] = float(k[x]) * a;
                out[5] = out[6] = out[7] = 0;
            }
        }
    }

    // After the first pass: the intermediate image's pixels as the library
    // stores them (clamped to the quantum), made lanes again for the second.
    static void clampBetween(float* row, std::size_t n) {
        if constexpr (!Alpha) {
            for (std::size_t i = 0; i < n * lanes; ++i) row[i] = clampToQuantum(row[i]);
        } else {
            // Rounded as the library stores them: a pixel whose opacity
            // rounds to clear then counts for nothing in the second pass.
            for (std::size_t x = 0; x < n; ++x, row += lanes) {
                const float g = float(reciprocal(row[3]));
                const float a = (kRange - float(rounded(kRange - kRange * row[3]))) * kScale;
                for (std::size_t c : {0, 1, 2}) row[c] = float(rounded(row[c] * g)) * a;
                if constexpr (Black) row[4] = float(rounded(row[4] * g)) * a;
                row[3] = a;
            }
        }
    }

    // After the last pass: lanes to the image's pixels.
    static void finish(const float* row, PixelPacket* q, IndexPacket* k, std::size_t n) {
        if constexpr (!Alpha && !Black) {
            Quantum* out = &q->blue;  // the packets' quanta in the lanes' order
            // rounded() in whole numbers, which the compiler vectorises
            for (std::size_t i = 0; i < n * lanes; ++i) {
                const int v = int(row[i] + 0.5f);
                out[i] = Quantum(std::min(std::max(v, 0), int(QuantumRange)));
            }
        } else {
            for (std::size_t x = 0; x < n; ++x, row += lanes) {
                const float g = Alpha ? float(reciprocal(row[3])) : 1.0f;
                q[x].blue = rounded(row[0] * g);
                q[x].green = rounded(row[1] * g);
                q[x].red = rounded(row[2] * g);
                q[x].opacity = rounded(Alpha ? kRange - kRange * row[3] : row[3]);
                if constexpr (Black) k[x] = rounded(row[4] * g);
            }
        }
    }
};

// acc = (add ? acc : 0) + the sum of w[j] * rows[j] over k rows of n floats.
template <std::size_t K, class T>
void weighed(float* __restrict acc, const T* const* rows, const float* w, std::size_t n, bool add) {
    const T* r[K];
    float c[K];
    for (std::size_t j = 0; j < K; ++j) r[j] = rows[j], c[j] = w[j];
    if (add) {
        for (std::size_t i = 0; i < n; ++i) {
            float s = acc[i];
            for (std::size_t j = 0; j < K; ++j) s += c[j] * float(r[j][i]);
            acc[i] = s;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            float s = c[0] * float(r[0][i]);
            for (std::size_t j = 1; j < K; ++j) s += c[j] * float(r[j][i]);
            acc[i] = s;
        }
    }
}

template <class T>
void weighedRows(float* acc, const T* const* rows, const float* w, std::size_t k, std::size_t n, bool add) {
    switch (k) {
    case 1:
        return weighed<1>(acc, rows, w, n, add);
    case 2:
        return weighed<2>(acc, rows, w, n, add);
    case 3:
        return weighed<3>(acc, rows, w, n, add);
    default:
        return weighed<4>(acc, rows, w, n, add);
    }
}

// The loops above and below, made again for the processors of the last ten
// years (AVX2 and FMA: twice the lanes, a multiply and add in one), and
// chosen as the program is loaded.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KALVINE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#else
#define KALVINE_CLONES
#endif

KALVINE_CLONES void weighed(float* acc, const Quantum* const* rows, const float* w, std::size_t k, std::size_t n,
                            bool add) {
    weighedRows(acc, rows, w, k, n, add);
}

KALVINE_CLONES void weighed(float* acc, const float* const* rows, const float* w, std::size_t k, std::size_t n,
                            bool add) {
    weighedRows(acc, rows, w, k, n, add);
}

// One row through the horizontal filter: each output pixel the weighed sum
// of its source pixels, lane by lane (K vectors a pixel).
template <std::size_t K>
void acrossRow(const float* in, float* out, const Weights& w) {
    const V4* src = reinterpret_cast<const V4*>(in);
    V4* dst = reinterpret_cast<V4*>(out);
    for (std::size_t x = 0; x < w.first.size(); ++x) {
        const float* c = &w.weight[x * w.taps];
        const V4* s = src + w.first[x] * K;
        // Two sums, of the even and the odd taps, so that each addition
        // need not wait for the one before.
        V4 even[K] = {}, odd[K] = {};
        const std::size_t n = w.count[x];
        std::size_t i = 0;
        for (; i + 1 < n; i += 2)
            for (std::size_t k = 0; k < K; ++k) {
                even[k] += c[i] * s[i * K + k];
                odd[k] += c[i + 1] * s[(i + 1) * K + k];
            }
        if (i < n)
            for (std::size_t k = 0; k < K; ++k) even[k] += c[i] * s[i * K + k];
        for (std::size_t k = 0; k < K; ++k) dst[x * K + k] = even[k] + odd[k];
    }
}

KALVINE_CLONES void across4(const float* in, float* out, const Weights& w) { acrossRow<1>(in, out, w); }
KALVINE_CLONES void across8(const float* in, float* out, const Weights& w) { acrossRow<2>(in, out, w); }

template <std::size_t K>
void horizontal(const float* in, float* out, const Weights& w) {
    if constexpr (K == 1)
        across4(in, out, w);
    else
        across8(in, out, w);
}

// ---------------------------------------------------------------- the passes

struct Exception {
    MagickCore::ExceptionInfo* info = MagickCore::AcquireExceptionInfo();
    ~Exception() {
        if (info) MagickCore::DestroyExceptionInfo(info);
    }
    // Throws what the library reported, if anything. Magick++'s throwException
    // destroys the info it throws from, so it is handed over, not kept.
    void throwReported() {
        if (info->severity == MagickCore::UndefinedException) return;
        Magick::throwException(std::exchange(info, nullptr), false);
    }
};

struct Views {
    Exception exception;
    MagickCore::CacheView* in;
    MagickCore::CacheView* out;
    Views(const MagickCore::Image* from, MagickCore::Image* to)
        : in(MagickCore::AcquireVirtualCacheView(from, exception.info)),
          out(MagickCore::AcquireAuthenticCacheView(to, exception.info)) {
        if (!in || !out) {
            release();
            throw std::bad_alloc();
        }
    }
    ~Views() { release(); }
    void release() {
        if (in) MagickCore::DestroyCacheView(in);
        if (out) MagickCore::DestroyCacheView(out);
        in = out = nullptr;
    }
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;

    // k rows from y of the source, and their black channels when they have them.
    void rows(std::size_t y, std::size_t width, std::size_t k, const PixelPacket** rowsOut,
              const IndexPacket** blacks) {
        const PixelPacket* p = MagickCore::GetCacheViewVirtualPixels(in, 0, ssize_t(y), width, k, exception.info);
        if (!p) throw Magick::ErrorCache("the image's pixels cannot be read");
        const IndexPacket* b = MagickCore::GetCacheViewVirtualIndexQueue(in);
        for (std::size_t j = 0; j < k; ++j) rowsOut[j] = p + j * width, blacks[j] = b ? b + j * width : nullptr;
    }

    // Row y of the result, made by make(pixels, indexes).
    template <class Make>
    void write(std::size_t y, std::size_t width, const Make& make) {
        PixelPacket* q = MagickCore::QueueCacheViewAuthenticPixels(out, 0, ssize_t(y), width, 1, exception.info);
        if (!q) throw Magick::ErrorCache("the resized image's pixels cannot be made");
        make(q, MagickCore::GetCacheViewAuthenticIndexQueue(out));
        if (!MagickCore::SyncCacheViewAuthenticPixels(out, exception.info))
            throw Magick::ErrorCache("the resized image's pixels cannot be written");
    }
    template <class P>
    void write(std::size_t y, std::size_t width, const float* row) {
        write(y, width, [&](PixelPacket* q, IndexPacket* k) { P::finish(row, q, k, width); });
    }
};

struct Job {
    std::size_t fromWidth, toWidth;
    Weights x, y;
};

constexpr std::size_t kGroup = 4;  // source rows weighed in one sweep

// Columns first, then rows of the intermediate: for each output row, the
// source rows under it are weighed into a row as wide as the source, which
// is then filtered across. Nothing is kept from one output row to the next.
// `io` gives the source's rows and takes the result's (Views, or rows
// streamed from a decoder).
template <class P, class Io>
void verticalFirst(const Job& job, Io& io, std::size_t y0, std::size_t y1) {
    constexpr bool direct = P::lanes == 4 && std::is_same_v<P, Pixels<false, false>>;
    const std::size_t w = job.fromWidth, n = w * P::lanes;
    const bool across = job.toWidth != w;
    Row acc = rowOf(n), filtered = rowOf(across ? job.toWidth * P::lanes : 0);
    Row prepared = rowOf(direct ? 0 : kGroup * n);
    for (std::size_t y = y0; y < y1; ++y) {
        const std::size_t first = job.y.first[y], count = job.y.count[y];
        const float* c = &job.y.weight[y * job.y.taps];
        for (std::size_t g = 0; g < count; g += kGroup) {
            const std::size_t k = std::min(kGroup, count - g);
            const PixelPacket* p[kGroup] = {};
            const IndexPacket* blacks[kGroup] = {};
            io.rows(first + g, w, k, p, blacks);
            if constexpr (direct) {
                const Quantum* rows[kGroup] = {};
                for (std::size_t j = 0; j < k; ++j) rows[j] = &p[j]->blue;
                weighed(acc.get(), rows, c + g, k, n, g > 0);
            } else {
                const float* rows[kGroup] = {};
                for (std::size_t j = 0; j < k; ++j) {
                    P::prepare(p[j], blacks[j], prepared.get() + j * n, w);
                    rows[j] = prepared.get() + j * n;
                }
                weighed(acc.get(), rows, c + g, k, n, g > 0);
            }
        }
        if (across) {
            P::clampBetween(acc.get(), w);
            horizontal<P::lanes / 4>(acc.get(), filtered.get(), job.x);
        }
        io.template write<P>(y, job.toWidth, across ? filtered.get() : acc.get());
    }
}

// Rows first, then columns: each source row is filtered across once into a
// ring as deep as the most rows under one output row, which are then weighed.
template <class P, class Io>
void horizontalFirst(const Job& job, Io& io, std::size_t y0, std::size_t y1) {
    const std::size_t w = job.fromWidth, wide = job.toWidth * P::lanes, depth = job.y.taps;
    Row prepared = rowOf(w * P::lanes), ring = rowOf(depth * wide), acc = rowOf(wide);
    std::vector<std::size_t> held(depth, SIZE_MAX);
    for (std::size_t y = y0; y < y1; ++y) {
        const std::size_t first = job.y.first[y], count = job.y.count[y];
        for (std::size_t s = first; s < first + count; ++s) {
            float* slot = ring.get() + (s % depth) * wide;
            if (held[s % depth] == s) continue;
            const PixelPacket* p = nullptr;
            const IndexPacket* black = nullptr;
            io.rows(s, w, 1, &p, &black);
            P::prepare(p, black, prepared.get(), w);
            horizontal<P::lanes / 4>(prepared.get(), slot, job.x);
            P::clampBetween(slot, job.toWidth);
            held[s % depth] = s;
        }
        const float* c = &job.y.weight[y * job.y.taps];
        for (std::size_t g = 0; g < count; g += kGroup) {
            const std::size_t k = std::min(kGroup, count - g);
            const float* rows[kGroup] = {};
            for (std::size_t j = 0; j < k; ++j) rows[j] = ring.get() + ((first + g + j) % depth) * wide;
            weighed(acc.get(), rows, c + g, k, wide, g > 0);
        }
        io.template write<P>(y, job.toWidth, acc.get());
    }
}

// The point filter: each output pixel a copy of its nearest source pixel,
// with its palette index or black; one quite clear loses its colour, as the
// library's weighing by alpha leaves it.
void pointSample(const Job& job, const MagickCore::Image* from, MagickCore::Image* to, std::size_t y0, std::size_t y1) {
    const std::size_t w = job.fromWidth, width = job.toWidth;
    const bool alpha = from->matte != MagickCore::MagickFalse;
    Views views(from, to);
    for (std::size_t y = y0; y < y1; ++y) {
        const PixelPacket* p = nullptr;
        const IndexPacket* k = nullptr;
        views.rows(job.y.first[y], w, 1, &p, &k);
        views.write(y, width, [&](PixelPacket* q, IndexPacket* qk) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t source = job.x.first[x];
                q[x] = p[source];
                if (qk && k) qk[x] = k[source];
                if (alpha && q[x].opacity == QuantumRange) {
                    q[x].red = q[x].green = q[x].blue = 0;
                    if (qk && k && to->storage_class == MagickCore::DirectClass) qk[x] = 0;
                }
            }
        });
    }
}

template <class P>
void run(const Job& job, const MagickCore::Image* from, MagickCore::Image* to, bool acrossFirst) {
    forRowBands(to->rows, [&](std::size_t y0, std::size_t y1) {
        Views views(from, to);
        if (acrossFirst)
            horizontalFirst<P>(job, views, y0, y1);
        else
            verticalFirst<P>(job, views, y0, y1);
    });
}

// The most a thread's ring of filtered rows may take.
constexpr std::size_t kRingBytes = std::size_t(16) << 20;

// The rows of a stream: the source's from a function, the result's to one.
struct StreamIo {
    const std::function<const PixelPacket*(std::size_t)>& source;
    const std::function<void(std::size_t, const PixelPacket*)>& sink;
    std::vector<PixelPacket> out;

    void rows(std::size_t y, std::size_t, std::size_t k, const PixelPacket** rows, const IndexPacket** blacks) {
        for (std::size_t j = 0; j < k; ++j) rows[j] = source(y + j), blacks[j] = nullptr;
    }
    template <class P>
    void write(std::size_t y, std::size_t width, const float* row) {
        out.resize(width);
        P::finish(row, out.data(), nullptr, width);
        sink(y, out.data());
    }
};

bool acrossFirstFor(std::size_t fromW, std::size_t fromH, std::size_t toW, std::size_t toH) {
    const double xFactor = double(toW) / double(fromW), yFactor = double(toH) / double(fromH);
    return xFactor > yFactor && toW != fromW && toH != fromH;
}

}  // namespace

struct RowResampler::Plan {
    Job job;
    bool acrossFirst;
};

RowResampler::RowResampler(std::size_t fromWidth, std::size_t fromHeight, std::size_t toWidth, std::size_t toHeight,
                           Magick::FilterTypes type) {
    Filter filter;
    if (!filterFor(type, filter) || type == Magick::PointFilter || !fromWidth || !fromHeight || !toWidth || !toHeight)
        return;
    plan_ = std::make_shared<Plan>(
        Plan{{fromWidth, toWidth, weightsFor(fromWidth, toWidth, filter), weightsFor(fromHeight, toHeight, filter)},
             acrossFirstFor(fromWidth, fromHeight, toWidth, toHeight)});
    if (plan_->acrossFirst && plan_->job.y.taps * toWidth * 4 * sizeof(float) > kRingBytes) plan_.reset();
}

std::size_t RowResampler::firstRow(std::size_t y) const { return plan_->job.y.first[y]; }

std::size_t RowResampler::endRow(std::size_t y) const { return plan_->job.y.first[y] + plan_->job.y.count[y]; }

void RowResampler::rows(std::size_t y0, std::size_t y1, const std::function<const PixelPacket*(std::size_t)>& source,
                        const std::function<void(std::size_t, const PixelPacket*)>& sink) const {
    StreamIo io{source, sink, {}};
    if (plan_->acrossFirst)
        horizontalFirst<Pixels<false, false>>(plan_->job, io, y0, y1);
    else
        verticalFirst<Pixels<false, false>>(plan_->job, io, y0, y1);
}

bool resample(Magick::Image& image, std::size_t width, std::size_t height, Magick::FilterTypes type) {
    Filter filter;
    if (!filterFor(type, filter) || width == 0 || height == 0) return false;
    const MagickCore::Image* from = image.constImage();
    if (from->columns == 0 || from->rows == 0) return false;
    const bool alpha = from->matte != MagickCore::MagickFalse, black = from->colorspace == MagickCore::CMYKColorspace;
    const std::size_t lanes = black ? 8 : 4;

    // The library filters across the rows first when the width shrinks less
    // than the height (or grows more), else down the columns first; the
    // intermediate image is clamped to the quantum, so the order shows at
    // sharp edges. An axis whose length stays is a copy: then either will do.
    Job job{from->columns, width, weightsFor(from->columns, width, filter), weightsFor(from->rows, height, filter)};
    const bool acrossFirst = acrossFirstFor(from->columns, from->rows, width, height);
    if (acrossFirst && type != Magick::PointFilter && job.y.taps * width * lanes * sizeof(float) > kRingBytes)
        return false;

    // Filtering makes new colours, so a palette image becomes direct-class;
    // the point filter keeps its palette.
    const bool point = type == Magick::PointFilter;
    Exception exception;
    MagickCore::Image* to = MagickCore::CloneImage(from, width, height, MagickCore::MagickTrue, exception.info);
    if (!to || MagickCore::SetImageStorageClass(to, point ? from->storage_class : MagickCore::DirectClass) ==
                   MagickCore::MagickFalse) {
        if (to) {
            MagickCore::InheritException(exception.info, &to->exception);
            MagickCore::DestroyImage(to);
        }
        exception.throwReported();
        throw Magick::ErrorResourceLimit("the resized image cannot be made");
    }
    try {
        if (point)
            forRowBands(height, [&](std::size_t y0, std::size_t y1) { pointSample(job, from, to, y0, y1); });
        else if (alpha && black)
            run<Pixels<true, true>>(job, from, to, acrossFirst);
        else if (alpha)
            run<Pixels<true, false>>(job, from, to, acrossFirst);
        else if (black)
            run<Pixels<false, true>>(job, from, to, acrossFirst);
        else
            run<Pixels<false, false>>(job, from, to, acrossFirst);
    } catch (...) {
        MagickCore::DestroyImage(to);
        throw;
    }
    to->type = from->type;
    image.replaceImage(to);
    return true;
}

}  // namespace kalvine
