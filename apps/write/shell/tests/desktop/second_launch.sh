#!/usr/bin/env bash
# A second launch hands its documents to the running instance over the
# user's session bus and ends; the running instance opens them.
#   second_launch.sh <fennory-write> <folder> <document> <document>
set -euo pipefail
program=$1
folder=$2
mkdir -p "$folder"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
command -v xwininfo >/dev/null || { echo "second_launch.sh: xwininfo (x11-utils) is missing" >&2; exit 1; }
dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1920x1080x24 bash -c '
set -euo pipefail
program=$1 first=$2 second=$3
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
echo "second launch handed over: $(windows) windows in the running instance"
' _ "$program" "$3" "$4"
