# Sourced by the desktop tests: the program gets a home, data, config, cache
# and runtime folder of its own (and each test runs it on a session bus of its
# own), so a test neither sees nor disturbs a copy of the program that the
# user has open, nor another test. The OCR that reads the screen runs on one
# thread: its threads spin while they wait for each other, and with every core
# busy one read took ten seconds instead of under one.
#   own_session <folder>    (folder/home, folder/data, ... made anew)
own_session() {
    local folder=$1 name
    for name in home data config cache; do
        rm -rf "${folder:?}/$name"
        mkdir -p "$folder/$name"
    done
    export HOME=$folder/home XDG_DATA_HOME=$folder/data XDG_CONFIG_HOME=$folder/config \
        XDG_CACHE_HOME=$folder/cache
    # Sockets are made in the runtime folder, and a socket's path is short.
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/fennory-runtime-XXXXXX)
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    unset DBUS_SESSION_BUS_ADDRESS
    export OMP_THREAD_LIMIT=1
}
