#!/usr/bin/env python3
"""Turns raster_bench's JSON output (--benchmark_format=json with repetitions)
into the README's table: medians in microseconds, each mode also as times the
memcpy of the same page. Given several runs' files, each figure is the lowest
of their medians (a shared machine's load only ever adds time)."""
import json
import sys

MODES = ["NoComp", "NoCompRaw", "Tiff", "Adaptive", "Viewer"]


def main(paths):
    median = {}
    for path in paths:
        with open(path) as f:
            runs = json.load(f)["benchmarks"]
        for run in runs:
            if run.get("aggregate_name") == "median":
                name, t = run["run_name"], run["real_time"]
                median[name] = min(t, median.get(name, t))
    rows = []
    seen = []
    for name in median:
        model, _, orient, content = name.split("/")
        if (model, orient, content) not in seen:
            seen.append((model, orient, content))
    print("| model | page | content | memcpy | PackBits ours | PackBits libtiff | "
          "No Comp (pairs) | No Comp (raw) | TIFF | Adaptive | Viewer |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for model, orient, content in seen:
        key = lambda what: f"{model}/{what}/{orient}/{content}"
        limit = median.get(key("memcpy"))
        cells = [model, orient, content, f"{limit:.1f}"]
        for what in ["packbits_ours", "packbits_libtiff"]:
            cells.append(f"{median[key(what)]:.0f}")
        for mode in MODES:
            t = median[key(mode)]
            cells.append(f"{t:.0f} ({t / limit:.1f}x)")
        rows.append("| " + " | ".join(cells) + " |")
    print("\n".join(rows))


if __name__ == "__main__":
    main(sys.argv[1:])
