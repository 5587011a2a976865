#!/usr/bin/env bash
# Runs the desktop program's self-test in a real window under a virtual
# display and checks its report.
#   smoke.sh <fennory-write> <folder for the report> [documents...]
# With two or more documents the window checks run too, and their summary
# line must be on standard output.
set -euo pipefail
program=$1
folder=$2
shift 2
mkdir -p "$folder"
report=$folder/report.txt
output=$folder/stdout.txt
rm -f "$report" "$output"
status=0
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
FENNORY_SMOKE_OUT=$report timeout 170 dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1920x1080x24 \
    "$program" --smoke "$@" >"$output" || status=$?
cat "$output"
echo "report: $(cat "$report" 2>/dev/null || echo '(none)')"
[[ $status -eq 0 ]] || { echo "smoke.sh: exit status $status" >&2; exit 1; }
grep -q '^ok Fennory Write 3.14159.0 | ' "$report"
if [[ $# -ge 2 ]]; then
    grep -q '^windows .* closed, .* kept$' "$output"
fi
