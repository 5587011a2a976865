#!/usr/bin/env bash
# Keys typed right after a dialog's shortcut, while the dialog's code still
# loads on a fresh start of the program, under a virtual display. Each case
# starts the program afresh in a session of its own, on a new document; the
# dialogs are read by OCR (the last look stays in <folder>/<case>/look.png)
# and the text of a field or of the document from the clipboard after
# Ctrl+A, Ctrl+C:
#   link <s>:   Ctrl+K, then "www" typed <s> seconds later: the Insert
#               Hyperlink dialog shows with "www" in its Address field, and
#               the window's title carries no unsaved mark;
#   font <s>:   Ctrl+D, then "www": the Font dialog shows, and no unsaved mark;
#   escape <s> <shortcut>: the shortcut, then Escape <s> seconds later: no
#               dialog shows.
# In each, once the dialog is closed (Escape) or given up, text typed goes
# into the document, and the document holds that text alone.
#   dialog_while_loading.sh <fennory-write> <folder>
set -euo pipefail
program=$1
folder=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in xdotool xwininfo import tesseract; do
    command -v $tool >/dev/null || { echo "dialog_while_loading.sh: $tool is missing" >&2; exit 1; }
done
/usr/bin/python3 -c "import gi" 2>/dev/null || { echo "dialog_while_loading.sh: python3-gi is missing" >&2; exit 1; }
source "$here/own_session.sh"

run_case() {  # run_case <name> <kind> <seconds> [shortcut]
    local name=$1
    mkdir -p "$folder/$name"
    (
        own_session "$folder/$name"
        dbus-run-session -- "$here/virtual_display.sh" 1400x1000x24 bash -c '
set -euo pipefail
program=$1 folder=$2 kind=$3 wait=$4 shortcut=${5:-}
clean="Untitled – Fennory Write"
source "$(dirname "$0")/window_titled.sh"
unchanged() {
    xwininfo -root -tree | grep -qF "\"• $clean\"" || return 0
    echo "the keys went into the document" >&2
    return 1
}
# Reads the middle of the window, where the dialogs show: the whole screen
# under a dialog'"'"'s dimmed backdrop reads badly.
look() {
    import -window root -crop "$((WIDTH * 44 / 100))x$((HEIGHT * 3 / 4))+$((X + WIDTH * 28 / 100))+$((Y + HEIGHT * 3 / 20))" \
        "$folder/look.png"
    convert "$folder/look.png" -colorspace Gray -resize 200% "$folder/look-ocr.png"
    tesseract "$folder/look-ocr.png" "$folder/look" >/dev/null 2>&1
}
shows() {  # shows <pattern> <seconds>: waits for a word matching it there
    local deadline=$(( SECONDS + $2 ))
    while (( SECONDS < deadline )); do
        look
        grep -qwE "$1" "$folder/look.txt" && return 0
    done
    echo "\"$1\" is not on screen; the last look read:" >&2
    cat "$folder/look.txt" >&2
    return 1
}
absent() {  # absent <pattern>: no word matching it there
    look
    grep -qwE "$1" "$folder/look.txt" || return 0
    echo "\"$1\" is on screen; the look read:" >&2
    cat "$folder/look.txt" >&2
    return 1
}
# The text of the focused field or of the document, as Ctrl+A and Ctrl+C
# put it on the clipboard (read with GTK, from Debian'"'"'s own interpreter).
copied() {  # copied <text> <what>: waits for the copy to be that text
    local text
    for _ in $(seq 10); do
        xdotool key ctrl+a ctrl+c
        sleep 0.3
        text=$(/usr/bin/python3 -c "
import gi
gi.require_version(\"Gdk\", \"3.0\")
gi.require_version(\"Gtk\", \"3.0\")
from gi.repository import Gdk, Gtk
print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or \"\")")
        [[ $text == "$1" ]] && return 0
    done
    echo "$2 holds \"$text\", not \"$1\"" >&2
    return 1
}
"$program" & running=$!
trap "kill $running 2>/dev/null || true" EXIT
# The frame names the window once it is up; no window manager here, so the
# window is given the focus directly, and a click puts the caret in the page.
titled "$clean" 60
id=$(xdotool search --sync --onlyvisible --name "^$clean\$" | head -1)
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool windowfocus --sync "$id" mousemove --window "$id" 700 500 click 1
sleep 1
case $kind in
link | font)
    [[ $kind == link ]] && xdotool key ctrl+k || xdotool key ctrl+d
    xdotool sleep "$wait" type www
    if [[ $kind == link ]]; then
        shows "Hyperlink" 30
        copied www "the Address field"
    else
        shows "Strikethrough" 30
        sleep 0.5
    fi
    unchanged
    xdotool key Escape
    sleep 0.5
    absent "Hyperlink|Strikethrough"
    unchanged
    ;;
escape)
    xdotool key "$shortcut" sleep "$wait" key Escape
    # Long enough for the dialog'"'"'s code to have come in.
    sleep 2
    absent "Hyperlink|Strikethrough"
    ;;
esac
# The editor has the focus again, and the document holds only what is typed now.
xdotool type end
copied end "the document"
' "$0" "$program" "$folder/$name" "${@:2}"
    ) || { echo "$name: FAILED" >&2; return 1; }
    echo "$name: ok"
}

failed=0
for wait in 0.03 0.1 0.2; do run_case "link-$wait" link $wait || failed=1; done
run_case font-0.1 font 0.1 || failed=1
run_case escape-font escape 0.1 ctrl+d || failed=1
run_case escape-link escape 0.1 ctrl+k || failed=1
exit $failed
