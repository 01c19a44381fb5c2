#!/usr/bin/env bash
# Installs what is missing, builds, and starts vexlopro (libquillon.so sits beside it).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON
cmake --build build -j "$(nproc)" --target vexlopro quillon
exec build/bin/vexlopro "$@"
