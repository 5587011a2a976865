#!/bin/sh
# Runs a command on a session bus of its own with an unlocked keyring in a
# temporary home, so the secret store tests never touch a real user's
# keyring. Both go away with the bus; the home is removed afterwards.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
dbus-run-session -- sh -c '
printf "fennory-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
FENNORY_TEST_KEYRING=1 "$@"
' sh "$@"
