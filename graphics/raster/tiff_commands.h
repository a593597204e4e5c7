// The row commands of the TIFF PCL raster, shared by its general row loop and
// the one-pass loop for inverted portrait pages: a long row's command put
// just before its packed bytes, and short rows' commands (blank rows and
// repeats among them) gathered into one write a work area at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "graphics/raster/raster_sink.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace q7::raster::tiff {

// Room before the packed row in area 1 for its command, so that the two go
// out as one write.
constexpr ULONG kCommandRoom = 16;

// Writes "\e*b<n><suffix>" so that it ends at `end`; returns its start.
inline PBYTE PutRowCommand(PBYTE end, ULONG n, std::string_view suffix) {
  PBYTE p = end - suffix.size();
  std::memcpy(p, suffix.data(), suffix.size());
  do {
    *--p = static_cast<BYTE>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  p -= 3;
  std::memcpy(p, "\x1b*b", 3);
  return p;
}

// Writes "\e*b<n>" and the two-byte suffix from `at` on (n below 10000);
// returns the end. All four digit places are stored whatever the count, the
// unused ones over the command's start before it is stored: a row's packed
// length changes its count of digits from row to row unpredictably.
inline PBYTE PutCommandAt(PBYTE at, ULONG n, const char* suffix) {
  const PBYTE end = at + 4 + (n >= 10 ? 1 : 0) + (n >= 100 ? 1 : 0) + (n >= 1000 ? 1 : 0);
  end[-1] = static_cast<BYTE>('0' + n % 10);
  end[-2] = static_cast<BYTE>('0' + n / 10 % 10);
  end[-3] = static_cast<BYTE>('0' + n / 100 % 10);
  end[-4] = static_cast<BYTE>('0' + n / 1000 % 10);
  std::memcpy(at, "\x1b*b", 3);
  std::memcpy(end, suffix, 2);
  return end + 2;
}

// Row commands gathered in a work area and written a stage at a time: a
// label page is thousands of short commands, mostly repeats of the row
// before and blank rows, and one write for each costs more than the bytes.
// The last packed row is kept in the stage (moved to its start when the
// stage is written) for the repeats that follow it.
class Stage {
 public:
  Stage(PBYTE area, ULONG size, const RasterSink& sink)
      : begin_(area), end_(area + size), pos_(area), unsent_(area), kept_(area), kept_end_(area),
        sink_(sink) {}

  // Where a row of up to `room` bytes (with what its packer writes past it) goes.
  PBYTE At(ULONG room) {
    Room(room);
    return pos_;
  }
  // The row put at At() ends at `end`; it is the one repeats copy.
  void Put(PBYTE end) {
    if (gap_times_ != 0) FillGap();
    kept_ = pos_;
    kept_end_ = end;
    pos_ = end;
  }
  void Blank() { Again(true); }
  // A blank row's command, or a repeat of the kept row: the two come in no
  // order a branch could foresee on a label, so they are one copy from one
  // of two places. A label row's command and packed bytes nearly always fit
  // 64 bytes, which one fixed-length move copies.
  void Again(bool blank) {
    if (gap_times_ != 0) FillGap();
    const ULONG n = blank ? 5 : static_cast<ULONG>(kept_end_ - kept_);
    Room(n + 64);  // may move the kept row
    const BYTE* from = blank ? kBlankCommand : kept_;
    // The copy may read past the kept row into the stage, never past it,
    // and all of a step's reads come before its writes.
    Copy64(pos_, from);
    for (ULONG i = 64; i < n; i += 64) [[unlikely]] Copy64(pos_ + i, from + i);
    pos_ += n;
  }
  // `times` blank rows' commands, or repeats of the kept row, at once: the
  // room is checked once for as many as fit, and the copies come from
  // registers loaded once, so that no copy reads what the one before wrote.
  void Again(bool blank, ULONG times) {
    if (gap_times_ != 0) FillGap();
    if (blank) {
      Blanks(times);
    } else {
      Repeats(times);
    }
  }
  void Blanks(ULONG times) {
    constexpr ULONG kSize = 5;
    constexpr ULONG kStep = sizeof kBlankRun / kSize * kSize;  // twelve commands a store
    while (times > 0) {
      const ULONG now = Fit(kSize, times);
      if (now == 0) {
        Flush();
        continue;
      }
      const ULONG bytes = now * kSize;
      const Unit64 run = Unit64::Load(kBlankRun);
      for (ULONG i = 0; i < bytes; i += kStep) run.Store(pos_ + i);
      pos_ += bytes;
      times -= now;
    }
  }
  // Repeats of the row just put, whose bytes are still on their way to
  // memory (read now, the copy would wait for them): their room is taken
  // now and they are copied when the stage is next used, after the next
  // row is put.
  void RepeatsLater(ULONG times) {
    const ULONG n = static_cast<ULONG>(kept_end_ - kept_);
    if (n < 8 || n > 64 || Fit(n, times) != times) return Repeats(times);
    gap_times_ = times;
    pos_ += times * n;
  }
  void Repeats(ULONG times) {
    if (gap_times_ != 0) FillGap();
    const ULONG n = static_cast<ULONG>(kept_end_ - kept_);
    if (n == 0) return;
    while (times > 0) {
      const ULONG now = Fit(n, times);
      if (now == 0) {
        Flush();  // moves the kept row, leaving room for many copies
        continue;
      }
      if (n <= 16) {
        Copies<1>(now, n);
      } else if (n <= 32) {
        Copies<2>(now, n);
      } else if (n <= 64) {
        Copies<4>(now, n);
      } else {
        for (ULONG k = 0; k < now; ++k) {
          for (ULONG i = 0; i < n; i += 64) Copy64(pos_ + i, kept_ + i);
          pos_ += n;
        }
      }
      times -= now;
    }
  }
  // Writes out all that is gathered; the stage then keeps nothing.
  void Send() {
    if (gap_times_ != 0) FillGap();
    sink_.Write(unsent_, static_cast<ULONG>(pos_ - unsent_));
    pos_ = unsent_ = kept_ = kept_end_ = begin_;
  }

 private:
  alignas(64) static constexpr BYTE kBlankCommand[64] = {0x1b, '*', 'b', '0', 'W'};
  // Blank rows' commands back to back: a 64-byte store puts twelve whole
  // ones (the next store starts over the thirteenth's first four bytes).
  alignas(64) static constexpr BYTE kBlankRun[64] = {
#define Q7_BLANK_ROW 0x1b, '*', 'b', '0', 'W'
      Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW,
      Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW, Q7_BLANK_ROW,
      0x1b, '*', 'b', '0',
#undef Q7_BLANK_ROW
  };

  // Up to 64 bytes held in registers (16 bytes a register).
  struct Unit64 {
#if defined(__x86_64__)
    __m128i v[4];
    static Unit64 Load(const BYTE* from, int units = 4) {
      Unit64 u{};
      for (int i = 0; i < units; ++i) {
        u.v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i));
      }
      return u;
    }
    void Store(PBYTE to, int units = 4) const {
      for (int i = 0; i < units; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * i), v[i]);
    }
#else
    uint64_t v[8];
    static Unit64 Load(const BYTE* from, int units = 4) {
      Unit64 u{};
      std::memcpy(u.v, from, 16 * units);
      return u;
    }
    void Store(PBYTE to, int units = 4) const { std::memcpy(to, v, 16 * units); }
#endif
  };
  // How many of `times` copies of n bytes fit the room left, with 64 bytes
  // past the last for its store (nearly always all of them: no division).
  ULONG Fit(ULONG n, ULONG times) const {
    const ULONG room = static_cast<ULONG>(end_ - pos_);
    if (uint64_t{times} * n + 64 <= room) [[likely]] return times;
    const ULONG fit = room > 64 ? (room - 64) / n : 0;
    return fit < times ? fit : times;
  }
  // `times` copies of the kept row of n bytes (at most 16 * kUnits), each
  // one register store a unit over the copy before's tail.
  template <int kUnits>
  void Copies(ULONG times, ULONG n) {
    const Unit64 row = Unit64::Load(kept_, kUnits);
    PBYTE to = pos_;
    for (ULONG k = 0; k < times; ++k, to += n) row.Store(to, kUnits);
    pos_ = to;
  }
  // The copies RepeatsLater left room for, right after the kept row. The
  // row put after them is already there, so no store goes past the copies:
  // a copy is stored 16 bytes a unit from its start and its last 16 bytes
  // (8 and 8 for a shorter row) over the units' tail.
  void FillGap() {
    const ULONG n = static_cast<ULONG>(kept_end_ - kept_);
    const ULONG times = gap_times_;
    gap_times_ = 0;
    switch (n < 16 ? 4 : (n - 1) / 16) {
      case 0:
        return ExactCopies<0>(times, n);
      case 1:
        return ExactCopies<1>(times, n);
      case 2:
        return ExactCopies<2>(times, n);
      case 3:
        return ExactCopies<3>(times, n);
      default:
        return ShortCopies(times, n);
    }
  }
  template <int kUnits>
  void ExactCopies(ULONG times, ULONG n) const {
#if defined(__x86_64__)
    __m128i units[kUnits > 0 ? kUnits : 1];
    for (int i = 0; i < kUnits; ++i) units[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept_ + 16 * i));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept_end_ - 16));
    PBYTE to = kept_end_;
    for (ULONG k = 0; k < times; ++k, to += n) {
      for (int i = 0; i < kUnits; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * i), units[i]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), tail);
    }
#else
    for (ULONG k = 0; k < times; ++k) std::memcpy(kept_end_ + k * n, kept_, n);
#endif
  }
  // Rows of 8 to 15 bytes.
  void ShortCopies(ULONG times, ULONG n) const {
    uint64_t head, tail;
    std::memcpy(&head, kept_, 8);
    std::memcpy(&tail, kept_end_ - 8, 8);
    PBYTE to = kept_end_;
    for (ULONG k = 0; k < times; ++k, to += n) {
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    }
  }

  // 64 bytes, all read before any is written.
  static void Copy64(PBYTE to, const BYTE* from) { Unit64::Load(from).Store(to); }
  void Room(ULONG n) {
    if (static_cast<ULONG>(end_ - pos_) < n) [[unlikely]] Flush();
  }
  // Kept out of line, so the row loop that puts rows stays small.
  __attribute__((noinline)) void Flush() {
    if (gap_times_ != 0) FillGap();
    sink_.Write(unsent_, static_cast<ULONG>(pos_ - unsent_));
    const ULONG kept = static_cast<ULONG>(kept_end_ - kept_);
    std::memmove(begin_, kept_, kept);
    kept_ = begin_;
    kept_end_ = pos_ = unsent_ = begin_ + kept;
  }

  PBYTE begin_, end_;
  PBYTE pos_;     // next byte of the stage
  PBYTE unsent_;  // first byte not yet written out
  PBYTE kept_, kept_end_;
  ULONG gap_times_ = 0;  // copies of the kept row owed right after it
  const RasterSink& sink_;
};

}  // namespace q7::raster::tiff
