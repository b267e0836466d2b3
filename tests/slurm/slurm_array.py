#!/usr/bin/python3
"""A batch over a real Slurm: starts a one-node Slurm of its own (munged,
slurmctld and slurmd with a private slurm.conf, their state, sockets and
logs in a temporary folder, on free ports), submits the recipe of
docs/converter.md as `sbatch --array=0-3`, and checks that the array's
tasks converted every file exactly once between them; then requeues one
task and checks that it passed over its files done; stops every daemon it
started. Where Slurm cannot start, it fails and says why.

    slurm_array.py KALVINE SOURCE_DIR
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SBIN = "/usr/sbin"
BIN = "/usr/bin"
TASKS = 4
FILES = 13
NODE = "kvnode"


class Failed(Exception):
    pass


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def recipe(source_dir):
    """The sbatch recipe of docs/converter.md, as a user copies it."""
    text = open(os.path.join(source_dir, "docs", "converter.md"), encoding="utf-8").read()
    m = re.search(r"<!-- the sbatch recipe -->\s*```sh\n(.*?)```", text, re.S)
    if not m:
        raise Failed("docs/converter.md holds no sbatch recipe (after '<!-- the sbatch recipe -->')")
    return m.group(1)


def readme_recipe_is_the_docs(source_dir, docs):
    """The README's short recipe: lines of the docs' own."""
    text = open(os.path.join(source_dir, "README.md"), encoding="utf-8").read()
    m = re.search(r"### A batch on a cluster\n.*?\n\n((?:    [^\n]*\n)+)", text, re.S)
    if not m:
        raise Failed("README.md has no recipe under '### A batch on a cluster'")
    lines = set(docs.splitlines())
    for line in m.group(1).splitlines():
        if line[4:] not in lines:
            raise Failed(f"README.md's recipe line {line[4:]!r} is not the docs' recipe's")


def ppm(path, width, height, seed):
    pixels = bytes((x * 7 + y * 3 + seed * 11) % 256 for y in range(height) for x in range(width * 3))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)


class Cluster:
    def __init__(self, root):
        self.root = root
        self.daemons = []  # (name, Popen)
        self.env = dict(os.environ, SLURM_CONF=os.path.join(root, "slurm.conf"))
        for name in list(self.env):
            if name.startswith("SLURM_") and name != "SLURM_CONF":
                del self.env[name]

    def path(self, *names):
        return os.path.join(self.root, *names)

    def start(self):
        for d in ("state", "spool", "munge", "logs"):
            os.makedirs(self.path(d), mode=0o700)
        key = self.path("munge", "munge.key")
        with open(key, "wb") as f:
            f.write(os.urandom(1024))
        os.chmod(key, 0o600)
        self.socket = self.path("munge", "munge.socket")
        self.launch("munged", [SBIN + "/munged", "--foreground", "--force", "--key-file=" + key,
                               "--socket=" + self.socket, "--pid-file=" + self.path("munge", "munged.pid"),
                               "--log-file=" + self.path("logs", "munged.log"),
                               "--seed-file=" + self.path("munge", "munged.seed")])
        self.wait_for(lambda: os.path.exists(self.socket), 20, "munged made no socket", "munged.log")
        cpus = max(2, min(4, len(os.sched_getaffinity(0))))
        ctld, slurmd = free_port(), free_port()
        while slurmd == ctld:
            slurmd = free_port()
        conf = f"""ClusterName=kalvinetest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort={ctld}
SlurmdPort={slurmd}
AuthType=auth/munge
AuthInfo=socket={self.socket},cred_expire=10
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation={self.path("state")}
SlurmdSpoolDir={self.path("spool")}
SlurmctldPidFile={self.path("slurmctld.pid")}
SlurmdPidFile={self.path("slurmd.pid")}
SlurmctldLogFile={self.path("logs", "slurmctld.log")}
SlurmdLogFile={self.path("logs", "slurmd.log")}
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
SchedulerType=sched/builtin
SchedulerParameters=sched_interval=1
MpiDefault=none
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=600
SlurmdTimeout=30
InactiveLimit=0
KillWait=5
NodeName={NODE} NodeAddr=127.0.0.1 NodeHostname=localhost CPUs={cpus} RealMemory=4096 State=UNKNOWN
PartitionName=kalvine Nodes={NODE} Default=YES MaxTime=INFINITE State=UP
"""
        with open(self.path("slurm.conf"), "w") as f:
            f.write(conf)
        self.launch("slurmctld", [SBIN + "/slurmctld", "-D", "-i", "-f", self.path("slurm.conf")])
        self.launch("slurmd", [SBIN + "/slurmd", "-D", "-N", NODE, "-f", self.path("slurm.conf")])
        self.wait_for(self.node_idle, 60, "the node did not come up", "slurmctld.log", "slurmd.log")

    def launch(self, name, argv):
        out = open(self.path("logs", name + ".out"), "wb")
        p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=self.env, start_new_session=True)
        self.daemons.append((name, p))

    def run(self, argv, check=True):
        r = subprocess.run(argv, capture_output=True, text=True, env=self.env, timeout=60)
        if check and r.returncode != 0:
            raise Failed(f"{' '.join(argv)}: status {r.returncode}: {r.stderr.strip()}")
        return r.stdout

    def node_idle(self):
        r = subprocess.run([BIN + "/sinfo", "-h", "-n", NODE, "-o", "%t"], capture_output=True, text=True,
                           env=self.env, timeout=30)
        return r.returncode == 0 and r.stdout.strip() in ("idle", "mix", "alloc")

    def wait_for(self, ready, seconds, why, *logs):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for name, p in self.daemons:
                if p.poll() is not None:
                    raise Failed(f"{name} ended with status {p.returncode}: " + self.tails(name + ".out", *logs))
            if ready():
                return
            time.sleep(0.2)
        raise Failed(f"{why} within {seconds} s: " + self.tails(*logs))

    def tails(self, *logs):
        said = []
        for log in logs:
            try:
                with open(self.path("logs", log), errors="replace") as f:
                    said.append(log + ": " + " | ".join(f.read().strip().splitlines()[-6:]))
            except OSError:
                pass
        return "; ".join(said)

    @staticmethod
    def tails_of(path):
        try:
            with open(path, errors="replace") as f:
                return " | ".join(f.read().strip().splitlines()[-6:])
        except OSError as e:
            return str(e)

    def stop(self):
        for name, p in reversed(self.daemons):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.daemons = []

    def array_states(self, job):
        """Each task's state, while the controller remembers them."""
        out = self.run([BIN + "/scontrol", "-o", "show", "job", job], check=False)
        states = {}
        for line in out.splitlines():
            task = re.search(r"\bArrayTaskId=(\S+)", line)
            state = re.search(r"\bJobState=(\S+)", line)
            if task and state:
                states[task.group(1)] = state.group(1)
        return states

    def wait_for_tasks(self, job, tasks, seconds):
        end = time.monotonic() + seconds
        done = {"COMPLETED", "FAILED", "CANCELLED", "TIMEOUT", "NODE_FAIL", "OUT_OF_MEMORY"}
        while time.monotonic() < end:
            states = self.array_states(job)
            if all(states.get(str(t)) in done for t in tasks):
                return states
            time.sleep(0.5)
        raise Failed(f"the job's tasks did not end within {seconds} s: {self.array_states(job)}; "
                     + self.tails("slurmctld.log", "slurmd.log"))


LINE = re.compile(r"^\[(\d+)/(\d+)\] '(.*?)' -> '(.*?)': ")
END = re.compile(r"^kalvine: (\d+) converted, (\d+) failed(?:, (\d+) done already)?, share (\d+)/(\d+) "
                 r"\(Slurm array task (\d+)\)$")


def read_log(path):
    """The files a task's log says it converted, and its closing line's counts."""
    converted, end = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if m := LINE.match(line):
                converted.append(m.group(3))
            elif m := END.match(line):
                end = tuple(int(g or 0) for g in m.groups())
    if end is None:
        raise Failed(f"{path} has no closing line: {open(path).read()!r}")
    return converted, end


def check(kalvine, source_dir):
    work = tempfile.mkdtemp(prefix="kalvine-slurm-")
    cluster = Cluster(os.path.join(work, "slurm"))
    os.makedirs(cluster.root)
    try:
        started = time.monotonic()
        cluster.start()
        print(f"Slurm up after {time.monotonic() - started:.1f} s")
        jobs = os.path.join(work, "job")
        os.makedirs(os.path.join(jobs, "scans"))
        os.makedirs(os.path.join(jobs, "logs"))  # as the recipe says: mkdir -p logs && sbatch ...
        names = []
        for i in range(FILES):
            name = f"scan {i:02d}.ppm"
            ppm(os.path.join(jobs, "scans", name), 40 + i, 30, i)
            names.append("scans/" + name)
        docs = recipe(source_dir)
        readme_recipe_is_the_docs(source_dir, docs)
        script = docs.replace("kalvine --", kalvine + " --", 1)
        with open(os.path.join(jobs, "convert.sbatch"), "w") as f:
            f.write(script)
        job = cluster.run([BIN + "/sbatch", "--parsable", f"--array=0-{TASKS - 1}", "--chdir=" + jobs,
                           "convert.sbatch"]).strip().split(";")[0]
        states = cluster.wait_for_tasks(job, range(TASKS), 180)
        if any(s != "COMPLETED" for s in states.values()):
            logs = {t: cluster.tails_of(os.path.join(jobs, "logs", f"kalvine-{job}_{t}.log")) for t in states}
            raise Failed(f"tasks did not complete: {states}: {logs}; " + cluster.tails("slurmd.log"))
        seen = []
        for t in range(TASKS):
            converted, end = read_log(os.path.join(jobs, "logs", f"kalvine-{job}_{t}.log"))
            c, failed, done, share, count, task = end
            if (share, count, task, failed, done) != (t, TASKS, t, 0, 0) or c != len(converted):
                raise Failed(f"task {t}'s closing line: {end}")
            seen += converted
        if sorted(seen) != sorted(names):
            raise Failed(f"the tasks converted {sorted(seen)}, not each of {sorted(names)} once")
        for n in names:
            out = os.path.join(jobs, "out", os.path.basename(n)[:-4] + ".jpg")
            with open(out, "rb") as f:
                if f.read(3) != b"\xff\xd8\xff":
                    raise Failed(f"{out} is not a JPEG")
        print(f"{FILES} files converted once by {TASKS} tasks after {time.monotonic() - started:.1f} s")

        # Task 1 again: it finds its files done. (A requeued task waits for
        # its credential's time, cred_expire, before it may start again.)
        mine = len(range(1, FILES, TASKS))
        cluster.run([BIN + "/scontrol", "requeue", f"{job}_1"])
        time.sleep(1)
        cluster.wait_for_tasks(job, [1], 240)
        converted, end = read_log(os.path.join(jobs, "logs", f"kalvine-{job}_1.log"))
        if converted or end[:3] != (0, 0, mine):
            raise Failed(f"the requeued task did not pass over its {mine} files done: {end}")
        print(f"the requeued task passed over its {mine} files done after {time.monotonic() - started:.1f} s")
    finally:
        cluster.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    for program in (SBIN + "/munged", SBIN + "/slurmctld", SBIN + "/slurmd", BIN + "/sbatch"):
        if not os.access(program, os.X_OK):
            print(f"slurm_array: {program} is missing: scripts/bootstrap installs slurm-wlm and munge",
                  file=sys.stderr)
            return 1
    try:
        check(os.path.abspath(sys.argv[1]), sys.argv[2])
    except (Failed, subprocess.SubprocessError, OSError) as e:
        print(f"slurm_array: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
