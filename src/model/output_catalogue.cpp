// The output format catalogue: one row per entry of the format list (string
// ids 1 to 62, in list order).
#include "model/output_options.h"

#include <array>

namespace model {
namespace {

// id, switch, parameter list ids, list label, default parameter prefix,
// default JPEG quality, help context. TIFF and Targa have their help contexts
// the other way round from their ids; the help file is numbered that way.
// clang-format off
constexpr std::array<OutputFormat, 62> kFormats = {{
    { 1, "--A",  63,  64, "Compression Type", "0", 0, 1001},
    { 2, "--d",  65,  72, "Compression Type", "0", 0, 1002},
    { 3, " -M",  73,  74, "Compression Type", "0", 0, 1003},
    { 4, "--a",   0,   0, nullptr, nullptr, 0, 1004},
    { 5, "--R",  75,  76, "Output type", "1", 0, 1005},
    { 6, " -B",   0,   0, nullptr, nullptr, 0, 1006},
    { 7, "--l",  77,  82, "Type", "0", 0, 1007},
    { 8, "--c",   0,   0, nullptr, nullptr, 0, 1008},
    { 9, "--B",   0,   0, nullptr, nullptr, 0, 1009},
    {10, "--P",  83,  84, "Type", "0", 0, 1010},
    {11, "--C",   0,   0, nullptr, nullptr, 0, 1011},
    {12, " -e",  85, 102, "Type", "1", 0, 1012},
    {13, "--m",   0,   0, nullptr, nullptr, 0, 1013},
    {14, "--e",   0,   0, nullptr, nullptr, 0, 1014},
    {15, "--F",   0,   0, nullptr, nullptr, 0, 1015},
    {16, "--f",   0,   0, nullptr, nullptr, 0, 1016},
    {17, "--g",   0,   0, nullptr, nullptr, 0, 1017},
    {18, " -g", 103, 104, "Version", "0", 0, 1018},
    {19, "--G", 105, 106, "Goes type", "0", 0, 1019},
    {20, "--h",   0,   0, nullptr, nullptr, 0, 1020},
    {21, " -P", 107, 122, "Type", "0", 0, 1021},
    {22, "--r", 123, 132, "Type", "2", 0, 1022},
    {23, "--H", 133, 134, "Type", "0", 0, 1023},
    {24, "--j",   0,   0, nullptr, nullptr, 0, 1024},
    {25, " -l",   0,   0, nullptr, nullptr, 0, 1025},
    {26, " -r",   0,   0, nullptr, nullptr, 0, 1026},
    {27, "--i",   0,   0, nullptr, nullptr, 0, 1027},
    {28, " -i",   0,   0, nullptr, nullptr, 0, 1028},
    {29, "--Q",   0,   0, nullptr, nullptr, 0, 1029},
    {30, "--J",   0,   0, nullptr, nullptr, 0, 1030},
    {31, " -j", 135, 136, "Coding", " d", 32, 1031},
    {32, "--L",   0,   0, nullptr, nullptr, 0, 1032},
    {33, " -m", 137, 138, "MacBinary", "0", 0, 1033},
    {34, "--t", 137, 138, "MacBinary", "0", 0, 1034},
    {35, "--M",   0,   0, nullptr, nullptr, 0, 1035},
    {36, " -L",   0,   0, nullptr, nullptr, 0, 1036},
    {37, " -O", 139, 140, "Compression Type", "0", 0, 1037},
    {38, " -A", 141, 164, "Type", "18", 0, 1038},
    {39, " -p", 165, 167, "Type", "0", 0, 1039},
    {40, "--p",   0,   0, nullptr, nullptr, 0, 1040},
    {41, " -k",   0,   0, nullptr, nullptr, 0, 1041},
    {42, "--U",   0,   0, nullptr, nullptr, 0, 1042},
    {43, "--q",   0,   0, nullptr, nullptr, 0, 1043},
    {44, "--D",   0,   0, nullptr, nullptr, 0, 1044},
    {45, "--T",   0,   0, nullptr, nullptr, 0, 1045},
    {46, " -R",   0,   0, nullptr, nullptr, 0, 1046},
    {47, "--s", 168, 169, "Type", "0", 0, 1047},
    {48, " -n", 170, 171, "Compression Type", "0", 0, 1048},
    {49, "--S",   0,   0, nullptr, nullptr, 0, 1049},
    {50, " -K", 172, 173, "Compression Type", "0", 0, 1050},
    {51, "--N",   0,   0, nullptr, nullptr, 0, 1051},
    {52, " -s", 174, 175, "Compression Type", "0", 0, 1052},
    {53, " -t", 176, 187, "Compression Type", "1", 0, 1054},
    {54, " -a", 188, 191, "Output type", "0", 0, 1053},
    {55, "--u",   0,   0, nullptr, nullptr, 0, 1055},
    {56, " -T",   0,   0, nullptr, nullptr, 0, 1056},
    {57, "--I",   0,   0, nullptr, nullptr, 0, 1057},
    {58, " -w", 192, 194, "Compression Type", "0", 0, 1058},
    {59, " -W",   0,   0, nullptr, nullptr, 0, 1059},
    {60, "--b",   0,   0, nullptr, nullptr, 0, 1060},
    {61, "--x",   0,   0, nullptr, nullptr, 0, 1061},
    {62, "--w",   0,   0, nullptr, nullptr, 0, 1062},
}};
// clang-format on

}  // namespace

// The table is static, so row pointers taken from the span, as findFormat does, stay valid.
// findFormat compares only a switch's first and third characters, with case, and takes the first
// match; that pair must therefore be unique: "--A" and " -A" differ by the first. A first
// parameter id of 0 goes with null label and default, and selectOutputFormat tests the id before
// it uses them. Defaults pass through buildOutputFragment: " -A" with "18" gives " -A18", while "
// -j" with " d" is cut at the blank and gets its quality, giving " -j32".
std::span<const OutputFormat> outputFormats() { return kFormats; }

}  // namespace model
