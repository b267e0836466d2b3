"""The decoded image against the source after the same colour reduction."""
import math


def _rgba(im):
    return im.convert("RGBA")


def expected_pixel(reduction):
    """What a source pixel becomes in the file, as a function of (r, g, b, a)
    giving the comparable tuple of a pixel."""
    if reduction == "bits15":
        return lambda p: (round(p[0] * 31 / 255), round(p[1] * 31 / 255), round(p[2] * 31 / 255))
    if reduction == "bits16":
        return lambda p: (round(p[0] * 31 / 255), round(p[1] * 63 / 255), round(p[2] * 31 / 255))
    if reduction == "alpha":
        # A transparent pixel's colour is not defined: only that it is transparent counts.
        return lambda p: (0, 0, 0, 0) if p[3] == 0 else p
    return lambda p: p[:3]


def _level_of(value, levels):
    """The levels a decoded 8-bit value may stand for: a decoder widens a
    level by shifting it, by repeating its bits, or by scaling it."""
    top = levels - 1
    shift = {31: 3, 63: 2}[top]
    return {value >> shift, round(value * top / 255)}


def decoded_pixel(reduction):
    """The same tuple of a decoded pixel, or for a reduced depth the sets of
    levels each of its channels may stand for."""
    if reduction == "bits15":
        return lambda p: tuple(_level_of(v, 32) for v in p[:3])
    if reduction == "bits16":
        return lambda p: (_level_of(p[0], 32), _level_of(p[1], 64), _level_of(p[2], 32))
    if reduction == "alpha":
        return lambda p: (0, 0, 0, 0) if p[3] == 0 else p
    return lambda p: p[:3]


def _agrees(got, want, reduction):
    if reduction in ("bits15", "bits16"):
        return all(w in g for g, w in zip(got, want))
    return got == want


def transparent_mask(im):
    """Which pixels are more than half transparent."""
    return [a < 128 for a in _rgba(im).getchannel("A").getdata()]


def _opaque_over_black(im, mask):
    """The colours, the transparent pixels made black (their colour is not defined)."""
    out = im.convert("RGB")
    out.putdata([(0, 0, 0) if clear else p for p, clear in zip(out.getdata(), mask)])
    return out


def differences(decoded, source, reduction, alpha=None):
    """An empty list when every pixel agrees; else lines naming the first few
    that do not. `alpha` "kept": the decoded image must be transparent exactly
    where the source is; "lost": nowhere. Either way only the colours of the
    source's other pixels count."""
    if reduction == "palette":
        return _palette(decoded, source)
    if reduction.startswith("entries "):
        return _entries(decoded, int(reduction.split()[1]))
    if reduction.startswith("colours "):
        return _colours(decoded, source, int(reduction.split()[1]))
    if decoded.size != source.size:
        return ["size %dx%d, the source's is %dx%d" % (decoded.size + source.size)]
    if reduction == "size":
        return []
    if alpha:
        want_mask, got_mask = transparent_mask(source), transparent_mask(decoded)
        if alpha == "lost":
            if any(got_mask):
                return ["%d pixels are transparent in a file said to hold no transparency" % sum(got_mask)]
        else:
            wrong = sum(a != b for a, b in zip(want_mask, got_mask))
            if wrong:
                return ["%d pixels are transparent where the source's are not, or not where they are" % wrong]
        decoded, source = _opaque_over_black(decoded, want_mask), _opaque_over_black(source, want_mask)
    if reduction == "lossy":
        return _psnr(decoded, source)
    if reduction == "exact" and decoded.convert("RGB").tobytes() == source.convert("RGB").tobytes():
        return []
    want, got = expected_pixel(reduction), decoded_pixel(reduction)
    d, s = _rgba(decoded).load(), _rgba(source).load()
    w, h = source.size
    bad = []
    for y in range(h):
        for x in range(w):
            if not _agrees(got(d[x, y]), want(s[x, y]), reduction):
                bad.append("pixel %d,%d is %s, should be %s" % (x, y, d[x, y], s[x, y]))
    if bad:
        return ["%d of %d pixels differ" % (len(bad), w * h)] + bad[:5]
    return []


# JPEG at quality 25 gives the photo source about 27.6 dB, at 75 above 30;
# read upside down it gives 7, mirrored 9, shifted by two pixels 21.
LOSSY_PSNR = 25.0


def _psnr(decoded, source):
    d, s = decoded.convert("RGB").tobytes(), source.convert("RGB").tobytes()
    mse = sum((a - b) ** 2 for a, b in zip(d, s)) / len(s)
    psnr = math.inf if mse == 0 else 10 * math.log10(255 ** 2 / mse)
    return [] if psnr >= LOSSY_PSNR else ["PSNR %.1f dB, below %.1f" % (psnr, LOSSY_PSNR)]


def _palette(decoded, source):
    """-L: one row of one pixel an entry, the source's colours each once (in the order the file keeps)."""
    colours = sorted(set(source.convert("RGB").getdata()))
    entries = list(decoded.convert("RGB").getdata())
    if decoded.size[1] != 1:
        return ["a palette of %dx%d pixels, not one row" % decoded.size]
    if sorted(entries) != colours:
        return ["the entries %s are not the source's colours %s" % (sorted(set(entries))[:6], colours[:6])]
    return []


def _entries(decoded, count):
    """-L of more colours than a palette holds: one row of `count` entries, no two alike."""
    entries = list(decoded.convert("RGB").getdata())
    if decoded.size != (count, 1):
        return ["a palette of %dx%d pixels, not %d in one row" % (decoded.size + (count,))]
    if len(set(entries)) != count:
        return ["%d of its %d entries are alike" % (count - len(set(entries)), count)]
    return []


def _colours(decoded, source, count):
    """-cN of an image that has more: exactly N colours, each pixel near its own."""
    if decoded.size != source.size:
        return ["size %dx%d, the source's is %dx%d" % (decoded.size + source.size)]
    found = len(set(decoded.convert("RGB").getdata()))
    if found != count:
        return ["%d colours, not the %d asked" % (found, count)]
    return _psnr(decoded, source)
