// Adaptive row records (the templates are in adaptive_records.h) and the
// word-mask delta-row encoder, the reference of the wide one.
#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/raster_paths.h"
#include "graphics/transforms/vector_paths.h"

#include <bit>
#include <cstring>

#include "graphics/transforms/byte_masks.h"
#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "graphics/raster/adaptive_records.h"

namespace q7::raster {
namespace {

// Bytes taken at once by the mask-driven scans below; longer rows go by windows.
constexpr ULONG kMaskWindow = 2048;

// Writes one group of k (1 to 8) differing bytes at `at` of a row of
// `length`, `offset` bytes after the previous group. Where 8 bytes can be read
// and written (up to out_end), 8 are copied whatever k is: the bytes past the
// group are the next group's to overwrite.
PBYTE PutDeltaGroup(PBYTE out, PBYTE out_end, const BYTE* row, ULONG length, ULONG at, ULONG k,
                    ULONG offset) {
  const ULONG head = (k - 1) * 32;
  if (offset < 31) {
    *out++ = static_cast<BYTE>(head + offset);
  } else {
    *out++ = static_cast<BYTE>(head + 31);
    ULONG rest = offset - 31;
    for (; rest >= 255; rest -= 255) *out++ = 255;
    *out++ = static_cast<BYTE>(rest);
  }
  if (at + 8 <= length && out + 8 <= out_end) {
    uint64_t v;
    std::memcpy(&v, row + at, sizeof v);
    std::memcpy(out, &v, sizeof v);
  } else {
    for (ULONG i = 0; i < k; ++i) out[i] = row[at + i];
  }
  return out + k;
}

}  // namespace

ULONG S_AdpDeltaRowComp(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  return RasterPaths().delta_row(seed, row, length, out);
}

ULONG detail::AdpDeltaRowCompPlain(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  // Groups are the runs of differing bytes, cut every 8 bytes from the run's
  // start: each run is found from a mask of the differing bytes, its start
  // from where a set bit follows a clear one and its end by counting set bits.
  const ULONG room = static_cast<ULONG>((5ULL * length) / 4 + 1);
  uint64_t diff[transforms::MaskWords(kMaskWindow)];
  PBYTE p = out;
  ULONG next = 0;  // just after the previous group
  auto put = [&](ULONG at, ULONG k) {
    p = PutDeltaGroup(p, out + room, row, length, at, k, at - next);
    next = at + k;
  };
  for (ULONG base = 0; base < length;) {
    const ULONG count = length - base < kMaskWindow ? length - base : kMaskWindow;
    const bool last = base + count == length;
    transforms::MarkDifferences(seed + base, row + base, count, diff);
    ULONG resume = count;  // where the next window starts
    uint64_t carried = 0;  // the previous word's last bit
    for (ULONG w = 0; w < (count + 63) / 64 && resume == count; ++w) {
      uint64_t starts = diff[w] & ~((diff[w] << 1) | carried);
      carried = diff[w] >> 63;
      while (starts != 0) {
        const ULONG s = w * 64 + static_cast<ULONG>(std::countr_zero(starts));
        starts &= starts - 1;
        ULONG e = s;  // the run's end: bits past the window are clear
        uint64_t clear;
        while ((clear = ~transforms::MaskWindow(diff, e)) == 0) e += 64;
        e += static_cast<ULONG>(std::countr_zero(clear));
        if (e == count && !last) {
          // The run may go on in the next window: its whole groups here, and
          // the next window starts with the rest, as a run of its own (the
          // cuts fall every 8 bytes from the start either way).
          const ULONG whole_groups = (e - s) / 8;
          for (ULONG g = 0; g < whole_groups; ++g) put(base + s + 8 * g, 8);
          resume = s + 8 * whole_groups;
          break;
        }
        for (ULONG at = s; at < e; at += 8) put(base + at, e - at < 8 ? e - at : 8);
      }
    }
    base += resume;
  }
  return static_cast<ULONG>(p - out);
}

ULONG S_AdpUnComp(const BYTE* row, ULONG length, PBYTE out) {
  std::memcpy(out, row, length);
  return length;
}

AdaptiveKernels CurrentAdaptiveKernels() {
  const transforms::TransformPaths& transform = transforms::VectorPaths();
  return {RasterPaths().delta_row, transform.count_repeats, transform.pack_bits_scratch};
}

using records::CountOrder;

ULONG S_Adaptive1stlineComp_BE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out) {
  return records::FirstRecord<CountOrder::kHighFirst>(state, CurrentAdaptiveKernels(), row,
                                                      length, out);
}

ULONG S_Adaptive1stlineComp_LE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out) {
  return records::FirstRecord<CountOrder::kLowFirst>(state, CurrentAdaptiveKernels(), row,
                                                     length, out);
}

ULONG S_AdaptiveComp_BE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out) {
  return records::NextRecord<CountOrder::kHighFirst>(state, CurrentAdaptiveKernels(), previous,
                                                     row, length, out);
}

ULONG S_AdaptiveComp_LE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out) {
  return records::NextRecord<CountOrder::kLowFirst>(state, CurrentAdaptiveKernels(), previous,
                                                    row, length, out);
}

}  // namespace q7::raster
