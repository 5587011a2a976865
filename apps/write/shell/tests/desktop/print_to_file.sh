#!/usr/bin/env bash
# Prints a document of several pages to a PDF file as a user does, under a
# virtual display: Ctrl+P opens the File view's print panel, whose preview
# draws the first page and counts the pages ("Page 1 of N", read by OCR); its
# Print button opens the system print dialog, where "Print to File" is
# chosen, the output file is named through the dialog's own file chooser, and
# the dialog prints. The PDF must hold N pages (pdfinfo) of the document's
# first paper (the dialog was set up with it, whatever its default) and
# start with the document's first words (pdftotext), so the print root and
# not the window was printed. <document> "landscape", "portrait", "mixed"
# (sections of A4 upright, turned and upright again) or "mixed-turned" (A4
# turned, then upright) is a document of several pages made here, whose
# every word the PDF must hold, as large as on its own paper, the pages of a
# section of other paper turned on the sheets (those of real documents
# include field results that the program brings up to date).
# The screenshots stay in <folder> for people to look at.
#   print_to_file.sh <fennory-write> <folder> <document>
set -euo pipefail
program=$1
folder=$2
document=$3
mkdir -p "$folder"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
whole=
if [[ $document == landscape || $document == portrait || $document == mixed* ]]; then
    /usr/bin/python3 - "$folder/$document.docx" "$document" <<'PY'
import sys, docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.shared import Mm
kinds = {"mixed": ["portrait", "landscape", "portrait"],
         "mixed-turned": ["landscape", "portrait"]}.get(sys.argv[2], [sys.argv[2]])
made = docx.Document()
for n, kind in enumerate(kinds):
    section = made.sections[0] if n == 0 else made.add_section(WD_SECTION.NEW_PAGE)
    turned = kind == "landscape"
    section.orientation = WD_ORIENT.LANDSCAPE if turned else WD_ORIENT.PORTRAIT
    section.page_width, section.page_height = (Mm(297), Mm(210)) if turned else (Mm(210), Mm(297))
    for i in range(60 if len(kinds) == 1 else 45):
        made.add_paragraph(f"Paragraph {i} of the {kind} sheets {n}, printed whole.")
made.save(sys.argv[1])
PY
    document=$folder/$document.docx
    whole=1
fi
for tool in xdotool xwininfo import tesseract pdfinfo pdftotext; do
    command -v $tool >/dev/null || { echo "print_to_file.sh: $tool is missing" >&2; exit 1; }
done
# The print dialog lists the file printer alone: no print server is asked,
# and the printer list's first row is "Print to File".
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-print-backends=file\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
pdf=$HOME/printed.pdf
rm -f "$folder"/*.png "$folder"/*.txt
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 document=$2 folder=$3 pdf=$4
name=$(basename "$document")
titled() {  # titled <window title> <seconds>: the id of a shown window of that title
    local id
    # A window is given the focus only once it is mapped: on a loaded machine
    # a dialog is named a while before it shows.
    for _ in $(seq $(( $2 * 10 ))); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window titled \"$1\"; windows: $(xwininfo -root -tree | grep -o "\"[^\"]*\"" | sort -u | tr "\n" " ")" >&2
    return 1
}
gone() {  # gone <window title> <seconds>
    for _ in $(seq $(( $2 * 10 ))); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "the window \"$1\" stays open" >&2
    return 1
}
# The centre of the largest solid block of a colour right of the navigation
# of the File view: the primary button of the print panel (paler when disabled).
button_centre() {  # button_centre <png> <colour>
    local w h x y
    IFS="x+" read -r w h x y < <(convert "$1" -crop +220+0 +repage -fill black +opaque "$2" \
        -fill white -opaque "$2" -morphology Open Square:3 -format "%@\n" info: 2>/dev/null) || true
    [[ ${w:-0} -gt 20 && ${h:-0} -gt 10 ]] || return 1
    echo $(( 220 + x + w / 2 )) $(( y + h / 2 ))
}

# How much of the preview (its grey area) the page drawn in it covers, in percent.
sheet() {  # sheet <png>
    local area
    area=$(convert "$1" -fill black +opaque "#D4D4D4" -fill white -opaque "#D4D4D4" \
        -morphology Open Square:3 -format "%@" info: 2>/dev/null) || return 1
    convert "$1" -crop "$area" +repage -fill black +opaque white -fill white -opaque white \
        -format "%[fx:round(100*mean)]" info: 2>/dev/null
}

"$program" "$document" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
main=$(titled "$name – Fennory Write" 60)
# No window manager here: the window is given the focus directly.
xdotool windowfocus --sync "$main" mousemove --window "$main" 700 500 click 1
sleep 0.5
xdotool key ctrl+p
count= centre= covered=0
deadline=$(( SECONDS + 30 ))
while (( SECONDS < deadline )); do
    import -window root "$folder/panel.png"
    if [[ -z $count ]]; then
        convert "$folder/panel.png" -colorspace Gray -resize 200% "$folder/ocr.png"
        # Sparse text: the count under the preview is missed in the columns of the page otherwise.
        tesseract "$folder/ocr.png" "$folder/panel" --psm 11 >/dev/null 2>&1
        count=$(grep -oE "Page 1 of [0-9]+" "$folder/panel.txt" | grep -oE "[0-9]+\$" | head -1) || true
    fi
    centre=$(button_centre "$folder/panel.png" "#0969DA") || true
    covered=$(sheet "$folder/panel.png") || covered=0
    [[ -n $count && -n $centre && $covered -ge 20 ]] && break
    sleep 0.5
done
[[ -n $count ]] || { echo "the print panel shows no page count; OCR read: $(cat "$folder/panel.txt" 2>/dev/null)" >&2; exit 1; }
[[ -n $centre ]] || { echo "the print panel shows no Print button that works" >&2; exit 1; }
[[ $covered -ge 20 ]] || { echo "the preview shows no page (it covers $covered % of it)" >&2; exit 1; }
echo "the print panel counts $count pages; its preview shows the first ($covered % of the preview)"
(( count > 1 )) || { echo "the document should have several pages" >&2; exit 1; }
echo "$count" >"$folder/count"
xdotool mousemove $centre click 1

dialog=$(titled Print 30)
sleep 0.5
xdotool windowfocus --sync "$dialog"
# The printer list has the focus: its first printer, then the button of the output file.
xdotool key Down
sleep 0.3
xdotool key Tab Return
chooser=$(titled "Select a filename" 20)
xdotool windowfocus --sync "$chooser"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "$pdf"
sleep 0.5  # the chooser takes the typed name in
xdotool key Return
gone "Select a filename" 20
xdotool windowfocus --sync "$dialog"
sleep 0.3
import -window root "$folder/dialog.png"
xdotool key alt+p
gone Print 20
# The file is complete once pdfinfo reads it.
for _ in $(seq 300); do
    pdfinfo "$pdf" >/dev/null 2>&1 && break
    sleep 0.1
done
' _ "$program" "$document" "$folder" "$pdf"

[[ -s $pdf ]] || { echo "nothing was printed to $pdf" >&2; exit 1; }
count=$(cat "$folder/count")
pages=$(pdfinfo "$pdf" | sed -n "s/^Pages: *//p")
echo "printed to $pdf: $pages pages"
[[ $pages == "$count" ]] || { echo "the PDF has $pages pages, the print panel counted $count" >&2; exit 1; }
pdftotext -f 1 -l 1 "$pdf" "$folder/first-page.txt"
pdftotext "$pdf" "$folder/printed.txt"
pdftotext -bbox "$pdf" "$folder/printed-boxes.html"
sizes=$(pdfinfo -f 1 -l "$pages" "$pdf" |
    sed -n "s/^Page *[0-9]* size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p" | tr "\n" " ")
echo "printed pages of $sizes pt"
# Debian's own interpreter: python3-docx is installed for it.
/usr/bin/python3 - "$document" "$folder/first-page.txt" "$sizes" "$folder/printed.txt" "$whole" \
    "$folder/printed-boxes.html" <<'PY'
import collections, itertools, re, sys, docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph
# The web view prints every sheet of a printout on one paper, the first
# section's: a section of that paper turned lies on it turned, as a printer
# prints a landscape page.
papers = [[round(v / 12700) for v in (s.page_width, s.page_height)]
          for s in docx.Document(sys.argv[1]).sections]
printed = [[round(float(v)) for v in size.split("x")] for size in sys.argv[3].split()]
print("section papers:", papers, "pt")
if any(p != papers[0] for p in printed):
    sys.exit(f"the pages are printed on {printed} pt paper, not the first section's {papers[0]}")
def words(text):
    return " ".join(text.replace("\u2019", "'").replace("\u2018", "'").split())
# Every paragraph of the body in order, those in content controls and tables too.
body = docx.Document(sys.argv[1]).element.body
first = next(t for t in (Paragraph(p, None).text for p in body.iter(qn("w:p"))) if t.strip())
expected = " ".join(words(first).split()[:4])
seen = words(open(sys.argv[2], encoding="utf-8").read())
print("first words:", expected)
if expected not in seen:
    sys.exit(f'the first printed page does not show "{expected}"; it reads: {seen}')
if not sys.argv[5]:
    sys.exit(0)
# Each word as often as the body has it: headers, footers and list numbers only add.
document = collections.Counter(
    w for p in body.iter(qn("w:p")) for w in words(Paragraph(p, None).text).split())
printed = collections.Counter(words(open(sys.argv[4], encoding="utf-8").read()).split())
missing = document - printed
print(f"{sum(document.values())} words in the document, {sum(printed.values())} printed")
if missing:
    sys.exit(f"{sum(missing.values())} words of the document are on no printed page: "
             + " ".join(sorted(missing)[:20]))
# Every word as large as on its own paper (the line height its box has,
# whichever way it runs), and the pages of each section turned or upright
# in the sections' order.
thick, turned = [], []
for page in re.findall(r"<page .*?</page>", open(sys.argv[6], encoding="utf-8").read(), re.S):
    boxes = [[float(v) for v in m] for m in re.findall(
        r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">[^<]{4,}<', page)]
    thick += [min(x1 - x0, y1 - y0) for x0, y0, x1, y1 in boxes]
    turned.append(sum(y1 - y0 > x1 - x0 for x0, y0, x1, y1 in boxes) > len(boxes) / 2)
print(f"word boxes {min(thick):.1f} to {max(thick):.1f} pt thick; pages turned: {turned}")
# A word's box is at least as high as its font, 11 pt here (the documents'
# default size).
if min(thick) < 11 or max(thick) - min(thick) > 1:
    sys.exit("words are printed smaller than on their own paper: their sheets were shrunk")
sections = [k for k, _ in itertools.groupby(p != papers[0] for p in papers)]
if [k for k, _ in itertools.groupby(turned)] != sections:
    sys.exit(f"the pages turned are {turned}, the sections of other paper {sections}")
PY
