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


def decoded_pixel(reduction):
    """The same tuple of a decoded pixel: the bits a reduced depth keeps."""
    if reduction == "bits15":
        return lambda p: (p[0] >> 3, p[1] >> 3, p[2] >> 3)
    if reduction == "bits16":
        return lambda p: (p[0] >> 3, p[1] >> 2, p[2] >> 3)
    if reduction == "alpha":
        return lambda p: (0, 0, 0, 0) if p[3] == 0 else p
    return lambda p: p[:3]


def differences(decoded, source, reduction):
    """An empty list when every pixel agrees; else lines naming the first few that do not."""
    if reduction == "palette":
        return _palette(decoded, source)
    if decoded.size != source.size:
        return ["size %dx%d, the source's is %dx%d" % (decoded.size + source.size)]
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
            if got(d[x, y]) != want(s[x, y]):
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
