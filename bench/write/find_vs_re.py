"""Sets finding, replacing and undoing a common word through the request
road (bench_write_find) beside Python's re over the same text, alternating
the two in one run, and prints the medians and their ratios.

    find_vs_re.py <build>/bench/bench_write_find [file.docx ...] [--rounds N]

Without files it compares the generated documents of 2,000 and 20,000
paragraphs, searching for "the"; each file is read by the benchmark through
the real reader and its paragraphs' text by python-docx, and is searched for
its most frequent word of three or more ASCII letters. Debian's own
interpreter: /usr/bin/python3 has python3-docx.
"""
import collections
import json
import os
import re
import statistics
import subprocess
import sys
import time

GENERATED_WORD = "the"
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


def common_word(text):
    """The most frequent word of three or more ASCII letters, ignoring case."""
    counts = collections.Counter(w.lower() for w in re.findall(r"[A-Za-z]{3,}", text))
    if not counts:
        sys.exit("the document holds no word of three ASCII letters to search for")
    return counts.most_common(1)[0][0]


def python_seconds(kind, text, word):
    """The mean over as many rounds as half a second holds, as the benchmark does."""
    pattern = re.compile(word, re.IGNORECASE)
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


def filter_of(name):
    """An exact filter for the benchmark's regular expressions, which take no
    escaped hyphen as Python's re.escape writes it."""
    return "^" + "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name) + "$"


def bench_seconds(program, name, env):
    out = subprocess.run(
        [program, f"--benchmark_filter={filter_of(name)}", "--benchmark_format=json",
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
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0]
        text = docx_text(path)
        word = common_word(text)
        env = dict(os.environ, FENNORY_BENCH_DOCX=path, FENNORY_BENCH_WORD=word)
        cases.append((stem, f"/docx:{stem}", text, word, env))
    if not files:
        for paragraphs in (2000, 20000):
            cases.append((str(paragraphs), f"/{paragraphs}", generated_text(paragraphs),
                          GENERATED_WORD, dict(os.environ, FENNORY_BENCH_WORD=GENERATED_WORD)))
    print(f"{'document':>14} {'word':>10} {'row':>12} {'ours ms':>9} {'re ms':>8} {'ratio':>6} "
          f"{'our hits':>9} {'re hits':>8}")
    for label, suffix, text, word, env in cases:
        re_hits = len(re.findall(word, text, re.IGNORECASE))
        for kind, name in ROWS:
            ours, theirs, hits = [], [], 0
            for _ in range(rounds):
                seconds, hits = bench_seconds(program, name + suffix, env)
                ours.append(seconds)
                # re.sub stands for both the replacement and its undo.
                theirs.append(
                    python_seconds("find" if kind == "find" else "replace", text, word))
            a, b = statistics.median(ours), statistics.median(theirs)
            print(f"{label:>14} {word:>10} {kind:>12} {a * 1e3:9.2f} {b * 1e3:8.2f} "
                  f"{a / b:6.2f} {hits:>9} {re_hits:>8}", flush=True)


if __name__ == "__main__":
    main()
