#!/usr/bin/env bash
# Renders the demo dashboard (tool bar and whole page) to PNG at text scales 1 and 2, or
# at the scales given, offscreen and with settings of its own.
# usage: scripts/render-dashboard.sh [BUILD_DIR [OUT_DIR [SCALE...]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/dashboard-renders}
shift $(( $# < 2 ? $# : 2 ))
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! log=$(cmake --build "$build" --target tdc_render_dashboard 2>&1); then echo "$log" >&2; exit 1; fi
QT_QPA_PLATFORM=offscreen "$build/tests/dashboard/tdc_render_dashboard" "$out" "$@"
