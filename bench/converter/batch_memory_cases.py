"""The batch's memory: its peak over all its processes against `xargs -P
convert`'s on the same files, and batches in a memory cgroup of their own
that holds the largest file alone, where files queued by their cost are not
lost to the out-of-memory killer (bench/converter/run calls add_cases).

The cgroup is made for the run (v2 where the unified hierarchy has the
memory controller, else v1's memory hierarchy; root only) and removed after;
each side runs in it through a small shell line that joins it and execs the
side's own command line.
"""
import os
import struct
import subprocess
import time


def memory_group_parent():
    v1 = None
    with open("/proc/self/mountinfo") as f:
        for line in f:
            w = line.split()
            if "-" not in w:
                continue
            d = w.index("-")
            if w[d + 1] == "cgroup2":
                try:
                    with open(os.path.join(w[4], "cgroup.controllers")) as c:
                        if "memory" in c.read().split():
                            return w[4], True
                except OSError:
                    pass
            elif w[d + 1] == "cgroup" and "memory" in w[d + 3].split(","):
                v1 = w[4]
    return (v1, False) if v1 else (None, False)


class MemoryGroup:
    def __init__(self, limit):
        parent, self.v2 = memory_group_parent()
        if not parent:
            raise OSError("no memory cgroup hierarchy is mounted")
        self.dir = os.path.join(parent, f"kalvine-bench-{os.getpid()}")
        os.mkdir(self.dir)
        self.write("memory.max" if self.v2 else "memory.limit_in_bytes", str(limit))
        if self.v2:
            try:
                self.write("memory.swap.max", "0")
            except OSError:
                pass

    def write(self, name, value):
        with open(os.path.join(self.dir, name), "w") as f:
            f.write(value)

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()

    def oom_kills(self):
        for line in self.read("memory.events" if self.v2 else "memory.oom_control").splitlines():
            key, _, value = line.partition(" ")
            if key == "oom_kill":
                return int(value)
        return 0

    def in_it(self, argv):
        return ["/bin/sh", "-c", 'echo 0 > "$0/cgroup.procs" && exec "$@"', self.dir, *argv]

    def remove(self):
        for _ in range(100):
            try:
                os.rmdir(self.dir)
                return
            except OSError:
                time.sleep(0.1)  # workers that ended by themselves may still be leaving it


def jpeg2000_declaring(c, path, width, height):
    """A J2K code stream of 64 x 64 whose size says width x height."""
    small = path + ".small.j2k"
    subprocess.run([c.CONVERT, "-size", "64x64", "xc:#3080c0", small], check=True)
    data = bytearray(open(small, "rb").read())
    os.remove(small)
    struct.pack_into(">II", data, 8, width, height)
    with open(path, "wb") as f:
        f.write(data)


def batch_in_group(c, case, files, limit, kv_argv, xargs_argv, out_kv, out_ref):
    """One run of each side in a fresh group of `limit` bytes: the files
    each converted, the processes the out-of-memory killer ended, the time
    and the bytes written to disk."""
    if c.CASES and not any(w in case for w in c.CASES):
        return
    print(f"\n== {case}")
    for name, argv, out in (("kalvine --", kv_argv, out_kv), (xargs_argv[0].rsplit("/", 1)[-1] + " convert",
                                                                xargs_argv, out_ref)):
        subprocess.run(["rm", "-rf", out], check=True)
        os.makedirs(out)
        try:
            group = MemoryGroup(limit)
        except OSError as e:
            print(f"  not measured: cannot make a memory cgroup: {e}")
            return
        try:
            start = time.monotonic()
            proc = subprocess.run(group.in_it(argv), capture_output=True, text=True)
            seconds = time.monotonic() - start
            peak = group.read("memory.peak" if group.v2 else "memory.max_usage_in_bytes").strip() \
                if os.path.exists(os.path.join(group.dir, "memory.peak" if group.v2 else
                                               "memory.max_usage_in_bytes")) else "0"
            kills = group.oom_kills()
        finally:
            group.remove()
        made = len(os.listdir(out))
        print(f"  {name:<18} {made:3d} of {len(files)} converted, {kills} killed by the out-of-memory killer, "
              f"{seconds * 1000:7.0f} ms, group's peak {int(peak) / 1048576:6.0f} MiB (status {proc.returncode})")


def add_cases(c):
    cores = len(os.sched_getaffinity(0)) or 1
    xargs = "/usr/bin/xargs"

    # The batch's peak over all its processes against xargs running convert
    # on as many cores, the same files to JPEG quality 75: the 24 wallpapers
    # as shipped, and the 24 synthetic photographs.
    for label, directory in (("24 wallpapers", os.path.join(c.real, "batch")), ("24 synthetic PNGs", c.corpus)):
        files = sorted(os.path.join(directory, f) for f in os.listdir(directory)
                       if f.lower().endswith((".png", ".jpg")))[:24] if os.path.isdir(directory) else []
        if not files:
            continue
        pairs = c.o("memory-pairs")
        with open(pairs, "w") as f:
            for p in files:
                f.write(f"{p}\n{c.o('memory-ref/' + os.path.splitext(os.path.basename(p))[0] + '.jpg')}\n")

        def fresh(d):
            return lambda: (subprocess.run(["rm", "-rf", d], check=True), os.makedirs(d))

        pattern = os.path.join(directory, "*.png" if directory == c.corpus else "*")
        kv = c.Side("kalvine --", [c.kalvine, "--", pattern, c.o("memory-batch"), "-jh75", "-o", "-Q"],
                    c.o("memory-batch"), fresh(c.o("memory-batch")))
        im = c.Side(f"xargs -P{cores} convert", [xargs, "-a", pairs, "-n", "2", "-P", str(cores), c.CONVERT,
                                                  "-quality", "75"], c.o("memory-ref"), fresh(c.o("memory-ref")))
        c.measure(f"batch peak memory over all its processes: {label} to JPEG quality 75",
                  [kv, im], lambda s, n=len(files): None if len(os.listdir(s.output)) == n else "files missing",
                  rounds=c.BATCH_ROUNDS, batch=True, memory_targets=[(im.name, 1.1, 0)])

        # The same in a cgroup of 1 GiB: room for a few of them at once, not for all.
        batch_in_group(c, f"batch in a memory cgroup of 1 GiB: {label} to JPEG quality 75", files,
                       1 << 30, kv.argv, im.argv, c.o("memory-batch"), c.o("memory-ref"))

    # Six 400-byte JPEG 2000 files that declare 12000 x 8000 (1.2 GB of
    # OpenJPEG's samples each, and the library's 768 MB of pixels) in a
    # cgroup of 3 GiB, which holds one at a time.
    bombs = c.o("bombs")
    os.makedirs(bombs, exist_ok=True)
    names = [os.path.join(bombs, f"bomb{i}.j2k") for i in range(6)]
    if not c.CASES or any(w in "jpeg 2000 in a memory cgroup" for w in c.CASES):
        for n in names:
            jpeg2000_declaring(c, n, 12000, 8000)
    bpairs = c.o("bomb-pairs")
    with open(bpairs, "w") as f:
        for n in names:
            f.write(f"{n}\n{c.o('bomb-ref/' + os.path.basename(n)[:-4] + '.png')}\n")
    batch_in_group(c, "jpeg 2000 in a memory cgroup of 3 GiB: six of 400 bytes that declare 12000 x 8000, to PNG",
                   names, 3 << 30, [c.kalvine, "--", os.path.join(bombs, "*.j2k"), c.o("bomb-batch") + "/*.png", "-o", "-Q"],
                   [xargs, "-a", bpairs, "-n", "2", "-P", "6", c.CONVERT], c.o("bomb-batch"), c.o("bomb-ref"))
