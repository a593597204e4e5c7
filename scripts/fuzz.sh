#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) and runs each on its seed corpus for a bounded time. A crash, a
# sanitizer report or a hang fails the run; the input that did it is kept in
# build/fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${Q7_FUZZ_SECONDS:-20}
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQ7_FUZZ=ON -DQ7_SANITIZE=ON -DQ7_BENCH=OFF >/dev/null
cmake --build build/fuzz --target q7_fuzz_all -j"$jobs"

status=0
count=0
while read -r name corpus; do
  [ -n "$name" ] || continue
  count=$((count + 1))
  work=build/fuzz/work/$name
  findings=build/fuzz/findings/$name
  rm -rf "$work"
  mkdir -p "$work" "$findings" "$corpus"
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz: $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      build/fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=0 "$work" >build/fuzz/"$name".log 2>&1; then
    echo "fuzz: $name FAILED (see build/fuzz/$name.log, input in $findings)" >&2
    tail -40 build/fuzz/"$name".log >&2
    status=1
  fi
done < build/fuzz/fuzz-targets.txt
echo "fuzz: $count targets run"
exit $status
