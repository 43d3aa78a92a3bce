#!/usr/bin/env bash
# Builds the client incrementally and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --gui
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tallymere-dashboard
exec build/src/app/tallymere-dashboard "$@"
