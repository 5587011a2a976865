"""Opens and saves each .docx as a whole process, ours (docx_open_and_save)
and python-docx's, alternating the two in one run, and prints the median
wall time and the median peak memory of each with their ratios.

    open_save_vs_python_docx.py <build>/bench/docx_open_and_save file.docx ... [--rounds N]
        [--baseline <old build>/docx_open_and_save]

With --baseline, an older build of ours takes its turn in each round too,
so that a change is measured against the program before it in one run.

Debian's own interpreter: /usr/bin/python3 has python3-docx.
"""
import os
import statistics
import sys
import tempfile
import time

PYTHON_DOCX = "import docx, sys; docx.Document(sys.argv[1]).save(sys.argv[2])"


def run(command):
    """Wall seconds and peak resident memory in MiB of one child process."""
    start = time.perf_counter()
    pid = os.spawnv(os.P_NOWAIT, command[0], command)
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return seconds, usage.ru_maxrss / 1024


def main():
    args = sys.argv[1:]
    rounds = 15
    if "--rounds" in args:
        at = args.index("--rounds")
        rounds = int(args[at + 1])
        del args[at:at + 2]
    baseline = None
    if "--baseline" in args:
        at = args.index("--baseline")
        baseline = args[at + 1]
        del args[at:at + 2]
    program, files = args[0], args[1:]
    print(f"{'document':>32} {'ours ms':>8} {'py ms':>8} {'ratio':>6} "
          f"{'ours MiB':>9} {'py MiB':>8} {'ratio':>6}")
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "out.docx")
        for path in files:
            ours, old, theirs = [], [], []
            for round_ in range(rounds):
                # The one that runs right after python-docx runs slower, so
                # ours and the baseline take that turn in alternate rounds.
                pair = [(ours, program), (old, baseline)]
                if round_ % 2:
                    pair.reverse()
                for runs, command in pair:
                    if command:
                        runs.append(run([command, path, out]))
                theirs.append(run(["/usr/bin/python3", "-c", PYTHON_DOCX, path, out]))
            b = statistics.median(s for s, _ in theirs)
            bm = statistics.median(m for _, m in theirs)
            name = os.path.basename(path)
            for label, runs in ((name, ours), ("baseline", old)):
                if not runs:
                    continue
                a = statistics.median(s for s, _ in runs)
                am = statistics.median(m for _, m in runs)
                print(f"{label:>32} {a * 1e3:8.1f} {b * 1e3:8.1f} {a / b:6.3f} "
                      f"{am:9.1f} {bm:8.1f} {am / bm:6.3f}", flush=True)


if __name__ == "__main__":
    main()
