// Which image library the converter is built on: this one source is built
// twice, against ImageMagick's Magick++ and against GraphicsMagick's (the two
// cannot share a process, both being namespace Magick), and each build
//   - tries to write a small image in each of the 62 formats of the format
//     list, through the library coder that holds that format (when there is
//     one), and in the coders that the formats' parameters call for;
//   - times the conversions the converter does most, on a PNG it is given.
// bench/library_choice/compare runs both and sets their figures side by side.
//
//   bench_library_im|bench_library_gm formats
//   bench_library_im|bench_library_gm time PNG WORKDIR REPETITIONS [batch]
//
// Output lines, tab separated:
//   format  SWITCH  NAME  CODER  ENCODER(yes|no|unknown)  WRITTEN(yes|no)  DETAIL
//   variant PARAMETER-USE  CODER  ENCODER  WRITTEN  DETAIL
//   time    CASE  MEDIAN_MS  MIN_MS  MEDIAN_CPU_MS
//   library NAME VERSION
//
// Debian's ImageMagick policy refuses the coder names "EPS" and "PDF"; the same
// writers answer to other names ("EPSF", "EPSI", "EPDF"), tried after them.
#include "model/output_options.h"
#include "resources/string_table.h"

#include <Magick++.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The library coders that hold each format of the list, by the format's
// switch, tried in order. A format without an entry has no coder in either
// library under any name we know of; the palette switch (-L) is written by
// the converter itself, not by a coder.
struct CoderChoice {
    const char* switchText;
    std::vector<const char*> coders;
};
const std::vector<CoderChoice> kCoders = {
    {"--d", {"PDF", "EPDF"}}, {"--c", {"CALS"}}, {"--C", {"CUT"}},         {" -e", {"EPS", "EPSF"}}, {"--F", {"ART"}},
    {" -g", {"GIF"}},         {" -P", {"PCL"}},  {" -i", {"ILBM", "IFF"}}, {" -j", {"JPEG"}},        {" -m", {"PICT"}},
    {"--t", {"MAC"}},         {"--M", {"MTV"}},  {" -O", {"BMP2"}},        {" -p", {"PCX"}},         {" -k", {"PBM"}},
    {" -n", {"SGI"}},         {" -s", {"SUN"}},  {" -t", {"TIFF"}},        {" -a", {"TGA"}},         {"--u", {"RLE"}},
    {" -w", {"BMP3", "BMP"}}, {" -W", {"WPG"}},  {"--b", {"XBM"}},         {"--x", {"XPM"}},         {"--w", {"XWD"}},
};

// Coders that some formats' parameters need beside the format's own.
struct Variant {
    const char* use;
    const char* coder;
};
const std::vector<Variant> kVariants = {
    {"GIF 0 (GIF87a)", "GIF87"},
    {"PCX 1 (DCX)", "DCX"},
    {"BMP 10 (icon)", "ICO"},
    {"EPS 1/11/21 (device independent preview)", "EPI"},
    {"EPS 0/10/20 (no preview)", "EPSF"},
    {"EPS 2/12/22 (TIFF preview)", "EPT"},
};

// A small colourful image, the same bytes in both libraries.
Magick::Image sampleImage() {
    constexpr unsigned width = 96, height = 64;
    std::vector<unsigned char> rgb(width * height * 3);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(y * width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / (width - 1));
            p[1] = static_cast<unsigned char>(y * 255 / (height - 1));
            p[2] = static_cast<unsigned char>(((x / 8 + y / 8) % 2) ? 200 : 40);
        }
    }
    Magick::Image image;
    image.read(width, height, "RGB", Magick::CharPixel, rgb.data());
    return image;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

struct Attempt {
    std::string encoder;  // "yes", "no", "unknown" (the library has no such coder)
    bool written = false;
    std::string detail;
};

Attempt tryWrite(const char* coder) {
    Attempt a;
    try {
        Magick::CoderInfo info(coder);
        a.encoder = info.isWritable() ? "yes" : "no";
    } catch (const Magick::Exception& e) {
        a.encoder = "unknown";
        a.detail = oneLine(e.what());
        return a;
    }
    try {
        Magick::Image image = sampleImage();
        image.magick(coder);
        Magick::Blob blob;
        image.write(&blob);
        a.written = blob.length() > 0;
        a.detail = a.written ? std::to_string(blob.length()) + " bytes" : "empty output";
    } catch (const Magick::Warning& w) {
        a.written = false;
        a.detail = "warning: " + oneLine(w.what());
    } catch (const Magick::Exception& e) {
        a.detail = oneLine(e.what());
    }
    return a;
}

const CoderChoice* coderChoice(std::string_view switchText) {
    for (const CoderChoice& c : kCoders)
        if (switchText == c.switchText) return &c;
    return nullptr;
}

int formats() {
    for (const model::OutputFormat& f : model::outputFormats()) {
        std::string name = std::string(res::stringTableText(f.id)).substr(4);
        const CoderChoice* choice = coderChoice(f.switchText);
        if (!choice) {
            std::printf("format\t%s\t%s\t-\t-\tno\tno coder for this format\n", f.switchText, name.c_str());
            continue;
        }
        Attempt last;
        const char* used = choice->coders.front();
        for (const char* coder : choice->coders) {
            last = tryWrite(coder);
            used = coder;
            if (last.written) break;
        }
        std::printf("format\t%s\t%s\t%s\t%s\t%s\t%s\n", f.switchText, name.c_str(), used, last.encoder.c_str(),
                    last.written ? "yes" : "no", last.detail.c_str());
    }
    for (const Variant& v : kVariants) {
        Attempt a = tryWrite(v.coder);
        std::printf("variant\t%s\t%s\t%s\t%s\t%s\n", v.use, v.coder, a.encoder.c_str(), a.written ? "yes" : "no",
                    a.detail.c_str());
    }
    return 0;
}

using Clock = std::chrono::steady_clock;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs one case REPETITIONS times (after one untimed run) and prints its median
// and fastest wall time and its median processor time (all threads together;
// on one thread, the processor time is the least disturbed by other load).
template <typename Case>
void timeCase(const char* name, int repetitions, Case&& run) {
    run();
    std::vector<double> ms, cpu;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        const double cpuStart = cpuMs();
        run();
        cpu.push_back(cpuMs() - cpuStart);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("time\t%s\t%.1f\t%.1f\t%.1f\n", name, ms[ms.size() / 2], ms.front(), cpu[cpu.size() / 2]);
    std::fflush(stdout);
}

// Half size by Lanczos; the two libraries name the filter in different places.
void halveByLanczos(Magick::Image& image) {
    Magick::Geometry half(image.columns() / 2, image.rows() / 2);
    half.aspect(true);
#ifdef LIBRARY_GRAPHICSMAGICK
    image.resize(half, Magick::LanczosFilter);
#else
    image.filterType(Magick::LanczosFilter);
    image.resize(half);
#endif
}

int timing(const std::string& png, const std::string& work, int repetitions, bool batch) {
    const std::string jpeg = work + "/out.jpg";
    const std::string tiff = work + "/out.tif";
    timeCase("png-to-jpeg-q75", repetitions, [&] {
        Magick::Image image(png);
        image.quality(75);
        image.write(jpeg);
    });
    timeCase("half-lanczos-jpeg-q75", repetitions, [&] {
        Magick::Image image(png);
        halveByLanczos(image);
        image.quality(75);
        image.write(jpeg);
    });
    // The parts of a conversion, on an image already read.
    const Magick::Image source(png);
    timeCase("  png read", repetitions, [&] { Magick::Image image(png); });
    timeCase("  half lanczos resize", repetitions, [&] {
        Magick::Image image = source;
        halveByLanczos(image);
    });
    timeCase("  jpeg q75 write", repetitions, [&] {
        Magick::Image image = source;
        image.quality(75);
        image.write(jpeg);
    });
    timeCase("png-to-tiff-lzw", repetitions, [&] {
        Magick::Image image(png);
        image.compressType(Magick::LZWCompression);
        image.write(tiff);
    });
    if (!batch) return 0;
    // A batch in one process, as the converter runs one: a conversion on each
    // core at once, each on one thread of the library's own. Last, since the
    // thread limit stays.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
#ifdef LIBRARY_GRAPHICSMAGICK
    MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
#else
    Magick::ResourceLimits::thread(1);
#endif
    const std::string batchName = "batch: " + std::to_string(cores) + " png-to-jpeg-q75 at once";
    timeCase(batchName.c_str(), repetitions, [&] {
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < cores; ++i)
            threads.emplace_back([&, i] {
                try {
                    Magick::Image image(png);
                    image.quality(75);
                    image.write(work + "/batch" + std::to_string(i) + ".jpg");
                } catch (const Magick::Exception& e) {
                    std::fprintf(stderr, "batch: %s\n", e.what());
                    std::exit(1);
                }
            });
        for (std::thread& t : threads) t.join();
    });
    return 0;
}

void printLibrary() {
#ifdef LIBRARY_GRAPHICSMAGICK
    std::printf("library\tGraphicsMagick\t%s\n", MagickLibVersionText);
#else
    std::printf("library\tImageMagick\t%s\n", MagickLibVersionText);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Magick::InitializeMagick(argv[0]);
    const std::string_view mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "formats" && argc == 2) {
            printLibrary();
            return formats();
        }
        if (mode == "time" && (argc == 5 || (argc == 6 && std::string_view(argv[5]) == "batch"))) {
            printLibrary();
            return timing(argv[2], argv[3], std::max(1, std::atoi(argv[4])), argc == 6);
        }
    } catch (const Magick::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s formats | time PNG WORKDIR REPETITIONS [batch]\n", argv[0]);
    return 2;
}
