#!/usr/bin/env bash
# A second launch hands its documents to the running instance over the
# user's session bus and ends; the running instance opens them. Then a
# launch gives a damaged document: a window that is there names it in a
# message that stays (read off the screen by OCR), and no window is made
# for it; the document a launch after it gives gets one.
#   second_launch.sh <fennory-write> <folder> <document> <document>
set -euo pipefail
program=$1
folder=$2
mkdir -p "$folder"
head -c "$(( $(stat -c %s "$3") / 2 ))" "$3" >"$folder/damaged.docx"
cp "$3" "$folder/third.docx"
rm -f "$folder/look.txt"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
for tool in xwininfo import tesseract; do
    command -v $tool >/dev/null || { echo "second_launch.sh: $tool is missing" >&2; exit 1; }
done
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1920x1080x24 bash -c '
set -euo pipefail
program=$1 first=$2 second=$3 damaged=$4 third=$5 folder=$6
# Document windows carry the product name in their title (GTK adds a hidden leader window).
windows() { xwininfo -root -tree | grep -c "Fennory Write\": (\"fennory-write\"" || true; }
wait_for() {  # wait_for <count> <seconds>
    for _ in $(seq $(( $2 * 10 ))); do [[ $(windows) -eq $1 ]] && return 0; sleep 0.1; done
    echo "expected $1 windows, found $(windows)" >&2
    return 1
}
"$program" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
wait_for 1 30
# The second process must hand over and end at once, not open windows of its own.
timeout 20 "$program" "$first" "$second"
kill -0 $running
# The first document replaces the blank document of "main", the second gets a window.
wait_for 2 30
# Only the instances of this test count: those run in its runtime folder.
instances() {
    local pid count=0
    for pid in $(pgrep -f "^$program" || true); do
        tr "\0" "\n" < /proc/$pid/environ 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
            count=$((count + 1))
    done
    echo $count
}
[[ $(instances) -eq 1 ]] || { echo "more than one instance runs" >&2; exit 1; }
timeout 20 "$program" "$damaged"
deadline=$(( SECONDS + 60 ))
until grep -qF damaged.docx "$folder/look.txt" 2>/dev/null; do
    (( SECONDS < deadline )) || { echo "no message names the damaged document; the screen read:" >&2; cat "$folder/look.txt" >&2; exit 1; }
    import -window root "$folder/look.png"
    convert "$folder/look.png" -colorspace Gray -resize 200% "$folder/look-ocr.png"
    tesseract "$folder/look-ocr.png" "$folder/look" >/dev/null 2>&1
done
# A window made for it would be there before its page named it.
[[ $(windows) -eq 2 ]] || { echo "$(windows) windows: one was made for the damaged document" >&2; exit 1; }
timeout 20 "$program" "$third"
for _ in $(seq 300); do
    xwininfo -root -tree | grep -qF "\"third.docx – Fennory Write\"" && break
    sleep 0.1
done
xwininfo -root -tree | grep -qF "\"third.docx – Fennory Write\"" ||
    { echo "the third document did not open" >&2; exit 1; }
[[ $(windows) -eq 3 ]] || { echo "$(windows) windows for three documents" >&2; exit 1; }
echo "second launch handed over: $(windows) windows in the running instance"
' _ "$program" "$3" "$4" "$folder/damaged.docx" "$folder/third.docx" "$folder"
