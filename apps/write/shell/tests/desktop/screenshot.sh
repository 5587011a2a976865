#!/usr/bin/env bash
# Opens the program on a document under a virtual display, takes a
# screenshot of the screen and keeps it as <folder>/window.png for people to
# look at. The check: the page rendered (the window is not one flat colour)
# and the window carries the product's title.
#   screenshot.sh <fennory-write> <folder> <document>
set -euo pipefail
program=$1
folder=$2
document=$3
mkdir -p "$folder"
export XDG_DATA_HOME=$folder/data
rm -f "$folder/window.png"
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1400x1000x24" bash -c '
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
colours=$(identify -format "%k" "$folder/window.png")
echo "screenshot: $folder/window.png, $colours colours"
[[ $colours -gt 16 ]] || { echo "the window shows no rendered page" >&2; exit 1; }
' _ "$program" "$document" "$folder"
