#!/usr/bin/env bash
# Whole-process prints of the largest label of the 12 and 24 dots/mm models
# side by side in one run: `q7host print --image` of a label-like 1-bit PBM in
# every output mode, and the CUPS chain a Linux user would run for a ZPL label
# printer on the same PBM (imagetoraster | rastertolabel, with the ZPL PPD that
# ppdc makes from CUPS's sample driver file). Every command runs pinned to one
# processor (both filters of the chain on the same one), the two roads taking
# turns, RUNS times; the table gives the medians in milliseconds.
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

# The wall time of one command in milliseconds.
millis() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local t1=$EPOCHREALTIME
  echo "$(( (${t1/./} - ${t0/./}) / 10 ))" | sed 's/\(..\)$/.\1/'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

chain() {  # resolution, page size, pbm, output
  local o="PageSize=Custom.$2 Resolution=$1dpi ppi=$1"
  taskset -c "$cpu" "$filters/imagetoraster" 1 bench label 1 "$o" "$3" 2>/dev/null |
    taskset -c "$cpu" "$filters/rastertolabel" 1 bench label 1 "$o" >"$4" 2>/dev/null
}

echo "| model | page (dots) | output mode | q7host print --image (ms) | imagetoraster \\| rastertolabel (ms) | ours / chain |"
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
      ours+=("$(millis taskset -c "$cpu" "$build/bin/q7host" --root "$work/root" print "$printer" --image "$pbm" \
        "${sets[@]}" --set "SendForm=$form" --set "NoCompress=$raw")")
      theirs+=("$(millis chain "$dpi" "$size" "$pbm" "$work/$printer.zpl")")
    done
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    echo "| $model | $width x $height | $name | $a | $b | $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }') |"
  done
done
