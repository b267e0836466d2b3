"""The outside decoders: each reads a file the converter wrote with code that
shares nothing with the converter's image library, and gives its pixels as a
Pillow image. Programs run by full path, never through a shell."""
import os
import re
import struct
import subprocess
import tempfile

from PIL import Image

import pnm
import readers
import sources


class DecoderRefused(Exception):
    """The decoder would not read the file; the message says why."""


def _run(argv, stdin=None):
    done = subprocess.run(argv, input=stdin, capture_output=True, timeout=60)
    if done.returncode != 0:
        raise DecoderRefused("%s exited %d: %s" % (os.path.basename(argv[0]), done.returncode,
                                                   done.stderr.decode(errors="replace").strip()[:300]))
    return done.stdout


def pillow(path):
    with Image.open(path) as im:
        im.load()
        return im.copy()


def netpbm(tool, *options):
    """A netpbm converter to PNM or PAM: the stream it writes is read by pnm.py."""
    def decode(path):
        return pnm.read_pnm(_run(["/usr/bin/" + tool, *options, path]))
    decode.__name__ = tool
    return decode


def tiff2rgba(path):
    """libtiff's own RGBA interface, which reads every photometric libtiff knows."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "rgba.tif")
        _run(["/usr/bin/tiff2rgba", "-c", "none", path, out])
        return tifftopnm(out)


def netpbm_alpha(tool, *options):
    """A netpbm converter that gives the alpha apart (-alphaout): colour and alpha as one image."""
    def decode(path):
        with tempfile.TemporaryDirectory() as tmp:
            alpha_path = os.path.join(tmp, "alpha.pgm")
            colour = pnm.read_pnm(_run(["/usr/bin/" + tool, *options, "-alphaout=" + alpha_path, path]))
            if not os.path.exists(alpha_path) or os.path.getsize(alpha_path) == 0:
                return colour
            with open(alpha_path, "rb") as f:
                alpha = pnm.read_pnm(f.read())
        # For a file of no alpha, tifftopnm -byrow and tgatoppm write one of
        # all zeros: no image of the suite is transparent everywhere.
        if alpha.convert("L").getextrema() == (0, 0):
            return colour
        out = colour.convert("RGB")
        out.putalpha(alpha.convert("L"))
        return out
    decode.__name__ = tool
    return decode


tifftopnm = netpbm_alpha("tifftopnm", "-byrow")


def ghostscript(path, resolution=72):
    """Ghostscript renders the page at one device pixel per image pixel."""
    return pnm.read_pnm(_run(["/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                              "-r%d" % resolution, "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1",
                              "-dInterpolateControl=0", "-sOutputFile=-", path]))


def ghostscript_eps(path):
    """Ghostscript renders the EPS on a page of its bounding box, one device
    pixel a point; a showpage after it ends the page of a file written
    without one."""
    with open(path, "rb") as f:
        head = f.read(1 << 16)
    m = re.search(rb"%%BoundingBox:\s*-?(\d+)\s+-?(\d+)\s+(\d+)\s+(\d+)", head)
    if not m:
        raise DecoderRefused("no %%BoundingBox")
    width, height = int(m.group(3)) - int(m.group(1)), int(m.group(4)) - int(m.group(2))
    return pnm.read_pnm(_run(["/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                              "-dDEVICEWIDTHPOINTS=%d" % width, "-dDEVICEHEIGHTPOINTS=%d" % height, "-dFIXEDMEDIA",
                              "-dInterpolateControl=0", "-sOutputFile=-", path, "-c", "showpage"]))


def eps_tiff_preview(path):
    """The TIFF preview of a DOS EPS binary file, located by its 30-byte header, read by libtiff."""
    with open(path, "rb") as f:
        data = f.read()
    magic, _, _, _, _, tiff_start, tiff_length = struct.unpack_from("<IIIIIII", data)
    if magic != 0xC6D3D0C5 or tiff_length == 0:
        raise DecoderRefused("no DOS EPS header with a TIFF preview")
    with tempfile.TemporaryDirectory() as tmp:
        preview = os.path.join(tmp, "preview.tif")
        with open(preview, "wb") as f:
            f.write(data[tiff_start:tiff_start + tiff_length])
        return pnm.read_pnm(_run(["/usr/bin/tifftopnm", preview]))


def pdfimages(path):
    """Poppler decodes the PDF's image stream itself. (Its renderer, pdftoppm,
    is not used: it moves the photo's colours by a level here and there.)"""
    with tempfile.TemporaryDirectory() as tmp:
        _run(["/usr/bin/pdfimages", "-png", path, os.path.join(tmp, "img")])
        names = sorted(os.listdir(tmp))
        if not names:
            raise DecoderRefused("pdfimages found no image")
        return pillow(os.path.join(tmp, names[0]))


def djpeg(path):
    return pnm.read_pnm(_run(["/usr/bin/djpeg", "-dct", "int", "-pnm", path]))


def _on_page(page, what, left, top, width, height):
    """The image where the format puts it on its page; the rest of the page must be white."""
    grey = page.convert("L")
    inside = (left, top, left + width, top + height)
    margin = grey.copy()
    margin.paste(255, inside)
    if margin.getextrema() != (255, 255):
        raise DecoderRefused("the %s page is not white around the image" % what)
    return page.crop(inside)


def macpaint(skip=0):
    """netpbm's macptopbm gives MacPaint's page of 576x720; pbmtomacp centres a smaller image on it."""
    def decode(path):
        options = ["-extraskip", str(skip)] if skip else []
        page = pnm.read_pnm(_run(["/usr/bin/macptopbm", *options, path]))
        if page.size != (576, 720):
            raise DecoderRefused("a MacPaint page of %dx%d" % page.size)
        w, h = sources.WIDTH, sources.HEIGHT
        return _on_page(page, "MacPaint", (576 - w) // 2, (720 - h) // 2, w, h)
    return decode


def macpaint_page(skip=0):
    """Our own MacPaint reader (readers.py), the image where pbmtomacp puts it on the page."""
    def decode(path):
        w, h = sources.WIDTH, sources.HEIGHT
        return _on_page(readers.macpaint(path, skip), "MacPaint", (576 - w) // 2, (720 - h) // 2, w, h)
    return decode


def sunicon(path):
    """netpbm's sunicontopnm; an icon's width is a multiple of 16, the image centred across it."""
    page = pnm.read_pnm(_run(["/usr/bin/sunicontopnm", path]))
    w, h = sources.WIDTH, sources.HEIGHT
    if page.size != ((w + 15) // 16 * 16, h):
        raise DecoderRefused("an icon of %dx%d" % page.size)
    return _on_page(page, "Sun icon", (page.size[0] - w) // 2, 0, w, h)


def heif_convert(path):
    """libheif's own decoder program, for HEIC and AVIF."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "decoded.png")
        _run(["/usr/bin/heif-convert", path, out])
        return pillow(out)


def gdal(path):
    """GDAL's reader of the format, through gdal_translate to a PNM."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "decoded.pnm")
        _run(["/usr/bin/gdal_translate", "-q", "-of", "PNM", path, out])
        with open(out, "rb") as f:
            return pnm.read_pnm(f.read())


def imagemagick(coder):
    """ImageMagick's own reader, for the formats only it reads (WPG, and CUT
    with the palette file beside it): the converter never reads them itself."""
    def decode(path):
        return pnm.read_pnm(_run(["/usr/bin/convert", "%s:%s" % (coder, path), "-depth", "8", "ppm:-"]))
    decode.__name__ = "imagemagick-" + coder.lower()
    return decode


def ffmpeg(path):
    """FFmpeg's own decoders (libavcodec), the first frame as RGBA."""
    return pnm.read_pnm(_run(["/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-i", path, "-frames:v", "1",
                              "-f", "image2pipe", "-vcodec", "pam", "-pix_fmt", "rgba", "-"]))


def graphicsmagick(path):
    """GraphicsMagick, the library's fork of long ago: its readers are its own
    by now. (Its PAM of black and white packs eight pixels a byte: it writes
    a PNG.)"""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "decoded.png")
        _run(["/usr/bin/gm", "convert", path + "[0]", "-depth", "8", out])
        return pillow(out)


def mutool(path):
    """MuPDF draws the page (a PDF) or the image at one pixel a point."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "page.png")
        _run(["/usr/bin/mutool", "draw", "-q", "-r", "72", "-F", "png", "-o", out, path, "1"])
        return pillow(out)


def gdk_pixbuf(path):
    """gdk-pixbuf's loaders, as GTK programs open images."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib
    try:
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
    except GLib.Error as e:
        raise DecoderRefused(e.message)
    w, h, stride = pixbuf.get_width(), pixbuf.get_height(), pixbuf.get_rowstride()
    mode = "RGBA" if pixbuf.get_has_alpha() else "RGB"
    data = pixbuf.get_pixels()
    row = w * len(mode)
    return Image.frombytes(mode, (w, h), b"".join(data[y * stride:y * stride + row] for y in range(h)))


def qt(path):
    """Qt's image readers (QImage, with Debian's Qt 6 image format plugins)."""
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    from PyQt6.QtGui import QImage, QImageReader
    reader = QImageReader(path)
    image = reader.read()
    if image.isNull():
        raise DecoderRefused(reader.errorString())
    image = image.convertToFormat(QImage.Format.Format_RGBA8888)
    w, h, stride = image.width(), image.height(), image.bytesPerLine()
    data = bytes(image.constBits().asstring(image.sizeInBytes()))
    return Image.frombytes("RGBA", (w, h), b"".join(data[y * stride:y * stride + w * 4] for y in range(h)))


def sdl_image(path):
    """SDL_image, as games load images (through pygame)."""
    os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")
    import pygame
    try:
        surface = pygame.image.load(path)
    except pygame.error as e:
        raise DecoderRefused(str(e))
    return Image.frombytes("RGBA", surface.get_size(), pygame.image.tostring(surface, "RGBA"))


def kalvine(path):
    """The converter itself reads back what it wrote (the converter under
    test, named by interop.py), to a PNG."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "decoded.png")
        _run([os.environ["KALVINE_UNDER_TEST"], path, out, "-Q"])
        return pillow(out)


# By name, for the table of cases.
DECODERS = {
    "pillow": pillow,
    "tiff2rgba": tiff2rgba,
    "tifftopnm": tifftopnm,
    "xpmtoppm": netpbm_alpha("xpmtoppm"),
    "tgatoppm": netpbm_alpha("tgatoppm"),
    "gs": ghostscript,
    "gs-eps": ghostscript_eps,
    "eps-tiff-preview": eps_tiff_preview,
    "pdfimages": pdfimages,
    "djpeg": djpeg,
    "pcl": readers.pcl,
    "art": readers.art,
    "cals": readers.cals,
    "pict": readers.pict,
    "macbinary-pict": readers.macbinary_pict,
    "jasc-pal": readers.jasc_palette,
    "macptopbm": macpaint(),
    "macptopbm-macbinary": macpaint(skip=128),
    "sunicontopnm": sunicon,
    "heif-convert": heif_convert,
    "puzzle": readers.puzzle,
    "gdal": gdal,
    "imagemagick-wpg": imagemagick("WPG"),
    "imagemagick-cut": imagemagick("CUT"),
    "imagemagick-rle": imagemagick("RLE"),
    "macpaint": macpaint_page(),
    "macpaint-macbinary": macpaint_page(skip=128),
    "ffmpeg": ffmpeg,
    "gm": graphicsmagick,
    "mutool": mutool,
    "gdk-pixbuf": gdk_pixbuf,
    "qt": qt,
    "sdl": sdl_image,
    "kalvine": kalvine,
}
for _tool in ("bmptopnm", "sgitopnm", "xwdtopnm", "winicontopam", "pcxtoppm",
              "rasttopnm", "mtvtoppm", "xbmtopbm", "giftopnm", "pamtopnm", "jpegtopnm", "ilbmtoppm", "gemtopnm",
              "rletopnm", "qrttoppm", "imgtoppm"):
    DECODERS[_tool] = netpbm(_tool)
DECODERS["pngtopam"] = netpbm("pngtopam", "-alphapam")
