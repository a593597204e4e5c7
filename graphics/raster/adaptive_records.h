// Row records of the adaptive raster as inline templates, so that a sender
// gathering a block of them pays no call a row: the kernels are picked once a
// page and handed in, and the count order is fixed at compile time.
#pragma once

#include <cstring>

#include "graphics/raster/adaptive_rows.h"
#include "graphics/transforms/packbits.h"

namespace q7::raster {

// The kernels the records use, for this processor.
struct AdaptiveKernels {
  ULONG (*delta)(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);
  ULONG (*count_repeats)(const BYTE* row, ULONG count);  // no zero count
  transforms::PackRow pack;                               // no zero length
};

// Picked from the vector paths at the call; a sender calls it once a page.
AdaptiveKernels CurrentAdaptiveKernels();

namespace records {

enum class CountOrder { kHighFirst, kLowFirst };

template <CountOrder order>
inline void PutCount(PBYTE record, ULONG count) {
  const BYTE hi = static_cast<BYTE>(count >> 8), lo = static_cast<BYTE>(count);
  record[1] = order == CountOrder::kHighFirst ? hi : lo;
  record[2] = order == CountOrder::kHighFirst ? lo : hi;
}

template <CountOrder order>
inline ULONG GetCount(const BYTE* record) {
  return order == CountOrder::kHighFirst ? (ULONG{record[1]} << 8) | record[2]
                                         : (ULONG{record[2]} << 8) | record[1];
}

template <CountOrder order>
inline ULONG PutRecord(PBYTE out, BYTE method, ULONG count) {
  out[0] = method;
  PutCount<order>(out, count);
  return sizeof(AdaptiveRowRecord);
}

// Adds one row to the last record (just before out) when it is a record of
// `method` that can still count; otherwise writes a new record of one row.
// A record's 16-bit count never wraps: a further row starts a new record.
template <CountOrder order>
inline ULONG CountRow(AdaptiveState& state, BYTE method, PBYTE out) {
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

// A row's delta commands (`delta` bytes at `data`) replaced in place by its
// PackBits where that is shorter; ties go to the delta row. Returns the
// record's method and its data size in `size`. Room for both lies past `data`.
inline BYTE PackIfShorter(const AdaptiveKernels& k, const BYTE* row, ULONG length, PBYTE data,
                          ULONG delta, ULONG& size) {
  PBYTE scratch = data + delta + 1;
  const ULONG packed = k.pack(scratch, row, length);
  if (delta <= packed) return kMethodDeltaRow;
  std::memmove(data, scratch, packed);
  size = packed;
  return kMethodPackBits;
}

// The first record of a block; returns its size.
template <CountOrder order>
inline ULONG FirstRecord(AdaptiveState& state, const AdaptiveKernels& k, const BYTE* row,
                         ULONG length, PBYTE out) {
  if (length == 0) {
    state.PrevCompMethod = kMethodEmptyRows;
    state.PrevValidData = 0;
    return PutRecord<order>(out, kMethodEmptyRows, 1);
  }
  PBYTE data = out + sizeof(AdaptiveRowRecord);
  ULONG size = k.pack(data, row, length);
  BYTE method = kMethodPackBits;
  if (size >= length) {
    size = S_AdpUnComp(row, length, data);
    method = kMethodUnencoded;
  }
  state.PrevValidData = length;
  state.PrevCompMethod = method;
  return PutRecord<order>(out, method, size) + size;
}

// The record of a later row, `out` just after the block's last record; returns
// the bytes added, 0 when the row was counted into the last record. Ties
// between a delta row and PackBits go to the delta row.
// The delta commands come from delta_of(previous, row, span, data), which a
// sender that compared the rows already can answer from what it found, and
// the row's repeated bytes (as k.count_repeats counts them) from
// repeats_of(row, length).
template <CountOrder order, class Delta, class Repeats>
inline ULONG NextRecordBy(AdaptiveState& state, const AdaptiveKernels& k, const BYTE* previous,
                          const BYTE* row, ULONG length, PBYTE out, Delta&& delta_of,
                          Repeats&& repeats_of) {
  if (length == 0) {
    state.PrevValidData = 0;
    return CountRow<order>(state, kMethodEmptyRows, out);
  }
  // Cover the bytes that turned blank since the previous row as well.
  const ULONG span = length > state.PrevValidData ? length : state.PrevValidData;
  PBYTE data = out + sizeof(AdaptiveRowRecord);
  // The senders hand a row that repeats the one before as the same bytes.
  const ULONG delta = previous == row ? 0 : delta_of(previous, row, span, data);
  state.PrevValidData = length;
  if (delta == 0) return CountRow<order>(state, kMethodRepeatRows, out);
  ULONG size = delta;
  BYTE method = kMethodDeltaRow;
  // PackBits writes at least one byte for every stretch of equal bytes, so a
  // delta row no longer than that count wins without packing the row; nor
  // can it lose when it is no longer than 2, the least a packed row takes.
  if (delta > 2 && delta > length - repeats_of(row, length)) {
    method = PackIfShorter(k, row, length, data, delta, size);
  }
  state.PrevCompMethod = method;
  return PutRecord<order>(out, method, size) + size;
}

template <CountOrder order>
inline ULONG NextRecord(AdaptiveState& state, const AdaptiveKernels& k, const BYTE* previous,
                        const BYTE* row, ULONG length, PBYTE out) {
  return NextRecordBy<order>(state, k, previous, row, length, out,
                             [&k](const BYTE* seed, const BYTE* r, ULONG span, PBYTE data) {
                               return k.delta(seed, r, span, data);
                             },
                             [&k](const BYTE* r, ULONG n) { return k.count_repeats(r, n); });
}

}  // namespace records
}  // namespace q7::raster
