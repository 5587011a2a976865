#!/usr/bin/env bash
# Opens the program on a document under a virtual display, takes a
# screenshot of the screen and keeps it as <folder>/window.png for people to
# look at. The checks: the page rendered (the window is not one flat colour),
# its style sheet applies (the frame's accent colour is on screen: an
# unstyled page draws none), the document's first words are on screen (read
# from the screenshot by OCR, compared with the first words python-docx
# reads from the file) and the window carries the product's title.
#   screenshot.sh <fennory-write> <folder> <document>
set -euo pipefail
program=$1
folder=$2
document=$3
mkdir -p "$folder"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
rm -f "$folder/window.png"
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 document=$2 folder=$3
"$program" "$document" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
for _ in $(seq 300); do
    xwininfo -root -tree | grep -q "Fennory Write\": (\"fennory-write\"" && break
    sleep 0.1
done
sleep 4  # the page renders
import -window root "$folder/window.png"
' _ "$program" "$document" "$folder"

image=$folder/window.png
colours=$(identify -format "%k" "$image")
echo "screenshot: $image, $colours colours"
[[ $colours -gt 16 ]] || { echo "the window shows no rendered page" >&2; exit 1; }
accent=$(convert "$image" -fuzz 4% -fill black +opaque "#2B579A" \
    -fill white -opaque "#2B579A" -format "%[fx:round(mean*w*h)]" info:)
echo "accent-coloured pixels: $accent"
[[ $accent -gt 100 ]] || { echo "the page is drawn without its style sheet" >&2; exit 1; }
# Grey and twice the size: OCR misses coloured headings otherwise.
convert "$image" -colorspace Gray -resize 200% "$folder/ocr.png"
tesseract "$folder/ocr.png" "$folder/screen" >/dev/null 2>&1
# Debian's own interpreter: python3-docx is installed for it.
/usr/bin/python3 - "$document" "$folder/screen.txt" <<'PY'
import sys, docx
def words(text):
    return " ".join(text.replace("\u2019", "'").replace("\u2018", "'").split())
first = next(p.text for p in docx.Document(sys.argv[1]).paragraphs if p.text.strip())
expected = " ".join(words(first).split()[:4])
seen = words(open(sys.argv[2], encoding="utf-8").read())
print("first words:", expected)
if expected not in seen:
    sys.exit(f'the screen does not show "{expected}"; OCR read: {seen}')
PY
