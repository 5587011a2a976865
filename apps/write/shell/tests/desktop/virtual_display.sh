#!/usr/bin/env bash
# Runs a command on a virtual display of its own. The X server picks a free
# display itself and names it once it is ready, so displays started at the
# same time (other tests, other programs) are never shared, as a number
# chosen before the server starts can be. It never resets: a server resets
# when its last client leaves, and a program started while it does (a
# test's second launch) finds no display.
#   virtual_display.sh <width>x<height>x<depth> <command> [arguments...]
set -euo pipefail
screen=$1
shift
dir=$(mktemp -d /tmp/fennory-display-XXXXXX)
server=
trap '[[ -z $server ]] || kill $server 2>/dev/null || true; rm -rf "$dir"' EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
read -r -t 60 number <"$dir/display" || {
    echo "virtual_display.sh: the X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
}
status=0
DISPLAY=:$number "$@" || status=$?
exit $status
