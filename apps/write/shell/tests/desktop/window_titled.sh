# Sourced by the desktop tests' scripts that run under the virtual display.
#   titled <window title> <seconds>: waits for a window of that title
titled() {
    for _ in $(seq $(( $2 * 10 ))); do
        xwininfo -root -tree | grep -qF "\"$1\"" && return 0
        sleep 0.1
    done
    echo "no window titled \"$1\"; windows: $(xwininfo -root -tree | grep -o "\"[^\"]*\"" | sort -u | tr "\n" " ")" >&2
    return 1
}
