"""Sets finding, replacing and undoing a common word through the request
road (bench_write_find) beside Python's re over the same text, alternating
the two in one run, and prints the medians and their ratios.

    find_vs_re.py <build>/bench/bench_write_find [file.docx ...] [--rounds N]

Without files it compares the generated documents of 2,000 and 20,000
paragraphs; each file is read by the benchmark through the real reader and
its paragraphs' text by python-docx. Debian's own interpreter:
/usr/bin/python3 has python3-docx.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import time

WORD = "the"
# "kept": the rows that keep one session, as the program keeps its document,
# beside those that copy it afresh for every round.
ROWS = (("find", "BM_FindAllRequest"), ("replace", "BM_ReplaceAllRequest"),
        ("undo", "BM_UndoReplaceAllRequest"), ("replace kept", "BM_ReplaceAllInSession"),
        ("undo kept", "BM_UndoReplaceAllInSession"))


def generated_text(paragraphs):
    return "\n".join(
        f"Paragraph {i} holds a short sentence of the text." for i in range(1, paragraphs + 1))


def docx_text(path):
    import docx
    from docx.oxml.ns import qn

    body = docx.Document(path).element.body
    return "\n".join(
        "".join(t.text or "" for t in p.iter(qn("w:t"))) for p in body.iter(qn("w:p")))


def python_seconds(kind, text):
    """The mean over as many rounds as half a second holds, as the benchmark does."""
    pattern = re.compile(WORD, re.IGNORECASE)
    rounds, spent = 0, 0.0
    while spent < 0.5:
        start = time.perf_counter()
        if kind == "find":
            result = [m.span() for m in pattern.finditer(text)]
        else:
            result = pattern.sub("a", text)
        spent += time.perf_counter() - start
        rounds += 1
        assert result
    return spent / rounds


def bench_seconds(program, name, env):
    out = subprocess.run(
        [program, f"--benchmark_filter=^{re.escape(name)}$", "--benchmark_format=json",
         "--benchmark_min_time=0.5"],
        env=env, check=True, capture_output=True, text=True).stdout
    row = json.loads(out)["benchmarks"][0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[row["time_unit"]]
    return row["real_time"] * scale, int(row.get("hits", 0))


def main():
    args = sys.argv[1:]
    rounds = 5
    if "--rounds" in args:
        at = args.index("--rounds")
        rounds = int(args[at + 1])
        del args[at:at + 2]
    program, files = args[0], args[1:]
    cases = []
    if files:
        env = dict(os.environ, FENNORY_BENCH_DOCX=":".join(files))
        for path in files:
            stem = os.path.splitext(os.path.basename(path))[0]
            cases.append((stem, f"/docx:{stem}", docx_text(path), env))
    else:
        for paragraphs in (2000, 20000):
            cases.append((str(paragraphs), f"/{paragraphs}", generated_text(paragraphs),
                          dict(os.environ)))
    print(f"{'document':>14} {'row':>12} {'ours ms':>9} {'re ms':>8} {'ratio':>6} "
          f"{'our hits':>9} {'re hits':>8}")
    for label, suffix, text, env in cases:
        re_hits = len(re.findall(WORD, text, re.IGNORECASE))
        for kind, name in ROWS:
            ours, theirs, hits = [], [], 0
            for _ in range(rounds):
                seconds, hits = bench_seconds(program, name + suffix, env)
                ours.append(seconds)
                # re.sub stands for both the replacement and its undo.
                theirs.append(python_seconds("find" if kind == "find" else "replace", text))
            a, b = statistics.median(ours), statistics.median(theirs)
            print(f"{label:>14} {kind:>12} {a * 1e3:9.2f} {b * 1e3:8.2f} {a / b:6.2f} "
                  f"{hits:>9} {re_hits:>8}", flush=True)


if __name__ == "__main__":
    main()
