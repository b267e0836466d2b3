// One row per format: its switch, its extensions (for writing and for reading
// a file whose content says nothing), and for each parameter code the coder,
// the settings made on the image before it and what is done to its bytes
// after it. Adding a format is adding a row (and, when nobody writes it, a
// writer of our own in writers/).
#pragma once

#include "converter/formats/output_plan.h"

#include <Magick++.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kalvine {

// What one parameter code of a format writes. Exactly one of `coder`,
// `write` and `writeFiles` is set when the code is written; none when it is not.
struct Coding {
    std::string_view coder = {};      // the library's coder ("JPEG", "BMP3")
    Write write = nullptr;            // or our own writer
    Stream stream = nullptr;          // beside `coder`: its file written faster, where it can be
    WriteFiles writeFiles = nullptr;  // or our own writer of several files
    Prepare prepare = nullptr;        // before writing; null: nothing beyond the common steps
    Finish finish = nullptr;          // null: the bytes written are the file as they are
    FinishWhen finishWhen = nullptr;  // null: `finish` has work for every request
    unsigned colours = 0;             // the most colours the format holds, for --W; 0: any number
    // The true-colour depths (-15, -16, -24, -32) the file is written at as
    // asked, blank-separated ("24 32"); --W says so of any other asked.
    std::string_view depths = {};
    // Its 16 bits a pixel are 5-5-5 (Targa's): -16 gives -15's pixels.
    bool sixteenAsFifteen = false;
    // The forms in which its file holds transparency, blank-separated:
    // "true" (true colour, no depth asked), "palette" (a colour map with a
    // transparent entry), and the depths "15", "16", "32". In any other
    // form the transparent pixels are written in their colour, and --W says so.
    std::string_view alpha = {};
    // What the file holds of the image's place and shape, blank-separated:
    // "offset" (its place on a page), "resolution" (across and down apart,
    // and so a pixel's aspect), "dpi" (one for both), "aspect" (a pixel's
    // only); --W says so of -_ and D where it holds none.
    std::string_view fields = {};
    std::string_view extension = {};  // the usual extension when it is not the row's first
    std::string_view refusal = {};    // why a code that is not written is not
    std::string_view nearest = {};    // then the nearest that is, as a line writes it ("-O0")
};

struct FormatRow {
    std::string_view switchText;    // the catalogue's switch (" -j", "--A"); "" for a format named by extension only
    std::string_view extensions;    // blank-separated, lower case, the usual one first
    std::string_view reader;        // the reading row's coder for a file of these extensions; "": none
    Coding (*coding)(int code);     // the code's number ("h" and "" count 0); null: the format is not written
    std::string_view refusal;       // why the format is not written, when it is not
    std::string_view nearest = {};  // then the nearest format written, as a line writes it ("-P", "-t4")
};

std::span<const FormatRow> formatRows();

// The row of a catalogue switch, or null.
const FormatRow* rowForSwitch(std::string_view switchText);
// The first row that lists the extension (lower case, without the dot), or null.
const FormatRow* rowForExtension(std::string_view extension);

// The extension of a file name, lower case and without the dot; "" when the
// name's last component has none (".profile" has none, nor "name.").
std::string extensionOf(std::string_view name);

// The blank-separated words of a row's field, and whether it lists a word.
std::vector<std::string_view> wordsOf(std::string_view field);
bool listsWord(std::string_view field, std::string_view word);

}  // namespace kalvine
