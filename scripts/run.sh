#!/usr/bin/env bash
# The main job: builds the package and the host, then installs a printer of
# each model and prints a sample label (see scripts/demo.sh for the steps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ7_BENCH=OFF >/dev/null
cmake --build build/main -j"$(nproc)"
exec scripts/demo.sh build/main
