"""The table of cases: one row per format and parameter variant the converter
writes. A row names its switches, the source it converts, the outside
decoders that read the file back (each must give the source's pixels after
the row's colour reduction), and what the file must claim of its parameter.

Reductions: "exact" (every pixel as in the source), "lossy" (JPEG: a PSNR
floor), "bits15" and "bits16" (the bits a 5-5-5 or 5-6-5 pixel keeps), "alpha" (as exact, and
transparent where the source is), "palette" (-L: one row, the source's
colours once each), "entries N" (-L of more: one row of N entries, no two
alike), "colours N" (-cN: exactly N colours, a PSNR floor), "size" (the size
alone: what is read has no colours to compare with).

Every row of a plain source (photo, twelve, bilevel) stands for three more,
made by `kinds`: the same switches on a transparent, a grey and a
many-frame kind of its source (sources.py). A row whose variant holds
transparency says so (alpha=True): its transparent kind must read back
transparent where the source is (by `alpha_decoders`, the decoders that read
transparency, when not all of its decoders do), and the converter must not
say it lost it; any other must say under --W that it did, and its other
pixels must read back as the source's. A many-frame kind must read back as
its first frame, and the converter must say that the rest were left."""
from dataclasses import dataclass, replace
from typing import Callable, Optional, Tuple

from checks import (contains, ends, eps, exif_orientation, field, jpeg_huffman, jpeg_quality, pdf_image_filter,
                    pdfimages_encoding, pngcheck, qpdf_check, starts, tiff)
from switch_checks import gif_pixel_aspect, libpng_reads, palette_order, png_chunk, tiffinfo_says, uniform_palette


@dataclass(frozen=True)
class Case:
    name: str
    switches: str
    source: str                 # a name of sources.SOURCES
    decoders: Tuple[str, ...]
    checks: Tuple[Callable, ...] = ()
    reduction: str = "exact"
    output: str = "out"         # the output name given; without an extension the format's is added
    turned: int = 0             # degrees clockwise the written image is turned from the source
    besides: Tuple[str, ...] = ()  # the files the format writes beside the output
    alpha: bool = False         # the variant holds transparency
    alpha_decoders: Optional[Tuple[str, ...]] = None  # those of `decoders` that read it, if not all
    transparency: Optional[str] = None  # "kept": transparent where its source is; "lost": nowhere
    warns: Tuple[str, ...] = ()       # words the converter must say under --W
    silent_on: Tuple[str, ...] = ()   # words it must not say
    # The decoders of the row left out of a kind of its source: a reader's
    # own limit, not the file's fault (each named where the row is).
    skip: Tuple[Tuple[str, Tuple[str, ...]], ...] = ()


def row(name, switches, source, decoders, *checks, reduction="exact", output="out", turned=0, besides=(),
        alpha=False, alpha_decoders=None, skip=None, warns=()):
    return Case(name, switches, source, tuple(decoders.split()), checks, reduction, output, turned, tuple(besides),
                alpha, tuple(alpha_decoders.split()) if alpha_decoders is not None else None, warns=tuple(warns),
                skip=tuple((kind, tuple(names.split())) for kind, names in (skip or {}).items()))


LOST = "holds no transparency"
REST_LEFT = "holds 2 images: only the first is converted"


def kinds(case):
    """The transparent, grey and many-frame cases of a row of a plain source."""
    if case.source not in ("photo", "twelve", "bilevel") or case.reduction == "palette" or case.turned:
        return []
    if case.alpha:
        transparent = replace(case, decoders=case.alpha_decoders or case.decoders, transparency="kept",
                              silent_on=(LOST,))
    else:
        transparent = replace(case, transparency="lost", warns=(LOST,))
    made = [replace(transparent, name=case.name + "_of_transparent", source="transparent_" + case.source),
            replace(case, name=case.name + "_of_grey", source="grey_" + case.source),
            replace(case, name=case.name + "_of_frames", source="frames_" + case.source, warns=(REST_LEFT,))]
    left_out = dict(case.skip)
    return [replace(c, decoders=tuple(d for d in c.decoders if d not in left_out.get(c.source.split("_")[0], ())))
            for c in made]


def eps_row(code):
    """-e: hundreds no showpage, tens the line ends, units the preview. Ghostscript renders the
    PostScript; a TIFF preview is read by libtiff as well."""
    newline, preview = ("unix", "mac", "dos")[code // 10 % 10], (None, "epsi", "tiff")[code % 10]
    decoders = "gs-eps eps-tiff-preview gm" if preview == "tiff" else "gs-eps gm"
    return row("eps_%d" % code, "-e%d" % code, "photo", decoders, eps(newline, code < 100, preview))


_PDF = starts(b"%PDF-")

CASES = [
    # PDF: poppler decodes the image stream, Ghostscript renders the page, qpdf checks the file.
    row("pdf_none", "--d0", "photo", "pdfimages gs mutool", _PDF, qpdf_check(), pdfimages_encoding("image")),
    row("pdf_rle", "--d1", "photo", "pdfimages gs mutool", qpdf_check(), pdf_image_filter("RunLengthDecode")),
    row("pdf_lzw", "--d2", "photo", "pdfimages gs mutool", qpdf_check(), pdf_image_filter("LZWDecode")),
    row("pdf_group3", "--d3", "bilevel", "pdfimages gs mutool", _PDF, qpdf_check(),
        pdf_image_filter("CCITTFaxDecode", r"/K\s+0\b"), pdfimages_encoding("ccitt")),
    row("pdf_group4", "--d4", "bilevel", "pdfimages gs mutool", qpdf_check(),
        pdf_image_filter("CCITTFaxDecode", r"/K\s+-1"), pdfimages_encoding("ccitt")),
    row("pdf_jpeg_low", "--d5", "photo", "pdfimages gs mutool", qpdf_check(), pdf_image_filter("DCTDecode"),
        reduction="lossy"),
    row("pdf_jpeg_medium", "--d6", "photo", "pdfimages gs mutool", qpdf_check(), pdf_image_filter("DCTDecode"),
        reduction="lossy"),
    row("pdf_jpeg_high", "--d7", "photo", "pdfimages gs mutool", qpdf_check(), pdf_image_filter("DCTDecode"),
        reduction="lossy"),

    # Encapsulated PostScript, every parameter
    *[eps_row(code) for code in (0, 1, 2, 10, 11, 12, 20, 21, 22, 100, 101, 102, 110, 111, 112, 120, 121, 122)],

    # GIF
    row("gif87a", "-g0", "twelve", "pillow giftopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"GIF87a")),
    row("gif89a", "-g1", "twelve", "pillow giftopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"GIF89a"), alpha=True,
        alpha_decoders="pillow ffmpeg gm gdk-pixbuf qt sdl kalvine"),
    row("gif89a_black_and_white", "-g1 -b", "bilevel", "pillow giftopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"GIF89a"),
        alpha=True, alpha_decoders="pillow ffmpeg gm gdk-pixbuf qt sdl kalvine"),
    row("gif89a_transparent", "-g1", "transparent", "pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"GIF89a"), reduction="alpha"),

    # JPEG/JFIF
    row("jpeg_default", "-j", "photo", "djpeg pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"\xff\xd8\xff\xe0\x00\x10JFIF"),
        jpeg_huffman(optimized=False), jpeg_quality(75), reduction="lossy"),
    row("jpeg_quality_90", "-j90", "photo", "djpeg pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", jpeg_huffman(optimized=False), jpeg_quality(90),
        reduction="lossy"),
    row("jpeg_optimum_huffman", "-jh75", "photo", "djpeg pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", jpeg_huffman(optimized=True), jpeg_quality(75),
        reduction="lossy"),

    # Targa: the header's origin says top-left, as the rows are written; 16 bits a pixel for -15 and -16.
    row("targa", "-a0", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(2, "B", {2, 3}), field(16, "BB", {(24, 0x20), (32, 0x28), (8, 0x20)}),
        ends(b"TRUEVISION-XFILE.\x00"), alpha=True, skip={"grey": "qt"}),
    row("targa_rle", "-a1", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(2, "B", {10, 11}), field(16, "BB", {(24, 0x20), (32, 0x28), (8, 0x20)}),
        ends(b"TRUEVISION-XFILE.\x00"), alpha=True),
    row("targa_no_footer", "-a10", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(2, "B", {2, 3}), ends(b"TRUEVISION-XFILE.\x00", False), alpha=True),
    row("targa_rle_no_footer", "-a11", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(2, "B", {10, 11}),
        ends(b"TRUEVISION-XFILE.\x00", False), alpha=True),
    row("targa_15", "-a0 -15", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(16, "B", 16), reduction="bits15", alpha=True, alpha_decoders="gm kalvine"),
    row("targa_16", "-a1 -16", "photo", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(16, "B", 16), reduction="bits15", alpha=True, alpha_decoders="gm kalvine"),
    row("targa_paletted", "-a0 -8", "twelve", "tgatoppm pillow ffmpeg gm gdk-pixbuf sdl kalvine", field(1, "B", {0, 1}), field(2, "B", {1, 3})),

    # A photo stored turned, with its EXIF orientation: written upright, the tag saying so or gone.
    row("jpeg_turned_upright", "-j90", "portrait", "djpeg pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", exif_orientation((None, 1)), reduction="lossy"),
    row("png_of_a_turned_photo", "", "portrait", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl kalvine", output="out.png", reduction="lossy"),

    # Windows and OS/2 bitmaps, the icon
    row("bmp_none", "-w0", "photo", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"BM"), field(14, "<I", 40), field(28, "<H", {8, 24}),
        field(30, "<I", 0)),
    row("bmp_paletted", "-w0 -8", "twelve", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(28, "<H", {4, 8}), field(30, "<I", 0)),
    row("bmp_32", "-w0 -32", "photo", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(28, "<H", 32), alpha=True, alpha_decoders="pillow ffmpeg gm gdk-pixbuf qt sdl kalvine"),
    row("bmp_15", "-w0 -15", "photo", "bmptopnm pillow ffmpeg gdk-pixbuf qt sdl kalvine", field(28, "<H", 16), field(30, "<I", 0), reduction="bits15"),
    # (netpbm 11.01's bmptopnm misreads every 5-6-5 file, a hand-made one too: red takes green's top bit.)
    row("bmp_16", "-w0 -16", "photo", "pillow ffmpeg gdk-pixbuf qt sdl kalvine", field(28, "<H", 16), field(30, "<I", 3),
        field(54, "<III", (0xF800, 0x07E0, 0x001F)), reduction="bits16"),
    row("bmp_rle8", "-w1", "twelve", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(28, "<H", 8), field(30, "<I", 1)),
    row("bmp_rle8_paletted", "-w1 -8", "twelve", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(28, "<H", 8), field(30, "<I", 1)),
    row("bmp_rle8_two_colours", "-w1", "bilevel", "bmptopnm pillow ffmpeg gdk-pixbuf qt sdl kalvine", field(28, "<H", 8), field(30, "<I", 1)),
    row("bmp_24_of_paletted", "-w0 -24", "twelve", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", field(28, "<H", 24)),
    row("icon", "-w10", "photo", "winicontopam pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"\x00\x00\x01\x00\x01\x00"), alpha=True),
    row("os2_bmp", "-O0", "photo", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"BM"), field(14, "<I", 12)),

    # PC Paintbrush
    row("pcx_24", "-p0", "photo", "pcxtoppm pillow ffmpeg gm sdl kalvine", starts(b"\x0a\x05\x01"), field(12, "<HH", (72, 72))),
    row("pcx_paletted", "-p0 -8", "twelve", "pcxtoppm pillow ffmpeg gm sdl kalvine", starts(b"\x0a\x05\x01\x08"), field(12, "<HH", (72, 72))),
    row("dcx", "-p1", "photo", "pillow gm kalvine", starts(b"\xb1\x68\xde\x3a")),

    # Portable bitmap
    row("pbm", "-k", "bilevel", "pillow pamtopnm ffmpeg gdk-pixbuf qt sdl kalvine", starts(b"P4")),

    # Silicon Graphics
    row("sgi_verbatim", "-n0", "photo", "sgitopnm pillow ffmpeg gm kalvine", starts(b"\x01\xda\x00"), alpha=True, alpha_decoders="pillow ffmpeg gm kalvine"),
    row("sgi_rle", "-n1", "photo", "sgitopnm pillow ffmpeg gm kalvine", starts(b"\x01\xda\x01"), alpha=True, alpha_decoders="pillow ffmpeg gm kalvine"),

    # Sun raster: type 1 (standard) or 3 (RGB order), not 2 (run-length)
    row("sun", "-s0", "photo", "rasttopnm pillow ffmpeg gm kalvine", starts(b"\x59\xa6\x6a\x95"), field(20, ">I", {1, 3})),

    # TIFF: libtiff's tools and Pillow.
    row("tiff_none", "-t0", "photo", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="None"), alpha=True),
    row("tiff_lzw", "-t1", "photo", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="LZW"), alpha=True),
    row("tiff_packbits", "-t2", "photo", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="PackBits"), alpha=True),
    row("tiff_group3", "-t3", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine", tiff(compression="CCITT Group 3")),
    row("tiff_group4", "-t4", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine", tiff(compression="CCITT Group 4")),
    row("tiff_ccitt_rle", "-t5", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine", tiff(compression="CCITT RLE")),
    row("tiff_ccitt_rle_one_strip", "-t105", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine",
        tiff(compression="CCITT RLE", strips=1)),
    row("tiff_none_one_strip", "-t100", "tall", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="None", strips=1)),
    row("tiff_lzw_one_strip", "-t101", "tall", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="LZW", strips=1)),
    row("tiff_packbits_one_strip", "-t102", "tall", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine",
        tiff(compression="PackBits", strips=1)),
    # (A fax's black-and-white rows fill the writer's usual strip only past the converter's size limits.)
    # Strips compressed on several cores: the last shorter than the others; rows of 33,000 bytes.
    row("tiff_lzw_strips", "-t1", "tall", "tifftopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="LZW", strips=range(2, 10000))),
    row("tiff_lzw_wide", "-t1", "wide", "tifftopnm tiff2rgba pillow kalvine", tiff(compression="LZW")),
    row("tiff_group3_one_strip", "-t103", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine",
        tiff(compression="CCITT Group 3", strips=1)),
    row("tiff_group4_one_strip", "-t104", "bilevel", "tifftopnm tiff2rgba pillow ffmpeg gdk-pixbuf qt sdl kalvine",
        tiff(compression="CCITT Group 4", strips=1)),
    row("tiff_transparent", "-t1", "transparent", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(compression="LZW"),
        reduction="alpha"),
    row("tiff_24_of_paletted", "-t1 -24", "twelve", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(photometric="RGB color")),
    row("tiff_paletted", "-t1 -8", "twelve", "tifftopnm tiff2rgba pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", tiff(photometric=("palette color (RGB from colormap)", "min-is-black"))),

    # X bitmap, X window dump (of a paletted image)
    # (Pillow reads an XBM's set bits as white; X11 and netpbm, as black.)
    row("xbm", "--b", "bilevel", "xbmtopbm ffmpeg gdk-pixbuf qt kalvine", starts(b"#define ")),
    row("xwd", "--w", "photo", "xwdtopnm ffmpeg gm kalvine", field(52, ">I", 4), field(68, ">I", 8)),
    row("xwd_paletted", "--w -8", "twelve", "xwdtopnm ffmpeg gm kalvine"),
    row("xpm", "--x", "twelve", "xpmtoppm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", contains(rb"^/\* XPM \*/\nstatic char \*out\[\] = \{"),
        contains(rb'"70 45 1[23] 1"'), alpha=True),
    row("xpm_many_colours", "--x", "photo", "xpmtoppm ffmpeg gm gdk-pixbuf qt sdl kalvine", contains(rb'"70 45 \d{3,4} 2"'), alpha=True),
    row("xpm_transparent", "--x", "transparent", "xpmtoppm pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", contains(rb" c None"), reduction="alpha"),

    # MTV ray tracer
    row("mtv", "--M", "photo", "mtvtoppm gm kalvine", starts(b"70 45\n")),

    # Formats no Debian decoder reads: small readers of our own (readers.py).
    row("pcl_none", "-P0", "photo", "pcl", starts(b"\x1bE"), contains(rb"\x1b\*b0M")),
    row("pcl_tiff", "-P2", "photo", "pcl", contains(rb"\x1b\*b2M")),
    row("pcl_rle", "-P1", "photo", "pcl", contains(rb"\x1b\*b1M"), contains(rb"\x1b\*b0M", present=False)),
    row("pcl_rle_bilevel", "-P1", "bilevel", "pcl", contains(rb"\x1b\*b1M"), contains(rb"\x1b\*r1A")),
    row("pcl_landscape_rle", "-P11", "photo", "pcl", contains(rb"\x1b\*b1M"), turned=90),
    row("pcl_laserjet4_rle", "-P101", "photo", "pcl", contains(rb"\x1b\*b1M")),
    row("pcl_laserjet4_landscape_rle", "-P111", "photo", "pcl", contains(rb"\x1b\*b1M"), turned=90),
    row("pcl_delta_row", "-P3", "photo", "pcl", contains(rb"\x1b\*b3M")),
    row("pcl_bilevel", "-P0", "bilevel", "pcl", contains(rb"\x1b\*r1A"), contains(rb"\x1b\*v6W", present=False)),
    row("pcl_landscape", "-P10", "photo", "pcl", contains(rb"\x1b\*b0M"), turned=90),
    row("pcl_landscape_tiff", "-P12", "photo", "pcl", contains(rb"\x1b\*b2M"), turned=90),
    row("pcl_landscape_delta_row", "-P13", "photo", "pcl", contains(rb"\x1b\*b3M"), turned=90),
    row("pcl_laserjet4", "-P100", "photo", "pcl", contains(rb"\x1b\*b0M")),
    row("pcl_laserjet4_tiff", "-P102", "photo", "pcl", contains(rb"\x1b\*b2M")),
    row("pcl_laserjet4_delta_row", "-P103", "photo", "pcl", contains(rb"\x1b\*b3M")),
    row("pcl_laserjet4_landscape", "-P110", "photo", "pcl", contains(rb"\x1b\*b0M"), turned=90),
    row("pcl_laserjet4_landscape_tiff", "-P112", "photo", "pcl", contains(rb"\x1b\*b2M"), turned=90),
    row("pcl_laserjet4_landscape_delta_row", "-P113", "photo", "pcl", contains(rb"\x1b\*b3M"), turned=90),
    row("cals", "--c", "bilevel", "cals kalvine", contains(rb"^srcdocid: NONE"), contains(rb"rtype: 1")),
    row("art", "--F", "bilevel", "art kalvine"),
    row("pict", "-m0", "photo", "pict ffmpeg gm kalvine", skip={"grey": "ffmpeg"}),
    row("pict_macbinary", "-m1", "photo", "macbinary-pict", field(65, "4s", b"PICT")),

    # Formats netpbm's programs write, read by netpbm's readers of them (and
    # MacPaint by ours as well: ImageMagick's MAC reader misreads the lower
    # rows of pbmtomacp's valid files).
    row("ilbm", "-i", "photo", "ilbmtoppm ffmpeg gm", starts(b"FORM"), field(8, "4s", b"ILBM")),
    row("ilbm_paletted", "-i -8", "twelve", "ilbmtoppm ffmpeg gm", contains(rb"^FORM....ILBMBMHD"), contains(rb"CMAP")),
    row("macpaint", "--t0", "bilevel", "macptopbm macpaint", field(0, ">I", {0, 2})),
    row("macpaint_macbinary", "--t1", "bilevel", "macptopbm-macbinary macpaint-macbinary",
        field(65, "8s", b"PNTGMPNT")),
    row("gem", "--g", "bilevel", "gemtopnm ffmpeg"),
    row("sun_icon", "--N", "bilevel", "sunicontopnm", starts(b"/* Format_version=1, Width=80, Height=45")),
    row("utah_rle", "--u", "photo", "rletopnm imagemagick-rle gm kalvine", starts(b"\x52\xcc")),
    row("puzzle", "--U", "twelve", "puzzle", field(0, ">II", (70, 45))),

    # Formats nobody writes, from writers of our own, read by netpbm.
    row("qrt", "--T", "photo", "qrttoppm", field(0, "<HH", (70, 45))),
    row("wordperfect", "-W", "twelve", "imagemagick-wpg gm", starts(b"\xffWPC\x10\x00\x00\x00\x01\x16\x01\x00")),
    row("dr_halo_cut", "--C", "twelve", "imagemagick-cut gm kalvine", field(0, "<HHH", (70, 45, 0)), besides=["out.pal"]),
    row("pds", "--p", "photo", "gdal", starts(b"PDS_VERSION_ID = PDS3\r\n")),
    row("pds_grey", "--p", "bilevel", "gdal", contains(rb"BANDS = 1\r\n")),

    # Formats GDAL writes (gdal_translate), read back by GDAL.
    row("erdas_lan", "--e", "photo", "gdal", starts(b"HEAD74")),
    row("er_mapper", "--m", "photo", "gdal", starts(b"DatasetHeader Begin"), contains(rb'Name\s*= "out.ers"'),
        besides=["out"]),
    row("img_software_set", "--Q", "twelve", "imgtoppm", contains(rb"^Img-whatAT      12  70  45  1[23]CM      3[69]")),
    # Sun raster, type 2 (run-length)
    row("sun_rle", "-s1", "photo", "rasttopnm pillow ffmpeg kalvine", starts(b"\x59\xa6\x6a\x95"), field(20, ">I", 2)),
    row("sun_rle_paletted", "-s1 -8", "twelve", "rasttopnm pillow ffmpeg gm kalvine", field(20, ">I", 2), field(12, ">I", {8, 24})),

    # -L: the input's palette, as text or as an image of one pixel an entry.
    row("palette_text", "-L", "twelve", "jasc-pal", starts(b"JASC-PAL\r\n0100\r\n12\r\n"), output="out.pal",
        reduction="palette"),
    row("palette_gif", "-L", "twelve", "pillow giftopnm ffmpeg gm gdk-pixbuf qt sdl", starts(b"GIF87a"), output="out.gif", reduction="palette"),
    row("palette_png", "-L", "twelve", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl", output="out.png", reduction="palette"),
    row("palette_bmp", "-L", "twelve", "bmptopnm pillow ffmpeg gm gdk-pixbuf qt sdl", output="out.bmp", reduction="palette"),

    # Formats outside the catalogue, chosen by the output name's extension.
    row("png", "", "photo", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"\x89PNG\r\n\x1a\n"), pngcheck(),
        output="out.png", alpha=True),
    # Image data compressed in bands on several cores and joined as one stream.
    row("png_bands", "", "tall", "pillow pngtopam kalvine", pngcheck(), output="out.png"),
    row("png_bands_of_long_rows", "", "wide", "pillow pngtopam kalvine", pngcheck(), output="out.png"),
    # A colour reduction into PNG writes a palette (colour type 3), its transparent entry in tRNS (or,
    # for greys, grey levels and grey with alpha).
    *[row("png_" + name, switches, source, "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl", field(25, "B", {0, 3, 4}),
          output="out.png", alpha=True)
      for name, switches, source in (("paletted", "-8", "twelve"), ("16_colours", "-c16", "twelve"),
                                     ("ega", "-E", "bilevel"), ("uniform", "-u", "bilevel"),
                                     ("black_and_white", "-b", "bilevel"))],
    row("png_24_of_paletted", "-24", "twelve", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl kalvine", field(25, "B", 2), output="out.png"),
    row("png_32_of_paletted", "-32", "twelve", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl kalvine", field(25, "B", 6), output="out.png", alpha=True),
    row("png_transparent", "", "transparent", "pillow pngtopam ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"\x89PNG"), output="out.png",
        reduction="alpha"),
    row("ppm", "", "photo", "pillow pamtopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"P6"), output="out.ppm"),
    row("pgm", "", "bilevel", "pillow pamtopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", starts(b"P5"), output="out.pgm"),
    row("pnm", "", "photo", "pillow pamtopnm ffmpeg gm gdk-pixbuf qt sdl kalvine", contains(rb"^P[56]"), output="out.pnm"),
    row("pam", "", "photo", "pamtopnm ffmpeg gm kalvine", starts(b"P7"), output="out.pam", alpha=True, alpha_decoders="ffmpeg gm kalvine"),
    row("ico_by_extension", "", "photo", "winicontopam pillow ffmpeg gm gdk-pixbuf qt sdl kalvine", output="out.ico", alpha=True),
    row("dcx_by_extension", "", "photo", "pillow gm kalvine", starts(b"\xb1\x68\xde\x3a"), output="out.dcx"),
    row("webp", "", "photo", "pillow ffmpeg gm qt sdl kalvine", starts(b"RIFF"), contains(rb"^RIFF....WEBPVP8"), output="out.webp",
        reduction="lossy", alpha=True),
    row("heic", "", "photo", "heif-convert gm kalvine", contains(rb"^....ftypheic"), output="out.heic", reduction="lossy",
        alpha=True, alpha_decoders="heif-convert kalvine"),
    row("avif", "", "photo", "heif-convert ffmpeg gm kalvine", contains(rb"^....ftypavif"), output="out.avif", reduction="lossy",
        alpha=True, alpha_decoders="heif-convert kalvine"),
    row("jp2", "", "photo", "pillow ffmpeg kalvine", starts(b"\x00\x00\x00\x0cjP  \r\n\x87\n"), output="out.jp2", alpha=True),
]
CASES += [kind for case in list(CASES) for kind in kinds(case)]

# What is read comes in whole: files of other writers and of the converter's own, read back as PNG.
LOST_ON_READ = [
    row("read_sun_rle_of_ffmpeg", "", "sun_rle_of_ffmpeg", "pillow pngtopam kalvine", output="out.png"),
    row("read_sun_rle_of_kalvine", "", "sun_rle_of_kalvine", "pillow pngtopam kalvine", output="out.png"),
    row("read_cut_with_its_palette", "", "cut_with_palette", "pillow pngtopam kalvine", output="out.png"),
    row("read_cut_without_its_palette", "", "cut_without_palette", "pillow kalvine", output="out.png", reduction="size",
        warns=["no .pal file beside it: its indexes are read as grey levels"]),
    row("read_utah_rle_of_one_pixel", "", "utah_rle_one_pixel", "pillow pngtopam kalvine", output="out.png"),
    row("read_icon_of_three_sizes", "", "icon_of_three_sizes", "pillow pngtopam kalvine", output="out.png",
        warns=["holds 3 images: the largest, 70x45, is converted"]),
    row("read_animated_gif", "", "frames_twelve", "pillow pngtopam kalvine", output="out.png", warns=[REST_LEFT]),
    row("read_multipage_tiff", "", "frames_photo", "pillow pngtopam kalvine", output="out.png", warns=[REST_LEFT]),
    replace(row("read_heic_with_alpha_of_libheif", "", "heic_with_alpha_of_libheif", "pillow pngtopam kalvine",
                output="out.png", reduction="lossy"), transparency="kept"),
    replace(row("read_avif_with_alpha_of_libheif", "", "avif_with_alpha_of_libheif", "pillow pngtopam kalvine",
                output="out.png", reduction="lossy"), transparency="kept"),
]
CASES += LOST_ON_READ

# What the colour, offset and D switches leave in the file: rows of their
# own, not repeated for the other kinds of their source.
SWITCHES_IN_THE_FILE = [
    # -cN on greys: N colours where the image has them, by every way of choosing.
    row("grey_16_colours", "-c16", "greys", "pillow pngtopam", output="out.png", reduction="colours 16"),
    row("grey_64_colours_gif", "-g1 -c64", "greys", "pillow giftopnm", reduction="colours 64"),
    row("grey_8_colours_bmp", "-w0 -c8", "greys", "bmptopnm pillow", reduction="colours 8"),
    row("grey_16_colours_median_cut", "-c16 -z0", "greys", "pillow pngtopam", output="out.png",
        reduction="colours 16"),
    row("grey_16_colours_dithered", "-g1 -c16 -d1", "greys", "pillow giftopnm", reduction="colours 16"),
    row("grey_every_level", "-c256", "greys", "pillow pngtopam", output="out.png"),
    # -z's sort and swap and the reserved entries, in PNG as in GIF.
    row("png_sorted_palette", "-c16 -z2", "twelve", "pillow pngtopam", palette_order("luminance down"),
        output="out.png"),
    row("png_reserved_and_swapped", "-c16 4 -z0 0 2", "twelve", "pillow pngtopam",
        palette_order(reserved=4, first=(255, 255, 255), last=(0, 0, 0), entries=16), output="out.png"),
    row("gif_reserved_and_sorted", "-g1 -c16 4 -z4", "twelve", "pillow giftopnm",
        palette_order("luminance up", reserved=4, entries=16)),
    # The offset and the pixel aspect: PNG's standard oFFs, GIF89a's aspect byte.
    row("png_offset", "-_10p20p", "photo", "pillow pngtopam", png_chunk("oFFs", b"\x00\x00\x00\x0a\x00\x00\x00\x14\x00"),
        libpng_reads("oFFs"), output="out.png"),
    row("gif89a_pixel_aspect", "-g1 D50", "twelve", "pillow giftopnm", field(12, "B", 17), gif_pixel_aspect(0.5)),
    row("tiff_ccitt_rle_placed", "-t5 -_10p20p D300 150", "bilevel", "tifftopnm tiff2rgba pillow",
        tiffinfo_says(r"Resolution: 300, 150 pixels/inch"), tiffinfo_says(r"Position: 0\.0333\d*, 0\.1333")),
    # -L: the palette's entries exact where the format holds a palette.
    row("palette_gif_uniform", "-L -u", "photo", "pillow giftopnm", uniform_palette(8, 8, 4), output="out.gif",
        reduction="entries 256"),
    row("palette_gif_of_a_photo", "-L", "photo", "pillow giftopnm", output="out.gif", reduction="entries 256"),
    row("palette_png_of_a_photo", "-L", "photo", "pillow pngtopam", field(24, "BB", (8, 3)), output="out.png",
        reduction="entries 256"),
]
CASES += SWITCHES_IN_THE_FILE
