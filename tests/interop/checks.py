"""What a file claims of its parameter, checked in its bytes or by an outside
tool: signatures, headers, compression tags, strips, footers. Each factory
gives a check that raises AssertionError with what it found."""
import re
import struct
import subprocess


def _named(name, fn):
    fn.name = name
    return fn


def _bytes(path):
    with open(path, "rb") as f:
        return f.read()


def _tool(argv):
    done = subprocess.run(argv, capture_output=True, timeout=60)
    assert done.returncode == 0, "%s exited %d: %s" % (argv[0], done.returncode, done.stderr.decode()[:300])
    return done.stdout.decode(errors="replace")


def starts(signature, at=0):
    def check(path):
        got = _bytes(path)[at:at + len(signature)]
        assert got == signature, "bytes %d.. are %r, not %r" % (at, got, signature)
    return _named("signature %r" % signature, check)


def ends(tail, present=True):
    def check(path):
        data = _bytes(path)
        assert data.endswith(tail) == present, "the file %s with %r" % ("does not end" if present else "ends", tail)
    return _named(("ends with %r" if present else "does not end with %r") % tail, check)


def contains(pattern, present=True):
    """A regular expression over the file's bytes."""
    def check(path):
        found = re.search(pattern, _bytes(path)) is not None
        assert found == present, "%r %s" % (pattern, "is not in the file" if present else "is in the file")
    return _named(("has %r" if present else "lacks %r") % pattern, check)


def field(offset, fmt, value):
    """A header field of struct format `fmt` at `offset`: `value`, or one of a set of values."""
    def check(path):
        got = struct.unpack_from(fmt, _bytes(path), offset)
        got = got[0] if len(got) == 1 else got
        assert got in value if isinstance(value, set) else got == value, \
            "the field at %d is %r, not %r" % (offset, got, value)
    return _named("field at %d is %r" % (offset, value), check)


def tiff(compression=None, strips=None, photometric=None, samples=None):
    """libtiff's tiffinfo on the first directory; `strips` a count or a range of them."""
    def check(path):
        info = _tool(["/usr/bin/tiffinfo", path])
        if compression:
            m = re.search(r"Compression Scheme: (.+)", info)
            assert m and m.group(1).strip() == compression, "compression %s" % (m and m.group(1))
        if photometric:
            m = re.search(r"Photometric Interpretation: (.+)", info)
            wanted = photometric if isinstance(photometric, tuple) else (photometric,)
            assert m and m.group(1).strip() in wanted, "photometric %s" % (m and m.group(1))
        if samples is not None:
            m = re.search(r"Samples/Pixel: (\d+)", info)
            assert m and int(m.group(1)) == samples, "samples %s" % (m and m.group(1))
        if strips is not None:
            strip_info = _tool(["/usr/bin/tiffinfo", "-s", path])
            m = re.search(r"(\d+) Strips:", strip_info)
            count = int(m.group(1)) if m else None
            assert count in strips if isinstance(strips, range) else count == strips, "%s strips" % count
    return _named("tiff %s" % ", ".join("%s=%s" % kv for kv in
                                       dict(compression=compression, strips=strips, photometric=photometric,
                                            samples=samples).items() if kv[1] is not None), check)


def pngcheck():
    """pngcheck finds every chunk and its CRC right, and the image data one whole zlib stream."""
    def check(path):
        out = _tool(["/usr/bin/pngcheck", "-v", path])
        assert "No errors detected" in out, out[-300:]
    return _named("pngcheck", check)


def qpdf_check():
    def check(path):
        out = _tool(["/usr/bin/qpdf", "--check", path])
        assert "No syntax or stream encoding errors" in out, out[:300]
    return _named("qpdf --check", check)


def pdf_image_filter(filter_name, extra=None):
    """The image XObject's /Filter (and, for CCITT, its /DecodeParms)."""
    def check(path):
        data = _bytes(path)
        m = re.search(rb"/Subtype\s*/Image(.*?)stream", data, re.S)
        assert m, "no image XObject"
        dictionary = m.group(1)
        assert re.search(rb"/Filter\s*\[?\s*/" + filter_name.encode() + rb"\b", dictionary), \
            "the image's dictionary says %r" % dictionary[:200]
        if extra:
            assert re.search(extra.encode(), dictionary), "the image's dictionary lacks %r: %r" % (extra,
                                                                                                   dictionary[:200])
    return _named("PDF image /%s %s" % (filter_name, extra or ""), check)


def pdfimages_encoding(encoding):
    """What poppler lists as the image's encoding: image, jpeg, ccitt..."""
    def check(path):
        out = _tool(["/usr/bin/pdfimages", "-list", path]).splitlines()
        assert len(out) >= 3, "no image listed"
        assert out[2].split()[8] == encoding, out[2]
    return _named("pdfimages encoding %s" % encoding, check)


# The JPEG standard's luminance DC table (K.3): counts of codes per length.
_STANDARD_DC_COUNTS = bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0])


def jpeg_huffman(optimized):
    """Standard tables (the JPEG standard's annex K) or tables made for the image."""
    def check(path):
        data = _bytes(path)
        tables = []
        i = 2
        while i < len(data) and data[i] == 0xFF:
            marker, length = data[i + 1], struct.unpack_from(">H", data, i + 2)[0]
            if marker == 0xC4:
                body = data[i + 4:i + 2 + length]
                j = 0
                while j < len(body):
                    counts = body[j + 1:j + 17]
                    tables.append((body[j], counts))
                    j += 17 + sum(counts)
            if marker == 0xDA:
                break
            i += 2 + length
        dc0 = [counts for tc, counts in tables if tc == 0x00]
        assert dc0, "no luminance DC table"
        standard = dc0[0] == _STANDARD_DC_COUNTS
        assert standard != optimized, "the luminance DC table is %s" % ("standard" if standard else "optimized")
    return _named("JPEG %s Huffman tables" % ("optimized" if optimized else "standard"), check)


def jpeg_quality(quality):
    """The luminance quantization table is the standard's scaled for the quality (libjpeg's rule)."""
    def check(path):
        data = _bytes(path)
        i = data.index(b"\xff\xdb")
        table = data[i + 5:i + 5 + 64]  # 8-bit precision, table 0, in zigzag order
        scale = 5000 // quality if quality < 50 else 200 - quality * 2
        base = [16, 11, 12, 14, 12, 10, 16, 14]  # the first eight entries of annex K's table, zigzag
        want = [min(255, max(1, (b * scale + 50) // 100)) for b in base]
        assert list(table[:8]) == want, "quantization %s, quality %d gives %s" % (list(table[:8]), quality, want)
    return _named("JPEG quality %d" % quality, check)


def _postscript_part(data):
    """The PostScript of an EPS: all of it, or the part a DOS EPS header locates."""
    if data[:4] == b"\xc5\xd0\xd3\xc6":
        start, length = struct.unpack_from("<II", data, 4)
        return data[start:start + length]
    return data


def eps(newline, showpage, preview):
    """An EPS of the parameter: its line ends ("unix", "mac", "dos"), whether
    the page ends with showpage, and its preview (None, "epsi", "tiff")."""
    def check(path):
        data = _bytes(path)
        assert (data[:4] == b"\xc5\xd0\xd3\xc6") == (preview == "tiff"), "a DOS EPS header %s" % (
            "is missing" if preview == "tiff" else "is there")
        ps = _postscript_part(data)
        assert ps.startswith(b"%!PS-Adobe-3.0 EPSF-3.0"), ps[:30]
        lf, cr, crlf = ps.count(b"\n"), ps.count(b"\r"), ps.count(b"\r\n")
        if newline == "unix":
            assert cr == 0 and lf > 0, "%d CR in a file of Unix line ends" % cr
        elif newline == "mac":
            assert lf == 0 and cr > 0, "%d LF in a file of Macintosh line ends" % lf
        else:
            assert lf == cr == crlf > 0, "%d LF, %d CR, %d CR LF in a file of MS-DOS line ends" % (lf, cr, crlf)
        has_showpage = re.search(rb"(^|[\r\n])showpage[\r\n]", ps) is not None
        assert has_showpage == showpage, "showpage %s" % ("missing" if showpage else "written")
        m = re.search(rb"%%BeginPreview:\s*(\d+)\s+(\d+)", ps)
        assert (m is not None) == (preview == "epsi"), "an EPSI preview %s" % (
            "is missing" if preview == "epsi" else "is there")
        if m:
            assert (int(m.group(1)), int(m.group(2))) == (70, 45), "the preview is %sx%s" % m.groups()
    return _named("EPS %s line ends, %s, preview %s" % (newline, "showpage" if showpage else "no showpage", preview),
                  check)


def exif_orientation(values):
    """The JPEG's EXIF orientation (tag 0x0112) is one of `values`; None stands for no tag."""
    def check(path):
        data = _bytes(path)
        found = None
        at = data.find(b"Exif\x00\x00")
        if at >= 0:
            tiff = data[at + 6:]
            order = "<" if tiff[:2] == b"II" else ">"
            ifd, = struct.unpack_from(order + "I", tiff, 4)
            count, = struct.unpack_from(order + "H", tiff, ifd)
            for i in range(count):
                tag, _, _, value = struct.unpack_from(order + "HHIH", tiff, ifd + 2 + 12 * i)
                if tag == 0x0112:
                    found = value
        assert found in values, "the EXIF orientation is %s" % found
    return _named("EXIF orientation in %s" % (values,), check)
