// One row per format the converter reads: the library's coder that reads it,
// the names the library's signature checks give its files, the -= codes of
// the General dialog's list that name it, its MIME type, whether its reader
// must have a file, and what is done before and after the coder. Reading a
// new format is adding a row; the help screen, the man page, the desktop
// entry and the docs' table of formats read are made from the rows.
//
// Only raster image coders decoded in the library itself have a row. Left
// out on purpose: PostScript, PDF, XPS, PCL and the like (they run
// Ghostscript or another interpreter), SVG, MVG, MSL, TEXT, HTML, URL and
// the like (they draw, script or fetch other files), and WPG (it hands
// embedded PostScript to another reader).
#pragma once

#include "converter/command/report.h"
#include "converter/command/request.h"
#include "converter/formats/image_count.h"

#include <Magick++.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// Before the coder: the bytes it is to read in place of the file's ("" for
// the file's own), and the hints set on the image it reads into.
using BeforeReading = std::string (*)(std::string_view bytes, Magick::Image& image, const Request& request,
                                      Report& report);
// After the coder: checks and mends on the image read from the file's
// `bytes` (its own, whatever the coder was given). May throw Failure.
using AfterReading = void (*)(Magick::Image& image, std::string_view bytes, Report& report);

struct ReadingRow {
    std::string_view coder = {};  // the library's coder that reads it ("PNG")
    std::string_view name = {};   // what the help screen calls it
    // The names, besides `coder`, that the library's signature checks give
    // its files (blank-separated).
    std::string_view names = {};
    // Whether the library knows its files by their first bytes; without a
    // signature, the file's extension or -= names the format.
    bool bySignature = true;
    std::string_view inputTypes = {};  // the -= codes read by this row, blank-separated
    std::string_view mimeTypes = {};   // as the desktop's shared MIME database names them; "" where it names none
    // The coder misreads a copy in memory: it is given a private file of the
    // converter's own naming instead, never the user's name.
    bool fromFileOnly = false;
    // The extension of a second file the coder reads beside the first ("pal"
    // for Dr. Halo's palette): the one beside the input, in either case, is
    // copied beside the private file; --W says when there is none, and what
    // is read without it.
    std::string_view beside = {};
    std::string_view withoutBeside = {};
    BeforeReading before = nullptr;
    AfterReading after = nullptr;
    // For a format that holds several images: which one is converted, and
    // how many there are (--W says when there were more). Null: the coder's
    // first image is the picture (a Photoshop file's composite).
    ImageChoice (*images)(std::string_view bytes) = nullptr;
};

std::span<const ReadingRow> readingRows();

// The row of a coder, or of a name the library's checks give its files; null when none reads it.
const ReadingRow* readingRowFor(std::string_view coderOrName);
// The row that reads a -= input type code ("24", "1"); null when none does.
const ReadingRow* readingRowForInputType(std::string_view code);

// The MIME types of every row, each once, in the rows' order.
std::vector<std::string> readerMimeTypes();

// The extensions (lower case, blank-separated) by which a file of no
// signature is read with the row's coder, from the format rows.
std::string extensionsReadBy(const ReadingRow& row);

}  // namespace kalvine
