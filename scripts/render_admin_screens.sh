#!/bin/bash
# Renders the store list, store entry, user entry and panel editor at scales 1 and 2 into
# a folder of PNGs, offscreen, against a local test server with a company of 40 stores, in
# the light and the dark scheme.
# usage: scripts/render_admin_screens.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$build/admin-screens}
cmake --build "$build" --target render_admin_screens -j2 >/dev/null
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for scale in 1 2; do
  for scheme in light dark; do
    suffix="@${scale}x"; [ $scheme = light ] || suffix="$suffix-$scheme"
    env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale LANG=en_US.UTF-8 \
      "$build/tests/admin/render_admin_screens" "$out" "$suffix" $scheme
  done
done
ls "$out"
