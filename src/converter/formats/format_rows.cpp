#include "converter/formats/format_rows.h"

#include "base/ascii.h"
#include "converter/formats/formats.h"
#include "converter/formats/writers/writers.h"
#include "converter/image/bilevel.h"
#include "converter/image/true_colour.h"
#include "converter/system/failure.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace kalvine {
namespace {

// Why the formats that are not written are not: nothing in Debian writes
// them, and nothing reads them that a writer of ours could be proven against.
constexpr std::string_view kNoWriterNoReader = "nothing in Debian writes or reads it";
// SPOT: netpbm's spottopgm is the only reader here, and the layout it reads
// is documented nowhere here (it runs on without end on a guessed one).
constexpr std::string_view kSpot = "its one reader here documents no layout to prove a writer against";
// HP RTL: netpbm writes and reads PaintJet PCL, not the RTL variants of the
// list (planar, Group III, on-the-fly).
constexpr std::string_view kRtl = "nothing in Debian writes or reads its RTL variants";

// ---- Settings made before the coder -------------------------------------

void bilevel(Magick::Image& image, std::string_view why, Report& report) {
    if (!blackAndWhiteOnly(image)) {
        makeBilevel(image);
        report.warn(std::string(why) + " holds black and white only: the image was made black and white");
    }
}

void uncompressed(Magick::Image& image, const OutputPlan&, const Request&, Report&) {
    image.compressType(MagickCore::NoCompression);  // not whatever the input had
}

void iconSize(Magick::Image& image, const OutputPlan&, const Request&, Report&) {
    if (image.columns() > 256 || image.rows() > 256)
        throw Failure(kExitOutputError, "an icon is at most 256x256 pixels; this image is " +
                                            std::to_string(image.columns()) + "x" + std::to_string(image.rows()));
}

void jpegSettings(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    const unsigned quality = request.jpegQuality != 0 ? request.jpegQuality : 75;
    if (request.warnings) report.warn("JPEG is lossy: written at quality " + std::to_string(quality));
    image.quality(quality);
    image.defineValue("jpeg", "optimize-coding", plan.parameter == "h" ? "true" : "false");
}

void pdfSettings(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    static constexpr std::array kCompression = {MagickCore::NoCompression,     MagickCore::RLECompression,
                                                MagickCore::LZWCompression,    MagickCore::FaxCompression,
                                                MagickCore::Group4Compression, MagickCore::JPEGCompression,
                                                MagickCore::JPEGCompression,   MagickCore::JPEGCompression};
    const int n = std::clamp(codeNumber(plan.parameter), 0, 7);
    if (request.warnings && n >= 5) report.warn("JPEG compression in the PDF is lossy");
    image.compressType(kCompression[static_cast<std::size_t>(n)]);
    if (n == 3 || n == 4) bilevel(image, "CCITT fax compression", report);
    if (n >= 5) image.quality(n == 5 ? 25 : n == 6 ? 50 : 90);
}

// The code's units the compression, its hundreds "with one strip".
void tiffSettings(Magick::Image& image, const OutputPlan& plan, const Request&, Report& report) {
    const int n = codeNumber(plan.parameter);
    switch (n % 100) {
    case 0:
        image.compressType(MagickCore::NoCompression);
        break;
    case 1:
        image.compressType(MagickCore::LZWCompression);
        break;
    case 2:
        image.compressType(MagickCore::RLECompression);
        break;  // PackBits in TIFF
    case 3:
        image.compressType(MagickCore::FaxCompression);
        bilevel(image, "Group III fax", report);
        break;
    case 4:
        image.compressType(MagickCore::Group4Compression);
        bilevel(image, "Group IV fax", report);
        break;
    default:
        break;
    }
    if (n >= 100) image.defineValue("tiff", "rows-per-strip", std::to_string(image.rows()));
}

void ccittRleBilevel(Magick::Image& image, const OutputPlan&, const Request&, Report& report) {
    bilevel(image, "CCITT RLE", report);
}

// The code's units the compression, its tens landscape; its hundreds
// (LaserJet 4) ask for nothing the writer does differently.
void pclSettings(Magick::Image& image, const OutputPlan& plan, const Request&, Report& report) {
    const int n = codeNumber(plan.parameter);
    // The library's names for PCL's modes: none 0, RLE the TIFF (PackBits) mode 2, any other delta row 3.
    // Run-length mode 1 is coded from the uncompressed rows afterwards (pcl_rle.cpp).
    image.compressType(n % 10 == 0 || n % 10 == 1 ? MagickCore::NoCompression
                       : n % 10 == 2              ? MagickCore::RLECompression
                                                  : MagickCore::UndefinedCompression);
    if ((n / 10) % 10 == 1) {
        // The raster is turned so that it prints across the page.
        image.rotate(90);
        report.did("turned for landscape");
    }
}

void sgiRle(Magick::Image& image, const OutputPlan&, const Request&, Report& report) {
    image.compressType(MagickCore::RLECompression);
    if (image.depth() > 8) {
        // The SGI writer compresses one byte per sample only.
        image.depth(8);
        report.warn("RLE is written with 8 bits per sample: the image's 16 were reduced");
    }
}

void targaSettings(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    image.compressType(codeNumber(plan.parameter) % 10 == 1 ? MagickCore::RLECompression : MagickCore::NoCompression);
    // The library's coder writes the rows from the top; the header must say so.
    image.orientation(Magick::TopLeftOrientation);
    // At 5 bits a sample the coder writes Targa's 16 bits a pixel: 5-5-5 and
    // the attribute bit, which holds the transparency. -16 was given -15's
    // pixels (sixteenAsFifteen).
    if (request.paletteMode == PaletteMode::Bits15 || request.paletteMode == PaletteMode::Bits16) {
        if (request.paletteMode == PaletteMode::Bits16)
            report.warn("Targa's 16 bits a pixel are 5-5-5: green has 5 bits, as with -15, not the 6 of -16");
        // The attribute bit set for an opaque pixel: readers that take it for
        // transparency (Qt's) whatever the header says show the image.
        if (!image.matte()) image.matte(true);
        image.depth(5);
    }
}

// The Windows 3 header's writer keeps 24 bits of an image with alpha; the
// later header holds the 32.
void windowsBmpDepth(Magick::Image& image, const Request& request) {
    if (request.paletteMode == PaletteMode::Bits32) image.magick("BMP");
}

void windowsBmpUncompressed(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    uncompressed(image, plan, request, report);
    windowsBmpDepth(image, request);
}

// The library's coder writes the palette's indexes uncompressed; they are
// run-length coded afterwards (finishBmpRle8), as RLE8 whatever their number.
void windowsBmpRle(Magick::Image& image, const OutputPlan&, const Request& request, Report& report) {
    image.compressType(MagickCore::NoCompression);
    if (image.classType() != Magick::PseudoClass) {
        const std::size_t colours = image.totalColors();
        if (colours <= 256)
            image.classType(Magick::PseudoClass);  // the palette of its own colours, none lost
        else if (request.warnings)
            report.warn("RLE is written for images of at most 256 colours only: this one has " +
                        std::to_string(colours) + ", so it is written uncompressed");
    }
    windowsBmpDepth(image, request);
}

// The masks of 16 bits a pixel are the only thing added to an uncompressed bitmap.
bool sixteenBits(const Request& request) {
    return request.paletteMode == PaletteMode::Bits15 || request.paletteMode == PaletteMode::Bits16;
}

void finishBmpRleOrMasks(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                         std::string_view outputName) {
    finishBmpRle8(bytes, image, plan, outputName);
    finishBmpMasks(bytes, image, plan, outputName);
}

// A MacPaint file is one 576x720 page: pbmtomacp centres a smaller image on
// it and keeps the top left of a larger one.
void macPaintPage(Magick::Image& image, const OutputPlan&, const Request&, Report& report) {
    if (image.columns() > 576 || image.rows() > 720)
        report.warn("MacPaint holds a page of 576x720 pixels: the image was cut to it");
}

template <unsigned Most>
void atMostColours(Magick::Image& image, const OutputPlan& plan, const Request&, Report& report) {
    if (image.totalColors() <= Most) return;
    image.quantizeColors(Most);
    image.quantizeDither(false);
    image.quantize();
    report.did("colours reduced to " + std::to_string(Most) + " for " + plan.name);
}
constexpr auto atMost256Colours = atMostColours<256>;

// ---- Each format's codes --------------------------------------------------

Coding notWritten(std::string_view why, std::string_view nearest = {}) {
    return Coding{.refusal = why, .nearest = nearest};
}

constexpr Coding coder(std::string_view name, unsigned colours = 0, std::string_view depths = {}) {
    return Coding{.coder = name, .colours = colours, .depths = depths};
}

// The true-colour depths a format's file is written at (see Coding::depths).
constexpr std::string_view kNoDepth = {}, kDepth24 = "24", kDepths24And32 = "24 32", kEveryDepth = "15 16 24 32";
// What a file holds of the image's place and shape (see Coding::fields).
constexpr std::string_view kResolution = "resolution", kEveryField = "offset resolution";

Coding pdf(int n) {
    if (n == 3) return {.write = writePdfGroup3, .prepare = pdfSettings, .fields = kResolution};
    return {.coder = "EPDF",
            .prepare = pdfSettings,
            .depths = n == 4 ? std::string_view() : kDepths24And32,
            .fields = kResolution};
}

Coding eps(int n) {
    switch (n % 10) {
    case 0:
        return {.coder = "EPSF", .finish = finishEps, .depths = kDepth24, .fields = kResolution};  // no preview
    case 1:
        return {.coder = "EPSI",
                .finish = finishEps,
                .depths = kDepth24,
                .fields = kResolution};  // a device-independent preview
    case 2:
        return {.coder = "EPSF",
                .finish = finishEps,
                .depths = kDepth24,
                .fields = kResolution};  // a TIFF preview added afterwards
    default:
        return notWritten("no such preview");
    }
}

// GIF87a has no transparent colour (it came with GIF89a's extensions).
// GIF89a's logical screen has a byte for a pixel's aspect, from a quarter
// to four times as wide as high; the coder writes it 0 (none given).
bool gifAspectAsked(const Request& request) { return request.pixelAspectPercent != 0; }

void gif89Aspect(Magick::Image&, const OutputPlan&, const Request& request, Report& report) {
    if (request.warnings && request.pixelAspectPercent != 0 && request.pixelAspectPercent < 25)
        report.warn("GIF89a holds a pixel aspect of 25% at least: D" + std::to_string(request.pixelAspectPercent) +
                    " is written as 25%");
}

Coding gif(int n) {
    if (n == 1)
        return {.coder = "GIF",
                .prepare = gif89Aspect,
                .finish = finishGifAspect,
                .finishWhen = gifAspectAsked,
                .colours = 256,
                .alpha = "true palette",
                .fields = "offset aspect"};
    return {.coder = "GIF87", .colours = 256, .fields = "offset"};
}

Coding pcl(int n) {
    return {.coder = "PCL",
            .prepare = pclSettings,
            .finish = n % 10 == 1 ? finishPclRunLength : nullptr,
            .depths = kDepth24,
            .fields = "dpi"};
}

Coding jpeg(int) { return {.coder = "JPEG", .prepare = jpegSettings, .depths = kDepth24, .fields = kResolution}; }

Coding pict(int n) {
    return {.coder = "PICT",
            .finish = n == 1 ? finishPictMacBinary : nullptr,
            .depths = kDepth24,
            .fields = kResolution};
}

Coding os2Bmp(int n) {
    // OS/2 1.x bitmaps have no compression; the 2.x form that has is read
    // three ways here (Pillow reads it, ImageMagick takes its palette for
    // 1.x's, netpbm refuses it), so none is written that readers disagree on.
    if (n == 1) return notWritten("OS/2 1.x has no RLE, and the readers here disagree on 2.x's", "-O0");
    return {.coder = "BMP2", .prepare = uncompressed, .depths = kDepth24};
}

// The library's coder writes no resolution (0 by 0 dpi) for an image that
// states none: it is written at 72 dpi, as the converter takes such an image.
void pcxResolution(Magick::Image& image, const OutputPlan&, const Request&, Report&) {
    if (image.xResolution() <= 0 || image.yResolution() <= 0) {
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry(72, 72));
    }
}

Coding pcx(int n) {
    if (n == 1)
        return {
            .coder = "DCX", .prepare = pcxResolution, .depths = kDepth24, .fields = kResolution, .extension = "dcx"};
    if (n == 2) return notWritten("nothing in Debian writes or reads PCJ", "-p0");
    return {.coder = "PCX", .prepare = pcxResolution, .depths = kDepth24, .fields = kResolution};
}

Coding sgi(int n) {
    return {.coder = "SGI", .prepare = n == 1 ? sgiRle : uncompressed, .depths = kDepths24And32, .alpha = "true 32"};
}

Coding sun(int n) {
    return {.coder = "SUN",
            .prepare = uncompressed,
            .finish = n == 1 ? finishSunRle : nullptr,
            .depths = kDepths24And32};
}

Coding tiff(int n) {
    if (n % 100 == 5) return {.write = writeTiffCcittRle, .prepare = ccittRleBilevel, .fields = kEveryField};
    const bool fax = n % 100 == 3 || n % 100 == 4;
    // A palette with an alpha sample beside it is a TIFF that libtiff's own
    // tools and most readers refuse; colour and alpha they all read.
    if (fax) return {.coder = "TIFF", .prepare = tiffSettings, .fields = kEveryField};
    return {.coder = "TIFF",
            .stream = streamTiffOnCores,
            .prepare = tiffSettings,
            .depths = kDepths24And32,
            .alpha = "true 32",
            .fields = kEveryField};
}

Coding targa(int n) {
    return {.coder = "TGA",
            .prepare = targaSettings,
            .finish = n < 10 ? finishTargaFooter : nullptr,
            .depths = kEveryDepth,
            .sixteenAsFifteen = true,
            .alpha = "true 15 16 32"};
}

Coding icon(int) { return {.coder = "ICO", .prepare = iconSize, .depths = "32", .alpha = "true palette 32"}; }

Coding windowsBmp(int n) {
    if (n == 10) {
        Coding c = icon(0);
        c.extension = "ico";
        return c;
    }
    if (n == 1)
        return {.coder = "BMP3",
                .prepare = windowsBmpRle,
                .finish = finishBmpRleOrMasks,
                .depths = kEveryDepth,
                .alpha = "32",
                .fields = kResolution};
    return {.coder = "BMP3",
            .stream = streamBmp24,
            .prepare = windowsBmpUncompressed,
            .finish = finishBmpMasks,
            .finishWhen = sixteenBits,
            .depths = kEveryDepth,
            .alpha = "32",
            .fields = kResolution};
}

// The library reads an XPM of at most 65536 colours (its colour map's
// size); netpbm, Qt and gdk-pixbuf read any number.
Coding xpm(int) {
    return {.write = writeXpm,
            .prepare = atMostColours<65536>,
            .finish = finishXpmName,
            .colours = 65536,
            .depths = kDepth24,
            .alpha = "true palette"};
}

Coding xwd(int) { return {.coder = "XWD", .finish = finishXwdVisual, .depths = kDepth24}; }

// netpbm's programs write these from the PNM the library writes.
Coding ilbm(int) { return {.coder = "PPM", .finish = throughNetpbm<kPpmToIlbm>, .depths = kDepth24}; }

// The formats of one bit a pixel are written by writers of ours from the
// black and white prepareForWriting makes (bilevel_files.cpp): the library's
// coders would quantize again, with 128 MiB of tables.
Coding pbm(int) { return {.coder = "PBM", .write = writePbm, .colours = 2}; }

Coding xbm(int) { return {.coder = "XBM", .write = writeXbm, .colours = 2}; }

Coding art(int) { return {.coder = "ART", .write = writeArt, .colours = 2}; }

Coding macPaint(int n) {
    return {.coder = "PBM",
            .write = writePbm,
            .prepare = macPaintPage,
            .finish = n == 1 ? macPaintInMacBinary : throughNetpbm<kPbmToMacp>,
            .colours = 2};
}

Coding gem(int) { return {.coder = "PBM", .write = writePbm, .finish = throughNetpbm<kPbmToGem>, .colours = 2}; }

Coding sunIcon(int) {
    return {.coder = "PBM", .write = writePbm, .finish = throughNetpbm<kPbmToSunIcon>, .colours = 2};
}

Coding utahRle(int) { return {.coder = "PPM", .finish = throughNetpbm<kPnmToRle>, .depths = kDepth24}; }

Coding puzzle(int) {
    return {.coder = "PPM", .prepare = atMost256Colours, .finish = throughNetpbm<kPpmToPuzz>, .colours = 256};
}

Coding qrt(int) { return {.write = writeQrt, .depths = kDepth24}; }

Coding imgSoftwareSet(int) { return {.write = writeImgSoftwareSet, .prepare = atMost256Colours, .colours = 256}; }

Coding erdasLan(int) { return {.write = writeErdasLan, .depths = kDepth24}; }

Coding erMapper(int) { return {.writeFiles = writeErMapper, .finish = finishErMapperName, .depths = kDepth24}; }

Coding pds(int) { return {.write = writePds, .depths = kDepth24}; }

Coding wordPerfect(int) { return {.write = writeWpg, .prepare = atMost256Colours, .colours = 256}; }

Coding drHalo(int) { return {.writeFiles = writeDrHalo, .prepare = atMost256Colours, .colours = 256}; }


// PNG's writer picks a palette whenever the colours fit one: a depth asked is
// written through its coders of that form.
void pngDepth(Magick::Image& image, const OutputPlan&, const Request& request, Report&) {
    switch (request.paletteMode) {
    case PaletteMode::Bits15:
    case PaletteMode::Bits16:
    case PaletteMode::Bits24:
        image.magick("PNG24");
        break;
    case PaletteMode::Bits32:
        image.magick("PNG32");
        break;
    default:
        break;
    }
}

// 8 bits a sample, with the alpha plane where the image has transparency.
Coding heic(int) { return {.write = writeHeic, .depths = kDepths24And32, .alpha = "true palette 32"}; }

Coding avif(int) { return {.write = writeAvif, .depths = kDepths24And32, .alpha = "true palette 32"}; }

// The coder leaves out the standard offset chunk, and writes its own order
// of the colours used: the order -z asks and the reserved entries are put
// back afterwards (finishPng).
bool pngFinishAsked(const Request& request) {
    return request.imageOffsetGiven || request.paletteSelection.on || request.reservedColours != 0;
}

void pngSettings(Magick::Image& image, const OutputPlan& plan, const Request& request, Report& report) {
    pngDepth(image, plan, request, report);
    const bool ordered = request.paletteSelection.on || request.reservedColours != 0;
    if (ordered && image.classType() == Magick::PseudoClass) notePngColourMap(image, request.reservedColours);
}

Coding png(int) {
    return {.coder = "PNG",
            .stream = streamPngOnCores,
            .prepare = pngSettings,
            .finish = finishPng,
            .finishWhen = pngFinishAsked,
            .depths = kDepths24And32,
            .alpha = "true palette 32",
            .fields = kEveryField};
}

Coding cals(int) { return {.coder = "CALS", .write = writeCals, .colours = 2, .fields = "dpi"}; }

Coding dcx(int) { return pcx(1); }

// The forms that hold transparency (see Coding::alpha).
constexpr std::string_view kNoAlpha = {}, kEveryAlpha = "true palette 32";

template <const char* Coder, unsigned Colours = 0, const std::string_view* Depths = &kNoDepth,
          const std::string_view* Alpha = &kNoAlpha>
Coding plain(int) {
    Coding c = coder(Coder, Colours, *Depths);
    c.alpha = *Alpha;
    return c;
}

constexpr char kMtv[] = "MTV", kPpm[] = "PPM", kPgm[] = "PGM", kPnm[] = "PNM", kPam[] = "PAM", kWebp[] = "WEBP",
               kJp2[] = "JP2";

// ---- The rows ---------------------------------------------------------------

// In the catalogue's order, but for the Windows bitmap, which comes before
// the OS/2 one: the first row that lists an extension is the one it names.
// The formats outside the catalogue, named by extension only, follow.
constexpr std::array kRows = {
    FormatRow{"--A", "", "", nullptr, kNoWriterNoReader, "-p"},
    FormatRow{"--d", "pdf", "", pdf, {}},
    FormatRow{" -M", "", "", nullptr, kNoWriterNoReader, "-w"},
    FormatRow{"--a", "", "", nullptr, kNoWriterNoReader, "-t4"},
    FormatRow{"--R", "", "", nullptr, kNoWriterNoReader, "--e"},
    FormatRow{" -B", "", "", nullptr, kNoWriterNoReader, "--p"},
    FormatRow{"--l", "", "", nullptr, kNoWriterNoReader, "-P"},
    FormatRow{"--c", "cal cals ct1", "CALS", cals, {}},
    FormatRow{"--B", "", "", nullptr, kNoWriterNoReader, "-t"},
    FormatRow{"--P", "", "", nullptr, kNoWriterNoReader, "-a1"},
    FormatRow{"--C", "cut", "CUT", drHalo, {}},
    FormatRow{" -e", "eps epsf epsi", "", eps, {}},
    FormatRow{"--m", "ers", "", erMapper, {}},
    FormatRow{"--e", "lan gis", "", erdasLan, {}},
    FormatRow{"--F", "art", "ART", art, {}},
    FormatRow{"--f", "", "", nullptr, kNoWriterNoReader, "-e"},
    FormatRow{"--g", "img gem", "", gem, {}},
    FormatRow{" -g", "gif", "GIF", gif, {}},
    FormatRow{"--G", "", "", nullptr, kNoWriterNoReader, "--e"},
    FormatRow{"--h", "", "", nullptr, kNoWriterNoReader, "--c"},
    FormatRow{" -P", "pcl", "", pcl, {}},
    FormatRow{"--r", "", "", nullptr, kRtl, "-P"},
    FormatRow{"--H", "", "", nullptr, kNoWriterNoReader, "-k"},
    FormatRow{"--j", "", "", nullptr, kNoWriterNoReader, "-j"},
    FormatRow{" -l", "", "", nullptr, kNoWriterNoReader, "-L"},
    FormatRow{" -r", "", "", nullptr, kNoWriterNoReader, "--T"},
    FormatRow{"--i", "", "", nullptr, kNoWriterNoReader, "-p"},
    FormatRow{" -i", "iff ilbm lbm", "", ilbm, {}},
    FormatRow{"--Q", "ims", "", imgSoftwareSet, {}},
    FormatRow{"--J", "", "", nullptr, kNoWriterNoReader, "-a"},
    FormatRow{" -j", "jpg jpeg jpe jfif", "JPEG", jpeg, {}},
    FormatRow{"--L", "", "", nullptr, kNoWriterNoReader, "-a"},
    FormatRow{" -m", "pct pict pic", "PICT", pict, {}},
    FormatRow{"--t", "mac pntg", "MAC", macPaint, {}},
    FormatRow{"--M", "mtv", "MTV", plain<kMtv, 0, &kDepth24>, {}},
    FormatRow{" -L", "", "", nullptr, "it writes the input's palette, not an image"},
    FormatRow{" -w", "bmp", "BMP", windowsBmp, {}},
    FormatRow{" -O", "bmp", "BMP", os2Bmp, {}},
    FormatRow{" -A", "", "", nullptr, kNoWriterNoReader, "-p"},
    FormatRow{" -p", "pcx", "PCX", pcx, {}},
    FormatRow{"--p", "pds", "", pds, {}},
    FormatRow{" -k", "pbm", "PBM", pbm, {}},
    FormatRow{"--U", "puz", "", puzzle, {}},
    FormatRow{"--q", "", "", nullptr, kNoWriterNoReader, "-a"},
    FormatRow{"--D", "", "", nullptr, kNoWriterNoReader, "-p"},
    FormatRow{"--T", "qrt", "", qrt, {}},
    FormatRow{" -R", "", "", nullptr, kNoWriterNoReader, "-p"},
    FormatRow{"--s", "", "", nullptr, kNoWriterNoReader, "-t"},
    FormatRow{" -n", "sgi rgb bw", "SGI", sgi, {}},
    FormatRow{"--S", "", "", nullptr, kSpot, "--e"},
    FormatRow{" -K", "", "", nullptr, kNoWriterNoReader, "-P"},
    FormatRow{"--N", "icon", "", sunIcon, {}},
    FormatRow{" -s", "ras sun", "SUN", sun, {}},
    FormatRow{" -t", "tif tiff", "TIFF", tiff, {}},
    FormatRow{" -a", "tga", "TGA", targa, {}},
    FormatRow{"--u", "rle", "RLE", utahRle, {}},
    FormatRow{" -T", "", "", nullptr, kNoWriterNoReader, "-t"},
    FormatRow{"--I", "", "", nullptr, kNoWriterNoReader, "--M"},
    FormatRow{" -W", "wpg", "", wordPerfect, {}},
    FormatRow{"--b", "xbm", "XBM", xbm, {}},
    FormatRow{"--x", "xpm", "XPM", xpm, {}},
    FormatRow{"--w", "xwd", "XWD", xwd, {}},
    FormatRow{"", "png", "PNG", png, {}},
    FormatRow{"", "ppm", "PPM", plain<kPpm, 0, &kDepth24>, {}},
    FormatRow{"", "pgm", "PGM", plain<kPgm>, {}},
    FormatRow{"", "pnm", "PPM", plain<kPnm, 0, &kDepth24>, {}},
    FormatRow{"", "pam", "PAM", plain<kPam, 0, &kDepths24And32, &kEveryAlpha>, {}},
    FormatRow{"", "ico", "ICO", icon, {}},
    FormatRow{"", "dcx", "DCX", dcx, {}},
    FormatRow{"", "webp", "WEBP", plain<kWebp, 0, &kDepths24And32, &kEveryAlpha>, {}},
    FormatRow{"", "heic heif", "HEIC", heic, {}},
    FormatRow{"", "avif", "HEIC", avif, {}},
    FormatRow{"", "jp2", "JP2", plain<kJp2, 0, &kDepths24And32, &kEveryAlpha>, {}},
};

}  // namespace

std::vector<std::string_view> wordsOf(std::string_view field) {
    std::vector<std::string_view> words;
    while (!field.empty()) {
        const std::size_t blank = field.find(' ');
        if (blank != 0) words.push_back(field.substr(0, blank));
        field.remove_prefix(blank == std::string_view::npos ? field.size() : blank + 1);
    }
    return words;
}

bool listsWord(std::string_view field, std::string_view word) {
    const std::vector<std::string_view> words = wordsOf(field);
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::span<const FormatRow> formatRows() { return kRows; }

const FormatRow* rowForSwitch(std::string_view switchText) {
    if (switchText.empty()) return nullptr;
    for (const FormatRow& r : kRows)
        if (r.switchText == switchText) return &r;
    return nullptr;
}

const FormatRow* rowForExtension(std::string_view extension) {
    if (extension.empty()) return nullptr;
    for (const FormatRow& r : kRows)
        if (listsWord(r.extensions, extension)) return &r;
    return nullptr;
}

std::string extensionOf(std::string_view name) {
    std::string ext = std::filesystem::path(name).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    // ASCII only: the C library's tolower would follow the locale.
    return base::lowerCase(ext);
}

int codeNumber(std::string_view code) {
    int v = 0;
    for (char c : code)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

}  // namespace kalvine
