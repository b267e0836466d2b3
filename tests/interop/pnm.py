"""A reader of netpbm's own output (PBM, PGM, PPM raw and plain, and PAM), so
that what a netpbm decoder wrote is taken as it is, by no image library."""
from PIL import Image


def _tokens(data, pos, count):
    """`count` header numbers or words from `pos`, skipping blanks and comments."""
    out = []
    while len(out) < count:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        out.append(data[pos:end])
        pos = end
    return out, pos + 1  # one blank ends the header


def _pam(data):
    header_end = data.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = {}
    for line in data[:header_end].decode("ascii").splitlines()[1:-1]:
        if line and not line.startswith("#"):
            key, _, value = line.partition(" ")
            fields[key] = value.strip()
    w, h = int(fields["WIDTH"]), int(fields["HEIGHT"])
    depth, maxval = int(fields["DEPTH"]), int(fields["MAXVAL"])
    if maxval > 255:
        raise ValueError("PAM with maxval %d" % maxval)
    mode = {1: "L", 2: "LA", 3: "RGB", 4: "RGBA"}[depth]
    body = data[header_end:header_end + w * h * depth]
    if fields.get("TUPLTYPE", "").startswith("BLACKANDWHITE"):
        body = bytes(255 if v else 0 for v in body)
    elif maxval != 255:
        body = bytes(v * 255 // maxval for v in body)
    return Image.frombytes(mode, (w, h), body)


def read_pnm(data):
    """The image of a netpbm stream, as a Pillow image of mode 1, L, RGB or RGBA."""
    magic = data[:2]
    if magic == b"P7":
        return _pam(data)
    if magic in (b"P1", b"P4"):
        (w, h), pos = _tokens(data, 2, 2)
        w, h = int(w), int(h)
        if magic == b"P4":
            return Image.frombytes("1", (w, h), data[pos:pos + (w + 7) // 8 * h], "raw", "1;I")
        bits = [c for c in data[pos:] if c in b"01"]
        return Image.frombytes("L", (w, h), bytes(0 if c == ord("1") else 255 for c in bits[:w * h]))
    (w, h, maxval), pos = _tokens(data, 2, 3)
    w, h, maxval = int(w), int(h), int(maxval)
    channels = 3 if magic in (b"P3", b"P6") else 1
    if magic in (b"P5", b"P6"):
        size = 2 if maxval > 255 else 1
        body = data[pos:pos + w * h * channels * size]
        if size == 2:
            body = bytes(int.from_bytes(body[i:i + 2], "big") * 255 // maxval for i in range(0, len(body), 2))
        elif maxval != 255:
            body = bytes(v * 255 // maxval for v in body)
    else:
        values, _ = _tokens(data, pos - 1, w * h * channels)
        body = bytes(int(v) * 255 // maxval for v in values)
    return Image.frombytes("RGB" if channels == 3 else "L", (w, h), body)
