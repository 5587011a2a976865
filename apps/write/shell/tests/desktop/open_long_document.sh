#!/usr/bin/env bash
# Opens a long document in the program under a virtual display, as a user
# does, and reads the screen by OCR.
#   last-page: once the document is open, Ctrl+End goes to its end, and the
#     last page shows the document's last paragraph (every page a user
#     scrolls to shows its text); last-page-15935 the same in a document of
#     15,935 paragraphs.
#   type-while-loading: keys typed while the document opens change nothing:
#     once open, the window's title carries no unsaved mark and the typed
#     text is nowhere on screen.
#   rtl-pages: a right-to-left document of about 140 pages, Arabic
#     paragraphs with a table after every fourth one and a comment
#     (layout_documents.py), opens and is laid out on all its pages: the
#     status bar counts more than 100.
# The screenshots stay in <folder> for people to look at.
#   open_long_document.sh <fennory-write> <folder> last-page|last-page-15935|type-while-loading|rtl-pages
set -euo pipefail
program=$1
folder=$2
mode=$3
here=$(dirname "$0")
mkdir -p "$folder"
source "$here/own_session.sh"
own_session "$folder"
for tool in xdotool xwininfo tesseract import; do
    command -v $tool >/dev/null || { echo "open_long_document.sh: $tool is missing" >&2; exit 1; }
done
case $mode in
last-page) paragraphs=2030 tables=12 notes=6 ;;
last-page-15935) paragraphs=15935 tables=20 notes=0 mode=last-page ;;
type-while-loading) paragraphs=15935 tables=20 notes=0 ;;
rtl-pages) paragraphs=1450 ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac
document=$folder/long-$paragraphs.docx
# Debian's own interpreter: python3-docx is installed for it.
if [[ $mode == rtl-pages ]]; then
    /usr/bin/python3 "$here/layout_documents.py" "$folder" rtl-tables
    document=$folder/rtl-tables.docx
else
    /usr/bin/python3 "$here/long_document.py" "$document" $paragraphs $tables $notes
fi
rm -f "$folder"/*.png "$folder"/*.txt

dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 document=$2 folder=$3 mode=$4 paragraphs=$5
name=$(basename "$document")
titles() { xwininfo -root -tree | grep -o "\"[^\"]*Fennory Write\": (\"fennory-write\"" || true; }
window() { xdotool search --name "Fennory Write" | tail -1; }
shot=0 screen=
# Reads the screen into $folder/screen-N.txt, named by $screen.
read_screen() {
    shot=$((shot + 1))
    import -window root "$folder/screen-$shot.png"
    convert "$folder/screen-$shot.png" -colorspace Gray -resize 200% "$folder/ocr.png"
    tesseract "$folder/ocr.png" "$folder/screen-$shot" >/dev/null 2>&1
    screen=$folder/screen-$shot.txt
}
"$program" "$document" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
for _ in $(seq 300); do [[ -n $(titles) ]] && break; sleep 0.1; done
[[ -n $(titles) ]] || { echo "no window" >&2; exit 1; }
typed=0 late=
for _ in $(seq 1200); do
    titles | grep -qF "$name" && break
    if [[ $mode == type-while-loading ]]; then
        xdotool windowfocus --sync "$(window)" 2>/dev/null || true
        xdotool type --delay 20 "EARLY TEXT " && typed=$((typed + 1))
    else
        sleep 0.1
    fi
done
titles | grep -qF "$name" || { echo "the document did not open: $(titles)" >&2; exit 1; }
echo "opened: $(titles)"
if [[ $mode == rtl-pages ]]; then
    # The status bar along the bottom of the window, read apart from the
    # Arabic text, until it counts the pages of the whole document.
    eval "$(xdotool getwindowgeometry --shell "$(window)")"
    pages=0
    for _ in $(seq 60); do
        shot=$((shot + 1))
        import -window root "$folder/screen-$shot.png"
        convert "$folder/screen-$shot.png" -crop "${WIDTH}x22+$X+$((Y + HEIGHT - 22))" \
            -colorspace Gray -resize 300% "$folder/ocr.png"
        tesseract "$folder/ocr.png" "$folder/status-$shot" >/dev/null 2>&1
        screen=$folder/status-$shot.txt
        # OCR reads "Page 1 of 139" as "Pagelof139" as well.
        pages=$(grep -oE "of ?[0-9]+" "$screen" | grep -oE "[0-9]+" | sort -n | tail -1) || true
        [[ ${pages:-0} -gt 100 ]] && break
        sleep 2
    done
    [[ ${pages:-0} -gt 100 ]] || { echo "the status bar counts ${pages:-no} pages: $(cat "$screen")" >&2; exit 1; }
    echo "laid out on $pages pages ($screen)"
    exit 0
fi
if [[ $mode == type-while-loading ]]; then
    # The first screen shows before the rest is in: typing goes on while
    # the opening notice is on screen.
    for _ in $(seq 60); do
        read_screen
        grep -q "Opening the document" "$screen" || break
        xdotool type --delay 20 "EARLY TEXT " && typed=$((typed + 1)) && late=1
    done
    [[ $typed -gt 0 ]] || { echo "the document opened before anything was typed" >&2; exit 1; }
    echo "typed $typed times while the document opened${late:+, also once its first screen showed}"
    # Typing that the page delivers late would land now.
    for _ in $(seq 30); do
        read_screen
        grep -q "[0-9]\. " "$screen" && break
    done
    titles | grep -qF "• $name" && { echo "the typing changed the document: $(titles)" >&2; exit 1; }
    grep -qi "EARLY" "$screen" && { echo "the typed text is on screen" >&2; exit 1; }
    grep -q "[0-9]\. " "$screen" || { echo "no text on screen: $(cat "$screen")" >&2; exit 1; }
    echo "the document is unchanged"
    exit 0
fi
xdotool windowfocus --sync "$(window)" 2>/dev/null || true
xdotool mousemove 700 500 click 1
expected="Closing paragraph $paragraphs"
# The end of the document, again after each look: the sheets may still be
# laid out, which moves the text.
for _ in $(seq 20); do
    xdotool key ctrl+End
    read_screen
    if grep -q "$expected" "$screen"; then
        echo "the last page shows \"$expected\" ($screen)"
        exit 0
    fi
done
echo "the last page does not show \"$expected\"; OCR read: $(cat "$screen")" >&2
exit 1
' _ "$program" "$document" "$folder" "$mode" "$paragraphs"
