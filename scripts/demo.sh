#!/usr/bin/env bash
# The main job's steps, run against a build folder: a fresh host root, a
# printer of each model, and what the package produced.
set -euo pipefail
build=${1:-build/main}
echo "demo: built in $build"
