// One parsed command line of the converter: the file names and every switch of
// the five option groups (and of the additional options, which use the same
// switches), as plain typed values. The parser fills it; the conversion and
// the image operations only read it.
#pragma once

#include "model/output_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalvine {

// -15, -16, -24, -32, -8, -E, -u; None when no palette switch is given.
enum class PaletteMode { None, Bits15, Bits16, Bits24, Bits32, Paletted, Ega, Uniform };

// The dither codes of the Colour dialog's list ("0 None" ... "22 Halftone 2").
enum class DitherType {
    None = 0,
    FloydSteinberg = 1,
    Stucki = 2,
    JarvisJudiceNinke = 3,
    StevensonArce = 4,
    SierraLite = 5,
    Halftone = 20,   // clustered dot
    Bayer = 21,      // dispersed dot
    Halftone2 = 22,  // clustered dot
};

// -S, -Sa, -Sb, -Sc.
enum class Stretch { None, Histogram, Linearize, HistogramIgnoringBlackAndWhite };

// -f FILE and -F FILE.
enum class ColourMapping { None, MatchPalette, FalseColour };

enum class PaletteSort { None = 0, Popularity = 1, LuminanceWhiteToBlack = 2, Rgb = 3, LuminanceBlackToWhite = 4 };
enum class BoxSelection { Mean = 0, Median = 1, Corner = 2 };
enum class IndexSwap { None = 0, Ibm = 1, Macintosh = 2, Sun = 3 };

enum class ScaleType { NearestNeighbour, Linear, Lanczos2, Lanczos3 };  // codes a, b, c, d
enum class SizeUnit { Pixels, Inches, Centimetres, Factor };            // codes p, i, c, x
enum class OffsetUnit { Pixels, Inches, Centimetres };                  // codes p, i, c

// -v, -V, --v, --V.
enum class ViewMode { None, Plain, Scaled, TrueColourPlain, TrueColourScaled };

struct Dither {
    bool on = false;          // -d given
    bool serpentine = false;  // the s of -ds
    DitherType type = DitherType::FloydSteinberg;
    unsigned perturbation = 0;  // 0 to 127
};

// A dither that makes pixels of a palette's colours (-d with a type other than none).
inline bool dithered(const Dither& d) { return d.on && d.type != DitherType::None; }

struct PaletteSelection {
    bool on = false;  // -z given
    PaletteSort sort = PaletteSort::None;
    BoxSelection selection = BoxSelection::Mean;
    IndexSwap swap = IndexSwap::None;
};

// -X or -Y: one axis of the scaling.
struct AxisScale {
    bool on = false;
    ScaleType type = ScaleType::NearestNeighbour;  // the list's default when no code is given
    unsigned size = 0;                             // 1 to 9999, in `unit`
    SizeUnit unit = SizeUnit::Pixels;              // the list's default when no code is given
};

struct Offset {
    unsigned value = 0;
    OffsetUnit unit = OffsetUnit::Pixels;
};

struct Request {
    // File names and the two flags placed outside the switches.
    bool wildcard = false;  // "--" before the input: the input is a pattern
    // --share K/N: a batch converts the share K (0 to N-1) of N of its files;
    // N 0 when not given (a Slurm job array's task may give one).
    unsigned shareIndex = 0, shareCount = 0;
    bool again = false;        // --again: a share converts its files already done too
    std::string input;         // empty: none given
    std::string output;        // empty: beside the input, with the format's extension
    bool paletteOnly = false;  // -L: write the input's palette instead of the image

    // Output format: null when none is given (the output name's extension decides).
    const model::OutputFormat* format = nullptr;
    std::string formatParameter;  // the parameter code as written ("1", "100", "h"); empty: the format's default
    unsigned jpegQuality = 0;     // 1 to 100; 0: not given

    // General.
    bool conserveMemory = false;        // -$ (accepted, no effect)
    bool showStatistics = false;        // -x
    bool keepOutputName = false;        // -.
    bool programInformation = false;    // -?
    bool overwrite = false;             // -o
    bool quiet = false;                 // -Q
    bool warnings = false;              // --W
    bool help = false;                  // -h
    std::optional<unsigned> helpTopic;  // the digit after -h, 0 to 7
    std::string inputType;              // the code after -= ("24", "1"); empty: by the file's content and name
    bool inputTypeGiven = false;        // -= given (with or without a code)

    // Colour, in the order the composer writes them.
    bool blackAndWhite = false;  // -b
    bool negate = false;         // -N
    PaletteMode paletteMode = PaletteMode::None;
    unsigned colourCount = 0;                     // -cN R: N, 2 to 256; 0 when -c is not given
    unsigned reservedColours = 0;                 // -cN R: R, 0 to 255
    Dither dither;                                // -d[s]T P
    std::optional<unsigned> inputGammaTenths;     // Gi: 0 to 40 tenths
    std::optional<unsigned> outputGammaTenths;    // Go
    std::optional<unsigned> paletteGammaTenths;   // Gp
    PaletteSelection paletteSelection;            // -zS L W
    Stretch stretch = Stretch::None;              // -S[a|b|c]
    ColourMapping mapping = ColourMapping::None;  // -f / -F
    std::string mappingFile;                      // the file of -f or -F
    std::string undercolourFile;                  // -C FILE; empty when not given

    // Scaling.
    AxisScale horizontal;           // -X[type]size[unit]
    AxisScale vertical;             // -Y[type]size[unit]
    bool imageOffsetGiven = false;  // -_XuYu
    Offset imageOffsetX, imageOffsetY;
    bool preserveAspect = false;      // -+
    bool flip = false;                // -^ (top to bottom)
    bool mirror = false;              // --^ (left to right)
    unsigned pixelAspectPercent = 0;  // DNN, 1 to 100; 0 when not given
    unsigned dpiX = 0, dpiY = 0;      // DX Y, 1 to 9999; 0 when not given

    // Viewing.
    ViewMode viewMode = ViewMode::None;
    unsigned viewWidth = 0;        // the screen width after the view switch (640, 1024...); 0: none
    bool viewOffsetGiven = false;  // -_X Y (two plain numbers)
    unsigned viewOffsetX = 0, viewOffsetY = 0;

    // A switch given after another of its kind takes its place: one line
    // each for --W, naming the one that had no effect.
    std::vector<std::string> replacedSwitches;

    // Every argument as received, for messages.
    std::vector<std::string> arguments;
};

// Whether the request reduces the image to a palette (after scaling).
inline bool reducesColours(const Request& r) {
    const PaletteMode mode = r.paletteMode;
    return mode == PaletteMode::Paletted || mode == PaletteMode::Ega || mode == PaletteMode::Uniform ||
           r.colourCount != 0 || r.mapping == ColourMapping::MatchPalette || r.blackAndWhite || dithered(r.dither) ||
           r.paletteSelection.on;
}

}  // namespace kalvine
