#!/usr/bin/env bash
# Runs a test program as the ordinary user "nobody" when the tests run as
# root, for whom file permissions do not bind; as anyone else, directly.
#   as_ordinary_user.sh <program> [arguments...]
set -euo pipefail
if [[ $(id -u) -ne 0 ]]; then
    exec "$@"
fi
exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
