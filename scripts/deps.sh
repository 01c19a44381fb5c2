#!/usr/bin/env bash
# Makes sure the Debian packages of a task are installed:
#   deps.sh run    building vexlopro and libquillon.so and running the program (run.sh);
#   deps.sh [test] those, and what the tests, their fixtures and the benchmarks need (test.sh);
#   deps.sh fuzz   those of test, and clang with libFuzzer's runtime for the fuzz build
#                  (scripts/fuzz.sh).
# As root it installs what is missing with apt-get; otherwise it prints the line and fails.
set -euo pipefail
task=${1:-test}
# Building and running: the compiler, CMake and Ninja; Qt's widgets, whose libraries bring the
# platform plugins for X and for no display, with fontconfig and a font; Qt's plugin for a Wayland
# session; the libraries the program links.
packages=(
  build-essential cmake ninja-build
  qt6-base-dev libgl-dev libx11-dev libxcb1-dev qt6-wayland
  libjpeg62-turbo-dev zlib1g-dev libtiff-dev
)
case $task in
  run) ;;
  test | fuzz)
    packages+=(
      pkg-config git
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      ffmpeg mpeg2dec
      imagemagick giflib-tools gifsicle netpbm
      qpdf poppler-utils
      libpng-tools pngcheck
      icoutils libtiff-tools libwmf-bin emf2svg
      python3 python3-png
      xvfb xauth x11-utils openbox twm xdotool weston
      file bzip2 util-linux strace
      locales
    )
    if [ "$task" = fuzz ]; then
      packages+=(clang libclang-rt-dev)
    fi
    ;;
  *)
    echo "usage: deps.sh [run|test|fuzz]" >&2
    exit 2
    ;;
esac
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
