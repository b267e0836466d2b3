// The converter reads what the composer writes: each command line of the
// model's worked cases, split at blanks as Execute splits it, parses to the
// operations its switches name; a line it cannot read is refused with one
// message that names the token.
#include "converter/command/parser.h"
#include "base/command_line.h"
#include "converter/command/catalogue.h"
#include "model/colour_options.h"
#include "model/composer.h"
#include "model/general_options.h"
#include "model/output_options.h"
#include "model/scaling_options.h"
#include "model/viewing_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace kalvine;

namespace {

// The arguments after the converter's path, as Execute passes them.
Request parsed(const std::string& afterPath, std::string* problem = nullptr) {
    // The program name goes in front so that the splitter gets a whole command line, and
    // subspan(1) takes it off again. With an empty afterPath the parser therefore gets an empty
    // span. The span only points into argv, so argv must outlive the parse.
    const auto argv = base::splitCommandLine("KALVINE.EXE " + afterPath).arguments;
    Request r;
    // The return value is the refusal in words and is empty on success; the request itself comes
    // back through r.
    const std::string p = parseCommandLine(std::span(argv).subspan(1), r);
    // A caller that passes problem judges the message itself. Without it a refused line fails the
    // test here, but as EXPECT_EQ does not stop the test, r is still returned and the caller's
    // checks still run.
    if (problem)
        *problem = p;
    else
        EXPECT_EQ(p, "") << afterPath;
    return r;
}

// A null format gives an empty string, so a check on a line without a format switch fails as a
// plain mismatch instead of reading through a null pointer. The parameter code is not included:
// "--A1" gives "--A".
std::string switchOf(const Request& r) { return r.format ? std::string(formatSwitch(*r.format)) : ""; }

// Pairs a line with a function that inspects the result, not with a whole expected Request, so a
// case checks just the operations it is about and says nothing of the other fields.
struct LineCase {
    const char* line;  // after the converter path
    std::function<void(const Request&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LineCase. It makes a failure show the command line, where the default for such a struct is a
// dump of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.line; }

// GoogleTest numbers the generated tests by position in this array, so a case put in the middle
// renames those after it. A new reading of a switch wants its own line here and, where it has
// limits, a partner in kRefused.
const LineCase kComposedLines[] = {
    // The composer's worked lines.
    {"IN.GIF OUT.BMP -w -o",
     [](const Request& r) {
         EXPECT_EQ(r.input, "IN.GIF");
         EXPECT_EQ(r.output, "OUT.BMP");
         EXPECT_EQ(switchOf(r), "-w");
         EXPECT_EQ(r.formatParameter, "0");  // the list's default
         EXPECT_TRUE(r.overwrite);
         EXPECT_FALSE(r.wildcard);
     }},
    {"IN.GIF OUT.BMP --A -o",
     [](const Request& r) {
         EXPECT_EQ(switchOf(r), "--A");
         EXPECT_EQ(r.formatParameter, "0");
         EXPECT_TRUE(r.overwrite);
     }},
    {"IN.GIF --A1",
     [](const Request& r) {
         EXPECT_EQ(r.input, "IN.GIF");
         // With a single name the output stays empty; it is not derived from the input name or the
         // format at this stage.
         EXPECT_EQ(r.output, "");
         // The token is split after the longest part that is a switch: "--A1" is the switch "--A"
         // with the code "1".
         EXPECT_EQ(switchOf(r), "--A");
         EXPECT_EQ(r.formatParameter, "1");
     }},
    {"-- *.GIF OUT.BMP",
     [](const Request& r) {
         // Two dashes standing alone ask for wildcards, while two dashes with a letter, as in
         // "--A", are an ordinary switch. The pattern is handed on as written; the parser does not
         // expand it.
         EXPECT_TRUE(r.wildcard);
         EXPECT_EQ(r.input, "*.GIF");
         EXPECT_EQ(r.output, "OUT.BMP");
         // Without a format switch the pointer stays null, so code that uses a Request has to test
         // it before reading the format.
         EXPECT_EQ(r.format, nullptr);
     }},
    {"IN.GIF -L OUT.BMP -o",
     [](const Request& r) {
         // Names are taken in order wherever they stand among the switches. OUT.BMP after -L is
         // the second name, hence the output, and not an argument of -L. The palette switch has
         // its own flag and does not go into format.
         EXPECT_TRUE(r.paletteOnly);
         EXPECT_EQ(r.input, "IN.GIF");
         EXPECT_EQ(r.output, "OUT.BMP");
         EXPECT_TRUE(r.overwrite);
     }},
    {"IN.GIF -L -o -b",
     [](const Request& r) {
         EXPECT_TRUE(r.paletteOnly);
         EXPECT_EQ(r.output, "");
         EXPECT_TRUE(r.overwrite);
         EXPECT_TRUE(r.blackAndWhite);
     }},
    {"OUT.BMP -w",
     [](const Request& r) {  // an empty input name: the one name is the input
         EXPECT_EQ(r.input, "OUT.BMP");
         EXPECT_EQ(r.output, "");
     }},
    {"A.GIF B.BMP -w -x -Q",
     [](const Request& r) {
         EXPECT_TRUE(r.showStatistics);
         EXPECT_TRUE(r.quiet);
     }},
    {"-h",
     [](const Request& r) {
         EXPECT_TRUE(r.help);
         // A bare -h leaves the topic without a value, which differs from "-h0", where the topic
         // is 0. The field is optional to keep the two apart.
         EXPECT_FALSE(r.helpTopic.has_value());
         // Help lifts the need for an input: "-h" alone is accepted with an empty name, while "-o"
         // alone is refused with "no input file given".
         EXPECT_EQ(r.input, "");
     }},
    {"-- A.GIF B.BMP -j32 -o -b -N -+ -v640",
     [](const Request& r) {
         EXPECT_TRUE(r.wildcard);
         EXPECT_EQ(switchOf(r), "-j");
         // The digits after -j are the quality and not a parameter code, so the code stays empty.
         // For -e and -t the digits are the code itself, as in "-e100".
         EXPECT_EQ(r.formatParameter, "");
         EXPECT_EQ(r.jpegQuality, 32u);
         EXPECT_TRUE(r.blackAndWhite && r.negate && r.preserveAspect);
         EXPECT_EQ(r.viewMode, ViewMode::Plain);
         EXPECT_EQ(r.viewWidth, 640u);
     }},
    {"A B -w -=1  -b",
     [](const Request& r) {  // the one-digit input type keeps its blank
         EXPECT_TRUE(r.inputTypeGiven);
         EXPECT_EQ(r.inputType, "1");
         EXPECT_TRUE(r.blackAndWhite);
     }},
    {"-- IN.GIF OUT.BMP --A1 -o -v640",
     [](const Request& r) {
         EXPECT_EQ(switchOf(r), "--A");
         EXPECT_EQ(r.formatParameter, "1");
         EXPECT_EQ(r.viewWidth, 640u);
     }},
    {"-- IN.GIF -L OUT.BMP -Q -N -^ -V",
     [](const Request& r) {
         EXPECT_TRUE(r.wildcard && r.paletteOnly && r.quiet && r.negate && r.flip);
         EXPECT_EQ(r.viewMode, ViewMode::Scaled);
     }},
    // The Output group's fragments.
    {"A B -B", [](const Request& r) { EXPECT_EQ(switchOf(r), "-B"); }},
    {"A B -e100", [](const Request& r) { EXPECT_EQ(r.formatParameter, "100"); }},
    {"A B -e21", [](const Request& r) { EXPECT_EQ(r.formatParameter, "21"); }},
    {"A B -e", [](const Request& r) { EXPECT_EQ(r.formatParameter, "1"); }},  // the catalogue's default
    {"A B -jh75",
     [](const Request& r) {
         // Letter and digits of one token part here: from "-jh75" the "h" is the parameter code
         // and 75 the quality.
         EXPECT_EQ(r.formatParameter, "h");
         EXPECT_EQ(r.jpegQuality, 75u);
     }},
    {"A B -j100", [](const Request& r) { EXPECT_EQ(r.jpegQuality, 100u); }},
    {"A B -A18", [](const Request& r) { EXPECT_EQ(r.formatParameter, "18"); }},
    {"A B -A0", [](const Request& r) { EXPECT_EQ(r.formatParameter, "0"); }},
    {"A B -M0", [](const Request& r) { EXPECT_EQ(switchOf(r), "-M"); }},
    {"A B -t101", [](const Request& r) { EXPECT_EQ(r.formatParameter, "101"); }},
    {"A B --j", [](const Request& r) { EXPECT_EQ(formatName(*r.format), "NVX JPEG"); }},  // same letter, other family
    // The General group's fragments.
    {"A B -$ -x -. -? -o -Q --W -h3 -=1 ",
     [](const Request& r) {
         // Help does not end the parse: the names and the other switches on the line are still
         // read, before and after -h3.
         EXPECT_TRUE(r.conserveMemory && r.showStatistics && r.keepOutputName && r.programInformation && r.overwrite &&
                     r.quiet && r.warnings && r.help);
         EXPECT_EQ(r.helpTopic, 3u);
         EXPECT_EQ(r.inputType, "1");
     }},
    {"A B -=24", [](const Request& r) { EXPECT_EQ(r.inputType, "24"); }},
    {"A B -=",
     [](const Request& r) {
         // The flag tells a bare "-=" from no such switch at all, since the type is an empty
         // string in both cases.
         EXPECT_TRUE(r.inputTypeGiven);
         EXPECT_EQ(r.inputType, "");
     }},
    {"A B -$ --W -h0", [](const Request& r) { EXPECT_EQ(r.helpTopic, 0u); }},
    // The Colour group's fragments.
    {"A B -8 -c256 16 -ds1 5",
     [](const Request& r) {
         EXPECT_EQ(r.paletteMode, PaletteMode::Paletted);
         // The first number is joined to the switch and the second is an argument of its own:
         // "-c256 16" gives 256 colours with 16 reserved. The two have different ranges, so 256 is
         // valid here as a count but is refused as a reserve.
         EXPECT_EQ(r.colourCount, 256u);
         EXPECT_EQ(r.reservedColours, 16u);
         // In "-ds1 5" the "s" turns serpentine on, 1 is the type and the separate 5 the
         // perturbation. "-d1 0" leaves out the "s" and keeps serpentine off.
         EXPECT_TRUE(r.dither.on && r.dither.serpentine);
         EXPECT_EQ(r.dither.type, DitherType::FloydSteinberg);
         EXPECT_EQ(r.dither.perturbation, 5u);
     }},
    {R"(A B -b -N -24 Gi2.2 Gp1.0 -z1 2 3 -f C:\PAL\STD.PAL -C C:\UCR.DAT)",
     [](const Request& r) {
         EXPECT_EQ(r.paletteMode, PaletteMode::Bits24);
         // Gammas are kept as whole tenths, so "2.2" becomes 22 and can be compared exactly, with
         // no floating-point rounding.
         EXPECT_EQ(r.inputGammaTenths, 22u);
         EXPECT_EQ(r.paletteGammaTenths, 10u);
         // An output gamma not given has no value, which is not the same as "Go0.0", where the
         // value is 0.
         EXPECT_FALSE(r.outputGammaTenths.has_value());
         EXPECT_TRUE(r.paletteSelection.on);
         // The three codes of "-z1 2 3" are sort, selection and swap in that order: 1 is
         // Popularity, 2 is Corner and 3 is Sun. The same digit means different things by place,
         // so a lost place would change the meaning without an error.
         EXPECT_EQ(r.paletteSelection.sort, PaletteSort::Popularity);
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Corner);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::Sun);
         EXPECT_EQ(r.mapping, ColourMapping::MatchPalette);
         // The file name is the next argument taken whole, and the backslashes must come through
         // the splitter unchanged.
         EXPECT_EQ(r.mappingFile, R"(C:\PAL\STD.PAL)");
         EXPECT_EQ(r.undercolourFile, R"(C:\UCR.DAT)");
     }},
    {"A B Go0.0 -S",
     [](const Request& r) {
         EXPECT_EQ(r.outputGammaTenths, 0u);
         EXPECT_EQ(r.stretch, Stretch::Histogram);  // an empty Spiff type is the list's default
     }},
    {"A B -Sb", [](const Request& r) { EXPECT_EQ(r.stretch, Stretch::Linearize); }},
    {"A B -Sc", [](const Request& r) { EXPECT_EQ(r.stretch, Stretch::HistogramIgnoringBlackAndWhite); }},
    {"A B -z0  ",
     [](const Request& r) {
         // The on flag is needed because "-z0" sorts by None, the same value a request without -z
         // might show. The blanks at the end supply no codes, so selection and swap take their
         // defaults.
         EXPECT_TRUE(r.paletteSelection.on);
         EXPECT_EQ(r.paletteSelection.sort, PaletteSort::None);
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Mean);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::None);
     }},
    {"A B -z4  3",
     [](const Request& r) {  // selection empty, swap 3: only a swap code can be 3
         EXPECT_EQ(r.paletteSelection.sort, PaletteSort::LuminanceBlackToWhite);
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Mean);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::Sun);
     }},
    // An empty code between two blanks keeps its place: the default selection, swap 2.
    {"A B -z0  2",
     [](const Request& r) {
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Mean);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::Macintosh);
     }},
    {"A B -z0 1  -o",
     [](const Request& r) {
         // The empty argument after 1 fills the place of the swap code, which becomes None, and
         // "-o" is then read as a switch and not as a code.
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Median);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::None);
         EXPECT_TRUE(r.overwrite);
     }},
    {"A B -z0 \"\" 2", [](const Request& r) { EXPECT_EQ(r.paletteSelection.swap, IndexSwap::Macintosh); }},
    // The codes run together are taken in order, selection first.
    {"A B -z0 2",
     [](const Request& r) {
         EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Corner);
         EXPECT_EQ(r.paletteSelection.swap, IndexSwap::None);
     }},
    // Elsewhere an empty argument is passed over: a stray double blank does no harm.
    {"  \"A 1.png\"   B  -o   -Q  ",
     [](const Request& r) {
         EXPECT_EQ(r.input, "A 1.png");
         EXPECT_EQ(r.output, "B");
         EXPECT_TRUE(r.overwrite && r.quiet);
     }},
    {"A B -c16  4", [](const Request& r) { EXPECT_EQ(r.reservedColours, 4u); }},
    {"A B -d1 0",
     [](const Request& r) {
         EXPECT_TRUE(r.dither.on);
         EXPECT_FALSE(r.dither.serpentine);
         EXPECT_EQ(r.dither.perturbation, 0u);
     }},
    {"A B -E -F PAL.GIF",
     [](const Request& r) {
         EXPECT_EQ(r.paletteMode, PaletteMode::Ega);
         EXPECT_EQ(r.mapping, ColourMapping::FalseColour);
         EXPECT_EQ(r.mappingFile, "PAL.GIF");
     }},
    {"A B -d20 0", [](const Request& r) { EXPECT_EQ(r.dither.type, DitherType::Halftone); }},
    {"A B -ds22 127",
     [](const Request& r) {
         // Type codes may have two digits: "-ds22" is type 22 and not type 2 with something after
         // it. 127 is the highest perturbation accepted; 128 is refused.
         EXPECT_EQ(r.dither.type, DitherType::Halftone2);
         EXPECT_TRUE(r.dither.serpentine);
         EXPECT_EQ(r.dither.perturbation, 127u);
     }},
    {"A B -15", [](const Request& r) { EXPECT_EQ(r.paletteMode, PaletteMode::Bits15); }},
    {"A B -16", [](const Request& r) { EXPECT_EQ(r.paletteMode, PaletteMode::Bits16); }},
    {"A B -32", [](const Request& r) { EXPECT_EQ(r.paletteMode, PaletteMode::Bits32); }},
    {"A B -u", [](const Request& r) { EXPECT_EQ(r.paletteMode, PaletteMode::Uniform); }},
    // The Scaling group's fragments.
    {"A B -Xb640p -Yb480p --^",
     [](const Request& r) {
         EXPECT_TRUE(r.horizontal.on && r.vertical.on && r.mirror);
         // A scale token reads as type, size, unit: "-Xb640p" is type "b", 640 and pixels.
         EXPECT_EQ(r.horizontal.type, ScaleType::Linear);
         EXPECT_EQ(r.horizontal.size, 640u);
         EXPECT_EQ(r.horizontal.unit, SizeUnit::Pixels);
         EXPECT_EQ(r.vertical.size, 480u);
         // "--^" mirrors and "-^" flips; this check makes sure that the longer switch does not set
         // the shorter one's flag as well.
         EXPECT_FALSE(r.flip);
     }},
    {"A B -Ya2x -_0p15c -+ -^ D300 150",
     [](const Request& r) {
         EXPECT_FALSE(r.horizontal.on);
         EXPECT_EQ(r.vertical.type, ScaleType::NearestNeighbour);
         EXPECT_EQ(r.vertical.size, 2u);
         EXPECT_EQ(r.vertical.unit, SizeUnit::Factor);
         // Zero is a valid offset, so a separate flag records that the switch was given; "-_0p0p"
         // counts as given too.
         EXPECT_TRUE(r.imageOffsetGiven);
         EXPECT_EQ(r.imageOffsetX.value, 0u);
         EXPECT_EQ(r.imageOffsetX.unit, OffsetUnit::Pixels);
         // Each number carries its own unit: "-_0p15c" is 0 pixels across and 15 centimetres down.
         // The units inside the token mark it as an image offset; a view offset has no units and
         // its Y is a separate argument.
         EXPECT_EQ(r.imageOffsetY.value, 15u);
         EXPECT_EQ(r.imageOffsetY.unit, OffsetUnit::Centimetres);
         EXPECT_FALSE(r.viewOffsetGiven);
         EXPECT_TRUE(r.preserveAspect && r.flip);
         EXPECT_EQ(r.dpiX, 300u);
         EXPECT_EQ(r.dpiY, 150u);
         // D has two readings, told apart by how many numbers follow. "D300 150" sets the
         // resolution and leaves the aspect at 0, while "D75" alone sets the aspect and leaves the
         // resolution at 0.
         EXPECT_EQ(r.pixelAspectPercent, 0u);
     }},
    {"A B D75",
     [](const Request& r) {
         // D75 has no dash, so by its looks it could be a third name; it must be recognised as a
         // switch before the count of names is judged.
         EXPECT_EQ(r.output, "B");
         EXPECT_EQ(r.pixelAspectPercent, 75u);
         EXPECT_EQ(r.dpiX, 0u);
     }},
    {"A D75",
     [](const Request& r) {  // no output name: D75 is still the switch
         EXPECT_EQ(r.output, "");
         EXPECT_EQ(r.pixelAspectPercent, 75u);
     }},
    {"A Gi2.2",
     [](const Request& r) {
         EXPECT_EQ(r.output, "");
         EXPECT_EQ(r.inputGammaTenths, 22u);
     }},
    {"A B -X640",
     [](const Request& r) {
         EXPECT_EQ(r.horizontal.size, 640u);
         // Both letters may be left out: "-X640" takes the nearest neighbour and pixels, the same
         // as "-Xa640p".
         EXPECT_EQ(r.horizontal.type, ScaleType::NearestNeighbour);
         EXPECT_EQ(r.horizontal.unit, SizeUnit::Pixels);
     }},
    {"A B -Xd3i -Yc20c",
     [](const Request& r) {
         EXPECT_EQ(r.horizontal.type, ScaleType::Lanczos3);
         EXPECT_EQ(r.horizontal.unit, SizeUnit::Inches);
         // The letter "c" has two meanings by place in "-Yc20c": before the digits it is the
         // Lanczos2 type, after them it is centimetres.
         EXPECT_EQ(r.vertical.type, ScaleType::Lanczos2);
         EXPECT_EQ(r.vertical.unit, SizeUnit::Centimetres);
     }},
    {"A B -_0p0p", [](const Request& r) { EXPECT_TRUE(r.imageOffsetGiven); }},
    {"A B -Xa9999p -Ya9999p -_9999p9999p -+ -^ --^ D9999 9999",
     [](const Request& r) {
         // 9999 is the upper limit for sizes and resolutions, so this line sits right on the edge;
         // "-Y10000" is refused.
         EXPECT_EQ(r.horizontal.size, 9999u);
         EXPECT_EQ(r.imageOffsetY.value, 9999u);
         EXPECT_EQ(r.dpiY, 9999u);
     }},
    // The Viewing group's fragments.
    {"A B -V320",
     [](const Request& r) {
         EXPECT_EQ(r.viewMode, ViewMode::Scaled);
         EXPECT_EQ(r.viewWidth, 320u);
     }},
    {"A B --V1024",
     [](const Request& r) {
         // The second dash adds true colour and the capital V asks for scaling, which gives the
         // four view modes from -v, -V, --v and --V.
         EXPECT_EQ(r.viewMode, ViewMode::TrueColourScaled);
         EXPECT_EQ(r.viewWidth, 1024u);
     }},
    {"A B --v1280", [](const Request& r) { EXPECT_EQ(r.viewMode, ViewMode::TrueColourPlain); }},
    {"A B -v",
     [](const Request& r) {
         EXPECT_EQ(r.viewMode, ViewMode::Plain);
         // A width of 0 means none was given. It cannot be mistaken for a typed width, as those
         // run from 1 to 9999.
         EXPECT_EQ(r.viewWidth, 0u);
     }},
    {"A B -_10 20",
     [](const Request& r) {
         EXPECT_TRUE(r.viewOffsetGiven);
         EXPECT_FALSE(r.imageOffsetGiven);
         EXPECT_EQ(r.viewOffsetX, 10u);
         EXPECT_EQ(r.viewOffsetY, 20u);
     }},
    {"A B -_102 0",
     [](const Request& r) {
         EXPECT_EQ(r.viewOffsetX, 102u);
         EXPECT_EQ(r.viewOffsetY, 0u);
     }},
    {"A B -_0p15c -_10 20",
     [](const Request& r) {  // both groups' offsets on one line
         EXPECT_TRUE(r.imageOffsetGiven && r.viewOffsetGiven);
         EXPECT_EQ(r.imageOffsetY.value, 15u);
         EXPECT_EQ(r.viewOffsetY, 20u);
     }},
};

class ComposedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ComposedLine, ParsesToItsOperations) {
    // Parsing without a problem pointer makes a refusal a failure that quotes the line, before the
    // case's own check runs.
    const Request r = parsed(GetParam().line);
    GetParam().check(r);
}

INSTANTIATE_TEST_SUITE_P(Parser, ComposedLine, ::testing::ValuesIn(kComposedLines));

// Lines refused, each with the token named.
struct RefusedCase {
    const char* line;
    // The whole message, compared exactly, so a changed word in the parser has to be changed here
    // too. It is the parser's text alone, without the "kalvine: " that the program prints in
    // front.
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.line; }

// The message names the token at fault, which need not be the switch: in "-c16 256" it is '256'.
// In "MY FILE.GIF OUT FILE.BMP" the first two pieces pass as input and output, so OUT is the first
// one too many. The colour count of twenty nines does not fit in 64 bits and must get the ordinary
// range message, not wrap round to a number that might pass.
const RefusedCase kRefused[] = {
    {"A B -q", "unknown switch '-q'"},  // no group writes -q
    {"A B -Z", "unknown switch '-Z'"},
    {"A B -oo", "unknown switch '-oo'"},
    {"A B --z", "unknown switch '--z'"},
    {"A B -", "unknown switch '-'"},
    {"MY FILE.GIF OUT FILE.BMP", "unexpected argument 'OUT'"},  // a name with a blank falls apart
    {"A B -C MY UCR.DAT", "unexpected argument 'UCR.DAT'"},
    {"A B C", "unexpected argument 'C'"},
    {"--", "no input pattern given after '--'"},
    {"", "no input file given"},
    {"-o", "no input file given"},
    {"A B -c300 16", "'-c300': the number of colours must be 2 to 256"},
    {"A B -c1", "'-c1': the number of colours must be 2 to 256"},
    {"A B -c16 256", "'256': the number of reserved colours must be 0 to 255"},
    {"A B -c", "'-c': the number of colours must be 2 to 256"},
    {"A B -b -N -15 -c65535 65535", "'-c65535': the number of colours must be 2 to 256"},
    {"A B -ds1 128", "'128': the dither perturbation must be 0 to 127"},
    {"A B -d7 0", "'-d7': unknown dither type '7'"},
    {"A B Gi4.1", "'Gi4.1': a gamma must be 0.0 to 4.0"},
    {"A B Gi2", "'Gi2': a gamma is written as a digit, a point and a digit (as Gi2.2)"},
    {"A B Go1.25", "'Go1.25': a gamma is written as a digit, a point and a digit (as Go2.2)"},
    {"A B Gp-1.0", "'Gp-1.0': a gamma is written as a digit, a point and a digit (as Gp2.2)"},
    {"A B -z5", "'-z5': the palette sort must be 0 to 4"},
    {"A B -Sd", "'-Sd': unknown histogram type 'd'"},
    {"A B -f", "'-f': a file name must follow"},
    {"A B -X0", "'-X0': the size must be 1 to 9999"},
    {"A B -Y10000", "'-Y10000': the size must be 1 to 9999"},
    {"A B -Xe10", "unknown switch '-Xe10'"},
    {"A B -_015c",
     "'-_015c': the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset and Yoffset "
     "units in the Scaling options)"},
    // Digits alone are an image offset without its units, or a view offset without its Y.
    {"A B -_1020",
     "'-_1020': the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset and Yoffset "
     "units in the Scaling options); a view offset is X and Y apart (as -_10 20)"},
    {"A B -_00",
     "'-_00': the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset and Yoffset "
     "units in the Scaling options); a view offset is X and Y apart (as -_10 20)"},
    {"A B -_1020p",
     "'-_1020p': the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset and Yoffset "
     "units in the Scaling options)"},
    {"A B -_p20p",
     "'-_p20p': the image offset must read X, its unit, Y and its unit (as -_10p20p: choose the Xoffset and Yoffset "
     "units in the Scaling options)"},
    {"A B D0", "'D0': the aspect ratio must be 1 to 100"},
    {"A B D101", "'D101': the aspect ratio must be 1 to 100"},
    {"A B D300 0", "'0': the vertical resolution must be 1 to 9999"},
    {"A B -h8", "'-h8': the help topic must be 0 to 7"},
    {"A B -=99", "'-=99': unknown input type '99'"},
    {"A B -j0", "'-j0': the JPEG quality must be 1 to 100"},
    {"A B -j101", "'-j101': the JPEG quality must be 1 to 100"},
    {"A B -jx32", "'-jx32': unknown parameter 'x' of JPEG/JFIF"},
    {"A B -t6", "'-t6': unknown parameter '6' of TIFF"},
    {"A B -B1", "'-B1': Binary Information File (BIF) takes no parameter"},
    {"A B -c99999999999999999999", "'-c99999999999999999999': the number of colours must be 2 to 256"},
    {"A B -v640x", "'-v640x': the screen width must be 1 to 9999"},
    {"A B -x\n-o", "unknown switch '-x\\x0a-o'"},  // a message stays one line
};

class RefusedLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLine, NamesWhatItCannotRead) {
    std::string problem;
    // The request is dropped on purpose: after a refusal only the message counts. Passing the
    // pointer also turns off the check in parsed that expects no message.
    parsed(GetParam().line, &problem);
    EXPECT_EQ(problem, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Parser, RefusedLine, ::testing::ValuesIn(kRefused));

// Every format of the catalogue is a switch, with every code of its list.
TEST(Parser, EveryFormatAndEveryParameterCodeIsASwitch) {
    // The loop takes references because the test below compares addresses; a copy of the entry
    // would never match.
    for (const model::OutputFormat& f : model::outputFormats()) {
        // The table keeps its switch text with a blank in front, so the comparison needs the blank
        // too. The string_view makes it compare characters and not pointers.
        if (std::string_view(f.switchText) == " -L") continue;  // the palette switch, not a format
        // The empty code stands for the bare switch, so a format without a parameter list is still
        // tried once.
        std::vector<std::string> codes = {""};
        for (const ParameterEntry& e : parameterEntries(f)) codes.push_back(e.code);
        for (const std::string& code : codes) {
            const std::string token = std::string(formatSwitch(f)) + code;
            const Request r = parsed("IN OUT " + token);
            // Comparing the address shows that the parser found this very entry and not another
            // with a similar switch, such as --j for -j. ASSERT ends the whole test at the first
            // format that is not found.
            ASSERT_EQ(r.format, &f) << token;
            // A bare switch must report the default code of its list, and a written code must come
            // back unchanged.
            EXPECT_EQ(r.formatParameter, code.empty() ? defaultParameterCode(f) : code) << token;
        }
    }
}

// The longest line the dialogs can give, built by the model itself.
TEST(Parser, ReadsTheLineOfEveryDialogWithEveryOptionOn) {
    using namespace model;
    // The model keeps its state in globals that other tests can change, so each group is reset
    // before it is filled. Within a group the fields are set first and the build call follows;
    // composeCommandLine comes after all five builds.
    commandRecord = CommandRecord{};
    commandRecord.inputFileName = "IN.PNG";
    commandRecord.outputFileName = "OUT.TIF";
    outputOptions = OutputOptions{};
    outputOptions.formatEntry = " -t TIF";
    selectOutputFormat(" -t TIF");
    outputOptions.parameterEntry = "101";
    buildOutputFragment();
    generalOptions = GeneralOptions{};
    GeneralOptions& g = generalOptions;
    g.conserveMemory = g.displayImageStats = g.keepOutputName = g.programInformation = g.overwrite = g.quiet =
        g.warnings = g.converterHelp = g.overrideInputType = 1;
    g.helpTopic = "5";
    // A one-digit type carries a blank at its end in the model. The blank is written into the line
    // and must be gone after the parse, where "9" is expected.
    g.inputType = "9 ";
    buildGeneralFragment();
    colourOptions = ColourOptions{};
    ColourOptions& c = colourOptions;
    c.specifyColours = c.dither = c.serpentine = c.inputGamma = c.outputGamma = c.paletteGamma = 1;
    c.colourCount = 64;
    c.reservedColours = 8;
    c.ditherType = "4";
    c.perturbation = 9;
    // The gammas are texts here and tenths in the request: "2.2", "1.8" and "0.5" have to come
    // back as 22, 18 and 5.
    c.inputGammaText = "2.2";
    c.outputGammaText = "1.8";
    c.paletteGammaText = "0.5";
    // The model holds this choice as a number, and the parser knows nothing of it; the checks
    // below expect it to come back as PaletteMode::Paletted by way of the switch on the line.
    c.paletteMode = 1064;
    c.colourMapping = 1071;
    c.mappingFile = "PAL.GIF";
    c.undercolourRemoval = 1;
    c.undercolourFile = "UCR.DAT";
    c.blackAndWhite = c.negate = c.paletteSelection = 1;
    c.sortType = "2";
    c.selectionType = "1";
    c.swapType = "2";
    buildColourFragment();
    scalingOptions = ScalingOptions{};
    ScalingOptions& s = scalingOptions;
    s.preserveAspectRatio = s.flipImage = s.mirrorImage = s.scaleHorizontally = s.scaleVertically = 1;
    // The two axes get different types, units and sizes, so that a parser which mixed up X and Y
    // would be noticed. The offsets and resolutions below differ for the same reason.
    s.horizontalScaleType = "c";
    s.horizontalUnits = "i";
    s.horizontalSize = 4;
    s.verticalScaleType = "d";
    s.verticalUnits = "x";
    s.verticalSize = 2;
    s.aspectOrResolution = 1116;
    s.dpiX = 300;
    s.dpiY = 600;
    s.offsetImage = 1;
    s.xOffset = 5;
    s.xOffsetUnits = "c";
    s.yOffset = 7;
    s.yOffsetUnits = "i";
    buildScalingFragment();
    viewingOptions = ViewingOptions{};
    ViewingOptions& v = viewingOptions;
    v.viewMode = 1133;
    v.resolutionEntry = "1024";
    v.offsetView = 1;
    v.viewOffsetX = 30;
    v.viewOffsetY = 40;
    buildViewingFragment();
    composeCommandLine();
    const std::string line(commandRecord.commandLine.view());
    // The program name with its blank is 12 characters. ASSERT and not EXPECT, because substr(12)
    // throws on a shorter line and a wrong start would make each check below meaningless; parsed
    // then puts the name in front again.
    ASSERT_EQ(line.substr(0, 12), "KALVINE.EXE ");

    const Request r = parsed(line.substr(12));
    EXPECT_EQ(r.input, "IN.PNG");
    EXPECT_EQ(r.output, "OUT.TIF");
    EXPECT_EQ(switchOf(r), "-t");
    EXPECT_EQ(r.formatParameter, "101");
    EXPECT_TRUE(r.conserveMemory && r.showStatistics && r.keepOutputName && r.programInformation && r.overwrite &&
                r.quiet && r.warnings && r.help);
    EXPECT_EQ(r.helpTopic, 5u);
    EXPECT_EQ(r.inputType, "9");
    EXPECT_TRUE(r.blackAndWhite && r.negate);
    EXPECT_EQ(r.paletteMode, PaletteMode::Paletted);
    EXPECT_EQ(r.colourCount, 64u);
    EXPECT_EQ(r.reservedColours, 8u);
    EXPECT_EQ(r.dither.type, DitherType::StevensonArce);
    EXPECT_TRUE(r.dither.serpentine);
    EXPECT_EQ(r.dither.perturbation, 9u);
    EXPECT_EQ(r.inputGammaTenths, 22u);
    EXPECT_EQ(r.outputGammaTenths, 18u);
    EXPECT_EQ(r.paletteGammaTenths, 5u);
    EXPECT_EQ(r.paletteSelection.sort, PaletteSort::LuminanceWhiteToBlack);
    EXPECT_EQ(r.paletteSelection.selection, BoxSelection::Median);
    EXPECT_EQ(r.paletteSelection.swap, IndexSwap::Macintosh);
    EXPECT_EQ(r.mapping, ColourMapping::FalseColour);
    EXPECT_EQ(r.mappingFile, "PAL.GIF");
    EXPECT_EQ(r.undercolourFile, "UCR.DAT");
    EXPECT_EQ(r.horizontal.type, ScaleType::Lanczos2);
    EXPECT_EQ(r.horizontal.unit, SizeUnit::Inches);
    EXPECT_EQ(r.horizontal.size, 4u);
    EXPECT_EQ(r.vertical.type, ScaleType::Lanczos3);
    EXPECT_EQ(r.vertical.unit, SizeUnit::Factor);
    EXPECT_EQ(r.imageOffsetX.value, 5u);
    EXPECT_EQ(r.imageOffsetX.unit, OffsetUnit::Centimetres);
    EXPECT_EQ(r.imageOffsetY.value, 7u);
    EXPECT_EQ(r.imageOffsetY.unit, OffsetUnit::Inches);
    EXPECT_TRUE(r.preserveAspect && r.flip && r.mirror);
    EXPECT_EQ(r.dpiX, 300u);
    EXPECT_EQ(r.dpiY, 600u);
    EXPECT_EQ(r.viewMode, ViewMode::TrueColourScaled);
    EXPECT_EQ(r.viewWidth, 1024u);
    EXPECT_TRUE(r.viewOffsetGiven);
    EXPECT_EQ(r.viewOffsetX, 30u);
    EXPECT_EQ(r.viewOffsetY, 40u);
    // Every switch once: none takes another's place, the two offsets included.
    EXPECT_EQ(r.replacedSwitches, std::vector<std::string>{});
}

// Of two switches that set the same thing the later one holds, and the
// earlier one is named; one written twice alike is nothing lost.
TEST(Parser, TheLaterOfTwoSwitchesOfAKindHolds) {
    struct Case {
        const char* line;
        std::function<void(const Request&)> check;
        // The messages expected, complete and in order; an empty list demands that nothing is
        // reported.
        std::vector<std::string> replaced;
    };
    const Case cases[] = {
        {"A B -j32 -j80",
         [](const Request& r) { EXPECT_EQ(r.jpegQuality, 80u); },
         {"'-j32' has no effect: '-j80', given after it, takes its place"}},
        {"A B -w -j",
         [](const Request& r) { EXPECT_EQ(switchOf(r), "-j"); },
         {"'-w' has no effect: '-j', given after it, takes its place"}},
        {"A B -8 -24",
         [](const Request& r) { EXPECT_EQ(r.paletteMode, PaletteMode::Bits24); },
         {"'-8' has no effect: '-24', given after it, takes its place"}},
        {"A B -c16 4 -c32",
         [](const Request& r) {
             EXPECT_EQ(r.colourCount, 32u);
             // The later switch replaces the earlier one as a whole: "-c32" puts the reserve back
             // to 0 and does not keep the 4 of "-c16 4". The message quotes the switch together
             // with its separate argument.
             EXPECT_EQ(r.reservedColours, 0u);
         },
         {"'-c16 4' has no effect: '-c32', given after it, takes its place"}},
        {"A B -f PAL.GIF -F RAMP.GIF",
         [](const Request& r) {
             // -f and -F count as one kind because a request has room for one mapping and one
             // mapping file; the later switch sets both.
             EXPECT_EQ(r.mapping, ColourMapping::FalseColour);
             EXPECT_EQ(r.mappingFile, "RAMP.GIF");
         },
         {"'-f PAL.GIF' has no effect: '-F RAMP.GIF', given after it, takes its place"}},
        {"A B D75 D300 150",
         [](const Request& r) {
             // The two readings of D also exclude each other, so the aspect of 75 must be cleared
             // when a resolution follows, and not stay beside it.
             EXPECT_EQ(r.pixelAspectPercent, 0u);
             EXPECT_EQ(r.dpiX, 300u);
         },
         {"'D75' has no effect: 'D300 150', given after it, takes its place"}},
        {"A B -h3 -h",
         [](const Request& r) { EXPECT_FALSE(r.helpTopic.has_value()); },
         {"'-h3' has no effect: '-h', given after it, takes its place"}},
        {"A B -=24 -=",
         [](const Request& r) { EXPECT_EQ(r.inputType, ""); },
         {"'-=24' has no effect: '-=', given after it, takes its place"}},
        {"A B -j10 -j20 -j30",
         [](const Request& r) { EXPECT_EQ(r.jpegQuality, 30u); },
         {"'-j10' has no effect: '-j20', given after it, takes its place",
          "'-j20' has no effect: '-j30', given after it, takes its place"}},
        // Alike, or of different kinds: nothing is lost.
        {"A B -o -o -j75 -j75", [](const Request& r) { EXPECT_EQ(r.jpegQuality, 75u); }, {}},
        {"A B -_0p15c -_10 20 -v", [](const Request& r) { EXPECT_TRUE(r.imageOffsetGiven && r.viewOffsetGiven); }, {}},
        {"A B -b -8 -c16 -d1 0", [](const Request& r) { EXPECT_EQ(r.colourCount, 16u); }, {}},
    };
    for (const Case& c : cases) {
        // The checks in the cases do not name their line, so the trace adds it to any failure
        // inside this pass of the loop.
        SCOPED_TRACE(c.line);
        const Request r = parsed(c.line);
        c.check(r);
        // Comparing the whole list catches a message too many as well as one missing. With three
        // switches of a kind, -j10 is reported as replaced by -j20 and -j20 by -j30: each names
        // its direct successor, not the final winner.
        EXPECT_EQ(r.replacedSwitches, c.replaced);
    }
}

}  // namespace
