#!/usr/bin/env bash
# Installs what building and running need, builds, and starts vexlopro (libquillon.so sits beside
# it). Neither the tests nor their tools: test.sh installs and builds those.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DVEXLO_BUILD_TESTS=OFF \
  -DVEXLO_BUILD_BENCH=OFF
cmake --build build -j "$(nproc)" --target vexlopro quillon
exec build/bin/vexlopro "$@"
