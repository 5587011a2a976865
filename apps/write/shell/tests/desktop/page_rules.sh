#!/usr/bin/env bash
# The page's rules in the real web view under a virtual display, over the
# probe page (probe/probe.js) built into the program in place of the real
# one. Two runs on one data folder of their own, against a server on this
# computer that records every request:
#   - the page reaches no other host (loopback included) until its origin is
#     allowed, and then only in pages loaded after that, and takes no
#     stylesheet, font, sound or film from one; pictures from data: and
#     blob: addresses load, and so does the page's own stylesheet;
#   - a frame inside the page gets no command answered, and a link in a
#     frame of the page's own markup leads nowhere;
#   - what the page stores, and the allowed origin, outlive a restart;
#   - the web view's storage is in a folder of the user's own (0700).
#   page_rules.sh <fennory-write-probe> <folder>
set -euo pipefail
program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
source "$(dirname "$0")/own_session.sh"
own_session "$folder"
data=$XDG_DATA_HOME/fennory-write
mkdir -p "$data"

python3 - "$folder/requests.log" "$folder/port" <<'PY' &
import base64, http.server, sys
log, port_file = sys.argv[1], sys.argv[2]
png = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        body = png if self.path.endswith(".png") else b"ok"
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "image/png" if body is png else "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
touch "$folder/requests.log"
until [[ -s $folder/port ]]; do
    kill -0 $server || { echo "the test server did not start" >&2; exit 1; }
    sleep 0.1
done
origin=http://127.0.0.1:$(cat "$folder/port")
printf '[{"name":"%s","path":"/probe","blobId":null,"openedAt":1}]' "$origin" >"$data/recent.json"

failed=0
for phase in first second; do
    rm -f "$data/recovery-probe.json"
    # The probe closes its window when it is done, and the program ends.
    dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1024x768x24 "$program"
    report=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["json"])' \
        "$data/recovery-probe.json")
    echo "$phase run: $report"
    python3 - "$phase" "$report" <<'PY' || failed=1
import json, sys
report = json.loads(sys.argv[2])
if report["phase"] != sys.argv[1] or report["failures"]:
    sys.exit(f"the {sys.argv[1]} run failed: {report}")
PY
done

echo "requests the server saw:"
cat "$folder/requests.log"
for path in /allowed /next-run; do
    grep -qx "$path" "$folder/requests.log" || { echo "no request for $path" >&2; failed=1; }
done
for path in /connect /img.png /style.css /preload.woff2 /font.woff2 /sound.wav /film.webm \
    /before-reload; do
    ! grep -qx "$path" "$folder/requests.log" || { echo "the page reached $path" >&2; failed=1; }
done
mode=$(stat -c %a "$data/web-view")
[[ $mode == 700 ]] || { echo "the web view's folder is $mode, not 700" >&2; failed=1; }
grep -q "\"$origin\"" "$data/page-origins.json" || { echo "the origin was not kept" >&2; failed=1; }
exit $failed
