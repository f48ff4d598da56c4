#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release

editor=build/release/ui/sampledex-manager
if [[ ! -x "$editor" ]]; then
  echo "The editor is not there yet: the build made the libraries only."
  exit 0
fi
exec "$editor" "$@"
