#!/usr/bin/env bash
# The page's rules in the real web view under a virtual display, over the
# probe page (probe/probe.js) built into the program in place of the real
# one. Two runs on one data folder of their own, against a server on this
# computer that records every request:
#   - the page reaches no other host (loopback included), and takes no
#     stylesheet, font, sound or film from one; pictures from data: and
#     blob: addresses load, and so does the page's own stylesheet;
#   - a frame inside the page gets no command answered, and a link in a
#     frame of the page's own markup leads nowhere;
#   - what the page stores outlives a restart;
#   - an origin a script of the page asks for stays out when the user says
#     no to the desktop's question (this test presses Escape in it), in
#     pages loaded after and after a restart; when the user says yes
#     (Alt+A, the dialog's Allow) pages loaded after reach it, and an empty
#     list (the assistant off) closes it again;
#   - a remote folder of 100,000 entries reaches the page whole and in
#     order, read a part at a time: the page's timer never waits 100 ms
#     while it comes (the longest wait is in the run's report);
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
    # A remote folder of 100,000 entries, as a WebDAV server lists it.
    def do_PROPFIND(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.send_response(207)
        self.send_header("Content-Type", 'application/xml; charset="utf-8"')
        self.send_header("Content-Length", str(len(listing)))
        self.end_headers()
        self.wfile.write(listing)
    def log_message(self, *args):
        pass
listing = ('<?xml version="1.0" encoding="utf-8"?><d:multistatus xmlns:d="DAV:">'
    '<d:response><d:href>/dav/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/>'
    '</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>' +
    "".join(f'<d:response><d:href>/dav/Report%20{n}.docx</d:href><d:propstat><d:prop>'
            f'<d:displayname>Report {n}.docx</d:displayname><d:resourcetype/>'
            f'<d:getcontentlength>{1000 + n}</d:getcontentlength><d:getetag>"{n:x}"</d:getetag>'
            f'</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>'
            for n in range(100000)) + '</d:multistatus>').encode()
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
# The remote folder the probe lists is a stored connection's: a server of
# no connection would be asked about first.
printf '{"version":1,"recent":[],"connections":[{"id":"probe","baseUrl":"%s/dav","allowHttp":true}]}' \
    "$origin" >"$data/connections.json"

failed=0
for phase in first:Escape second:alt+a; do
    key=${phase#*:}
    phase=${phase%%:*}
    rm -f "$data/recovery-probe.json"
    # The probe closes its window when it is done, and the program ends.
    dbus-run-session -- "$(dirname "$0")/virtual_display.sh" 1024x768x24 bash -c '
set -euo pipefail
"$1" & running=$!
# The question the probe'"'"'s csp_allow_origins brings up; no window manager
# here, so the dialog is given the focus directly.
for _ in $(seq 900); do
    id=$(xdotool search --onlyvisible --name "connect to another server" 2>/dev/null | head -1) || true
    [[ -n $id ]] && break
    kill -0 $running 2>/dev/null || break
    sleep 0.1
done
if [[ -n ${id:-} ]]; then
    sleep 0.5
    xdotool windowfocus --sync "$id" key --clearmodifiers "$2"
else
    echo "the question never came" >&2
fi
wait $running
' -- "$program" "$key"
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
grep -qx /allowed "$folder/requests.log" || { echo "no request for /allowed" >&2; failed=1; }
for path in /connect /img.png /style.css /preload.woff2 /font.woff2 /sound.wav /film.webm \
    /declined /after-restart /before-reload /after-off; do
    ! grep -qx "$path" "$folder/requests.log" || { echo "the page reached $path" >&2; failed=1; }
done
mode=$(stat -c %a "$data/web-view")
[[ $mode == 700 ]] || { echo "the web view's folder is $mode, not 700" >&2; failed=1; }
[[ $(cat "$data/page-origins.json") == "[]" ]] ||
    { echo "the origins kept: $(cat "$data/page-origins.json")" >&2; failed=1; }
exit $failed
