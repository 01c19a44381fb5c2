#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed; `deps.sh fuzz`
# also clang and libFuzzer's runtime for the fuzz build (scripts/fuzz.sh).
# As root it installs what is missing with apt-get; otherwise it prints the line and fails.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libx11-dev libxcb1-dev
  libjpeg62-turbo-dev zlib1g-dev libtiff-dev
  ffmpeg mpeg2dec
  imagemagick giflib-tools gifsicle netpbm
  qpdf poppler-utils
  libpng-tools pngcheck
  icoutils libtiff-tools libwmf-bin emf2svg
  python3 python3-png
  xvfb xauth x11-utils openbox twm xdotool weston qt6-wayland
  file bzip2 util-linux strace
  locales
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
