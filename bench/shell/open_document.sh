#!/usr/bin/env bash
# Start to first screen of text: the desktop program opening a document
# under a virtual display, beside LibreOffice converting the same file to
# PDF headless, alternating, in one run. The program counts as showing the
# document once its window bears the document's name and its first sheet
# holds dark pixels, wherever the document's first line stands, while the
# opening notice (its bar, in the window's middle) is gone; a screenshot read
# by OCR then checks that what is there is text.
#   open_document.sh <fennory-write> <rounds> <document.docx>...
# In the program's place, build/bench/fennory-webview-floor gives the floor:
# a bare web view showing static text, as any web-view program must.
# Prints one line per document and round, then each one's medians and ratio.
# The corpus has full one-page documents (pandoc-nested_smart_tags.docx) but
# none past six pages; the long row's document, 180 pages in LibreOffice's
# PDF, is made by the desktop tests' generator:
#   /usr/bin/python3 apps/write/shell/tests/desktop/long_document.py long-2030.docx 2030 12 6
# The test is made by fennory-sheet-probe (built with the benchmarks; another
# one is named by FENNORY_SHEET_PROBE): in the window bearing the document's
# name, the 800x585 region at +200+180 holds over 100 pixels of Rec. 709 luma
# at most half, and fewer than 40 of the bar's colour #2b579a in its part
# 300x110 at +250+180 (screen coordinates).
# Where the time goes: the program started with FENNORY_TRACE_START=1 writes
# the time of each step of its start, each call of the page and each answer.
set -euo pipefail
program=$1
rounds=$2
shift 2
probe=$(realpath "${FENNORY_SHEET_PROBE:-$(dirname "$0")/../../build/bench/fennory-sheet-probe}")
[[ -x $probe ]] || { echo "no $probe: build the benchmarks first" >&2; exit 1; }
work=$(mktemp -d /tmp/fennory-open-bench-XXXXXX)
source "$(dirname "$0")/../../apps/write/shell/tests/desktop/own_session.sh"
own_session "$work"
trap 'rm -rf "$work" "$XDG_RUNTIME_DIR"' EXIT
now() { date +%s.%N; }

fennory_once() {
    dbus-run-session -- xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
        program=$1 document=$2 work=$3 probe=$4
        name=$(basename "$document")
        # A user has a display and a session already: the clock starts here.
        start=$(date +%s.%N)
        "$program" "$document" >/dev/null 2>&1 & running=$!
        trap "kill $running 2>/dev/null || true" EXIT
        # The probe makes the test in-process every few milliseconds: the
        # clock stops when it holds, not a poll (some 90 ms of xwininfo,
        # import and convert) and a sleep later.
        "$probe" "$name – Fennory Write" 60 || true
        echo "$(date +%s.%N) - $start" | bc > "$work/time"
        import -window root "$work/screen.png"
        convert "$work/screen.png" -colorspace Gray -resize 200% "$work/ocr.png"
        tesseract "$work/ocr.png" "$work/screen" >/dev/null 2>&1
        [[ $(wc -w < "$work/screen.txt") -gt 30 ]] || echo "no text on screen" >&2
    ' _ "$program" "$1" "$work" "$probe" >/dev/null
    cat "$work/time"
}

libreoffice_once() {
    local start
    start=$(now)
    soffice --headless --convert-to pdf --outdir "$work/pdf" "$1" >/dev/null 2>&1
    echo "$(now) - $start" | bc
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

for document in "$@"; do
    name=$(basename "$document")
    : > "$work/fennory" && : > "$work/libreoffice"
    for round in $(seq "$rounds"); do
        f=$(fennory_once "$document")
        l=$(libreoffice_once "$document")
        echo "$f" >> "$work/fennory"
        echo "$l" >> "$work/libreoffice"
        printf '%s round %d: fennory %.2f s, libreoffice %.2f s\n' "$name" "$round" "$f" "$l"
    done
    f=$(median < "$work/fennory")
    l=$(median < "$work/libreoffice")
    printf '%s median: fennory %.2f s, libreoffice %.2f s, ratio %.2f\n' "$name" "$f" "$l" \
        "$(echo "$f / $l" | bc -l)"
done
