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

# Each printer's settings as its interface driver gives them (the defaults it
# stored when the printer was installed); the first printer's settings changed
# through the driver and stored, and its stored DEVMODE and tail dumped; what
# two printers' drivers answer for a few device capabilities.
for model in Q-7700-12ZK Q-7700-8ZK Q-7700-12 Q-7700-24 Q-7700-8; do
  echo
  "$q7host" --root "$root" settings "Demo $model" | grep -E "^printer|^[a-z]|  (dmPaperSize|dmPrintQuality|dmDriverExtra|PaperSize|SendForm|CommonPrinterSet\.(PrintSpeed|PrintDensity)|Signature|DefaultInfoText\[0\]) ="
done
echo
"$q7host" --root "$root" settings "Demo Q-7700-12ZK" --set SendForm=1 --set CommonPrinterSet.PrintSpeed=4 \
  --dump "$out/Q-7700-12ZK.devmode" --dump-tail "$out/Q-7700-12ZK.tail" | grep -E "^printer|^stored|  (SendForm|CommonPrinterSet\.PrintSpeed) ="
echo "dumped $(wc -c <"$out/Q-7700-12ZK.devmode") DEVMODE bytes and $(wc -c <"$out/Q-7700-12ZK.tail") tail bytes"
for model in Q-7700-12ZK Q-7700-24; do
  echo
  "$q7host" --root "$root" capabilities "Demo $model" DC_MINEXTENT DC_MAXEXTENT DC_ENUMRESOLUTIONS DC_EXTRA DC_MEDIATYPES
done

# ---- Printing an image: the sample label -----------------------------------
# examples/sample-label.pgm (text-like strokes, a bar code and a grey ramp,
# which the driver halftones) printed 1:1 at the top-left of the page on a
# printer of each model; each file port holds the printer's command stream.
echo
for model in Q-7700-12ZK Q-7700-8ZK Q-7700-12 Q-7700-24 Q-7700-8; do
  "$q7host" --root "$root" install "Image $model" --model "$model" --port "$out/image-$model.prn" >/dev/null
  "$q7host" --root "$root" print "Image $model" --image "$(dirname "$0")/../examples/sample-label.pgm"
done
echo "the sample label's command streams are in $out/image-<model>.prn"

# ---- Network printing: the TCP/IP port monitor -----------------------------
# A loopback printer on 127.0.77.1, TCP port 35, stands in for a printer on the
# network. A network port leads to it, a printer is installed on that port,
# and the sample label printed there travels over TCP in framed messages.
# What the printer received is shown and compared with the file port's job.
(
  address=127.0.77.1
  label="$out/sample-label.pbm"
  {
    printf 'P4\n96 48\n'
    for ((y = 0; y < 48; y++)); do
      for ((x = 0; x < 12; x++)); do
        if ((y < 2 || y >= 46 || x == 0 || x == 11)); then printf '\377'; elif (((y / 4) % 2)); then printf '\252'; else printf '\000'; fi
      done
    done
  } >"$label"
  rm -f "$out/loopback.log" "$out/loopback.data"
  "$q7host" loopback-printer --address "$address" --log "$out/loopback.log" --data "$out/loopback.data" &
  printer=$!
  trap 'kill "$printer" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q listening "$out/loopback.log" 2>/dev/null && break
    kill -0 "$printer" 2>/dev/null || break
    sleep 0.1
  done
  echo
  if ! grep -q listening "$out/loopback.log" 2>/dev/null; then
    echo "network printing skipped: no loopback printer on $address:35 (listening on port 35 needs root)"
    exit 0
  fi
  "$q7host" --root "$root" add-port Q7NET1 --address "$address"
  "$q7host" --root "$root" install "Network Q-7700-12" --model Q-7700-12 --port Q7NET1
  "$q7host" --root "$root" ports | grep Q7NET1
  "$q7host" --root "$root" print "Network Q-7700-12" --image "$label"
  "$q7host" --root "$root" print "Demo Q-7700-12" --image "$label"
  kill "$printer"
  wait "$printer" || true
  echo "what the loopback printer received:"
  sed 's/^/  /' "$out/loopback.log"
  if { printf '\023\061'; cat "$out/Q-7700-12.prn"; printf '\023\060'; } | cmp -s - "$out/loopback.data"; then
    echo "the label arrived over TCP as the same $(wc -c <"$out/Q-7700-12.prn") bytes the file port wrote," \
      "between the language monitor's job-start and job-end commands"
  else
    echo "demo: the label that arrived over TCP differs from the file port's" >&2
    exit 1
  fi
)

# ---- Drawing through the driver's hooks: the example label ------------------
# The example drawing script (examples/label.q7s: a frame, lines, a region, a
# hatch, a grey arrow, text in three fonts with kanji and a turned line,
# images 1:1 and scaled, a bar code the printer draws itself and a
# pass-through command) printed on a printer of each model through a device
# context of the application side, as an application prints a label.
echo
examples="$(cd "$(dirname "$0")/.." && pwd)/examples"
for model in Q-7700-12ZK Q-7700-8ZK Q-7700-12 Q-7700-24 Q-7700-8; do
  "$q7host" --root "$root" install "Label $model" --model "$model" --port "$out/label-$model.prn" >/dev/null
  "$q7host" --root "$root" print "Label $model" --script "$examples/label.q7s"
  printf '  %s bytes; the bar-code command and the pass-through block close the page: %s\n' \
    "$(wc -c <"$out/label-$model.prn")" \
    "$(grep -c -a $'BC3,2,80,0,123456789012\eQ1\eZ' "$out/label-$model.prn" >/dev/null && echo yes || echo no)"
done
