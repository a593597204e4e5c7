// Adaptive row records. A record of empty or repeated rows grows while such
// rows follow inside the same block; its 16-bit count never wraps: a further
// row starts a new record. Ties between a delta row and PackBits go to the
// delta row.
#include "graphics/device/raster/adaptive_rows.h"

#include <cstring>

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

// Number of maximal stretches of equal bytes (1 + the places where a byte
// differs from the one before it), eight places at a time.
ULONG CountStretches(const BYTE* row, ULONG length) {
  if (length == 0) return 0;
  ULONG changes = 0;
  ULONG i = 1;
  for (; i + 8 <= length; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, row + i - 1, 8);
    std::memcpy(&b, row + i, 8);
    uint64_t x = a ^ b;
    // One bit per byte that differs from the byte before it.
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    // The flags are 0 or 1 a byte: one multiply adds them in the top byte.
    changes += static_cast<ULONG>(((x & 0x0101010101010101ULL) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < length; ++i) changes += row[i] != row[i - 1] ? 1 : 0;
  return changes + 1;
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
  const ULONG delta = S_AdpDeltaRowComp(previous, row, span, data);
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

// Writes one group of k differing bytes at `at`, `offset` bytes after the
// previous group.
PBYTE PutDeltaGroup(PBYTE out, const BYTE* row, ULONG at, ULONG k, ULONG offset) {
  const ULONG head = (k - 1) * 32;
  if (offset < 31) {
    *out++ = static_cast<BYTE>(head + offset);
  } else {
    *out++ = static_cast<BYTE>(head + 31);
    ULONG rest = offset - 31;
    for (; rest >= 255; rest -= 255) *out++ = 255;
    *out++ = static_cast<BYTE>(rest);
  }
  std::memcpy(out, row + at, k);
  return out + k;
}

}  // namespace

ULONG S_AdpDeltaRowComp(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  PBYTE p = out;
  ULONG next = 0;  // the position just after the previous group
  ULONG i = 0;
  while (i < length) {
    // Equal stretches are skipped a word at a time.
    while (i + 8 <= length) {
      uint64_t a, b;
      std::memcpy(&a, seed + i, 8);
      std::memcpy(&b, row + i, 8);
      if (a != b) break;
      i += 8;
    }
    while (i < length && seed[i] == row[i]) ++i;
    if (i >= length) break;
    ULONG k = 1;
    while (k < 8 && i + k < length && seed[i + k] != row[i + k]) ++k;
    p = PutDeltaGroup(p, row, i, k, i - next);
    i += k;
    next = i;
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
