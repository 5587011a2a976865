#!/usr/bin/env bash
# Files dropped on the program's window under a virtual display, from a
# drag source of the system's own toolkit as a file manager offers them:
# two documents and a text file. The first document replaces the blank one
# in that window and the second opens in a window of its own (the web view
# itself would load only the first of them). Then a damaged document and
# one more dropped on a window that shows one: the damaged one makes no
# window, the other one does.
#   file_drop.sh <fennory-write> <folder> <document>
set -euo pipefail
program=$1
folder=$2
document=$3
rm -rf "$folder"
mkdir -p "$folder/files"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
command -v xdotool >/dev/null || { echo "file_drop.sh: xdotool is missing" >&2; exit 1; }
cp "$document" "$folder/files/first.docx"
cp "$document" "$folder/files/second.docx"
cp "$document" "$folder/files/third.docx"
head -c "$(( $(stat -c %s "$document") / 2 ))" "$document" >"$folder/files/damaged.docx"
echo "a text file" >"$folder/files/notes.txt"

dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1700x1000x24 bash -c '
set -euo pipefail
program=$1 files=$2
windows() { xwininfo -root -tree | grep -c "Fennory Write\": (\"fennory-write\"" || true; }
source "$(dirname "$0")/window_titled.sh"
"$program" & running=$!
# Debian'"'"'s own interpreter has the toolkit'"'"'s bindings.
/usr/bin/python3 - "$files" <<PY & source=$!
import sys, gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk
files = sys.argv[1]
window = Gtk.Window(title="drag source")
window.set_default_size(200, 200)
window.move(1450, 50)
box = Gtk.EventBox()
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
# Marks for the script, which waits for each state rather than for time.
def mark(name):
    open(f"{files}/../{name}", "w").close()
# The names each drag gives, written by the script before it.
def give(widget, context, data, info, time):
    with open(f"{files}/../names") as names:
        data.set_uris([GLib.filename_to_uri(f"{files}/{name}") for name in names.read().split()])
def begin(widget, context):
    mark("began")
    # The window under the pointer has decided to take the files.
    context.connect("action-changed", lambda c, action: action and mark("accepted"))
box.connect("drag-begin", begin)
box.connect("drag-failed", lambda widget, context, result: mark("failed") or False)
box.connect("drag-data-get", give)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
PY
trap "kill $running $source 2>/dev/null || true" EXIT
titled "Untitled – Fennory Write" 60
titled "drag source" 20
marks=$files/..
# One drag from the source onto the window. Until the drag has begun, and
# until the window under the pointer has accepted it, the pointer keeps
# moving.
drag() {
    rm -f "$marks/began" "$marks/accepted"
    xdotool mousemove 1550 150 mousedown 1
    for step in $(seq 200); do
        [[ -e $marks/began ]] && break
        xdotool mousemove $((1550 - step % 20)) 150
        sleep 0.05
    done
    [[ -e $marks/began ]] || { echo "the drag did not begin" >&2; return 1; }
    # Onto the grey margin beside the page.
    for x in 1400 1000 600 200; do xdotool mousemove $x 300; done
    for step in $(seq 200); do
        [[ -e $marks/accepted ]] && break
        xdotool mousemove $((60 + step % 20)) 300
        sleep 0.05
    done
    [[ -e $marks/accepted ]] || { echo "the window did not accept the drag" >&2; return 1; }
    xdotool mouseup 1
}
# The page refuses a drop while it is still opening its blank document;
# then nothing opens, and the user drops again.
echo first.docx second.docx notes.txt >"$marks/names"
for attempt in 1 2 3 4 5; do
    drag
    titled "first.docx – Fennory Write" 10 2>/dev/null && break
done
titled "first.docx – Fennory Write" 1
titled "second.docx – Fennory Write" 30
echo "both documents opened, each in its own window"
# The window made for the document after the damaged one comes after the
# damaged one was dealt with: then no other may come.
echo damaged.docx third.docx >"$marks/names"
drag
titled "third.docx – Fennory Write" 30
sleep 2
[[ $(windows) -eq 3 ]] || { echo "$(windows) windows: one was made for the damaged document" >&2; exit 1; }
echo "the damaged document made no window, the one after it did"
' "$0" "$program" "$folder/files"
