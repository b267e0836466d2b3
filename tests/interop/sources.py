"""The images the cases convert, made here so that the test owns every pixel:
70 x 45 (an odd width, so rows need padding; no two rows alike, so a file
written upside down or shifted cannot pass). "portrait" is the photo as a
camera stores it turned, with the EXIF orientation that turns it upright.

Each of the three plain sources (photo, twelve, bilevel) comes in three more
kinds, named KIND_SOURCE: "transparent" (a hole of wholly transparent pixels
that keep a colour of their own, which a format without transparency shows),
"grey" (its grey levels, stored as a grey file), and "frames" (an animated
GIF, or for the photo a TIFF of two pages, whose first frame is the source)."""
import io
import os
import struct
import subprocess

from PIL import Image

WIDTH, HEIGHT = 70, 45

TWELVE = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
          (255, 0, 255), (128, 128, 128), (128, 0, 0), (0, 128, 0), (0, 0, 128)]


def photo():
    """Thousands of colours: smooth gradients across and down (so that JPEG
    keeps them well), a red block near the top."""
    im = Image.new("RGB", (WIDTH, HEIGHT))
    px = im.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            px[x, y] = (x * 255 // (WIDTH - 1), y * 255 // (HEIGHT - 1), (x + 2 * y) * 255 // (WIDTH + 2 * HEIGHT - 3))
    for y in range(3, 12):
        for x in range(4, 20):
            px[x, y] = (255, 0, 0)
    return im


def twelve():
    """Twelve colours in blocks, the top rows shifted so top and bottom differ."""
    im = Image.new("RGB", (WIDTH, HEIGHT))
    px = im.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            px[x, y] = TWELVE[(x // 6 + (y // 5) * 3 + (1 if y < 4 else 0)) % 12]
    return im


def bilevel():
    """Black and white checks, a white band on top, a black block lower left."""
    im = Image.new("RGB", (WIDTH, HEIGHT))
    px = im.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            white = ((x // 3 + y // 4) % 2 == 0 or y < 3) and not (x < 10 and y > 30)
            px[x, y] = (255, 255, 255) if white else (0, 0, 0)
    return im


HOLE = (20, 15, 50, 30)  # left, top, right, bottom of the transparent hole
HOLE_COLOUR = (1, 2, 3)


def with_hole(im, colour=None):
    """The image with the hole wholly transparent; its pixels keep `colour`, or their own."""
    im = im.convert("RGBA")
    px = im.load()
    left, top, right, bottom = HOLE
    for y in range(top, bottom):
        for x in range(left, right):
            px[x, y] = (colour or px[x, y][:3]) + (0,)
    return im


def transparent():
    """The twelve colours with a transparent hole: written as a GIF, a palette with one transparent entry."""
    return with_hole(twelve(), HOLE_COLOUR)


def tall():
    """The photo's gradients over 10,000 rows: more than the library's TIFF
    writer puts in one strip (about a mebibyte) unless asked to."""
    im = Image.new("RGB", (WIDTH, 10000))
    im.putdata([(x * 255 // (WIDTH - 1), y * 255 // 9999, (x + y) % 256) for y in range(10000) for x in range(WIDTH)])
    return im


def wide():
    """Rows of 33,000 bytes, longer than the 32 KiB a compressed band of a PNG
    starts from, with a grain that keeps them from compressing to nothing."""
    w, h = 11000, 40
    im = Image.new("RGB", (w, h))
    im.putdata([(x * 255 // (w - 1), (y * 6 + (x * 7919) % 13) % 256, (x * 31 + y * 17) % 256)
                for y in range(h) for x in range(w)])
    return im


def grey_ramp():
    """Every one of the 256 grey levels, about twelve pixels each, in a ramp
    across and down: a grey photo's colours, of which the library's quantizer
    alone gives far fewer than a count asks."""
    im = Image.new("L", (WIDTH, HEIGHT))
    im.putdata([(x + WIDTH * y) * 255 // (WIDTH * HEIGHT - 1) for y in range(HEIGHT) for x in range(WIDTH)])
    return im


SOURCES = {"tall": tall, "wide": wide, "photo": photo, "twelve": twelve, "bilevel": bilevel, "transparent": transparent, "portrait": photo,
           "greys": grey_ramp}
PLAIN = {"photo": photo, "twelve": twelve, "bilevel": bilevel}
KINDS = ("transparent", "grey", "frames")


def second_frame(im):
    """A frame unlike the first: its colours turned round."""
    return Image.eval(im.convert("RGB"), lambda v: 255 - v)


def _write_kind(kind, base, directory):
    im = PLAIN[base]()
    if kind == "transparent" and base == "twelve":
        return write("transparent", directory)
    if kind == "transparent":
        path = "%s/transparent_%s.png" % (directory, base)
        im = with_hole(im)
        im.save(path)
        return path, im
    if kind == "grey":
        path = "%s/grey_%s.png" % (directory, base)
        im = im.convert("1" if base == "bilevel" else "L")
        im.save(path)
        return path, im
    if base == "photo":
        path = directory + "/frames_photo.tif"
        im.save(path, save_all=True, append_images=[second_frame(im)])
        return path, im
    path = "%s/frames_%s.gif" % (directory, base)
    im.save(path, save_all=True, append_images=[second_frame(im)], duration=100, loop=0)
    return path, im


def _run(argv):
    subprocess.run(argv, check=True, capture_output=True, timeout=60)


def _icon_of_sizes(path):
    """An icon of three sizes, the largest (the photo itself) neither first
    nor last: each entry a PNG, as icons since Windows Vista hold them."""
    entries = [photo().resize((16, 16)), photo(), photo().resize((32, 32))]
    blobs = []
    for im in entries:
        out = io.BytesIO()
        im.convert("RGBA").save(out, "PNG")
        blobs.append(out.getvalue())
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for im, blob in zip(entries, blobs):
        data += struct.pack("<BBBBHHII", im.size[0] % 256, im.size[1] % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(data + b"".join(blobs))
    return path, photo()


def _read_source(name, directory, kalvine):
    """The files of the read faults: a format written by another program, or
    by the converter itself, with the image it must read back as."""
    if name == "icon_of_three_sizes":
        return _icon_of_sizes(directory + "/sizes.ico")
    if name.endswith("_with_alpha_of_libheif"):
        # libheif's own encoder, from a PNG with a transparent hole.
        im = with_hole(photo())
        im.save(directory + "/made.png")
        path = directory + ("/made.avif" if name.startswith("avif") else "/made.heic")
        _run(["/usr/bin/heif-enc", "-q", "90"] + (["-A"] if name.startswith("avif") else []) +
             [directory + "/made.png", "-o", path])
        os.remove(directory + "/made.png")
        return path, im
    if name == "utah_rle_one_pixel":
        im = photo().crop((4, 3, 5, 4))  # one red pixel
        im.save(directory + "/pixel.png")
        _run([kalvine, directory + "/pixel.png", directory + "/pixel.rle", "--u", "-Q"])
        os.remove(directory + "/pixel.png")
        return directory + "/pixel.rle", im
    im = PLAIN["twelve" if name.startswith("cut") else "photo"]()
    im.save(directory + "/made.png")
    if name == "sun_rle_of_ffmpeg":
        _run(["/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-i", directory + "/made.png", "-rle", "1",
              directory + "/made.ras"])
    elif name == "sun_rle_of_kalvine":
        _run([kalvine, directory + "/made.png", directory + "/made.ras", "-s1", "-Q"])
    else:
        _run([kalvine, directory + "/made.png", directory + "/made.cut", "--C", "-Q"])
        if name == "cut_without_palette":
            os.remove(directory + "/made.pal")
    os.remove(directory + "/made.png")
    return directory + ("/made.cut" if name.startswith("cut") else "/made.ras"), im


READ_SOURCES = ("sun_rle_of_ffmpeg", "sun_rle_of_kalvine", "cut_with_palette", "cut_without_palette",
                "utah_rle_one_pixel", "icon_of_three_sizes", "heic_with_alpha_of_libheif",
                "avif_with_alpha_of_libheif")


def write(name, directory, kalvine=None):
    """Writes the source into `directory`; gives its path and its pixels (the
    first frame's, for a source of several). The read faults' sources are
    made by other programs, or by the converter `kalvine` itself."""
    if name in READ_SOURCES:
        return _read_source(name, directory, kalvine)
    kind, _, base = name.partition("_")
    if kind in KINDS and base in PLAIN:
        return _write_kind(kind, base, directory)
    im = SOURCES[name]()
    if name == "transparent":
        # A palette of the twelve and one more entry for the hole, marked transparent.
        path = directory + "/transparent.gif"
        index = {c: i for i, c in enumerate(TWELVE)}
        paletted = Image.new("P", (WIDTH, HEIGHT))
        paletted.putpalette([v for c in TWELVE + [(1, 2, 3)] for v in c])
        px = im.load()
        paletted.putdata([12 if px[x, y][3] == 0 else index[px[x, y][:3]]
                          for y in range(HEIGHT) for x in range(WIDTH)])
        paletted.save(path, transparency=12)
        return path, im
    if name == "portrait":
        # As a phone stores a portrait photo: the pixels on their side, and
        # an EXIF orientation of 6 (turn 90 degrees clockwise to view).
        path = directory + "/portrait.jpg"
        exif = Image.Exif()
        exif[0x0112] = 6
        im.transpose(Image.Transpose.ROTATE_90).save(path, quality=95, exif=exif.tobytes())
        return path, im
    path = directory + "/" + name + ".png"
    im.save(path)
    return path, im
