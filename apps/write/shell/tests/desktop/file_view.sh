#!/usr/bin/env bash
# The File view of the desktop program under a virtual display, driven from
# the keyboard as a user would: File › Open… › This device opens a copy of a
# document through the system's open dialog, File › Save As… › This device
# saves it under a new name through the save dialog, and after a restart the
# File view's Recent list names the new file (read from the screen by OCR; the
# session's recent-files list must hold its path too).
#   file_view.sh <fennory-write> <folder> <document>
set -euo pipefail
program=$1
folder=$2
document=$3
mkdir -p "$folder"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
for tool in xdotool xwininfo import tesseract; do
    command -v $tool >/dev/null || { echo "file_view.sh: $tool is missing" >&2; exit 1; }
done
source_file=$HOME/opened-copy.docx
saved=$HOME/saved-under-new-name.docx
cp "$document" "$source_file"
rm -f "$folder/look.txt"
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 source_file=$2 saved=$3 folder=$4
source "$(dirname "$0")/window_titled.sh"
# Each look reads only the content of the File view, beside its commands,
# where every awaited text appears: OCR of the whole screen takes seconds on a
# loaded machine. The last look stays in look.png and look.txt.
shows() {  # shows <text> <seconds>: waits for the text on screen (read by OCR)
    local deadline=$(( SECONDS + $2 ))
    while (( SECONDS < deadline )); do
        import -window root -crop 800x240+240+100 "$folder/look.png"
        convert "$folder/look.png" -colorspace Gray -resize 200% "$folder/look-ocr.png"
        tesseract "$folder/look-ocr.png" "$folder/look" >/dev/null 2>&1
        grep -qF "$1" "$folder/look.txt" && return 0
    done
    echo "\"$1\" is not on screen; the last look read:" >&2
    cat "$folder/look.txt" >&2
    return 1
}
# The page is ready for keys once it has named the window; a click gives the web view the focus.
# A window takes the focus only once it is shown, a while after it is named.
focus_page() {
    titled "$1" 60
    local id
    id=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
    # No window manager here: the window is given the focus directly.
    xdotool windowfocus --sync "$id" mousemove --window "$id" 700 500 click 1
    sleep 0.5
}
# Alt+F opens the File view, as in a desktop word processor; it opens on its
# Home page with the focus on Back.
open_file_view() {
    xdotool key alt+f
    shows "Recent" 30
}
# The File view opens with the focus on Back; the commands follow in order:
# Home, Info, New, Open…, Save, Save As… Open… and Save As… show the places to
# open from or save in, with the focus on this device.
file_command() {  # file_command <tabs from Back>
    open_file_view
    for _ in $(seq "$1"); do xdotool key Tab; done
    xdotool key Return
    shows "This device" 30
    xdotool key Return
}
choose_file() {  # choose_file <dialog title> <path>: types the path into the dialog
    titled "$1" 20
    sleep 0.5
    xdotool windowfocus --sync "$(xdotool search --sync --onlyvisible --name "^$1\$" | head -1)"
    [[ $1 == Open ]] && xdotool key ctrl+l && sleep 0.2
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    sleep 1  # the dialog takes the typed location in
    xdotool key Return
}

"$program" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
focus_page "Untitled – Fennory Write"
file_command 4
choose_file "Open" "$source_file"
focus_page "opened-copy.docx – Fennory Write"
file_command 6
choose_file "Save As" "$saved"
titled "saved-under-new-name.docx – Fennory Write" 30
[[ -s $saved ]] || { echo "nothing was saved at $saved" >&2; exit 1; }
kill $running
wait $running 2>/dev/null || true

"$program" & running=$!
focus_page "Untitled – Fennory Write"
open_file_view
# The list is read in after the view opens; the check below says what was read.
shows "saved-under-new-name" 30 || true
' "$0" "$program" "$source_file" "$saved" "$folder"

grep -qF "$saved" "$XDG_DATA_HOME/fennory-write/recent.json" ||
    { echo "the recent-files list lacks $saved" >&2; exit 1; }
grep -q "saved-under-new-name" "$folder/look.txt" || {
    echo "the Recent list on screen does not name the saved file; OCR read:" >&2
    cat "$folder/look.txt" >&2
    exit 1
}
echo "file view: opened, saved as $(basename "$saved"), listed as recent after a restart"
