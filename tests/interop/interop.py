"""Runs cases of the interoperability table: each converts its source with
the converter, reads the file back with every decoder it names (none of them
our image library), compares the pixels with the source after the same
colour reduction, and checks what the file claims of its parameter.

    interop.py --list                 the names of the cases
    interop.py KALVINE NAME...        runs those cases with that converter
"""
import os
import subprocess
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cases  # noqa: E402


def run_case(kalvine, case):
    import compare
    import decoders
    import sources
    with tempfile.TemporaryDirectory(prefix="kalvine-interop-") as tmp:
        source_path, source = sources.write(case.source, tmp, kalvine)
        if case.turned:
            source = source.rotate(-case.turned, expand=True)
        argv = [kalvine, source_path, os.path.join(tmp, case.output)] + case.switches.split() + ["-Q", "--W"]
        done = subprocess.run(argv, capture_output=True, timeout=120)
        said = done.stderr.decode(errors="replace")
        if done.returncode != 0:
            return ["%s exited %d: %s" % (" ".join(argv[3:]), done.returncode, said.strip())]
        problems = ["the converter did not say %r: %r" % (w, said.strip()) for w in case.warns if w not in said]
        problems += ["the converter said %r: %r" % (w, said.strip()) for w in case.silent_on if w in said]
        written = [n for n in os.listdir(tmp) if n.startswith("out")]
        main = [n for n in written if n not in case.besides]
        if len(main) != 1 or len(written) != 1 + len(case.besides):
            return ["expected one output file%s, found %s" %
                    (" and " + ", ".join(case.besides) if case.besides else "", sorted(written))]
        path = os.path.join(tmp, main[0])
        for check in case.checks:
            try:
                check(path)
            except AssertionError as e:
                problems.append("%s: %s" % (getattr(check, "name", check.__name__), e))
        for name in case.decoders:
            try:
                image = decoders.DECODERS[name](path)
            except Exception as e:  # a decoder refusing the file is the failure this suite looks for
                problems.append("%s refuses the file: %s" % (name, e))
                continue
            problems += ["%s: %s" % (name, d) for d in compare.differences(image, source, case.reduction,
                                                                         alpha=case.transparency)]
        return problems


def main(argv):
    if argv[1:2] == ["--list"]:
        print(";".join(c.name for c in cases.CASES))
        return 0
    kalvine, names = argv[1], argv[2:]
    os.environ["KALVINE_UNDER_TEST"] = os.path.abspath(kalvine)
    by_name = {c.name: c for c in cases.CASES}
    failed = 0
    for name in names:
        try:
            problems = run_case(kalvine, by_name[name])
        except Exception:
            problems = [traceback.format_exc()]
        print("%s: %s" % (name, "ok" if not problems else "FAILED"))
        for p in problems:
            print("  " + p)
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
