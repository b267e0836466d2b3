"""Small readers of our own, for formats the converter writes that no decoder
in Debian reads: HP PCL raster, First Publisher ART, CALS raster (its CCITT
Group 4 data is decoded by libtiff, through Pillow) and Macintosh PICT
(netpbm's picttoppm is not in Debian), the JASC-PAL text palette (Paint
Shop Pro's; no reader in Debian) and Puzzle (none reads it); and MacPaint, as a
second reader beside netpbm's. Each reads only what its format defines and
refuses the rest, so that a wrong file fails here."""
import io
import re
import struct

from PIL import Image


class Unreadable(Exception):
    pass


def _packbits(data, size):
    """PackBits (TIFF, PICT, PCL mode 2): decodes until `size` bytes are made."""
    out = bytearray()
    i = 0
    while len(out) < size:
        if i >= len(data):
            raise Unreadable("PackBits data ends after %d of %d bytes" % (len(out), size))
        n = data[i]
        i += 1
        if n < 128:
            out += data[i:i + n + 1]
            i += n + 1
        elif n > 128:
            out += data[i:i + 1] * (257 - n)
            i += 1
    if len(out) != size:
        raise Unreadable("PackBits run overruns the row: %d bytes for %d" % (len(out), size))
    return bytes(out), i


# --- HP PCL ---------------------------------------------------------------

_ESCAPE = re.compile(rb"\x1b([!-/])([`-~])((?:[-+]?[0-9.]*[`-~])*[-+]?[0-9.]*[@-^])")


def _delta_row(data, seed):
    """PCL mode 3: commands of a count and an offset, replacing bytes of the seed row."""
    row = bytearray(seed)
    i = pos = 0
    while i < len(data):
        command = data[i]
        i += 1
        count = (command >> 5) + 1
        offset = command & 31
        if offset == 31:
            while True:
                extra = data[i]
                i += 1
                offset += extra
                if extra != 255:
                    break
        pos += offset
        row[pos:pos + count] = data[i:i + count]
        i += count
        pos += count
    return bytes(row[:len(seed)])


def _run_length(data, size):
    """PCL mode 1: pairs of a repeat count (0 for one) and a byte; a row is exactly `size` bytes."""
    if len(data) % 2:
        raise Unreadable("a run-length row of an odd %d bytes" % len(data))
    out = bytearray()
    for i in range(0, len(data), 2):
        out += data[i + 1:i + 2] * (data[i] + 1)
    if len(out) != size:
        raise Unreadable("a run-length row of %d bytes for %d" % (len(out), size))
    return bytes(out)


def pcl(path):
    """The raster graphics of an HP PCL 5 job: width, height, configure image
    data (direct RGB or an indexed palette) or plain black and white, and rows
    of compression modes 0 (none), 1 (run-length), 2 (TIFF PackBits) and 3
    (delta row)."""
    data = open(path, "rb").read()
    width = height = None
    cid = None
    palette = {}
    mode = 0
    rows = []
    pos = 0
    while pos < len(data):
        m = _escape_at(data, pos)
        if m is None:
            raise Unreadable("stray byte 0x%02x at %d" % (data[pos], pos))
        group, parts, pos = m
        for value, letter in parts:
            key = group + letter.lower()
            if key == "*rs":
                width = int(value)
            elif key == "*rt":
                height = int(value)
            elif key == "*vw":
                cid = data[pos:pos + int(value)]
                pos += int(value)
            elif key in ("*va", "*vb", "*vc"):
                palette.setdefault("next", [0, 0, 0])["abc".index(letter.lower())] = int(value)
            elif key == "*vi":
                palette[int(value)] = tuple(palette.pop("next", [0, 0, 0]))
            elif key == "*bm":
                mode = int(value)
            elif key == "*bw":
                payload = data[pos:pos + int(value)]
                pos += int(value)
                rows.append((mode, payload))
    if width is None or cid is None and not rows:
        raise Unreadable("no raster width or no rows")
    if cid is None:
        row_bytes, kind = (width + 7) // 8, "1"
    elif cid[1] == 3 and cid[3:6] == b"\x08\x08\x08":
        row_bytes, kind = width * 3, "RGB"
    elif cid[1] == 1 and cid[2] == 8:
        row_bytes, kind = width, "P"
    else:
        raise Unreadable("configure image data %r is not read" % cid)
    if height is None:
        height = len(rows)
    out = bytearray()
    seed = bytes(row_bytes)
    for mode, payload in rows:
        if mode == 0:
            row = (payload + bytes(row_bytes))[:row_bytes]
        elif mode == 1:
            row = _run_length(payload, row_bytes)
        elif mode == 2:
            row, _ = _packbits(payload, row_bytes) if payload else (bytes(row_bytes), 0)
        elif mode == 3:
            row = _delta_row(payload, seed)
        else:
            raise Unreadable("compression mode %d is not read" % mode)
        seed = row
        out += row
    if len(rows) != height:
        raise Unreadable("%d rows for a height of %d" % (len(rows), height))
    if kind == "1":
        return Image.frombytes("1", (width, height), bytes(out), "raw", "1;I")
    if kind == "RGB":
        return Image.frombytes("RGB", (width, height), bytes(out))
    im = Image.frombytes("P", (width, height), bytes(out))
    flat = []
    for i in range(256):
        flat += palette.get(i, (0, 0, 0))
    im.putpalette(flat)
    return im.convert("RGB")


def _escape_at(data, pos):
    """One escape sequence at `pos`: its group ("*r"), its (value, letter)
    parameters, and where it ends. Combined forms (ESC*r70s45T) are split."""
    if data[pos:pos + 1] != b"\x1b":
        return None
    if data[pos + 1:pos + 2] == b"E":
        return "E", [], pos + 2
    m = _ESCAPE.match(data, pos)
    if not m:
        return None
    group = (m.group(1) + m.group(2)).decode()
    parts = re.findall(rb"([-+]?[0-9.]*)([`-~@-^])", m.group(3))
    return group, [(v.decode() or "0", l.decode()) for v, l in parts], m.end()


# --- First Publisher ART ---------------------------------------------------

def art(path):
    """A word, the width, a word, the height (little-endian), then rows of
    1-bit pixels (1 white), each padded to an even number of bytes."""
    data = open(path, "rb").read()
    _, width, _, height = struct.unpack_from("<HHHH", data)
    row = (width + 7) // 8
    padded = row + (row & 1)
    if len(data) != 8 + padded * height:
        raise Unreadable("%d bytes for %dx%d" % (len(data), width, height))
    out = b"".join(data[8 + y * padded: 8 + y * padded + row] for y in range(height))
    # Pillow's "1;I" reads set bits as black; ART's set bits are white.
    return Image.frombytes("1", (width, height), out, "raw", "1")


# --- CALS raster type 1 ----------------------------------------------------

def cals_header(path):
    data = open(path, "rb").read()
    header = data[:2048].decode("ascii", errors="replace")
    fields = {}
    for i in range(0, 2048, 128):
        record = header[i:i + 128].rstrip()
        if ":" in record:
            key, _, value = record.partition(":")
            fields[key.strip()] = value.strip()
    return fields, data[2048:]


def cals(path):
    """A 2048-byte header of 128-byte records, then CCITT Group 4 data. The
    data is handed to libtiff in a minimal TIFF of one strip."""
    fields, g4 = cals_header(path)
    if fields.get("rtype") != "1":
        raise Unreadable("rtype %r" % fields.get("rtype"))
    width, height = (int(v) for v in fields["rpelcnt"].split(","))
    entries = [(256, 4, width), (257, 4, height), (258, 3, 1), (259, 3, 4), (262, 3, 0),
               (273, 4, 8 + 2 + 12 * 9 + 4), (277, 3, 1), (278, 4, height), (279, 4, len(g4))]
    ifd = struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        ifd += struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3 else
                                                      struct.pack("<I", value))
    tiff = b"II*\x00" + struct.pack("<I", 8) + ifd + b"\x00\x00\x00\x00" + g4
    with Image.open(io.BytesIO(tiff)) as im:
        im.load()
        return im.copy()


# --- Macintosh PICT ----------------------------------------------------------

def pict(path, data=None):
    """A version 2 PICT after its 512-byte header: the opcodes up to the first
    pixel map (DirectBitsRect 0x9A, PackBitsRect 0x98, or BitsRect 0x90), read
    as the format defines them; other opcodes of the header are stepped over."""
    data = (open(path, "rb").read() if data is None else data)[512:]
    pos = 10  # picture size, frame
    if data[pos:pos + 4] != b"\x00\x11\x02\xff":
        raise Unreadable("not a version 2 picture")
    pos += 4
    while pos < len(data):
        op, = struct.unpack_from(">H", data, pos)
        pos += 2
        if op == 0x0C00:
            pos += 24
        elif op in (0x0000, 0x001E):
            pass
        elif op == 0x0001:  # clip region
            size, = struct.unpack_from(">H", data, pos)
            pos += size
        elif op == 0x00A1:
            pos += 4 + struct.unpack_from(">H", data, pos + 2)[0]
        elif op in (0x009A, 0x0098, 0x0090):
            return _pixmap(data, pos, op)
        elif op == 0x00FF:
            break
        else:
            raise Unreadable("opcode 0x%04x is not read" % op)
    raise Unreadable("no pixel map")


def _pixmap(data, pos, op):
    if op == 0x009A:
        pos += 4  # base address
    row_bytes, top, left, bottom, right = struct.unpack_from(">Hhhhh", data, pos)
    pos += 10
    is_pixmap = bool(row_bytes & 0x8000)
    row_bytes &= 0x3FFF
    width, height = right - left, bottom - top
    pack_type, pixel_size, cmp_count = 0, 1, 1
    colours = None
    if is_pixmap:
        _, pack_type, _, _, _, _, pixel_size, cmp_count, _ = struct.unpack_from(">hhIIIhhhh", data, pos)
        pos += 36
        if op != 0x009A:
            _, _, count = struct.unpack_from(">IhH", data, pos)
            pos += 8
            colours = {}
            for _ in range(count + 1):
                index, r, g, b = struct.unpack_from(">HHHH", data, pos)
                colours[index] = (r >> 8, g >> 8, b >> 8)
                pos += 8
    pos += 18  # source and destination rectangles, transfer mode
    rows = []
    for _ in range(height):
        if row_bytes < 8 or (pack_type == 1):
            raw, pos = data[pos:pos + row_bytes], pos + row_bytes
        else:
            count = data[pos] if row_bytes <= 250 else struct.unpack_from(">H", data, pos)[0]
            pos += 1 if row_bytes <= 250 else 2
            want = width * cmp_count if pixel_size == 32 else row_bytes
            raw, used = _packbits(data[pos:pos + count], want)
            if used != count:
                raise Unreadable("a row's packed bytes say %d, %d used" % (count, used))
            pos += count
        rows.append(raw)
    if pixel_size == 32:
        out = bytearray()
        first = cmp_count - 3  # the alpha plane, when there is one, comes first
        for raw in rows:
            r, g, b = (raw[(first + c) * width:(first + c + 1) * width] for c in range(3))
            for x in range(width):
                out += bytes((r[x], g[x], b[x]))
        return Image.frombytes("RGB", (width, height), bytes(out))
    if pixel_size == 8 and colours is not None:
        im = Image.frombytes("P", (width, height), b"".join(r[:width] for r in rows))
        flat = []
        for i in range(256):
            flat += colours.get(i, (0, 0, 0))
        im.putpalette(flat)
        return im.convert("RGB")
    if pixel_size == 1:
        return Image.frombytes("1", (width, height), b"".join(r[:(width + 7) // 8] for r in rows), "raw", "1;I")
    raise Unreadable("%d bits a pixel are not read" % pixel_size)


def _crc_xmodem(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def macbinary_pict(path):
    """A MacBinary II file holding a PICT: its 128-byte header (type PICT, the
    data fork's length, the header's CRC), then the PICT."""
    data = open(path, "rb").read()
    header = data[:128]
    if header[0] != 0 or not 1 <= header[1] <= 63 or header[65:69] != b"PICT" or header[122] != 129:
        raise Unreadable("not a MacBinary II header of a PICT")
    if struct.unpack_from(">H", header, 124)[0] != _crc_xmodem(header[:124]):
        raise Unreadable("the MacBinary header's CRC is wrong")
    length = struct.unpack_from(">I", header, 83)[0]
    if len(data) != 128 + (length + 127) // 128 * 128:
        raise Unreadable("a data fork of %d bytes in a file of %d" % (length, len(data)))
    return pict(path, data[128:128 + length])


# --- Puzzle -----------------------------------------------------------------

def puzzle(path):
    """X11 puzzle's picture, as netpbm's ppmtopuzz lays it out: the width and
    the height (32 bits, big-endian), the number of colours (a byte, 0 for
    256), the colour map of RGB triples, then one index a pixel."""
    data = open(path, "rb").read()
    if len(data) < 9:
        raise Unreadable("shorter than a puzzle header")
    width, height, count = struct.unpack_from(">IIB", data)
    colours = count or 256
    start = 9 + colours * 3
    if len(data) != start + width * height:
        raise Unreadable("%d bytes for a %dx%d picture of %d colours" % (len(data), width, height, colours))
    palette = data[9:start]
    indexes = data[start:]
    if max(indexes) >= colours:
        raise Unreadable("an index past the colour map")
    im = Image.new("RGB", (width, height))
    im.putdata([tuple(palette[3 * i:3 * i + 3]) for i in indexes])
    return im


def jasc_palette(path):
    """A JASC-PAL text palette: its two header lines, the count, one "R G B"
    line an entry, lines ended by CR LF; given as one row of one pixel an entry."""
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n") or b"\n" in data.replace(b"\r\n", b""):
        raise Unreadable("the lines do not end in CR LF")
    lines = data.decode("ascii").split("\r\n")[:-1]
    if lines[:2] != ["JASC-PAL", "0100"] or not lines[2].isdigit():
        raise Unreadable("not a JASC-PAL header: %r" % lines[:3])
    count = int(lines[2])
    entries = [tuple(int(v) for v in line.split()) for line in lines[3:]]
    if len(entries) != count or not 1 <= count <= 256 or any(len(e) != 3 or max(e) > 255 for e in entries):
        raise Unreadable("%d entries for a count of %d" % (len(entries), count))
    im = Image.new("RGB", (count, 1))
    im.putdata(entries)
    return im


# --- MacPaint ---------------------------------------------------------------

def macpaint(path, skip=0):
    """A MacPaint file: a 512-byte header (a version and the patterns), then
    720 rows of 72 bytes (576 pixels, 1 black), each packed on its own with
    PackBits. A run that crosses a row, or data left over, is refused."""
    data = open(path, "rb").read()[skip:]
    if len(data) < 512 or struct.unpack_from(">I", data)[0] not in (0, 2, 3):
        raise Unreadable("no MacPaint header")
    pos = 512
    rows = bytearray()
    for _ in range(720):
        row, used = _packbits(data[pos:], 72)
        rows += row
        pos += used
    if any(data[pos:]):
        raise Unreadable("%d bytes after the 720 rows" % (len(data) - pos))
    return Image.frombytes("1", (576, 720), bytes(rows), "raw", "1;I")
