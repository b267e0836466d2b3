"""What a switch leaves in the file beyond its pixels: the PNG offset chunk
and whether libpng reads it, GIF89a's pixel aspect as giftopnm reads it, a
palette's order and reserved entries as Pillow reads them, TIFF fields as
libtiff's tiffinfo lists them. Each factory gives a check that raises
AssertionError with what it found."""
import re
import struct
import subprocess


def _named(name, fn):
    fn.name = name
    return fn


def _stderr_of(argv):
    done = subprocess.run(argv, capture_output=True, timeout=60)
    assert done.returncode == 0, "%s exited %d: %s" % (argv[0], done.returncode, done.stderr.decode()[:300])
    return done.stderr.decode(errors="replace"), done.stdout.decode(errors="replace")


def png_chunk(kind, data):
    """The chunk is in the file, once, with these bytes, before the image data."""
    def check(path):
        with open(path, "rb") as f:
            png = f.read()
        at, found, seen_data = 8, [], False
        while at + 8 <= len(png):
            length, name = struct.unpack_from(">I4s", png, at)
            if name == b"IDAT":
                seen_data = True
            if name == kind.encode():
                assert not seen_data, "%s comes after the image data" % kind
                found.append(png[at + 8:at + 8 + length])
            at += 12 + length
        assert found == [data], "%s chunks: %r" % (kind, found)
    return _named("PNG %s chunk %r" % (kind, data), check)


def libpng_reads(kind):
    """libpng, through netpbm's pngtopam, finds the chunk."""
    def check(path):
        err, _ = _stderr_of(["/usr/bin/pngtopam", "-verbose", path])
        assert re.search(r"%s chunk: present" % kind, err), err[:400]
    return _named("libpng reads %s" % kind, check)


def gif_pixel_aspect(aspect):
    """giftopnm reads the logical screen's pixel aspect."""
    def check(path):
        err, _ = _stderr_of(["/usr/bin/giftopnm", "-verbose", path])
        m = re.search(r"Pixel aspect ratio = \d+ \(([\d.]+):1\)", err)
        assert m and abs(float(m.group(1)) - aspect) < 0.01, err[:300]
    return _named("GIF pixel aspect %g" % aspect, check)


def tiffinfo_says(pattern):
    def check(path):
        _, out = _stderr_of(["/usr/bin/tiffinfo", path])
        assert re.search(pattern, out), out[:500]
    return _named("tiffinfo %s" % pattern, check)


def _luminance(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def palette_order(order=None, reserved=0, first=None, last=None, entries=None):
    """The colour map as Pillow reads it: `reserved` black entries no pixel
    uses, then the palette's entries sorted by luminance ("luminance up" or
    "luminance down"), with `first` and `last` where a swap puts them."""
    def check(path):
        from PIL import Image
        with Image.open(path) as im:
            assert im.mode == "P", "mode %s, not a palette" % im.mode
            raw = im.getpalette()
            used = set(im.getdata())
        colours = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
        if entries is not None:
            colours = colours[:entries]
            assert len(raw) // 3 >= entries, "%d entries, not %d" % (len(raw) // 3, entries)
        assert colours[:reserved] == [(0, 0, 0)] * reserved, "the reserved entries are %s" % colours[:reserved]
        assert min(used) >= reserved, "a pixel uses reserved entry %d" % min(used)
        own = [c for i, c in enumerate(colours) if i >= reserved and i in used]
        if order:
            keys = [_luminance(c) for c in own]
            want = sorted(keys, reverse=order == "luminance down")
            assert keys == want, "the entries used are not in %s order: %s" % (order, own)
        if first is not None:
            assert colours[reserved] == first, "entry %d is %s, not %s" % (reserved, colours[reserved], first)
        if last is not None:
            assert colours[-1] == last, "the last entry is %s, not %s" % (colours[-1], last)
    return _named("palette %s, %d reserved" % (order or "swapped", reserved), check)


def uniform_palette(red, green, blue):
    """-L -u: the uniform grid's colours exactly, as Pillow reads the strip."""
    def check(path):
        level = lambda i, n: round(255 * i / (n - 1))  # noqa: E731
        grid = {(level(r, red), level(g, green), level(b, blue))
                for r in range(red) for g in range(green) for b in range(blue)}
        from PIL import Image
        with Image.open(path) as im:
            got = set(im.convert("RGB").getdata())
        assert got == grid, "%d entries off the grid, %d of it missing" % (len(got - grid), len(grid - got))
    return _named("the uniform grid %d-%d-%d" % (red, green, blue), check)
