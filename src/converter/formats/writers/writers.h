// What the rows of format_rows.cpp do beyond a library coder: the finishing
// steps on the written bytes, and the writers of our own.
#pragma once

#include "converter/formats/output_plan.h"

#include <Magick++.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kalvine {

// The EPS newline, showpage and TIFF preview variants (eps.cpp).
void finishEps(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

// A file in MacBinary II: its data fork after the 128-byte header that names
// it, its type and its creator (macbinary.cpp).
std::string macBinary(const std::string& dataFork, std::string_view name, const char* type, const char* creator);

// A MacPaint file in MacBinary II (macbinary.cpp).
void finishMacPaintMacBinary(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                             std::string_view outputName);

// A PICT in MacBinary II (macbinary.cpp).
void finishPictMacBinary(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                         std::string_view outputName);

// The Targa 2.0 footer (targa.cpp).
void finishTargaFooter(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                       std::string_view outputName);

// The library's standard Sun raster turned into its run-length coded form
// (sun_rle.cpp).
void finishSunRle(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

// A writer that is one of netpbm's programs: it reads the PNM the library
// wrote and writes the format (netpbm.cpp). The program is run by its full
// path with at most one fixed argument.
struct NetpbmWriter {
    const char* program;
    const char* argument;  // null: none
};
inline constexpr NetpbmWriter kPpmToIlbm{"/usr/bin/ppmtoilbm", nullptr};
inline constexpr NetpbmWriter kPbmToMacp{"/usr/bin/pbmtomacp", nullptr};
inline constexpr NetpbmWriter kPbmToGem{"/usr/bin/pbmtogem", nullptr};
inline constexpr NetpbmWriter kPbmToSunIcon{"/usr/bin/pbmtosunicon", nullptr};
inline constexpr NetpbmWriter kPnmToRle{"/usr/bin/pnmtorle", nullptr};
inline constexpr NetpbmWriter kPpmToPuzz{"/usr/bin/ppmtopuzz", nullptr};

void runNetpbm(const NetpbmWriter& writer, std::string& bytes);

template <const NetpbmWriter& Writer>
void throughNetpbm(std::string& bytes, const Magick::Image&, const OutputPlan&, std::string_view) {
    runNetpbm(Writer, bytes);
}

// MacPaint through pbmtomacp, then in MacBinary II.
void macPaintInMacBinary(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                         std::string_view outputName);

// A 16-bit Windows 3 bitmap's colour masks: 5-6-5 written after the header,
// 5-5-5 as the plain 16-bit form (bmp.cpp).
void finishBmpMasks(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                    std::string_view outputName);

// An uncompressed bitmap of at most 256 colours RLE8-encoded, rows of exactly
// the image's width; one of more colours keeps its form (bmp.cpp).
void finishBmpRle8(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

// A Windows 3 bitmap of 24 bits a pixel, uncompressed, written into the
// file from the image's rows; false for any other image (bmp_rows.cpp).
bool streamBmp24(Magick::Image& image, int fd);

// The PNG coder's very file but for its compressed image data, made on every
// core the conversion may use, written into the file; false, the file left
// empty, where the coder had better write it itself: one core, a quality that
// asks for another compression, an interlaced image (png_parallel.cpp).
bool streamPngOnCores(Magick::Image& image, int fd);

// The TIFF coder's very LZW file, its strips compressed on every core the
// conversion may use, written into the file; false, having written nothing,
// where the coder had better write it itself: one core, another compression,
// a kind of image or a directory it does not know (tiff_parallel.cpp).
bool streamTiffOnCores(Magick::Image& image, int fd);

// A small image that stands in for `image` (read or only pinged): its
// properties, profiles and settings, and pixels of its kind, grey or colour
// (row_writers.cpp). Set up for writing as the image would be, it tells a
// coder's choices, which the writers from rows take.
Magick::Image standInFor(const Magick::Image& image, bool grey, std::size_t width, std::size_t height);

// The file the image's coder writes of it, in memory; "" when it cannot.
std::string codersFile(Magick::Image& image);

// A file written into an open file from rows of 8-bit samples (grey, or red,
// green and blue) as the library's coder writes the image a stand-in stands
// for, made set up for writing. Throws Failure.
class RowWriter {
public:
    virtual ~RowWriter() = default;
    // False where the coder's file is not one this writer makes: then
    // nothing is written.
    bool ready() const { return ready_; }
    virtual void write(const unsigned char* row) = 0;  // the next row
    virtual void finish() = 0;
    // Every row written was grey: the coder would have written a grey file.
    bool allGrey() const { return allGrey_; }

protected:
    RowWriter(std::size_t width, unsigned channels) : width_(width), channels_(channels) {}
    void noteGreys(const unsigned char* row);
    std::size_t width_;
    unsigned channels_;
    bool ready_ = false, allGrey_ = true;
};

// A JPEG as the library's JPEG coder writes it: its markers, tables,
// sampling, coding and DCT (jpeg_rows.cpp). Its stand-in: any size.
class JpegRowWriter final : public RowWriter {
public:
    JpegRowWriter(Magick::Image& standIn, std::size_t width, std::size_t height, unsigned channels, int fd);
    ~JpegRowWriter() override;
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;
    void write(const unsigned char* row) override;
    void finish() override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// A TIFF of LZW as the library's TIFF coder writes it: its tags, strips,
// predictor and layout, the strips compressed on the cores as their rows
// come (tiff_rows.cpp). Its stand-in: as wide as the image, standInRows() high.
class TiffRowWriter final : public RowWriter {
public:
    static std::size_t standInRows(std::size_t width, std::size_t height, unsigned channels);
    TiffRowWriter(Magick::Image& standIn, std::size_t width, std::size_t height, unsigned channels, int fd);
    ~TiffRowWriter() override;
    TiffRowWriter(const TiffRowWriter&) = delete;
    TiffRowWriter& operator=(const TiffRowWriter&) = delete;
    void write(const unsigned char* row) override;
    void finish() override;

    struct State;

private:
    void sendStrip();
    std::unique_ptr<State> state_;
};

// A PNG with the standard offset chunk (oFFs) for the image's page offset,
// and with the image's colour map as it is: every entry, reserved ones
// included, in its order (png_fields.cpp).
void finishPng(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);
// The paletted image's colour map as it is before the coder writes it (and
// changes it), with its `reserved` first entries, for finishPng.
void notePngColourMap(Magick::Image& image, unsigned reserved);

// GIF89a's pixel aspect byte, from the image's two resolutions (gif_aspect.cpp).
void finishGifAspect(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                     std::string_view outputName);

// An X window dump of a true-colour image said to be TrueColor (xwd.cpp).
void finishXwdVisual(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                     std::string_view outputName);

// An X pixmap of every colour of the image, and its name from the output's (xpm.cpp).
std::string writeXpm(const Magick::Image& image, const OutputPlan& plan, Report& report);
void finishXpmName(std::string& bytes, const Magick::Image& image, const OutputPlan& plan, std::string_view outputName);

// The CCITT Group 3 or 4 data of the image made black and white, as libtiff
// codes it in one strip (fax_data.cpp).
std::string faxData(const Magick::Image& image, bool group4);

// The formats of one bit a pixel the library's coders write (PBM, XBM,
// First Publisher ART, CALS), with those coders' very bytes, from an image
// of black and white: the coders would make it black and white again with
// the library's quantizer, whose tables take 128 MiB (bilevel_files.cpp).
std::string writePbm(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeXbm(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeArt(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeCals(const Magick::Image& image, const OutputPlan& plan, Report& report);

// A PDF of one page whose image is CCITT Group 3 data (pdf_fax.cpp).
std::string writePdfGroup3(const Magick::Image& image, const OutputPlan& plan, Report& report);

// PCL raster rows in run-length mode 1, coded from the library's uncompressed
// rows (pcl_rle.cpp).
void finishPclRunLength(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                        std::string_view outputName);

// Writers of our own for formats nobody writes, each proven against the
// reader its file names.
std::string writeQrt(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeImgSoftwareSet(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writePds(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeWpg(const Magick::Image& image, const OutputPlan& plan, Report& report);
// A TIFF of CCITT RLE (compression 2), through libtiff (tiff_ccitt_rle.cpp).
std::string writeTiffCcittRle(const Magick::Image& image, const OutputPlan& plan, Report& report);
// Dr. Halo's CUT, and its palette beside it (dr_halo.cpp).
std::string writeDrHalo(const Magick::Image& image, const OutputPlan& plan, std::vector<Companion>& companions,
                        Report& report);

// HEIF and AVIF through libheif, with their alpha plane (heif.cpp).
std::string writeHeic(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeAvif(const Magick::Image& image, const OutputPlan& plan, Report& report);

// Erdas LAN/GIS and ER Mapper Raster (its header, and its raster beside it),
// through GDAL's gdal_translate (gdal.cpp).
std::string writeErdasLan(const Magick::Image& image, const OutputPlan& plan, Report& report);
std::string writeErMapper(const Magick::Image& image, const OutputPlan& plan, std::vector<Companion>& companions,
                          Report& report);
void finishErMapperName(std::string& bytes, const Magick::Image& image, const OutputPlan& plan,
                        std::string_view outputName);

}  // namespace kalvine
