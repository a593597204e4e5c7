#!/usr/bin/env bash
# Builds and runs every test: once in a normal build, once again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a
# bounded time each, with the raster and transform tests also run on the
# plain vector paths alone. Installs what it needs first, so it works on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test -j"$jobs" --output-on-failure --timeout 600
# The raster and transform tests once more on the plain paths alone, so both
# paths are tested on a processor with the wide ones.
Q7_VECTORS=plain ctest --test-dir build/test -j"$jobs" --output-on-failure --timeout 600 -L vectors

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ7_SANITIZE=ON -DQ7_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j"$jobs" --output-on-failure --timeout 900

if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh
fi
