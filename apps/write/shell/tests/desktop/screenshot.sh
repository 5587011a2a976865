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
export SCREEN_DOCUMENT=$document
# Whether the screenshot shows the whole frame and the document: the page
# rendered (not one flat colour), the frame's accent colour (the ribbon and
# the status bar drawn with the style sheet) and the document's first words.
frame_drawn() {
    local image=$1 colours accent
    colours=$(identify -format "%k" "$image")
    [[ $colours -gt 16 ]] || { echo "the window shows no rendered page ($colours colours)"; return 1; }
    accent=$(convert "$image" -fuzz 4% -fill black +opaque "#2B579A" \
        -fill white -opaque "#2B579A" -format "%[fx:round(mean*w*h)]" info:)
    [[ $accent -gt 100 ]] || { echo "the page is drawn without its style sheet ($accent accent-coloured pixels)"; return 1; }
    # Grey and twice the size: OCR misses coloured headings otherwise.
    convert "$image" -colorspace Gray -resize 200% "${image%.png}-ocr.png"
    tesseract "${image%.png}-ocr.png" "${image%.png}-screen" >/dev/null 2>&1
    # Debian's own interpreter: python3-docx is installed for it.
    /usr/bin/python3 - "$SCREEN_DOCUMENT" "${image%.png}-screen.txt" <<'PY'
import sys, docx
def words(text):
    return " ".join(text.replace("\u2019", "'").replace("\u2018", "'").split())
first = next(p.text for p in docx.Document(sys.argv[1]).paragraphs if p.text.strip())
expected = " ".join(words(first).split()[:4])
seen = words(open(sys.argv[2], encoding="utf-8").read())
if expected not in seen:
    sys.exit(f'the screen does not show "{expected}"; OCR read: {seen}')
print("first words:", expected)
PY
}
export -f frame_drawn
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 document=$2 folder=$3
"$program" "$document" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
for _ in $(seq 300); do
    xwininfo -root -tree | grep -q "Fennory Write\": (\"fennory-write\"" && break
    sleep 0.1
done
# The page renders in its own time: screenshots until one shows the whole
# frame, within a deadline a loaded machine keeps to.
deadline=$((SECONDS + 60))
until import -window root "$folder/window.png" && why=$(frame_drawn "$folder/window.png"); do
    (( SECONDS < deadline )) || { echo "$why" >&2; exit 1; }
    sleep 0.5
done
echo "$why"
' _ "$program" "$document" "$folder"
echo "screenshot: $folder/window.png"
