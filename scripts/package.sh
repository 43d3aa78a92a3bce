#!/usr/bin/env bash
# Builds the Debian package build-deb/tallymere-dashboard_<version>_<arch>.deb (a release
# build of the program alone; the package's dependencies come from dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DTDC_BUILD_BENCHMARKS=OFF \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build build-deb --target tallymere-dashboard
(cd build-deb && rm -f tallymere-dashboard_*.deb && cpack -G DEB)
ls build-deb/tallymere-dashboard_*.deb
