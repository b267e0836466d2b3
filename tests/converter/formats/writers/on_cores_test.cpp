// PNG and TIFF LZW written on every core: a PNG is the coder's own file but
// for how its image data is compressed, a TIFF the coder's very bytes,
// whatever the kind of image and however its rows fall into bands or strips;
// Pillow reads them as the library does.
#include "converter/command/parser.h"
#include "converter/formats/formats.h"
#include "converter/formats/writers/writers.h"
#include "outside_readers.h"
#include "support/files.h"
#include "test_images.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace kalvine;

namespace {

// The conversion may use this many threads while it lives.
class Threads {
public:
    explicit Threads(unsigned n) : before_(MagickCore::GetMagickResourceLimit(MagickCore::ThreadResource)) {
        Magick::ResourceLimits::thread(n);
    }
    ~Threads() { Magick::ResourceLimits::thread(before_); }

private:
    MagickCore::MagickSizeType before_;
};

struct Written {
    bool onCores = false;
    std::string path, codersPath, ours, coders;
};

// The image made ready for the output and switches, then written into a
// file by the coder alone (on one thread) and by the row's writer on the cores.
Written bothWays(Magick::Image image, const std::string& output, const std::string& switches, const char* name) {
    Request request;
    std::vector<std::string> args{"in.png", output};
    std::istringstream words(switches);
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(parseCommandLine(args, request), "");
    const OutputPlan plan = planOutput(request, output);
    Report report;
    prepareForWriting(image, plan, request, report);
    Magick::Image copy = image;
    copy.modifyImage();
    Written w;
    const auto file = [&](const std::string& which) {
        return testimages::temporaryFile(std::string("cores-") + name + "-" + which + "." + extensionOf(output));
    };
    const std::string coders = file("coder");
    int fd = ::open(coders.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    {
        const Threads one(1);
        writeImageToFile(image, plan, fd, report);
    }
    ::close(fd);
    w.coders = test::readFile(coders);
    w.path = file("ours");
    fd = ::open(w.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    const Threads threads(4);
    w.onCores = plan.stream && plan.stream(copy, fd);
    ::close(fd);
    w.ours = test::readFile(w.path);
    w.codersPath = coders;
    return w;
}

std::uint32_t big32(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) << 24 |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 | static_cast<unsigned char>(b[at + 3]);
}

struct Chunks {
    std::vector<std::string> others;  // every chunk but the image data and the time, whole
    std::string imageData;            // the IDAT chunks' data joined
    std::size_t idats = 0;
};

Chunks chunksOf(const std::string& png) {
    Chunks c;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = big32(png, at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IDAT") {
            c.imageData += png.substr(at + 8, length);
            ++c.idats;
        } else if (type != "tIME" && png.compare(at + 8, 5, "date:") != 0) {
            c.others.push_back(png.substr(at, 12 + length));
        }
        at += 12 + length;
    }
    return c;
}

// The zlib stream inflated whole, or "" when it is not one valid stream.
std::string inflated(const std::string& z) {
    z_stream s{};
    inflateInit(&s);
    std::string out(1 << 16, '\0');
    std::size_t have = 0;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    s.avail_in = uInt(z.size());
    int r = Z_OK;
    while (r == Z_OK) {
        if (have == out.size()) out.resize(out.size() * 2);
        s.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        s.avail_out = uInt(out.size() - have);
        r = inflate(&s, Z_NO_FLUSH);
        have = out.size() - s.avail_out;
    }
    const bool whole = r == Z_STREAM_END && s.avail_in == 0;
    inflateEnd(&s);
    return whole ? out.substr(0, have) : std::string();
}

Magick::Image read(const std::string& bytes) {
    Magick::Image image;
    image.read(Magick::Blob(bytes.data(), bytes.size()));
    return image;
}

// Gradients with a photograph's grain: compressed about as much as one.
Magick::Image photo(std::size_t w, std::size_t h, unsigned depth = 8) {
    Magick::Image image = testimages::painted(w, h, [&](std::size_t x, std::size_t y) {
        const auto grain = [&](unsigned k) { return float(((x * 73856093u) ^ (y * 19349663u) ^ k) % 9); };
        return Rgb{std::min(255.0f, float(x * 200 / w) + grain(1)), std::min(255.0f, float(y * 200 / h) + grain(2)),
                   std::min(255.0f, float((x + y) * 100 / (w + h)) + grain(3))};
    });
    image.depth(depth);
    return image;
}

struct Kind {
    const char* name;
    std::function<Magick::Image()> make;
    bool bands = true;  // a mebibyte or so of rows: several bands of a PNG on any number of threads
};

const Kind kKinds[] = {
    // About a mebibyte of rows: several bands on any number of threads.
    {"rgb", [] { return photo(700, 500); }},
    {"rgba",
     [] {
         Magick::Image i = photo(600, 400);
         i.type(Magick::TrueColorMatteType);
         i.modifyImage();
         Magick::PixelPacket* p = i.getPixels(0, 0, 600, 400);
         for (std::size_t k = 0; k < 600 * 400; ++k) p[k].opacity = Magick::Quantum((k % 97) * 600);
         i.syncPixels();
         return i;
     }},
    {"grey",
     [] {
         Magick::Image i = photo(900, 700);
         i.type(Magick::GrayscaleType);
         return i;
     }},
    {"sixteen_bits",
     [] {
         Magick::Image i = photo(400, 300, 16);
         i.modifyImage();
         Magick::PixelPacket* p = i.getPixels(0, 0, 400, 300);
         for (std::size_t k = 0; k < 400 * 300; ++k) p[k].green = Magick::Quantum((k * 2654435761u) >> 16);
         i.syncPixels();
         return i;
     }},
    {"palette",
     [] {
         Magick::Image i = photo(800, 600);
         i.quantizeColors(200);
         i.quantizeDither(false);
         i.quantize();
         return i;
     }},
    {"black_and_white",
     [] {
         Magick::Image i = photo(1200, 1000);
         i.type(Magick::BilevelType);
         return i;
     }},
    {"noise", [] { return testimages::noise(700, 600); }},
    // Rows longer than the 32 KiB a band's dictionary holds, and rows of one pixel.
    {"wide", [] { return photo(12000, 30); }},
    {"one_column", [] { return photo(1, 16000); }, false},
};

bool enoughCores() { return std::thread::hardware_concurrency() >= 2; }

}  // namespace

TEST(OnCores, APngIsTheCodersFileWithItsImageDataCompressedInBands) {
    if (!enoughCores()) GTEST_SKIP() << "one core: the coder writes PNG itself";
    for (const Kind& kind : kKinds) {
        const Written w = bothWays(kind.make(), "out.png", "", kind.name);
        if (!kind.bands) {
            // Less than two bands: the coder compresses it as fast.
            EXPECT_FALSE(w.onCores) << kind.name;
            continue;
        }
        ASSERT_TRUE(w.onCores) << kind.name;
        const Chunks ours = chunksOf(w.ours), coders = chunksOf(w.coders);
        EXPECT_EQ(ours.others, coders.others) << kind.name;
        // One zlib stream, of the rows the coder's holds (filtered as it may), no larger than it.
        const std::string rows = inflated(ours.imageData);
        EXPECT_EQ(rows.size(), inflated(coders.imageData).size()) << kind.name;
        EXPECT_GT(ours.idats, 2u) << kind.name << ": not written in bands";
        EXPECT_LE(w.ours.size(), w.coders.size() + w.coders.size() / 100) << kind.name;
        EXPECT_EQ(read(w.ours).compare(read(w.coders), Magick::AbsoluteErrorMetric), 0) << kind.name;
        EXPECT_EQ(std::system(("/usr/bin/pngcheck -q '" + w.path + "' >/dev/null").c_str()), 0) << kind.name;
        EXPECT_EQ(outside::largestDifference(outside::pillow(w.path), outside::pillow(w.codersPath)), 0) << kind.name;
    }
}

TEST(OnCores, ATiffOfLzwIsTheCodersVeryFile) {
    if (!enoughCores()) GTEST_SKIP() << "one core: the coder writes TIFF itself";
    for (const Kind& kind : kKinds) {
        for (const char* switches : {"-t1", "-t101"}) {
            const Written w = bothWays(kind.make(), "out.tif", switches, kind.name);
            EXPECT_TRUE(w.onCores) << kind.name << " " << switches;
            EXPECT_TRUE(w.ours == w.coders)
                << kind.name << " " << switches << ": " << w.ours.size() << " bytes, not " << w.coders.size();
        }
    }
    // The other compressions are the coder's to write.
    for (const char* switches : {"-t0", "-t2", "-t4"})
        EXPECT_FALSE(bothWays(photo(64, 64), "out.tif", switches, "other").onCores) << switches;
}

TEST(OnCores, OnOneThreadTheCoderWrites) {
    for (const char* output : {"out.png", "out.tif"}) {
        Request request;
        const std::vector<std::string> args{"in.png", output, "-t1"};
        ASSERT_EQ(parseCommandLine(std::span(args).first(std::string(output) == "out.tif" ? 3 : 2), request), "");
        const OutputPlan plan = planOutput(request, output);
        Magick::Image image = photo(300, 300);
        Report report;
        prepareForWriting(image, plan, request, report);
        const std::string path = testimages::temporaryFile(std::string("one-thread-") + output);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const Threads one(1);
        EXPECT_FALSE(plan.stream(image, fd)) << output;
        EXPECT_EQ(::lseek(fd, 0, SEEK_END), 0) << output;
        ::close(fd);
    }
}
