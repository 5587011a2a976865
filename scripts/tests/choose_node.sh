#!/usr/bin/env bash
# scripts/choose-node against fake `node` programs: which Node.js the page's
# build would run on, without installing anything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# version printed by `node --version` (none: no node on PATH) | expected choice
while read -r version expected; do
    bin="$scratch/$version"
    mkdir -p "$bin"
    if [[ $version != none ]]; then
        printf '#!/bin/sh\necho %s\n' "$version" > "$bin/node"
        chmod +x "$bin/node"
    fi
    got=$("$here/../choose-node" "$bin/node" 2>&1) || true
    if [[ $got != "$expected" ]]; then
        echo "node $version: expected $expected, got '$got'" >&2
        failures=$((failures + 1))
    fi
done <<'TABLE'
v18.20.4 registry
v18.19.0 registry
v20.18.3 registry
v19.9.0 registry
v20.19 system
v20.19.0 system
v20.20.2 system
v22.12.0 system
v22.24.0 system
v100.0.0 system
garbage registry
none registry
TABLE
[[ $failures -eq 0 ]] || exit 1
echo "choose-node: every case chose as expected"
