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
  # the web page: the compiler (dpkg-dev above unpacks the Debian sources of
  # its libraries), the font lookup at build time, and the browser its
  # tests drive
  emscripten fontconfig chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The web page builds zlib, libdeflate and FreeType from Debian's source
# packages (scripts/web-deps.sh): the archive's source lines, from the
# mirrors the binary lines name, when none are configured.
if ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the source lines of the configured Debian archive"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
