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

# Each printer's settings as its model's own settings code builds them; the
# first printer's settings changed and stored, and its stored DEVMODE and tail
# dumped.
for model in Q-7700-12ZK Q-7700-8ZK Q-7700-12 Q-7700-24 Q-7700-8; do
  echo
  "$q7host" --root "$root" settings "Demo $model" | grep -E "^printer|^[a-z]|  (dmPaperSize|dmPrintQuality|dmDriverExtra|PaperSize|SendForm|CommonPrinterSet\.(PrintSpeed|PrintDensity)|Signature|DefaultInfoText\[0\]) ="
done
echo
"$q7host" --root "$root" settings "Demo Q-7700-12ZK" --set SendForm=1 --set CommonPrinterSet.PrintSpeed=4 \
  --dump "$out/Q-7700-12ZK.devmode" --dump-tail "$out/Q-7700-12ZK.tail" | grep -E "^printer|^stored|  (SendForm|CommonPrinterSet\.PrintSpeed) ="
echo "dumped $(wc -c <"$out/Q-7700-12ZK.devmode") DEVMODE bytes and $(wc -c <"$out/Q-7700-12ZK.tail") tail bytes"
