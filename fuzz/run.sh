#!/usr/bin/env bash
# Fuzzes one reader of outside input with libFuzzer for a while.
#   bash fuzz/run.sh <target> [seconds, default 600] [extra libFuzzer flags]
# Targets: json, ini, protected_value, table_image, report_file, panel_definition,
# record_json, report_builder.
# Builds with clang under AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/.
# New interesting inputs go to build-fuzz/fuzz-work/<target>/ (not into the repository);
# a crashing input is written to build-fuzz/fuzz-crashes/<target>/: copy it into
# fuzz/corpus/<target>/ once it is fixed, so every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(json ini protected_value table_image report_file panel_definition record_json report_builder)
target=${1:?which target: ${targets[*]}}
if [[ " ${targets[*]} " != *" $target "* ]]; then
  echo "unknown target $target; one of: ${targets[*]}" >&2
  exit 2
fi
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))

bash scripts/deps.sh
pkgs=(clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  apt-get install -y -q "${missing[@]}"
fi

build=${TDC_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTDC_FUZZ=ON -DTDC_SANITIZE=ON -DTDC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target" -j2

work="$build/fuzz-work/$target"
crashes="$build/fuzz-crashes/$target"
mkdir -p "$work" "$crashes"
# The INI target saves a file per input: a memory-backed temporary folder keeps it fast.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The report builder paints its panels without a display.
export QT_QPA_PLATFORM=offscreen
# An input that takes half a minute is a hang, not a slow case.
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$work" "fuzz/corpus/$target"
