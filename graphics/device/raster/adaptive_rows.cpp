// Adaptive row records. A record of empty or repeated rows grows while such
// rows follow inside the same block; its 16-bit count never wraps: a further
// row starts a new record. Ties between a delta row and PackBits go to the
// delta row.
#include "graphics/device/raster/adaptive_rows.h"

#include <bit>
#include <cstring>

#include "graphics/core/transforms/byte_masks.h"
#include "graphics/core/transforms/cpu_features.h"
#include "graphics/core/transforms/packbits.h"

namespace q7::raster {
namespace {

enum class CountOrder { kHighFirst, kLowFirst };

template <CountOrder order>
void PutCount(PBYTE record, ULONG count) {
  const BYTE hi = static_cast<BYTE>(count >> 8), lo = static_cast<BYTE>(count);
  record[1] = order == CountOrder::kHighFirst ? hi : lo;
  record[2] = order == CountOrder::kHighFirst ? lo : hi;
}

template <CountOrder order>
ULONG GetCount(const BYTE* record) {
  return order == CountOrder::kHighFirst ? (ULONG{record[1]} << 8) | record[2]
                                         : (ULONG{record[2]} << 8) | record[1];
}

template <CountOrder order>
ULONG PutRecord(PBYTE out, BYTE method, ULONG count) {
  out[0] = method;
  PutCount<order>(out, count);
  return sizeof(AdaptiveRowRecord);
}

// Bytes taken at once by the mask-driven scans below; longer rows go by windows.
constexpr ULONG kMaskWindow = 2048;

// Number of maximal stretches of equal bytes.
ULONG CountStretches(const BYTE* row, ULONG length) {
  return length - transforms::CountRepeats(row, length);
}

// Adds one row to the last record (just before out) when it is a record of
// `method` that can still count; otherwise writes a new record of one row.
template <CountOrder order>
ULONG CountRow(AdaptiveState& state, BYTE method, PBYTE out) {
  if (state.PrevCompMethod == method) {
    PBYTE last = out - sizeof(AdaptiveRowRecord);
    const ULONG count = GetCount<order>(last);
    if (count < 0xFFFF) {
      PutCount<order>(last, count + 1);
      return 0;
    }
  }
  state.PrevCompMethod = method;
  return PutRecord<order>(out, method, 1);
}

template <CountOrder order>
ULONG FirstRecord(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out) {
  if (length == 0) {
    state.PrevCompMethod = kMethodEmptyRows;
    state.PrevValidData = 0;
    return PutRecord<order>(out, kMethodEmptyRows, 1);
  }
  PBYTE data = out + sizeof(AdaptiveRowRecord);
  ULONG size = transforms::PackBitsScratch(data, row, length);
  BYTE method = kMethodPackBits;
  if (size >= length) {
    size = S_AdpUnComp(row, length, data);
    method = kMethodUnencoded;
  }
  state.PrevValidData = length;
  state.PrevCompMethod = method;
  return PutRecord<order>(out, method, size) + size;
}

template <CountOrder order>
ULONG NextRecord(AdaptiveState& state, const BYTE* previous, const BYTE* row, ULONG length,
                 PBYTE out) {
  if (length == 0) {
    state.PrevValidData = 0;
    return CountRow<order>(state, kMethodEmptyRows, out);
  }
  // Cover the bytes that turned blank since the previous row as well.
  const ULONG span = length > state.PrevValidData ? length : state.PrevValidData;
  PBYTE data = out + sizeof(AdaptiveRowRecord);
  // The senders hand a row that repeats the one before as the same bytes.
  const ULONG delta = previous == row ? 0 : S_AdpDeltaRowComp(previous, row, span, data);
  state.PrevValidData = length;
  if (delta == 0) return CountRow<order>(state, kMethodRepeatRows, out);
  ULONG size = delta;
  BYTE method = kMethodDeltaRow;
  // PackBits writes at least one byte for every stretch of equal bytes, so a
  // delta row no longer than that count wins without packing the row.
  if (delta > CountStretches(row, length)) {
    PBYTE scratch = data + delta + 1;
    const ULONG packed = transforms::PackBitsScratch(scratch, row, length);
    if (delta > packed) {
      std::memmove(data, scratch, packed);
      size = packed;
      method = kMethodPackBits;
    }
  }
  state.PrevCompMethod = method;
  return PutRecord<order>(out, method, size) + size;
}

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
#if defined(__x86_64__)
  if (transforms::Vectors() == transforms::VectorLevel::kAvx512) {
    return detail::AdpDeltaRowCompAvx512(seed, row, length, out);
  }
#endif
  return detail::AdpDeltaRowCompPlain(seed, row, length, out);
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

ULONG S_Adaptive1stlineComp_BE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out) {
  return FirstRecord<CountOrder::kHighFirst>(state, row, length, out);
}

ULONG S_Adaptive1stlineComp_LE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out) {
  return FirstRecord<CountOrder::kLowFirst>(state, row, length, out);
}

ULONG S_AdaptiveComp_BE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out) {
  return NextRecord<CountOrder::kHighFirst>(state, previous, row, length, out);
}

ULONG S_AdaptiveComp_LE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out) {
  return NextRecord<CountOrder::kLowFirst>(state, previous, row, length, out);
}

}  // namespace q7::raster
