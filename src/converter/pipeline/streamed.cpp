// A photograph converted in rows of 8-bit samples, never held whole: a JPEG
// or PNG read row by row (libjpeg, libpng, as the library's coders read
// them) on a thread of its own, scaled as its rows come on the others, and
// written as a JPEG or a TIFF of LZW row by row (the TIFF's strips
// compressed on the cores) while the rest is still being decoded. The
// file is the one the library's way makes (its rows, markers, tables,
// sampling); whatever that way does that this one does not (another switch,
// a kind of file, a warning, damage) is left to it, from the start.
#include "converter/pipeline/streamed.h"

#include "converter/formats/input_file.h"
#include "converter/formats/png_chunks.h"
#include "converter/formats/rows.h"
#include "converter/formats/shrink_on_load.h"
#include "converter/formats/writers/writers.h"
#include "converter/image/resample.h"
#include "converter/image/scaling.h"
#include "converter/system/library.h"
#include "converter/system/ordered_work.h"
#include "converter/system/parallel_rows.h"
#include "converter/system/private_folder.h"
#include "converter/system/row_ring.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace kalvine {
namespace {

// A request that asks for nothing but the format and, perhaps, a size in
// pixels by one of the smoothing filters.
bool plainRequest(const Request& r) {
    const auto pixelsBy = [](const AxisScale& a, const AxisScale& other) {
        return !a.on || ((a.unit == SizeUnit::Pixels || a.unit == SizeUnit::Factor) &&
                         a.type != ScaleType::NearestNeighbour && (!other.on || other.type == a.type));
    };
    return !r.paletteOnly && !r.showStatistics && !r.inputTypeGiven && !r.blackAndWhite && !r.negate &&
           r.paletteMode == PaletteMode::None && r.colourCount == 0 && r.reservedColours == 0 && !r.dither.on &&
           !r.inputGammaTenths && !r.outputGammaTenths && !r.paletteGammaTenths && !r.paletteSelection.on &&
           r.stretch == Stretch::None && r.mapping == ColourMapping::None && r.undercolourFile.empty() &&
           pixelsBy(r.horizontal, r.vertical) && pixelsBy(r.vertical, r.horizontal) && !r.imageOffsetGiven && !r.flip &&
           !r.mirror && r.pixelAspectPercent == 0 && r.dpiX == 0 && r.dpiY == 0 && r.viewMode == ViewMode::None &&
           !r.viewOffsetGiven && (!r.preserveAspect || r.horizontal.on || r.vertical.on);
}

enum class Written { None, Jpeg, Tiff };

// A JPEG, or a TIFF of LZW in strips of the coder's height.
Written writtenAs(const OutputPlan& plan) {
    if (plan.write || plan.writeFiles || plan.finish) return Written::None;
    if (plan.coder == "JPEG") return Written::Jpeg;
    if (plan.coder == "TIFF" && codeNumber(plan.parameter) == 1) return Written::Tiff;
    return Written::None;
}

std::string signatureCoder(std::string_view bytes) {
    if (bytes.size() > 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") return "JPEG";
    if (bytes.size() > 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return "PNG";
    return {};
}

// The decoder on a thread of its own, filling the ring with its rows.
class Decoding {
public:
    Decoding(DecodedRows& rows, RowRing& ring) : rows_(rows), ring_(ring) {
        thread_ = std::thread([this] { run(); });
    }
    ~Decoding() { stop(); }

    // Waits for the decoder; rethrows what stopped it.
    void stop() {
        if (!thread_.joinable()) return;
        ring_.stopUsing();
        thread_.join();
    }
    void finish() {
        thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void run() {
        try {
            for (std::size_t y = 0; y < rows_.height(); ++y) {
                rows_.read(ring_.room());
                ring_.made();
            }
        } catch (const RowRing::Stopped&) {
        } catch (...) {
            failure_ = std::current_exception();
        }
        ring_.stopMaking();
    }

    DecodedRows& rows_;
    RowRing& ring_;
    std::exception_ptr failure_;
    std::thread thread_;
};

// A row of blue, green, red and one left over, 8 bits each, as the library's pixels.
void widen(const unsigned char* bgrx, MagickCore::PixelPacket* q, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) {
        q[x].blue = MagickCore::Quantum(bgrx[4 * x] * 257u);
        q[x].green = MagickCore::Quantum(bgrx[4 * x + 1] * 257u);
        q[x].red = MagickCore::Quantum(bgrx[4 * x + 2] * 257u);
        q[x].opacity = 0;
    }
}

// Rows straight from the decoder to the writer.
void copyRows(DecodedRows& rows, RowWriter& writer) {
    const std::size_t rowBytes = rows.rowBytes(RowLayout::Samples);
    RowRing ring(rowBytes, std::clamp<std::size_t>((4u << 20) / rowBytes, 16, 1024));
    Decoding decoding(rows, ring);
    for (std::size_t y = 0; y < rows.height(); ++y) {
        writer.write(ring.row(y));
        ring.release(y + 1);
    }
    decoding.finish();
}

// Rows scaled on the cores in bands as the decoder makes the rows under them,
// the bands written in turn.
void scaleRows(DecodedRows& rows, const RowResampler& resampler, std::size_t width, std::size_t height,
               RowWriter& writer) {
    // The decoder's pace bounds the work: a few threads keep up with it,
    // and more only wait for its rows.
    const unsigned threads = std::min(conversionThreads(), 4u);
    const unsigned channels = rows.channels();
    const std::size_t band = std::clamp<std::size_t>(height / (threads * 8 + 1), 4, 16);
    const std::size_t waiting = 2 * threads + 2;
    // Room for the rows under the bands the threads work at once, and more:
    // the oldest band's are always there, so the decoder never waits for
    // rows that cannot be let go.
    const std::size_t under = resampler.endRow(std::min(height, band) - 1) - resampler.firstRow(0);
    const std::size_t capacity = std::min(rows.height(), under * (threads + 2) + 16);
    RowRing ring(rows.rowBytes(RowLayout::Bgrx), capacity);
    Decoding decoding(rows, ring);
    // After a failure no band is written and no row let go: the rows stop,
    // so that neither a band waiting for rows past the ring's room nor the
    // decoder waiting for room waits for ever.
    const auto stopOnFailure = [&ring](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            ring.stopUsing();
            throw;
        }
    };
    {
        OrderedWork work(threads, waiting);
        for (std::size_t y0 = 0; y0 < height; y0 += band) {
            const std::size_t y1 = std::min(height, y0 + band);
            auto out = std::make_shared<std::vector<unsigned char>>((y1 - y0) * width * channels);
            work.add(
                [&, y0, y1, out] {
                    stopOnFailure([&] {
                        // Once, for the band's last row: the thread then works without
                        // waiting, on the rows made the library's pixels here, on the
                        // cores (the decoder's thread has enough to do).
                        const std::size_t first = resampler.firstRow(y0), end = resampler.endRow(y1 - 1);
                        ring.row(end - 1);
                        std::vector<MagickCore::PixelPacket> pixels((end - first) * rows.width());
                        for (std::size_t s = first; s < end; ++s)
                            widen(ring.row(s), pixels.data() + (s - first) * rows.width(), rows.width());
                        resampler.rows(
                            y0, y1, [&](std::size_t s) { return pixels.data() + (s - first) * rows.width(); },
                            [&, y0, out](std::size_t y, const MagickCore::PixelPacket* p) {
                                unsigned char* o = out->data() + (y - y0) * width * channels;
                                if (channels == 1)
                                    for (std::size_t x = 0; x < width; ++x)
                                        o[x] = MagickCore::ScaleQuantumToChar(p[x].red);
                                else
                                    for (std::size_t x = 0; x < width; ++x)
                                        o[3 * x] = MagickCore::ScaleQuantumToChar(p[x].red),
                                              o[3 * x + 1] = MagickCore::ScaleQuantumToChar(p[x].green),
                                              o[3 * x + 2] = MagickCore::ScaleQuantumToChar(p[x].blue);
                            });
                    });
                },
                [&, y0, y1, out] {
                    stopOnFailure([&] {
                        for (std::size_t y = y0; y < y1; ++y) writer.write(out->data() + (y - y0) * width * channels);
                        ring.release(y1 < height ? resampler.firstRow(y1) : rows.height());
                    });
                });
        }
        try {
            work.finish();
        } catch (...) {
            decoding.stop();
            throw;
        }
    }
    decoding.finish();
}

std::atomic<unsigned> streamed{0};

}  // namespace

unsigned streamedConversions() { return streamed.load(); }

bool convertStreamed(const Request& request, const OutputPlan& plan, const std::string& input,
                     const std::string& output, FileResult& result) {
    const Written as = writtenAs(plan);
    if (!plainRequest(request) || as == Written::None) return false;
    try {
        takeThreadShare();
        const InputFile file(input);
        const std::string_view bytes = file.bytes();
        const std::string coder = signatureCoder(bytes);
        if (coder.empty()) return false;
        if (coder == "PNG") {
            Report unused;
            if (!boundedPng(bytes, unused).empty() || !unused.warnings.empty()) return false;
        }
        // What the library reads of the file but its pixels: its size,
        // resolution, orientation, profiles and properties.
        Magick::Image pinged;
        pinged.magick(coder);
        pinged.quiet(false);
        readImageBytes(pinged, bytes, true);
        const MagickCore::Image* p = pinged.constImage();
        const bool grey = p->colorspace == MagickCore::GRAYColorspace;
        // The TIFF coder writes a palette of colours as one, which the rows do not.
        if (as == Written::Tiff && p->storage_class == MagickCore::PseudoClass && !grey) return false;
        if ((!grey && p->colorspace != MagickCore::sRGBColorspace) || p->matte || pinged.depth() != 8 ||
            (pinged.orientation() != Magick::UndefinedOrientation &&
             pinged.orientation() != Magick::TopLeftOrientation) ||
            !sizeOverLimits(p->columns, p->rows).empty())
            return false;

        // The size asked for, and the decoder's own scaling on the way, as the library's way has them.
        const Size from{p->columns, p->rows};
        Size to = from;
        unsigned scale = 1;
        const bool scaling = request.horizontal.on || request.vertical.on;
        if (scaling) {
            to = scaledSize(from, resolutionForSizes(pinged, request), request.horizontal, request.vertical,
                            request.preserveAspect);
            if (to.width > kMaxWidth || to.height > kMaxHeight || to.width * to.height > kMaxArea) return false;
            if (coder == "JPEG")
                if (const unsigned f = jpegDecodeFactor(from, resolutionForSizes(pinged, request), request); f > 1)
                    scale = jpegScaleFromHint(from, {from.width / f, from.height / f});
        }
        // libjpeg's size at 1/scale: each side divided, rounded up.
        const Size decoded{(from.width + scale - 1) / scale, (from.height + scale - 1) / scale};
        const bool resampled = scaling && to != decoded;
        std::unique_ptr<RowResampler> resampler;
        if (resampled) {
            const ScaleType type = request.horizontal.on ? request.horizontal.type : request.vertical.type;
            resampler = std::make_unique<RowResampler>(decoded.width, decoded.height, to.width, to.height,
                                                       filterOf(type));
            if (!resampler->usable()) return false;
        }
        // The scaling reads the rows as the library's pixels.
        const RowLayout layout = resampled ? RowLayout::Bgrx : RowLayout::Samples;
        const std::unique_ptr<DecodedRows> rows = coder == "JPEG" ? jpegRows(bytes, scale, layout)
                                                                  : pngRows(bytes, layout);
        if (rows->channels() != (grey ? 1u : 3u) || Size{rows->width(), rows->height()} != decoded) return false;
        const Size written = resampled ? to : decoded;

        Report report;
        const unsigned channels = grey ? 1 : 3;
        Magick::Image standIn = as == Written::Jpeg
                                    ? standInFor(pinged, grey, 8, 8)
                                    : standInFor(pinged, grey, written.width,
                                                 TiffRowWriter::standInRows(written.width, written.height, channels));
        prepareForWriting(standIn, plan, request, report);
        PendingOutput pending(output);
        std::unique_ptr<RowWriter> writer;
        if (as == Written::Jpeg)
            writer = std::make_unique<JpegRowWriter>(standIn, written.width, written.height, channels, pending.fd());
        else
            writer = std::make_unique<TiffRowWriter>(standIn, written.width, written.height, channels, pending.fd());
        if (!writer->ready()) return false;
        if (resampled)
            scaleRows(*rows, *resampler, written.width, written.height, *writer);
        else
            copyRows(*rows, *writer);
        writer->finish();
        // A colour image all of greys the coder writes as a grey file; a file
        // cut short meanwhile is refused: both the library's way tells.
        if ((!grey && writer->allGrey()) || file.cut()) return false;
        struct stat st {};
        if (::fstat(pending.fd(), &st) != 0 || st.st_size == 0) return false;
        if (scaling) report.did("scaled to " + std::to_string(written.width) + "x" + std::to_string(written.height));
        pending.startWriteback();
        pending.commit(request.overwrite);
        result.report = std::move(report);
        result.width = written.width;
        result.height = written.height;
        result.output = output;
        streamed.fetch_add(1);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace kalvine
