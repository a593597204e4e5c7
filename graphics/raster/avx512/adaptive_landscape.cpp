// The turned adaptive loop with AVX-512 (see adaptive_landscape.h). A turned
// row stays intact in area 2 until its pass's last row, so the row before is
// the seed where it lies; only a pass's last row kept as a seed is copied
// into area 0. A run of repeats of the row before adds to the last record's
// count at once. The records are those of adaptive_records.h.
#include "graphics/raster/adaptive_landscape.h"
#include "graphics/raster/avx512/kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstring>

#include "graphics/raster/avx512/adaptive_delta.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/adaptive_records.h"

namespace q7::raster::detail {
namespace {

// Rows that differ from their seed in more bytes than this have their delta
// commands written by the block writer.
constexpr ULONG kManyDiffering = 48;

// The delta commands one group at a time, walking the set bits of the masks
// (masks[blocks] and masks[blocks + 1] clear): a label's turned row differs
// from its seed in a few short runs, and a loop of a step a group, without
// the branches of the block writer, costs less than packing whole blocks.
Q7_AVX512_TARGET __attribute__((always_inline)) inline PBYTE PutGroupsOneByOne(
    const uint64_t* masks, ULONG blocks, const BYTE* row, ULONG readable, PBYTE p, PBYTE end) {
  ULONG next = 0;  // just after the previous group
  ULONG word = 0;
  uint64_t rest = masks[0];  // bits of masks[word] no group covers yet
  for (;;) {
    while (rest == 0) {
      if (++word >= blocks) return p;
      rest = masks[word];
    }
    const ULONG bit = static_cast<ULONG>(std::countr_zero(rest));
    const ULONG at = 64 * word + bit;
    // The group: up to 8 differing bytes from `at`, read across into the next block.
    const uint64_t ahead = (masks[word] >> bit) | (bit == 0 ? 0 : masks[word + 1] << (64 - bit));
    const ULONG k = static_cast<ULONG>(std::countr_zero(~ahead | 0x100));
    const ULONG offset = at - next;
    const ULONG head = (k - 1) * 32;
    if (offset < 31 + 255 && p + 10 <= end && at + 8 <= readable) {
      // The command and its one extension byte, if any, then eight bytes of
      // the row: what lies past the group is the next group's to overwrite.
      p[0] = static_cast<BYTE>(head + (offset < 31 ? offset : 31));
      p[1] = static_cast<BYTE>(offset - 31);
      p += offset < 31 ? 1 : 2;
      std::memcpy(p, row + at, 8);
    } else {
      if (offset < 31) {
        *p++ = static_cast<BYTE>(head + offset);
      } else {
        *p++ = static_cast<BYTE>(head + 31);
        ULONG more = offset - 31;
        for (; more >= 255; more -= 255) *p++ = 255;
        *p++ = static_cast<BYTE>(more);
      }
      for (ULONG i = 0; i < k; ++i) p[i] = row[at + i];
    }
    p += k;
    next = at + k;
    // A group reaching into the next block covers its first bytes there.
    const ULONG covered = bit + k;
    if (covered >= 64) {
      if (++word >= blocks) return p;
      rest = masks[word] & (~0ULL << (covered - 64));
    } else {
      rest &= ~0ULL << covered;
    }
  }
}

// The same for a row of at most two blocks, their masks in two words (the
// rows of the narrower heads): no offset reaches 31 + 255.
Q7_AVX512_TARGET __attribute__((always_inline)) inline PBYTE PutGroupsInTwoBlocks(
    uint64_t low, uint64_t high, const BYTE* row, ULONG readable, PBYTE p, PBYTE end) {
  ULONG next = 0;  // just after the previous group
  ULONG base = 0;  // the byte of bit 0 of `low`
  while ((low | high) != 0) {
    if (low == 0) {
      low = high;
      high = 0;
      base = 64;
    }
    const ULONG bit = static_cast<ULONG>(std::countr_zero(low));
    const ULONG at = base + bit;
    const uint64_t ahead = (low >> bit) | (bit == 0 ? 0 : high << (64 - bit));
    const ULONG k = static_cast<ULONG>(std::countr_zero(~ahead | 0x100));
    const ULONG offset = at - next;
    const ULONG head = (k - 1) * 32;
    p[0] = static_cast<BYTE>(head + (offset < 31 ? offset : 31));
    p[1] = static_cast<BYTE>(offset - 31);
    p += offset < 31 ? 1 : 2;
    if (p + 8 <= end && at + 8 <= readable) {
      std::memcpy(p, row + at, 8);
    } else {
      for (ULONG i = 0; i < k; ++i) p[i] = row[at + i];
    }
    p += k;
    next = at + k;
    const ULONG covered = bit + k;
    if (covered >= 64) {
      low = high & (~0ULL << (covered - 64));
      high = 0;
      base += 64;
    } else {
      low &= ~0ULL << covered;
    }
  }
  return p;
}

constexpr ULONG kMaxBlocks = kMaxTurnedRowBytes / 64;

// What a row's compare with its seed found.
struct Compared {
  ULONG blocks;     // of the span compared
  ULONG differing;  // bytes
  ULONG least;      // fewest bytes PackBits can pack the row's ink into
};

// Masks of the bytes of `row` that differ from `seed` over `span` bytes
// (masks[blocks] and masks[blocks + 1] left clear). With `kLeast`, also the
// fewest bytes any PackBits row of the row's first `length` bytes takes: a
// stretch of equal bytes takes at least one byte, and two when it is longer
// than one (a repeat packet, or the bytes themselves), and a stretch of one
// byte is a literal, which has a header.
template <bool kLeast>
Q7_AVX512_TARGET __attribute__((always_inline)) inline Compared Compare(const BYTE* seed, const BYTE* row,
                                                                ULONG span, ULONG length,
                                                                uint64_t* masks) {
  const __m512i before = _mm512_load_si512(delta_wide::kLanes.before);
  const ULONG blocks = (span + 63) / 64;
  ULONG differing = 0, repeats = 0, long_stretches = 0;
  if (blocks <= 2) {
    // Both blocks at once, without a loop.
    const __mmask64 live0 = span >= 64 ? ~0ULL : _bzhi_u64(~0ULL, span);
    const __mmask64 live1 = span >= 128 ? ~0ULL : span > 64 ? _bzhi_u64(~0ULL, span - 64) : 0;
    const __m512i v0 = _mm512_maskz_loadu_epi8(live0, row);
    const __m512i v1 = _mm512_maskz_loadu_epi8(live1, row + 64);
    masks[0] = _mm512_mask_cmpneq_epi8_mask(live0, _mm512_maskz_loadu_epi8(live0, seed), v0);
    masks[1] = _mm512_mask_cmpneq_epi8_mask(live1, _mm512_maskz_loadu_epi8(live1, seed + 64), v1);
    masks[2] = 0;
    masks[3] = 0;
    differing = static_cast<ULONG>(_mm_popcnt_u64(masks[0]) + _mm_popcnt_u64(masks[1]));
    if (kLeast && length > 0) {
      const __mmask64 ink0 = length >= 64 ? ~0ULL : _bzhi_u64(~0ULL, length);
      const __mmask64 ink1 =
          length >= 128 ? ~0ULL : length > 64 ? _bzhi_u64(~0ULL, length - 64) : 0;
      const uint64_t same0 =
          _mm512_cmpeq_epi8_mask(v0, _mm512_maskz_permutexvar_epi8(~1ULL, before, v0)) & ink0 &
          ~1ULL;
      const uint64_t same1 =
          _mm512_cmpeq_epi8_mask(v1, _mm512_maskz_loadu_epi8(ink1, row + 63)) & ink1;
      repeats = static_cast<ULONG>(_mm_popcnt_u64(same0) + _mm_popcnt_u64(same1));
      long_stretches =
          static_cast<ULONG>(_mm_popcnt_u64(same0 & ~(same0 << 1)) +
                             _mm_popcnt_u64(same1 & ~((same1 << 1) | (same0 >> 63))));
      const ULONG stretches = length - repeats;
      return {blocks, differing,
              stretches + long_stretches + (stretches > long_stretches ? 1 : 0)};
    }
    return {blocks, differing, 0};
  }
  uint64_t carried = 0;  // the block before's last byte repeats the one before it
  for (ULONG b = 0; b < blocks; ++b) {
    const ULONG at = 64 * b;
    const __mmask64 live = span - at >= 64 ? ~0ULL : _bzhi_u64(~0ULL, span - at);
    const __m512i v = _mm512_maskz_loadu_epi8(live, row + at);
    masks[b] = _mm512_mask_cmpneq_epi8_mask(live, _mm512_maskz_loadu_epi8(live, seed + at), v);
    differing += static_cast<ULONG>(_mm_popcnt_u64(masks[b]));
    if (kLeast && at < length) {
      const __mmask64 ink = length - at >= 64 ? ~0ULL : _bzhi_u64(~0ULL, length - at);
      // The first block's bytes before them come from within the block.
      const __m512i prev = b == 0 ? _mm512_maskz_permutexvar_epi8(~1ULL, before, v)
                                  : _mm512_maskz_loadu_epi8(ink, row + at - 1);
      const uint64_t same = _mm512_cmpeq_epi8_mask(v, prev) & ink & (b == 0 ? ~1ULL : ~0ULL);
      repeats += static_cast<ULONG>(_mm_popcnt_u64(same));
      long_stretches += static_cast<ULONG>(_mm_popcnt_u64(same & ~((same << 1) | carried)));
      carried = same >> 63;
    }
  }
  masks[blocks] = 0;
  masks[blocks + 1] = 0;
  ULONG least = 0;
  if (kLeast && length > 0) {
    const ULONG stretches = length - repeats;
    least = stretches + long_stretches + (stretches > long_stretches ? 1 : 0);
  }
  return {blocks, differing, least};
}

// The delta commands of a row over `span` bytes from its masks, the bytes
// AdpDeltaRowCompAvx512 writes; `row` may be read up to `readable` bytes.
// Rows with more than `many` differing bytes go to the block writer, which
// packs a block's groups together.
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG WriteDelta(const uint64_t* masks,
                                                                const Compared& c, const BYTE* row,
                                                                ULONG span, ULONG readable,
                                                                PBYTE out, ULONG many) {
  using namespace delta_wide;
  if (c.differing == 0) return 0;
  const PBYTE end = out + (5ULL * span) / 4 + 1;
  if (c.differing <= many) {
    const PBYTE p = c.blocks <= 2
                        ? PutGroupsInTwoBlocks(masks[0], masks[1], row, readable, out, end)
                        : PutGroupsOneByOne(masks, c.blocks, row, readable, out, end);
    return static_cast<ULONG>(p - out);
  }
  DeltaCursor cursor{out, end, 0, 0, 0, 0};
  for (ULONG first = 0; first < c.blocks; first += kWindowBlocks) {
    const ULONG n = c.blocks - first < kWindowBlocks ? c.blocks - first : kWindowBlocks;
    uint64_t differ = 0;
    for (ULONG b = 0; b < n; ++b) differ |= static_cast<uint64_t>(masks[first + b] != 0) << b;
    WriteWindow(masks + first, n, 64 * first, differ, row, span, cursor);
  }
  return static_cast<ULONG>(cursor.p - out);
}

// The record of a turned row that neither starts a block nor repeats the row
// before, as records::NextRecord makes it, `seed` holding the row taken
// before (blank past its data); `row` may be read up to `readable` bytes.
// PackBits is tried only where it may beat the delta row.
template <records::CountOrder order>
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG TurnedRecord(
    AdaptiveState& state, const AdaptiveKernels& k, const BYTE* seed, const BYTE* row,
    ULONG length, ULONG readable, PBYTE out) {
  if (length == 0) {
    state.PrevValidData = 0;
    return records::CountRow<order>(state, kMethodEmptyRows, out);
  }
  // Cover the bytes that turned blank since the previous row as well.
  const ULONG span = length > state.PrevValidData ? length : state.PrevValidData;
  uint64_t masks[kMaxBlocks + 2];
  const Compared compared = Compare<true>(seed, row, span, length, masks);
  PBYTE data = out + sizeof(AdaptiveRowRecord);
  const ULONG delta = WriteDelta(masks, compared, row, span, readable, data, kManyDiffering);
  state.PrevValidData = length;
  if (delta == 0) return records::CountRow<order>(state, kMethodRepeatRows, out);
  ULONG size = delta;
  BYTE method = kMethodDeltaRow;
  // Only where PackBits may be the shorter.
  if (delta > compared.least) method = records::PackIfShorter(k, row, length, data, delta, size);
  state.PrevCompMethod = method;
  return records::PutRecord<order>(out, method, size) + size;
}

// Everything the loop calls is inlined into it (the run walk of
// ForEachPrinterRun too), so that a row costs no call but PackBits, and a run
// of repeats one count.
template <records::CountOrder order>
Q7_AVX512_TARGET __attribute__((flatten)) ULONG Gather(const RasterFrame& f, AdaptiveState& device,
                                              bool skip_beyond_width, BlockFlush flush,
                                              void* context) {
  // The device's state is kept in registers while the rows go by.
  AdaptiveState state = device;
  const AdaptiveKernels kernels = CurrentAdaptiveKernels();
  const LONG limit = AdaptiveBlockLimit(f.RowBytes());
  const PBYTE block = f.areas.packed;
  const PBYTE copy = f.areas.converted;
  const ULONG groups = f.Groups() < kMaxTurnedRowBytes ? f.Groups() : kMaxTurnedRowBytes;
  // The seed of a delta row must be blank past the previous row's data.
  std::memset(copy, 0, groups);
  ULONG fill = 0;
  bool first = true;
  const BYTE* seed = nullptr;  // the row last taken
  ULONG seed_length = 0;
  ULONG kept = 0;        // bytes of the row last copied into area 0
  bool follows = false;  // the row just before was taken, so `seed` holds it
  // Rows in the block's last record when it is one of empty or repeated rows
  // that a repeat of the row before adds to (else 0).
  ULONG run = 0;
  auto keep = [&]() Q7_AVX512_TARGET {
    if (seed == nullptr || seed == copy) return;
    std::memcpy(copy, seed, seed_length);
    if (kept > seed_length) std::memset(copy + seed_length, 0, kept - seed_length);
    kept = seed_length;
    seed = copy;
  };
  // A block past the limit goes out; the next row starts a new one.
  auto flush_if_full = [&]() Q7_AVX512_TARGET {
    if (static_cast<LONG>(fill) <= limit) return false;
    flush(context, block, fill);
    fill = 0;
    first = true;
    run = 0;
    return true;
  };
  // The record of a row taken (a repeat of the row just taken when
  // `repeat`), with its own compare and ink end.
  auto take = [&](const PrinterRow& row, bool repeat) Q7_AVX512_TARGET {
    const ULONG fits = row.length < kMaxAdaptiveRowBytes ? row.length : kMaxAdaptiveRowBytes;
    const ULONG length = InkLength(row, fits);
    follows = true;
    if (first) {
      fill += records::FirstRecord<order>(state, kernels, row.bytes, length, block);
      first = false;
    } else {
      // A repeat of the row just taken is counted whatever it repeats.
      fill += repeat ? records::NextRecord<order>(state, kernels, row.bytes, row.bytes, length,
                                                  block + fill)
                     : TurnedRecord<order>(state, kernels, seed, row.bytes, length, row.length,
                                           block + fill);
    }
    seed = row.bytes;
    seed_length = length;
    if (flush_if_full()) {
      // run is 0 with the block.
    } else if (state.PrevCompMethod == kMethodRepeatRows ||
               state.PrevCompMethod == kMethodEmptyRows) {
      run = records::GetCount<order>(block + fill - sizeof(AdaptiveRowRecord));
    } else {
      run = 0;
    }
  };
  // `count` rows repeating the row just taken (`row` has their bytes). A
  // repeat has the bytes and ink of the row before, so the records count it
  // as a row of the method that row's ink says: as many as the last record
  // still counts go into it at once.
  auto repeats = [&](const PrinterRow& row, ULONG count) Q7_AVX512_TARGET {
    while (count > 0) {
      if (!first && run - 1 < 0xFFFE) {
        const ULONG added = count < 0xFFFF - run ? count : 0xFFFF - run;
        run += added;
        records::PutCount<order>(block + fill - sizeof(AdaptiveRowRecord), run);
        count -= added;
      } else if (!first && run == 0) {
        // The last record is of another method, so the row before had ink
        // (a blank row's record is one of empty rows): a record of one
        // repeated row.
        fill += records::PutRecord<order>(block + fill, kMethodRepeatRows, 1);
        state.PrevCompMethod = kMethodRepeatRows;
        run = 1;
        --count;
        flush_if_full();
      } else {
        // A block's first row, or a record full.
        take(row, true);
        --count;
      }
    }
    seed = row.bytes;
  };
  // Padding columns beyond the page's right edge (negative row numbers), and
  // in the viewer those past the band's width, are left out. The turned rows
  // run through the band's pixels one way, from its right edge (90) or its
  // left (270), so the rows taken are one range of row numbers, and a row's
  // number alone says whether it is taken.
  const ULONG rows = 8 * f.RowBytes();
  const LONG start = VerticalStart(f);
  ULONG from = 0, to = rows;  // rows [from, to) of the band are taken
  if (skip_beyond_width && f.width < rows) {
    if (f.turn == Turn::kLandscape90) {
      from = rows - f.width;
    } else {
      to = f.width;
    }
  }
  if (start < 0 && static_cast<ULONG>(-static_cast<LONGLONG>(start)) > from) {
    from = static_cast<ULONG>(-static_cast<LONGLONG>(start));
  }
  const LONGLONG first_taken = static_cast<LONGLONG>(start) + from;
  const LONGLONG taken = to > from ? static_cast<LONGLONG>(to - from) : 0;
  ForEachPrinterRun(f, [&](const PrinterRow& row, ULONG again) Q7_AVX512_TARGET {
    // The run's rows [lead, last] of its again + 1 are taken.
    const LONGLONG at = row.number - first_taken;
    if (static_cast<ULONGLONG>(at) < static_cast<ULONGLONG>(taken) &&
        at + again < taken) [[likely]] {
      if (follows && row.repeat && !first && again < 0xFFFE && run - 1 < 0xFFFE - again) {
        // The whole run counted into the last record.
        run += again + 1;
        records::PutCount<order>(block + fill - sizeof(AdaptiveRowRecord), run);
        seed = row.bytes;
      } else {
        if (follows && row.repeat) {
          repeats(row, 1);
        } else {
          take(row, false);
        }
        if (again != 0) repeats(row, again);
      }
    } else if (at + again < 0 || at >= taken) {
      follows = false;
    } else {
      // A run across an end of the range taken.
      const ULONG lead = at < 0 ? static_cast<ULONG>(-at) : 0;
      const ULONG last = at + again < taken ? again : static_cast<ULONG>(taken - 1 - at);
      if (lead > 0) follows = false;
      if (follows && row.repeat) {
        repeats(row, 1);
      } else {
        take(row, false);
      }
      if (last > lead) repeats(row, last - lead);
      if (last < again) follows = false;
    }
    if (row.overwritten_next) keep();
  });
  device = state;
  return fill;
}

}  // namespace

Q7_AVX512_TARGET ULONG TurnedDeltaRowAvx512(const BYTE* seed, const BYTE* row, ULONG length,
                                   ULONG readable, PBYTE out, ULONG many) {
  if (length > kMaxTurnedRowBytes) return AdpDeltaRowCompAvx512(seed, row, length, out);
  uint64_t masks[kMaxBlocks + 2];
  const Compared compared = Compare<false>(seed, row, length, length, masks);
  return WriteDelta(masks, compared, row, length, readable, out, many);
}

ULONG GatherTurnedAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                         bool skip_beyond_width, BlockFlush flush, void* context) {
  return low_first
             ? Gather<records::CountOrder::kLowFirst>(f, state, skip_beyond_width, flush, context)
             : Gather<records::CountOrder::kHighFirst>(f, state, skip_beyond_width, flush,
                                                       context);
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
