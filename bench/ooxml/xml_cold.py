"""Sets the first parse of a part in a fresh process, ours beside pugixml's,
alternating the two, and prints the medians and their ratio (pugixml's time
over ours: above 1 is faster than pugixml).

    xml_cold.py <build>/bench/bench_ooxml_package <file.docx:part | part.xml> ... [--runs N]

A process parses once: nothing of the heap, the caches or the branch
history is left from an earlier parse, as when a document is opened.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import zipfile


def part_file(spec, folder):
    if ":" not in spec:
        return spec
    docx, name = spec.split(":", 1)
    with zipfile.ZipFile(docx) as archive:
        data = archive.read(name)
    path = os.path.join(folder, f"{len(os.listdir(folder))}_{os.path.basename(name)}")
    with open(path, "wb") as out:
        out.write(data)
    return path


def once(program, path, parser):
    name = os.path.basename(path)
    out = subprocess.run(
        [program, f"--benchmark_filter=^BM_{parser}/{name}$", "--benchmark_min_time=0.0000001",
         "--benchmark_format=csv"],
        env={**os.environ, "FENNORY_XML_PARTS": path}, check=True, capture_output=True,
        text=True).stdout
    row = [line for line in out.splitlines() if line.startswith(f'"BM_{parser}/')][0]
    return float(row.split(",")[2])  # real time, ms


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("parts", nargs="+")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        print(f"{'part':>40} {'bytes':>8} {'ours ms':>8} {'pugi ms':>8} {'ratio':>6}")
        for spec in args.parts:
            path = part_file(spec, folder)
            ours, pugi = [], []
            for _ in range(args.runs):
                ours.append(once(args.program, path, "ParseXmlPart"))
                pugi.append(once(args.program, path, "PugixmlDomParse"))
            a, b = statistics.median(ours), statistics.median(pugi)
            print(f"{spec[-40:]:>40} {os.path.getsize(path):>8} {a:>8.3f} {b:>8.3f} {b / a:>6.2f}")


main()
