#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the client need, when missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-private-dev qt6-charts-dev libqt6svg6 qt6-qpa-plugins libgl-dev
      qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
      libcurl4-openssl-dev libsodium-dev libsecret-1-dev libxlsxwriter-dev libsimdjson-dev
      fonts-dejavu-core desktop-file-utils appstream
      openssl nghttp2-server unzip dbus poppler-utils)
[ "${1:-}" = "--gui" ] && pkgs+=(xdg-utils)
[ "${1:-}" = "--package" ] && pkgs+=(dpkg-dev file)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  apt-get install -y -q "${missing[@]}"
fi
