#!/usr/bin/env bash
# Whole-process prints of the largest label of the 12 and 24 dots/mm models
# side by side in one run: `q7host print --image` of a label-like 1-bit PBM in
# every output mode, and the CUPS chain a Linux user would run for a ZPL label
# printer on the same PBM (imagetoraster | rastertolabel, with the ZPL PPD that
# ppdc makes from CUPS's sample driver file). Every command runs pinned to one
# processor (both filters of the chain on the same one), the two roads taking
# turns, RUNS times; the table gives the medians of the wall time and of the
# processor time (user and system) in milliseconds.
#
#   bench/cups_compare.sh BUILD_DIR [RUNS] [CPU]
#
# Needs Debian's cups, cups-filters and cups-ppdc, and label_pbm and q7host
# built in BUILD_DIR (a Release build).
set -euo pipefail
build=$(cd "${1:?usage: cups_compare.sh BUILD_DIR [RUNS] [CPU]}" && pwd)
runs=${2:-15}
cpu=${3:-3}
filters=/usr/lib/cups/filter
for tool in "$build/bin/q7host" "$build/bench/label_pbm" "$filters/imagetoraster" "$filters/rastertolabel"; do
  [ -x "$tool" ] || { echo "cups_compare: $tool is missing" >&2; exit 1; }
done
command -v ppdc >/dev/null || { echo "cups_compare: ppdc (cups-ppdc) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export Q7_BUILD_DIR=$build
q7() { "$build/bin/q7host" --root "$work/root" "$@"; }
ppdc -d "$work" /usr/share/cups/drv/sample.drv 2>/dev/null
export PPD=$work/zebra.ppd

# page: model, printer, width x height in dots, CustomLength (0.1 mm), and
# the chain's resolution and page size in points at that resolution.
pages=("Q-7700-12 P12 1344 4803 4000 300 322.56x1152.72"
       "Q-7700-24 P24 2689 4803 2000 600 322.68x576.36")
modes=("No Comp (pairs):0:0" "No Comp (raw):0:1" "TIFF:1:0" "Adaptive:2:0" "Viewer:3:0")

# The wall time and the processor time (user and system, its children's
# too) of one command, in milliseconds: "WALL CPU".
run_times() {
  python3 -c '
import os, subprocess, sys, time
t0 = time.perf_counter()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, use = os.wait4(p.pid, 0)
wall = time.perf_counter() - t0
print("%.2f %.2f" % (wall * 1e3, (use.ru_utime + use.ru_stime) * 1e3))
' "$@"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

chain_command() {  # resolution, page size, pbm, output
  local o="PageSize=Custom.$2 Resolution=$1dpi ppi=$1"
  echo "$filters/imagetoraster 1 bench label 1 '$o' '$3' 2>/dev/null | $filters/rastertolabel 1 bench label 1 '$o' >'$4' 2>/dev/null"
}
chain() { sh -c "$(chain_command "$@")"; }

echo "| model | page (dots) | output mode | q7host print --image: wall (CPU) ms | imagetoraster \\| rastertolabel: wall (CPU) ms | ours / chain: wall (CPU) |"
echo "|---|---|---|---|---|---|"
for page in "${pages[@]}"; do
  read -r model printer width height length dpi size <<<"$page"
  pbm=$work/$printer.pbm
  "$build/bench/label_pbm" "$width" "$height" "$pbm" >/dev/null
  q7 install "$printer" --model "$model" --port "$work/$printer.prn" >/dev/null
  sets=(--set PaperSize=256 --set dmPaperSize=256 --set CustomWidth=1120 --set "CustomLength=$length")
  for mode in "${modes[@]}"; do
    IFS=: read -r name form raw <<<"$mode"
    # Once first, to be sure both roads print.
    q7 print "$printer" --image "$pbm" "${sets[@]}" --set "SendForm=$form" --set "NoCompress=$raw" >/dev/null
    chain "$dpi" "$size" "$pbm" "$work/$printer.zpl"
    [ -s "$work/$printer.prn" ] && [ -s "$work/$printer.zpl" ] || { echo "cups_compare: nothing printed" >&2; exit 1; }
    ours=() theirs=()
    for ((run = 0; run < runs; run++)); do
      ours+=("$(run_times taskset -c "$cpu" "$build/bin/q7host" --root "$work/root" print "$printer" --image "$pbm" \
        "${sets[@]}" --set "SendForm=$form" --set "NoCompress=$raw")")
      theirs+=("$(run_times taskset -c "$cpu" sh -c "$(chain_command "$dpi" "$size" "$pbm" "$work/$printer.zpl")")")
    done
    aw=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f1 | median)
    ac=$(printf '%s\n' "${ours[@]}" | cut -d' ' -f2 | median)
    bw=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f1 | median)
    bc=$(printf '%s\n' "${theirs[@]}" | cut -d' ' -f2 | median)
    ratio=$(awk -v aw="$aw" -v ac="$ac" -v bw="$bw" -v bc="$bc" 'BEGIN { printf "%.2f (%.2f)", aw / bw, ac / bc }')
    echo "| $model | $width x $height | $name | $aw ($ac) | $bw ($bc) | $ratio |"
  done
done
