// Every written format: a small image converted and read back (its kind, its
// size, and what its parameter is for), or its bytes looked at where the
// library does not read the format back. The formats not written end with
// their message and make no file.
#include "converter_fixture.h"

#include "converter/command/catalogue.h"
#include "converter/formats/formats.h"

#include <functional>

using namespace converter_test;

namespace {

// Three tables drive most of the tests: formats the library reads back, formats whose bytes are
// searched for marks, and switches that are refused. Each feeds a parameterised test that makes a
// 16 by 12 image, runs the converter once and looks at the exit status before any file. Single
// tests cover what a table row cannot: two outputs compared, a paletted source, a walk through the
// whole catalogue, and command lines without a format or an output name. Status 0 is a conversion,
// 2 a usage error and 3 a format not written.
struct ReadBackCase {
    const char* name;
    const char* format;   // the switch as typed
    const char* output;   // the output name given
    const char* written;  // the name written
    const char* magick;   // what the library reads it as
    // May be null: then only the format read, the size and the files left behind are checked.
    std::function<void(const Magick::Image&, const std::string& bytes)> check;
};

// googletest finds this by the argument's type, so it must stay in the type's namespace; failures
// then show the case's name instead of the struct's raw bytes.
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

// The names become test names, so they must be unique and made of letters, digits and underscores.
const ReadBackCase kReadBack[] = {
    {"jpeg_quality", "-j32", "OUT.JPG", "OUT.JPG", "JPEG",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.quality(), 32u); }},
    {"jpeg_optimum_huffman", "-jh90", "out.jpg", "out.jpg", "JPEG",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.quality(), 90u); }},
    {"jpeg_default_quality", "-j", "out.jpg", "out.jpg", "JPEG",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.quality(), 75u); }},
    {"gif87a", "-g0", "out.gif", "out.gif", "GIF",
     [](const Magick::Image& i, const std::string& b) {
         // The version stands in the six-byte signature. It has to be read from the bytes, as both
         // versions read back simply as GIF.
         EXPECT_EQ(b.substr(0, 6), "GIF87a");
         EXPECT_LE(i.totalColors(), 256u);
     }},
    {"gif89a", "-g1", "out.gif", "out.gif", "GIF",
     [](const Magick::Image&, const std::string& b) { EXPECT_EQ(b.substr(0, 6), "GIF89a"); }},
    {"tiff_none", "-t0", "out.tif", "out.tif", "TIFF",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.compressType(), MagickCore::NoCompression); }},
    {"tiff_lzw", "-t1", "out.tif", "out.tif", "TIFF",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.compressType(), MagickCore::LZWCompression); }},
    {"tiff_packbits", "-t2", "out.tif", "out.tif", "TIFF",
     [](const Magick::Image& i, const std::string&) { EXPECT_EQ(i.compressType(), MagickCore::RLECompression); }},
    {"tiff_group4_is_black_and_white", "-t4", "out.tif", "out.tif", "TIFF",
     [](const Magick::Image& i, const std::string&) {
         // Both are needed: the compression shows the parameter was taken, the colour count that
         // the picture was reduced for it.
         EXPECT_EQ(i.compressType(), MagickCore::Group4Compression);
         EXPECT_LE(i.totalColors(), 2u);
     }},
    {"tiff_lzw_one_strip", "-t101", "out.tif", "out.tif", "TIFF",
     [](const Magick::Image& i, const std::string&) {
         EXPECT_EQ(i.compressType(), MagickCore::LZWCompression);
         // Twelve rows a strip is the image's whole height, hence one strip. The cast is there
         // because attribute is not a const method; here it only reads.
         EXPECT_EQ(const_cast<Magick::Image&>(i).attribute("tiff:rows-per-strip"), "12");
     }},
    {"windows_bmp", "-w0", "out.bmp", "out.bmp", "BMP3",
     [](const Magick::Image& i, const std::string& b) {
         EXPECT_EQ(i.compressType(), MagickCore::NoCompression);
         // The file header takes bytes 0 to 13, and the next header opens with its own size, low
         // byte first: 40 here, 12 in the OS/2 case.
         EXPECT_EQ(static_cast<unsigned char>(b[14]), 40u);  // the Windows 3 header
     }},
    {"windows_icon", "-w10", "out.ico", "out.ico", "ICO", nullptr},
    {"os2_bmp", "-O0", "out.bmp", "out.bmp", "BMP2",
     [](const Magick::Image&, const std::string& b) { EXPECT_EQ(static_cast<unsigned char>(b[14]), 12u); }},
    {"pcx", "-p0", "out.pcx", "out.pcx", "PCX", nullptr},
    {"dcx", "-p1", "out.dcx", "out.dcx", "DCX", nullptr},
    {"sgi_verbatim", "-n0", "out.sgi", "out.sgi", "SGI",
     [](const Magick::Image&, const std::string& b) { EXPECT_EQ(b[2], 0); }},
    {"sgi_rle", "-n1", "out.sgi", "out.sgi", "SGI",
     [](const Magick::Image&, const std::string& b) { EXPECT_EQ(b[2], 1); }},
    {"sun_none", "-s0", "out.ras", "out.ras", "SUN",
     [](const Magick::Image& i, const std::string&) { EXPECT_NE(i.compressType(), MagickCore::RLECompression); }},
    {"targa_with_footer", "-a0", "out.tga", "out.tga", "TGA",
     [](const Magick::Image& i, const std::string& b) {
         // The length 18 is given because the text ends in a null, which a plain C string would
         // lose: 16 characters, the full stop and the null.
         EXPECT_EQ(b.substr(b.size() - 18), std::string("TRUEVISION-XFILE.\0", 18));
         EXPECT_EQ(i.compressType(), MagickCore::NoCompression);
     }},
    {"targa_rle_no_footer", "-a11", "out.tga", "out.tga", "TGA",
     [](const Magick::Image& i, const std::string& b) {
         // Searched for in the whole file, so the signature fails the test wherever it stands.
         EXPECT_EQ(b.find("TRUEVISION-XFILE"), std::string::npos);
         EXPECT_EQ(i.compressType(), MagickCore::RLECompression);
     }},
    {"pbm", "-k", "out.pbm", "out.pbm", "PBM",
     [](const Magick::Image& i, const std::string&) { EXPECT_LE(i.totalColors(), 2u); }},
    {"xbm", "--b", "out.xbm", "out.xbm", "XBM",
     [](const Magick::Image& i, const std::string&) { EXPECT_LE(i.totalColors(), 2u); }},
    {"xpm", "--x", "out.xpm", "out.xpm", "XPM", nullptr},
    {"xwd", "--w", "out.xwd", "out.xwd", "XWD", nullptr},
    {"mtv", "--M", "out.mtv", "out.mtv", "MTV", nullptr},
    {"cals", "--c", "out.cal", "out.cal", "CALS",
     [](const Magick::Image& i, const std::string&) { EXPECT_LE(i.totalColors(), 2u); }},
    {"first_publisher_art", "--F", "out.art", "out.art", "ART", nullptr},
    {"pict", "-m0", "out.pct", "out.pct", "PICT", nullptr},
    {"name_gets_the_extension", "-j", "OUT", "OUT.JPG", "JPEG", nullptr},
    {"name_extension_replaced", "-t", "picture.bmp", "picture.tif", "TIFF", nullptr},
    {"extension_decides", "", "out.tif", "out.tif", "TIFF", nullptr},
    {"extension_decides_bmp_is_windows", "", "out.BMP", "out.BMP", "BMP3",
     [](const Magick::Image&, const std::string& b) { EXPECT_EQ(static_cast<unsigned char>(b[14]), 40u); }},
    {"extension_outside_the_catalogue", "", "out.png", "out.png", "PNG", nullptr},
};

// googletest makes a new fixture object for each row, so no case depends on members another has
// changed.
class ReadBack : public ConverterTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(ReadBack, WritesTheFormatWithItsParameter) {
    const ReadBackCase& c = GetParam();
    makeImage("in.png");
    std::vector<std::string> args = {"@in.png", std::string("@") + c.output};
    // With an empty switch nothing is passed, not even an empty argument, and the output's
    // extension has to choose the format.
    if (*c.format) args.push_back(c.format);
    const Outcome o = kalvine(args);
    ASSERT_EQ(o.status, 0) << o.err;
    // The name written can differ from the one given: "OUT" with -j becomes OUT.JPG, and
    // "picture.bmp" with -t becomes picture.tif.
    ASSERT_TRUE(exists(c.written)) << o.out;
    const Magick::Image image = readBack(c.written);
    EXPECT_EQ(image.magick(), c.magick);
    EXPECT_EQ(image.columns(), 16u);
    EXPECT_EQ(image.rows(), 12u);
    if (c.check) c.check(image, readFile(c.written));
    // This also catches a second file under the name given, when the written name is another.
    EXPECT_EQ(strayFiles({"in.png", c.written}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadBack, ::testing::ValuesIn(kReadBack),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterTest, WindowsBmpRleOfAPalettedImage) {
    // RLE8 codes palette indices of eight bits, so the source has to be a paletted image.
    makePalettedImage("in.gif");
    ASSERT_EQ(kalvine({"@in.gif", "@out.bmp", "-w1"}).status, 0);
    const std::string b = readFile("out.bmp");
    // The compression field lies 16 bytes into the header that starts at 14, hence offset 30.
    EXPECT_EQ(static_cast<unsigned char>(b[30]), 1u);  // BI_RLE8
    const Magick::Image back = readBack("out.bmp");
    EXPECT_EQ(back.columns(), 16u);
    EXPECT_EQ(back.totalColors(), 4u);
}

// A PICT in MacBinary II: the header names the file, its type and creator and
// the data fork's length, carries its CRC, and the PICT follows it whole.
TEST_F(ConverterTest, PictInMacBinary) {
    makeImage("in.png");
    // The same picture without the wrapper gives the length and the least size the wrapped file is
    // held to.
    ASSERT_EQ(kalvine({"@in.png", "@plain.pct", "-m0"}).status, 0);
    ASSERT_EQ(kalvine({"@in.png", "@photo.pct", "-m1"}).status, 0);
    const std::string plain = readFile("plain.pct");
    const std::string b = readFile("photo.pct");
    ASSERT_GE(b.size(), 128u + plain.size());
    // The fork is padded to whole blocks of 128: one of 200 bytes would take 256, and the file 384
    // with its header.
    EXPECT_EQ(b.size() % 128, 0u);
    EXPECT_EQ(b[0], 0);
    // The name is stored with its length in front: nine characters, so ten bytes. The escape ends
    // at 09 because p is no hex digit; a name starting with a to f would be swallowed by it.
    EXPECT_EQ(b.substr(1, 10), "\x09photo.pct");
    // Two codes of four letters side by side, the type at 65 and the creator at 69.
    EXPECT_EQ(b.substr(65, 8), "PICTttxt");
    // Big-endian, the high byte at 83. The casts matter where char is signed: a byte of 0x80 or
    // more would otherwise spread ones over the higher bits.
    const uint32_t length = (static_cast<unsigned char>(b[83]) << 24) | (static_cast<unsigned char>(b[84]) << 16) |
                            (static_cast<unsigned char>(b[85]) << 8) | static_cast<unsigned char>(b[86]);
    EXPECT_EQ(length, plain.size());
    // 129 is the version number that marks MacBinary II.
    EXPECT_EQ(static_cast<unsigned char>(b[122]), 129u);
    // CRC-16/XMODEM of bytes 0 to 123; its check value for "123456789" is 0x31c3.
    auto crc = [](std::string_view d) {
        unsigned c = 0;
        for (unsigned char ch : d) {
            c ^= ch << 8;
            // One bit a turn: when the top bit is set the shifted value is xored with 0x1021, and
            // the mask holds it to 16 bits. For the single byte 0x01, c starts at 0x0100, reaches
            // 0x8000 after seven turns, and the eighth gives 0x1021.
            for (int i = 0; i < 8; ++i) c = (c & 0x8000) ? ((c << 1) ^ 0x1021) & 0xffff : (c << 1) & 0xffff;
        }
        return c;
    };
    // The helper is proved on the known value first, so a failure below points at the header and
    // not at this arithmetic.
    ASSERT_EQ(crc("123456789"), 0x31c3u);
    // The sum covers all the fields checked above, so a change to the name, type, length or
    // version needs a new CRC.
    EXPECT_EQ((static_cast<unsigned char>(b[124]) << 8) | static_cast<unsigned char>(b[125]), crc(b.substr(0, 124)));
    // The data fork is the PICT itself, which the library reads.
    Magick::Image pict;
    // Starting at 128 and stopping after length bytes leaves out both header and padding. The
    // format is named because a blob has no file name to tell it by.
    pict.read(Magick::Blob(b.data() + 128, length), Magick::Geometry(), "PICT");
    EXPECT_EQ(pict.columns(), 16u);
    EXPECT_EQ(pict.rows(), 12u);
}

// The Colour dialog's true-colour depths reach the Windows bitmap's header:
// bits per pixel at offset 28, the compression (3: bit fields) at 30.
TEST_F(ConverterTest, WindowsBmpTakesTheTrueColourDepths) {
    makeImage("in.png");
    const struct {
        const char* mode;
        // Both 15 and 16 give 16: a pixel of 15 bits still takes two bytes, with one bit left
        // over.
        unsigned bits;
    } cases[] = {{"-15", 16}, {"-16", 16}, {"-24", 24}, {"-32", 32}};
    for (const auto& c : cases) {
        // A file for each mode, such as out-15.bmp, so no run meets the output of the one before.
        const std::string out = std::string("out") + c.mode + ".bmp";
        ASSERT_EQ(kalvine({"@in.png", "@" + out, "-w", c.mode}).status, 0) << c.mode;
        const std::string b = readFile(out);
        EXPECT_EQ(static_cast<unsigned char>(b[28]), c.bits) << c.mode;
        EXPECT_NE(static_cast<unsigned char>(b[30]), 1u) << c.mode;  // never RLE8
        EXPECT_EQ(readBack(out).columns(), 16u);
    }
}

// Formats the library writes but does not read here: their bytes show the parameter.
struct BytesCase {
    const char* name;
    const char* format;
    const char* output;
    // Unlike the check of ReadBackCase this one must be set: it is called without a test for null.
    std::function<void(const std::string&)> check;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// In the EPS rows the number reads by its digits: units choose the preview, tens the newlines, and
// a hundred leaves out showpage. So -e22 is a TIFF preview with MS-DOS newlines, and -e11 a
// preview with Macintosh ones.
const BytesCase kBytes[] = {
    {"eps_no_preview_unix", "-e0", "out.eps",
     [](const std::string& b) {
         EXPECT_EQ(b.substr(0, 10), "%!PS-Adobe");
         EXPECT_FALSE(has(b, "%%BeginPreview"));
         // With no carriage return anywhere, the line ends can only be Unix ones.
         EXPECT_FALSE(has(b, "\r"));
         // Holds the order as well as the presence: showpage must be the last line before the page
         // trailer.
         EXPECT_TRUE(has(b, "showpage\n%%PageTrailer"));
     }},
    {"eps_preview", "-e1", "out.eps", [](const std::string& b) { EXPECT_TRUE(has(b, "%%BeginPreview")); }},
    {"eps_mac_newlines", "-e11", "out.eps",
     [](const std::string& b) {
         // No line feed may stand anywhere, the preview's lines included.
         EXPECT_FALSE(has(b, "\n"));
         EXPECT_TRUE(has(b, "%%EOF\r"));
     }},
    {"eps_msdos_newlines", "-e20", "out.eps",
     [](const std::string& b) {
         EXPECT_TRUE(has(b, "%%EOF\r\n"));
         // Visits each line feed and wants a carriage return just before it. The ASSERT leaves the
         // lambda at the first bare one, so a wrong file gives one failure and not one for each
         // line.
         for (std::size_t i = b.find('\n'); i != std::string::npos; i = b.find('\n', i + 1)) ASSERT_EQ(b[i - 1], '\r');
     }},
    {"eps_no_showpage", "-e100", "out.eps", [](const std::string& b) { EXPECT_FALSE(has(b, "showpage")); }},
    {"eps_tiff_preview", "-e22", "out.eps",
     [](const std::string& b) {
         // The file opens with a binary header of 30 bytes; the words read below all lie within
         // it.
         ASSERT_GT(b.size(), 30u);
         auto word = [&](std::size_t at) {
             uint32_t v = 0;
             // Little-endian, so the loop runs from the fourth byte down: the bytes C5 D0 D3 C6
             // come out as 0xC6D3D0C5.
             for (int i = 3; i >= 0; --i)
                 v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
             return v;
         };
         EXPECT_EQ(word(0), 0xC6D3D0C5u);
         // The header gives a start and a length for each part: the PostScript's at 4 and 8, the
         // TIFF's at 20 and 24.
         const uint32_t psAt = word(4), psLength = word(8), tiffAt = word(20), tiffLength = word(24);
         EXPECT_EQ(psAt, 30u);
         EXPECT_EQ(tiffAt, psAt + psLength);
         // With the two checks above this leaves no gap: header, PostScript, TIFF, end of file. It
         // stops the test because the reads below rely on these offsets. The sum is made in size_t
         // so that it cannot wrap at 32 bits.
         ASSERT_EQ(std::size_t(tiffAt) + tiffLength, b.size());
         const std::string ps = b.substr(psAt, psLength);
         EXPECT_EQ(ps.substr(0, 10), "%!PS-Adobe");
         EXPECT_TRUE(has(ps, "%%EOF\r\n"));  // the MS-DOS newlines are the PostScript's
         Magick::Image preview;
         // No format is named here, so the library has to know the preview as a TIFF by its own
         // bytes.
         preview.read(Magick::Blob(b.data() + tiffAt, tiffLength));
         EXPECT_EQ(preview.magick(), "TIFF");
         EXPECT_EQ(preview.columns(), 16u);
         EXPECT_EQ(preview.rows(), 12u);
     }},
    {"pdf_uncompressed", "--d0", "out.pdf",
     [](const std::string& b) {
         EXPECT_EQ(b.substr(0, 5), "%PDF-");
         // DCTDecode is the PDF filter for JPEG data, the one the quality case below must show.
         EXPECT_FALSE(has(b, "/DCTDecode"));
     }},
    {"pdf_jpeg_high", "--d7", "out.pdf", [](const std::string& b) { EXPECT_TRUE(has(b, "/DCTDecode")); }},
    {"pdf_group4_fax", "--d4", "out.pdf", [](const std::string& b) { EXPECT_TRUE(has(b, "/CCITTFaxDecode")); }},
    {"pdf_lzw", "--d2", "out.pdf", [](const std::string& b) { EXPECT_TRUE(has(b, "/LZWDecode")); }},
    {"pcl_uncompressed", "-P0", "out.pcl",
     [](const std::string& b) {
         // Escape and E, the printer's reset. An octal escape ends after three digits, so the E
         // stays a letter; written in hex it would be taken as a digit.
         EXPECT_EQ(b.substr(0, 2), "\033E");
         // The digit before M is the raster compression method, and it matches the switch: 0, 2 or
         // 3.
         EXPECT_TRUE(has(b, "\033*b0M"));
     }},
    {"pcl_tiff", "-P2", "out.pcl", [](const std::string& b) { EXPECT_TRUE(has(b, "\033*b2M")); }},
    {"pcl_delta_row", "-P3", "out.pcl", [](const std::string& b) { EXPECT_TRUE(has(b, "\033*b3M")); }},
    {"pcl_landscape_turns_the_raster", "-P10", "out.pcl",
     [](const std::string& b) {
         EXPECT_TRUE(has(b, "\033*r12s16T"));  // 12 pixels wide and 16 high once turned
     }},
};

class WrittenBytes : public ConverterTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(WrittenBytes, ShowTheParameter) {
    const BytesCase& c = GetParam();
    makeImage("in.png");
    // Each row has a switch and a name whose extension suits it, so the output is read back under
    // the name given.
    const Outcome o = kalvine({"@in.png", std::string("@") + c.output, c.format});
    ASSERT_EQ(o.status, 0) << o.err;
    c.check(readFile(c.output));
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenBytes, ::testing::ValuesIn(kBytes),
                         [](const auto& info) { return std::string(info.param.name); });

// Formats, and parameters of written formats, that are not written.
struct NotWrittenCase {
    const char* format;
    // The whole of standard error, its final newline included; the comparison is exact.
    const char* message;
};

// This suite gives its cases no names, so googletest numbers them, and the switch printed here
// tells which one failed.
void PrintTo(const NotWrittenCase& c, std::ostream* os) { *os << c.format; }

// Each names the nearest format it writes.
const NotWrittenCase kNotWritten[] = {
    {"--A", "kalvine: ADEX: this converter does not write this format; the nearest it writes is PCX (-p)\n"},
    {"-A18",
     "kalvine: PCPAINT/Pictor Page Format: this converter does not write this format; the nearest it "
     "writes is PCX (-p)\n"},
    {"-p2",
     "kalvine: PCX, 2 PCJ: this converter does not write this format; the nearest it writes is PCX, 0 "
     "Standard PCX (-p0)\n"},
    {"-O1",
     "kalvine: OS/2 Bitmap (BMP), 1 RLE: this converter does not write this format; the nearest it writes "
     "is OS/2 Bitmap (BMP), 0 None (-O0)\n"},
    {"--r",
     "kalvine: HP Raster Transfer Language: this converter does not write this format; the nearest it "
     "writes is HP Printer Command Language (PCL) (-P)\n"},
};

class NotWritten : public ConverterTest, public ::testing::WithParamInterface<NotWrittenCase> {};

TEST_P(NotWritten, EndsWithItsMessageAndMakesNoFile) {
    makeImage("in.png");
    // The switch decides, not the extension: the message has to name the switch's format and not
    // XYZ.
    const Outcome o = kalvine({"@in.png", "@out.xyz", GetParam().format});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.err, GetParam().message);
    EXPECT_EQ(strayFiles({"in.png"}), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, NotWritten, ::testing::ValuesIn(kNotWritten));

// Every catalogue format either converts or gives the message: none is silently skipped.
TEST_F(ConverterTest, EveryFormatOfTheCatalogueIsWrittenOrRefused) {
    makeImage("in.png");
    unsigned written = 0;
    for (const model::OutputFormat& f : model::outputFormats()) {
        // The leading space belongs to the text as the catalogue holds it. This entry is left out
        // of both branches and of the count.
        if (std::string_view(f.switchText) == " -L") continue;
        // An extension of no format's, kept by -.: a format of two files puts its second beside it.
        const std::string out = "out" + std::to_string(f.id) + ".x";
        // The id in the name keeps the outputs apart, so an earlier format's file cannot pass for
        // this one's.
        const Outcome o = kalvine({"@in.png", "@" + out, std::string(kalvine::formatSwitch(f)), "-."});
        // The catalogue's own answer chooses what is expected, so claim and behaviour must agree
        // both ways: a format said to be written must convert, any other must be refused. Failures
        // do not stop the loop, so one run reports every format that disagrees.
        if (kalvine::formatWritten(f)) {
            EXPECT_EQ(o.status, 0) << kalvine::formatName(f) << ": " << o.err;
            EXPECT_TRUE(exists(out)) << kalvine::formatName(f);
            ++written;
        } else {
            EXPECT_EQ(o.status, 3) << kalvine::formatName(f);
            // Built from the same calls as the catalogue offers, so a changed name passes here;
            // the exact wording is pinned by the table of refused switches.
            EXPECT_EQ(o.err, "kalvine: " + std::string(kalvine::formatName(f)) +
                                 ": this converter does not write this format; the nearest it writes is " +
                                 kalvine::nearestNamed(kalvine::nearestWrittenOf(f, "")) + "\n");
            EXPECT_FALSE(exists(out));
        }
    }
    // A format that lost its writer and was then refused properly would satisfy the loop; only
    // this number shows the loss. Adding a writer means raising it.
    EXPECT_EQ(written, 33u);
}

TEST_F(ConverterTest, AnExtensionNotWrittenIsNamed) {
    makeImage("in.png");
    const Outcome o = kalvine({"@in.png", "@out.xyz"});
    EXPECT_EQ(o.status, 3);
    // Without a switch there is only the extension to go by: it is named in capitals, and no
    // nearest format is offered.
    EXPECT_EQ(o.err, "kalvine: XYZ: this converter does not write this format\n");
}

TEST_F(ConverterTest, NoFormatAndNoExtensionIsAUsageError) {
    makeImage("in.png");
    EXPECT_EQ(kalvine({"@in.png"}).status, 2);
    // A name without an extension says as little about the format as no name at all, so both are
    // usage errors and not the status 3 of a format known but not written.
    EXPECT_EQ(kalvine({"@in.png", "@out"}).status, 2);
    EXPECT_EQ(strayFiles({"in.png"}), std::vector<std::string>{});
}

TEST_F(ConverterTest, WithoutAnOutputNameTheOutputLiesBesideTheInput) {
    makeImage("photo.png");
    // The switch is the only word after the input: the output takes the input's name with the
    // format's extension, photo.png giving photo.gif.
    const Outcome o = kalvine({"@photo.png", "-g"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readBack("photo.gif").magick(), "GIF");
}

}  // namespace
