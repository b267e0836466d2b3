"""The cases of large photographs, of every core on PNG and TIFF, and of the
fixed costs, for bench/converter/run.

Each runs its sides pinned (taskset) to the same 1, 2 or 12 of the cores this
run may use, the first of them in its own order, so that both sides of a ratio
have the same cores; a core count beyond the run's is left out. The
photographs are bench/corpus/photos' mosaics (PHOTOS_DIR), the errors against
their lossless PNGs.
"""
import os
import statistics
import subprocess

TASKSET = "/usr/bin/taskset"
CORE_COUNTS = [int(n) for n in os.environ.get("CORE_COUNTS", "1,2,12").split(",") if n.strip()]


def core_lists():
    cores = sorted(os.sched_getaffinity(0))
    return [(n, ",".join(str(c) for c in cores[:n])) for n in CORE_COUNTS if n <= len(cores)]


def add_cases(c):
    """c holds the runner's measure, side, kind, identify, error, o, the
    programs' paths and the corpus directories."""
    photos = c.photos
    if not photos or not os.path.isdir(photos):
        print("\n  (no photographs: the large cases are not measured)")
        return

    def photo(mp, ext):
        p = os.path.join(photos, f"photo-{mp}mp.{ext}")
        return p if os.path.exists(p) else None

    def pin(cpus, argv):
        return [TASKSET, "-c", cpus, *argv] if argv and argv[0] else None

    def sampling(path):
        return c.identify("%[jpeg:sampling-factor]", path)

    def same_chroma_as(other):
        def check(s):
            got = c.identify("%m %Q", s.output)
            if got != "JPEG 75":
                return f"wrote {got or 'nothing readable'}, not a JPEG of quality 75"
            if os.path.exists(other) and s.output != other and sampling(s.output) != sampling(other):
                return f"chroma {sampling(s.output)}, not kalvine's {sampling(other)}"
            return None
        return check

    lists = core_lists()
    for cores, cpus in lists:
        at = f"{cores} core{'s' if cores > 1 else ''}"

        # JPEG to JPEG: the vips side keeps the chroma as kalvine does (the input's).
        for mp in (24, 48):
            jpg, png = photo(mp, "jpg"), photo(mp, "png")
            if not jpg:
                continue
            kv_out = c.o(f"kv-{mp}.jpg")
            c.measure(f"JPEG to JPEG quality 75, optimised tables, {mp} MP photograph, {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, jpg, kv_out, "-jh75", "-o", "-Q"]), kv_out),
                c.side("vips", pin(cpus, [c.VIPS, "copy", jpg,
                                          c.o(f"vips-{mp}.jpg") + "[Q=75,optimize_coding,subsample_mode=off]"]),
                       c.o(f"vips-{mp}.jpg")),
                c.side("convert", pin(cpus, [c.CONVERT, jpg, "-quality", "75", c.o(f"im-{mp}.jpg")]),
                       c.o(f"im-{mp}.jpg")),
                c.side("gm", pin(cpus, c.gm(jpg, "-sampling-factor", "1x1", "-quality", "75", c.o(f"gm-{mp}.jpg"))),
                       c.o(f"gm-{mp}.jpg")),
            ], same_chroma_as(kv_out), targets=[(["vips"], 1.0)],
                reference_error=lambda s, png=png: c.error(png, s.output))

        png16 = photo(16, "png")
        if png16:
            c.measure(f"PNG to JPEG quality 75, optimised tables, 16 MP photograph, {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, png16, c.o("kv-16.jpg"), "-jh75", "-o", "-Q"]),
                       c.o("kv-16.jpg")),
                c.side("vips", pin(cpus, [c.VIPS, "copy", png16, c.o("vips-16.jpg") + "[Q=75,optimize_coding]"]),
                       c.o("vips-16.jpg")),
                c.side("convert", pin(cpus, [c.CONVERT, png16, "-quality", "75", c.o("im-16.jpg")]),
                       c.o("im-16.jpg")),
            ], same_chroma_as(c.o("kv-16.jpg")), targets=[(["vips"], 1.0)], size_targets=["vips"],
                reference_error=lambda s: c.error(png16, s.output))
            # kalvine writes LZW with the horizontal predictor, as convert and vips do.
            c.measure(f"PNG to TIFF LZW, 16 MP photograph, {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, png16, c.o("kv-16.tif"), "-t1", "-o", "-Q"]),
                       c.o("kv-16.tif")),
                c.side("vips", pin(cpus, [c.VIPS, "copy", png16, c.o("vips-16.tif") + "[compression=lzw]"]),
                       c.o("vips-16.tif")),
                c.side("convert", pin(cpus, [c.CONVERT, png16, "-compress", "LZW", c.o("im-16.tif")]),
                       c.o("im-16.tif")),
            ], c.kind("TIFF"), targets=[(["vips"], 1.0)], size_targets=["vips"])

        # Half size of the 48 MP photograph, against vipsthumbnail.
        jpg48 = photo(48, "jpg")
        if jpg48:
            w, h = (int(v) for v in c.identify("%w %h", jpg48).split())
            hw, hh = w // 2, h // 2
            reference = c.o("half48-reference.png")
            if not os.path.exists(reference):
                subprocess.run([c.CONVERT, jpg48, "-filter", "Lanczos", "-resize", f"{hw}x{hh}!", reference],
                               check=True)
            c.measure(f"half size by Lanczos 3, then JPEG quality 75, 48 MP photograph ({w}x{h} to {hw}x{hh}), {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, jpg48, c.o("kv-half48.jpg"), "-jh75", "-o", "-Q",
                                             f"-Xd{hw}p", f"-Yd{hh}p"]), c.o("kv-half48.jpg")),
                c.side("vipsthumbnail", pin(cpus, [c.VIPSTHUMBNAIL, jpg48, "-s", f"{hw}x{hh}!", "-o",
                                                   c.o("vips-half48.jpg") + "[Q=75,optimize_coding]"]),
                       c.o("vips-half48.jpg")),
                c.side("convert", pin(cpus, [c.CONVERT, jpg48, "-filter", "Lanczos", "-resize", f"{hw}x{hh}!",
                                             "-quality", "75", c.o("im-half48.jpg")]), c.o("im-half48.jpg")),
            ], c.kind("JPEG", lambda s: None if c.identify("%wx%h", s.output) == f"{hw}x{hh}" else "not half size"),
                targets=[(["vipsthumbnail"], 1.0)], reference_error=lambda s: c.error(reference, s.output))

        # Every core on one PNG and one TIFF (the 12 MP picture).
        picture = os.path.join(c.real, "picture-12mp.png")
        if os.path.exists(picture):
            png_target = [(["convert"], 0.35)] if cores >= 12 else []
            c.measure(f"PNG, 12 MP picture, {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, picture, c.o("kv-12.png"), "-o", "-Q"]), c.o("kv-12.png")),
                c.side("convert", pin(cpus, [c.CONVERT, picture, c.o("im-12.png")]), c.o("im-12.png")),
                c.side("vips", pin(cpus, [c.VIPS, "copy", picture, c.o("vips-12.png")]), c.o("vips-12.png")),
            ], c.kind("PNG"), targets=png_target, size_targets=["convert"])
            tiff_target = [(["convert"], 0.4)] if cores >= 12 else []
            c.measure(f"TIFF LZW, 12 MP picture, {at}", [
                c.side("kalvine", pin(cpus, [c.kalvine, picture, c.o("kv-12.tif"), "-t1", "-o", "-Q"]),
                       c.o("kv-12.tif")),
                c.side("convert", pin(cpus, [c.CONVERT, picture, "-compress", "LZW", c.o("im-12.tif")]),
                       c.o("im-12.tif")),
            ], c.kind("TIFF"), targets=tiff_target, size_targets=["convert"])

    # The fixed costs, on one core.
    one = next((cpus for n, cpus in lists if n == 1), None)
    if one is None:
        return
    png4 = photo(4, "png")
    if png4:
        c.measure("JPEG quality 75, optimised tables, 4 MP photograph PNG, 1 core", [
            c.side("kalvine", pin(one, [c.kalvine, png4, c.o("kv-4.jpg"), "-jh75", "-o", "-Q"]), c.o("kv-4.jpg")),
            c.side("convert", pin(one, [c.CONVERT, png4, "-quality", "75", c.o("im-4.jpg")]), c.o("im-4.jpg")),
            c.side("gm", pin(one, c.gm(png4, "-quality", "75", c.o("gm-4.jpg"))), c.o("gm-4.jpg")),
        ], c.kind("JPEG"), targets=[(["convert", "gm"], 1.0)], reference_error=lambda s: c.error(png4, s.output))
    tiny = c.o("tiny-16x16.png")
    small = c.o("small-64x48.png")
    source = png4 or os.path.join(c.real, "photo-2mp.png")
    if os.path.exists(source):
        if not os.path.exists(tiny):
            subprocess.run([c.CONVERT, source, "-resize", "16x16!", tiny], check=True)
            subprocess.run([c.CONVERT, source, "-resize", "64x48!", small], check=True)
        c.measure("start-up: a 16x16 PNG to PNG, 1 core", [
            c.side("kalvine", pin(one, [c.kalvine, tiny, c.o("kv-tiny.png"), "-o", "-Q"]), c.o("kv-tiny.png")),
            c.side("convert", pin(one, [c.CONVERT, tiny, c.o("im-tiny.png")]), c.o("im-tiny.png")),
        ], c.kind("PNG"), targets=[(["convert"], 1.0)], rounds=max(c.ROUNDS, 1) * 40)
        # The 1-bit writers' peak memory against the BMP writer's, of the same image.
        for name, switch, ext in (("PBM", "-k", "pbm"), ("GEM", "--g", "img"), ("Sun icon", "--N", "icon"),
                                  ("CALS", "--c", "cal"), ("ART", "--F", "art"), ("TIFF G4", "-t4", "tif"),
                                  ("XBM", "--b", "xbm"), ("MacPaint", "--t", "mac")):
            c.measure(f"peak memory: a 64x48 image to {name}, against BMP", [
                c.side("kalvine", pin(one, [c.kalvine, small, c.o(f"kv-small.{ext}"), switch, "-o", "-Q"]),
                       c.o(f"kv-small.{ext}")),
                c.side("kalvine BMP", pin(one, [c.kalvine, small, c.o("kv-small.bmp"), "-w0", "-o", "-Q"]),
                       c.o("kv-small.bmp")),
            ], lambda s: None, rounds=3, memory_targets=[("kalvine BMP", 1.0, 5)])


def cost_per_megapixel(c):
    """kalvine's JPEG to JPEG on every core of the run, from 1 to 128 MP: the
    time over the pixels, with vips beside it."""
    if not c.photos or c.CASES and not any(w in "cost per megapixel" for w in c.CASES):
        return
    print("\n== cost per megapixel: JPEG to JPEG quality 75, optimised tables, every core of the run")
    rows = []
    for mp in (1, 4, 16, 24, 48, 128):
        jpg = os.path.join(c.photos, f"photo-{mp}mp.jpg")
        if not os.path.exists(jpg):
            continue
        w, h = (int(v) for v in c.identify("%w %h", jpg).split())
        kv = [c.kalvine, jpg, c.o("kv-mp.jpg"), "-jh75", "-o", "-Q"]
        vp = [c.VIPS, "copy", jpg, c.o("vips-mp.jpg") + "[Q=75,optimize_coding,subsample_mode=off]"]
        times = {"kalvine": [], "vips": []}
        for r in range(c.ROUNDS):
            for name, argv in ((("kalvine", kv), ("vips", vp)) if r % 2 == 0 else (("vips", vp), ("kalvine", kv))):
                times[name].append(c.run(argv)[0])
        peak = c.run(kv)[1]
        written = c.last_written()
        pixels = w * h / 1e6
        k, v = statistics.median(times["kalvine"]), statistics.median(times["vips"])
        rows.append((mp, w, h, k, v, peak, written))
        print(f"  {w}x{h} ({pixels:.1f} MP): kalvine {k * 1000:.0f} ms ({k * 1000 / pixels:.1f} ms/MP, peak "
              f"{peak / 1024:.0f} MiB, {written >> 20} MiB to disk), vips {v * 1000:.0f} ms "
              f"({v * 1000 / pixels:.1f} ms/MP), {k / v:.2f}x")
    return rows
