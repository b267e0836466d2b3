// Every help screen of the converter, in one table. Topic 1 adds the list of
// formats read, drawn from the reading rows; topics 2 and 3 the list of
// formats written, drawn from the catalogue.
#include "converter/help_screens.h"

#include "converter/command/catalogue.h"
#include "converter/formats/formats.h"
#include "converter/formats/reading_rows.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kalvine {
namespace {

// The topic number is the index, so the order of the entries is the contract: a screen moved or
// inserted shifts every later -hN. An entry too many fails to compile, but one too few leaves the
// last topics as empty views without complaint. The raw literals are printed as laid out here,
// line breaks included, and a closing parenthesis followed directly by a double quote would end
// one early. Limits, exit statuses and ranges in the text are plain words, derived from nothing,
// so a change of behaviour elsewhere has to be copied here by hand.
constexpr std::array<std::string_view, kHelpTopics> kScreens = {
    // 0
    R"(kalvine - convert an image from one format to another

Usage: kalvine [--] INPUT [-L] [OUTPUT] [switches]

INPUT is the image to convert. OUTPUT is the file to write; without it the
output lies beside the input, with the output format's extension. With --,
INPUT is a pattern (see -h1). The switches follow the names, in any order.

The output format is chosen by a format switch (-h2 and -h3); without one, by
OUTPUT's extension. -L writes the input's palette instead of the image: its
colour map, or its colours reduced to at most 256, as a JASC-PAL text palette
when OUTPUT ends in .pal or is not given, else as an image one pixel high with
one pixel per entry, in the format of OUTPUT's extension. The colour switches
that make sense for a palette choose it (-c -8 -E -u -f -b -z, the
corrections, Gp); --W names the others given, which have no effect on it.

Each image goes through: read (a photo turned upright as its orientation tag
says), colour corrections, scaling, colour reduction and dithering, write,
then view. A depth (-15 -16 -24 -32) the format lacks is named under --W, and
so is transparency it cannot hold (its transparent pixels keep their colour).

Help topics: -h0 this screen, -h1 general switches, -h2 and -h3 output formats
A to L and M to Z, -h4 colour, -h5 scaling, -h6 display, -h7 PostScript input.

Exit status:
  0  success
  1  the image library failed otherwise
  2  usage: an unknown switch, a bad number, a missing or extra name
  3  the output format, or its parameter, is not written by this converter
  4  the output exists and -o was not given; it is left alone
  5  an input is missing, unreadable, damaged, too large or of a kind not read
  6  the output cannot be written, or would be written over its input
  7  some files of a batch failed (each is reported)
)",
    // 1
    R"(General switches

  -$     conserve memory: accepted, no effect
  -x     print the image's statistics: size, depth, colours and format
  -.     keep the output name exactly as given; without it the name gets the
         format's usual extension unless it has one of the format's already
  -?     print the program's and the library's versions and the formats written
  -o     replace an existing output; without it an existing file is left alone
         and reported (exit status 4)
  -Q     quiet: print nothing but errors
  --W    warnings: also tell of switches that had no effect and lossy choices
  -hN    print help topic N (0 to 7) and exit
  -=NN   read the input as input type NN (the General dialog's list), whatever
         its name and content say
  --     before INPUT: INPUT is a pattern, matched without regard to case
         (*.GIF finds photo.gif), or several in a group, DIR/{a.png,b 2.jpg},
         where a name is exactly that file; every match is converted, several
         at once, into OUTPUT when it is a directory, into DIR for DIR/*.EXT,
         or beside its input when OUTPUT is left out or only names the format
         by its extension (*.gif); any other OUTPUT, and the DIR of DIR/*.EXT,
         is refused as a directory that is not there. One file
         failing does not stop the others; a closing line counts the results.
         A file whose output another file of the batch also makes, or that
         would replace another input of the batch, is refused.
  --share K/N  a batch converts share K (0 to N-1) of N: its files K, K+N,
         K+2N... in their order, so that N tasks (of GNU parallel, an
         indexed Kubernetes job, HTCondor) convert each file once. A task of
         a Slurm job array takes its share by itself. A share passes over
         the files whose output is there and newer than its input (an
         earlier run's: an output is only ever renamed into place whole),
         and its first and last lines say which share it is and how many.
  --again  a share converts the files done already too (-o replaces them)

Every file gets one line: its name, size, the operations done and the time.
An output is written to a temporary file beside it and then renamed, so a
failed conversion leaves no partial file; it is never written over its input.
Limits: 16384 pixels wide or high, 128 megapixels, an input file of 256 MiB.
Pixels stay in memory up to 4 GiB, or what the memory this process may use
leaves (its cgroup's limit, a Slurm job's memory, the memory available;
KALVINE_MEMORY=2G lowers it); past that they spill to disk, up to 4 GiB per
conversion, and --W says so. A file whose header says it needs more memory
than that is refused (exit status 5); a batch runs at once only the files
whose costs, from their headers, fit the memory together.
PostScript, PDF, PCL, SVG, MVG, MSL, text, WordPerfect and other inputs whose
readers run programs or read other files are never read, -= included.
)",
    // 2
    R"(Output formats A through L

Each switch is followed directly by the code of its parameter, if any: -p1,
--d7; without a code the entry marked * is taken. A format or parameter marked
"not written" (why, and the nearest written) ends with "NAME: this converter
does not write this format" and exit status 3, and no file is made. JPEG/JFIF
takes its coding code and then its quality: -j75, -jh90 (quality 1 to 100, 75
when not given; h optimum Huffman coding).
)",
    // 3
    R"(Output formats M through Z

Each switch is followed directly by the code of its parameter, if any: -t101,
-e21; without a code the entry marked * is taken. A format or parameter marked
"not written" (why, and the nearest written) ends with "NAME: this converter
does not write this format" and exit status 3, and no file is made.
)",
    // 4
    R"(Colour switches

  -b           black and white            -N           negate
  -15 -16 -24 -32   bits per pixel        -8  paletted  -E  EGA  -u  uniform
  -cN R        N colours (2 to 256), R of them reserved (0 to 255)
  -d[s]T P     dither of type T (0 none, 1 Floyd-Steinberg, 2 Stucki, 3 Jarvis,
               Judice & Ninke, 4 Stevenson and Arce, 5 Sierra Lite,
               20 halftone, 21 Bayer, 22 halftone 2); s serpentine; P the
               perturbation, 0 to 127
  GiG.G GoG.G GpG.G   input, output and palette gamma, 0.0 to 4.0
  -zS L W      palette sort S, selection L, index swap W; an empty L or W
               ('') is the list's default: -z0 '' 2
  -S[a|b|c]    histogram stretching, linearisation, stretching ignoring black
               and white
  -f FILE      match the palette of FILE     -F FILE   false colour from FILE
               FILE: a palette file (JASC-PAL, as -L writes it, Microsoft RIFF
               PAL, Dr. Halo PAL, GIMP GPL) or an image
  -C FILE      undercolour removal

Before scaling: -b, -N, Gi, Go, -S, -F. After scaling, the palette. The
colour map holds N entries at most (256 without -c), whatever the palette:
its first R are reserved (left black, used by no pixel) and the palette's
colours take the other N - R. The palette is that of -f, -E or -u (a fixed
one cut to its first N - R colours, --W says so; -u as many as a grid gives,
--W says when fewer), else the image's own colours (-8, -c; a median cut
with the box's mean, median or corner when -z is given): N - R of them where
the image has them, greys too; --W says when it has fewer. -b makes the
image grey: alone black and white, with -c that many greys, with -u evenly
spaced greys, with -E or -f the palette's greys. Each pixel takes its nearest
entry, or is dithered with -d (serpentine and P act on the diffusions 1 to 5
only; --W says so of an ordered dither); -z sorts and swaps the entries, and
Gp corrects them. -15 -16 -24 -32 come last. Every paletted file keeps the
colour map as it is. Of two switches of a kind (-8 and -24, -f and -F) the
later holds; --W names the earlier. -C has no effect: no data file format is
defined for it (--W says so).
)",
    // 5
    R"(Scaling switches

  -X[t]N[u]    scale horizontally, -Y[t]N[u] vertically: t the scale type
               (a nearest neighbour, b linear, c Lanczos 2, d Lanczos 3), N
               the size (1 to 9999), u its unit (p pixels, i inches,
               c centimetres, x factor)
  -_XuYu       offset the image on its page (u: p, i or c, after each number)
  -+           preserve the aspect ratio
  -^           flip (top to bottom)      --^   mirror (left to right)
  DNN          pixel aspect ratio in percent (1 to 100)
  DX Y         resolution in dots per inch (1 to 9999 each)

Inches, centimetres and offsets are taken at the resolution the file is
given: D's, else the image's (72 dpi when it states none; --W says so). With
-+ an axis not given follows the other, and two axes fit the image within
both. DNN writes a horizontal resolution 100/NN times the vertical one (GIF89a
its aspect byte). A format with no field for the offset, the resolution or
the pixel aspect does not write it, and --W says so.
)",
    // 6
    R"(Display switches

  -vW -VW      show the written image, plainly or scaled to the screen width W
  --vW --VW    the same in true colour
  -_X Y        the window's offset on the screen

The window is the converter's own and opens once the file is written; the
conversion ends when it is closed. -v shows the image at its own size, -V
fits it to the screen of width W; the normal modes show at most 256 colours.
Without a display nothing is shown, --W says so, and the conversion succeeds.
)",
    // 7
    R"(PostScript input

PostScript, EPS and PDF files are not read: their reader would run another
program (Ghostscript) on the file. Convert them with a tool made for them first.
)",
};

// One line per format of the topic's half of the list.
std::string formatLines(bool secondHalf) {
    // The screen's own text ends with a newline, so this one makes the blank line that parts it
    // from the list.
    std::string out = "\n";
    // The catalogue's order is the order printed: nothing is sorted here, only filtered by half.
    for (const model::OutputFormat& f : model::outputFormats()) {
        // The first character decides the half below, so a format's name must not be empty.
        const std::string_view name = formatName(f);
        const bool second = name[0] >= 'M' || (name[0] >= 'm' && name[0] <= 'z');
        // Both topics run the same test and keep opposite answers, so across the two screens each
        // format is listed exactly once. A name that starts with a digit sorts below 'M' and lands
        // in the first half.
        if (second != secondHalf) continue;
        std::string line = "  " + std::string(formatSwitch(f));
        // Names line up at column 7. A switch of two characters makes a line of 4 with its indent
        // and gets 3 spaces; one of three gets 2. Since resize also shortens, a switch of five
        // characters would touch the name and a longer one would lose its end, so a longer switch
        // needs a wider column here.
        line.resize(7, ' ');
        line += std::string(name);
        // -L is no format of its own: it writes the input's palette.
        if (formatSwitch(f) == "-L")
            line += "  (the input's palette, see -h0)";
        else if (!formatWritten(f))
            line += "  (not written: " + refusalOf(f, "") + "; nearest " + nearestWrittenOf(f, "") + ")";
        // The line is added only now because the note above, if any, belongs on the same line as
        // the name; the format's parameters then follow beneath it.
        out += line + "\n";
        // Parameters are indented by nine spaces, two deeper than the names' column, so they read
        // as belonging to the format above. The text is taken as the entry gives it: the * that
        // the screens of topics 2 and 3 speak of is not added here and has to be part of that
        // text.
        for (const ParameterEntry& e : parameterEntries(f)) {
            out += "         " + std::string(e.text);
            // A parameter gets its own note only under a format that is written. Where the whole
            // format is not, its line has already given the reason, found with an empty code, and
            // repeating it for each entry would say nothing new. The words "not written" are the
            // ones the introductions of both screens explain, so they change together.
            if (formatWritten(f) && !parameterWritten(f, e.code))
                out += "  (not written: " + refusalOf(f, e.code) + "; nearest " + nearestWrittenOf(f, e.code) + ")";
            out += "\n";
        }
    }
    return out;
}

// One line per format read: its name, the extensions that name a file of no
// signature, and the -= codes that ask for it.
std::string readingLines() {
    // The adjacent literals join into one string, whose first newline again leaves a blank line
    // after the screen's text.
    std::string out =
        "\nFormats read, known by their first bytes (those marked \"by name\" have no\n"
        "signature: by their extension, or by -=):\n";
    // Rows are printed in the order of the reading table, without sorting.
    for (const ReadingRow& r : readingRows()) {
        std::string line = "  " + std::string(r.name);
        // What follows the name is gathered apart from it, so that whether there is anything to
        // align is known before padding is added.
        std::string tail;
        // Extensions are listed just for rows without a signature, since there the name is what
        // identifies the file; for the others the heading already says that the first bytes do.
        if (!r.bySignature) {
            tail += "by name";
            // Kept in a named variable rather than passed straight to wordsOf: a temporary inside
            // a loop's range expression can be gone before the first pass, and views into it would
            // dangle.
            const std::string extensions = extensionsReadBy(r);
            for (std::string_view ext : wordsOf(extensions)) tail += " ." + std::string(ext);
        }
        // The test is made afresh for every code, so two spaces go between items but none before
        // the first. With codes 12 and 13, a row known by signature gives "-=12  -=13", and one by
        // name with extension abc gives "by name .abc  -=12  -=13".
        for (std::string_view code : wordsOf(r.inputTypes)) tail += (tail.empty() ? "-=" : "  -=") + std::string(code);
        // A row with a signature and no codes prints its name alone, without trailing spaces.
        if (!tail.empty()) {
            // The second column starts at 36, or two spaces after a name that reaches too far. A
            // name of 10 characters makes a line of 12, padded to 36; one of 40 makes 42, padded
            // to 44. The size asked for is above the present one in either case, so resize never
            // cuts the name. The type is spelled out because max cannot deduce one from a size and
            // an int.
            line.resize(std::max<std::size_t>(line.size() + 2, 36), ' ');
            line += tail;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

// Puts a screen together afresh at each call: the fixed text first, then for topics 1 to 3 a list
// built from the tables, so a format added to a table shows up without touching the text.
std::string helpScreen(unsigned topic) {
    // Any number past the last topic shows the general screen instead of failing. This has to come
    // before the lookup, as the array's index is not checked.
    if (topic >= kHelpTopics) topic = 0;
    // A copy is needed because the table holds constant views, and the lists are appended to it.
    std::string text(kScreens[topic]);
    if (topic == 1) text += readingLines();
    // The comparison serves as the argument: topic 3 asks for the second half, topic 2 for the
    // first.
    if (topic == 2 || topic == 3) text += formatLines(topic == 3);
    return text;
}

}  // namespace kalvine
