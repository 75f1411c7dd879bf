#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins
  xvfb xdotool
  libpng-dev zlib1g-dev libdeflate-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  libtomlplusplus-dev nlohmann-json3-dev libcli11-dev
  python3-numpy python3-cffi python3-pytest abigail-tools
  dpkg-dev file librsvg2-bin desktop-file-utils appstream mmdebstrap
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
