# Sourced by the scripts that build or test the page: the Node.js that
# scripts/install-deps put into the project's tools folder (where the
# machine's own is too old) comes first on PATH.
fennory_tools_node="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/.tools/node"
if [[ -x "$fennory_tools_node/bin/node" ]]; then
    export PATH="$fennory_tools_node/bin:$PATH"
fi
