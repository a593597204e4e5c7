#!/usr/bin/env bash
# The main job's steps, run against a build folder: a fresh host root, a
# printer of each model on a file port, and the list of installed printers.
set -euo pipefail
build=${1:-build/main}
q7host="$build/bin/q7host"
[ -x "$q7host" ] || { echo "demo: $q7host is not built" >&2; exit 1; }
export Q7_BUILD_DIR
Q7_BUILD_DIR=$(cd "$build" && pwd)

root="$build/demo-root"
out="$build/demo-out"
rm -rf "$root" "$out"
mkdir -p "$out"

for model in Q-7700-12ZK Q-7700-8ZK Q-7700-12 Q-7700-24 Q-7700-8; do
  "$q7host" --root "$root" install "Demo $model" --model "$model" --port "$out/$model.prn"
done
echo
"$q7host" --root "$root" printers
