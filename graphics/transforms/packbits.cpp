// PackBits of one raster row. A text row of a label becomes a packet every
// two or three bytes, so the cost is per packet. Packet by packet, each end
// depends on the one before; here the packet starts of a whole stretch of the
// row are worked out at once, 64 bytes to a word, from where equal bytes
// begin and how long they last, and writing the packets is then a walk over
// those bits that does not wait on itself.
//
// The packets, as the encoder has always made them: from a packet start p, a
// run when src[p + 1] repeats src[p], going on while the bytes repeat;
// otherwise a literal, ending where a byte repeats the one before it, so that
// byte (the first of the pair) stays in the literal. In terms of stretches
// (maximal runs of one value): outside a literal a stretch of two or more
// bytes is a run and a stretch of one opens a literal; inside a literal a
// stretch of one byte joins it, a stretch of two ends it after its first byte
// and opens the next literal with its second, and a longer stretch ends it
// after its first byte and packs the rest as a run. Whether a literal is open
// at a stretch is a carry: set by one-byte stretches, cleared by those of
// three or more, passed on by the rest, which is what an addition computes.
// A packet longer than 128 bytes is cut at 128. Packing can always go on from
// any packet start as if the row began there, since a packet start looks only
// at the bytes from it on: that is how windows follow each other, and how the
// rare cut that changes what follows is dealt with. Where the processor has
// AVX-512, packbits_avx512.cpp writes the same packets 64 bytes at a step;
// this path is the reference it is tested against, and the fallback.
#include "graphics/transforms/packbits.h"

#include <bit>
#include <cstring>

#include "graphics/transforms/byte_masks.h"
#include "graphics/transforms/vector_paths.h"

namespace {

using q7::transforms::MarkRepeats;
using q7::transforms::MaskWords;

constexpr ULONG kMaxPacket = 128;
// Bytes analysed at once; longer rows are taken a window at a time.
constexpr ULONG kWindow = 512;
constexpr ULONG kWindowWords = kWindow / 64;

struct Packets {
  uint64_t starts[kWindowWords];  // bit k: a packet starts at byte k of the window
  uint64_t runs[kWindowWords];    // bit k: the packet starting there is a run
};

// Packet starts of src[0, count) packed as a row of its own. Past `count`
// the row goes on unless `last`, so the last starts are then not final: the
// bits of bytes up to count - 3 are, as a start depends on the two bytes
// after it.
void FindPackets(const BYTE* src, ULONG from, ULONG count, Packets& m) {
  uint64_t repeats[MaskWords(kWindow)];
  MarkRepeats(src, from, count, repeats);
  const ULONG words = (count + 63) / 64;
  uint64_t carry = 0;       // a literal is open at the next word's first byte
  uint64_t starts_in = 0;   // starts and runs moved up from the previous word
  uint64_t runs_in = 0;
  for (ULONG w = 0; w < words; ++w) {
    // Stretch starts; past the mask's bytes every byte counts as one (so
    // the last stretch ends with the bytes), and the window's first byte
    // starts one whatever precedes it.
    const uint64_t c = ~repeats[w] | (w == 0 ? 1u : 0u);
    const uint64_t next = ~repeats[w + 1];
    const uint64_t c1 = (c >> 1) | (next << 63);  // a stretch starts one byte later
    const uint64_t c2 = (c >> 2) | (next << 62);  // two bytes later
    const uint64_t one = c & c1;                  // stretches of one byte
    const uint64_t longer = c & ~c1;              // of two or more
    const uint64_t three = longer & ~c2;          // of three or more
    // Addition with one-byte stretches generating a carry, stretches of
    // three or more killing it and every other byte passing it on: the
    // carry into a byte tells whether a literal is open there.
    const uint64_t a = ~three, b = one;
    const uint64_t sum = a + b + carry;
    const uint64_t open = sum ^ a ^ b;
    carry = ((a & b) | ((a ^ b) & open)) >> 63;
    // Outside a literal a packet starts at each stretch; inside one, one
    // byte into each stretch of two or more (a run when three or more).
    const uint64_t late = longer & open, late_run = three & open;
    m.starts[w] = (c & ~open) | (late << 1) | starts_in;
    m.runs[w] = (longer & ~open) | (late_run << 1) | runs_in;
    starts_in = late >> 63;
    runs_in = late_run >> 63;
  }
  if (count % 64 != 0) {
    const uint64_t inside = (1ULL << (count % 64)) - 1;
    m.starts[words - 1] &= inside;
    m.runs[words - 1] &= inside;
  }
}

template <class T>
void CopyUnit(PBYTE out, const BYTE* in) {
  T v;
  std::memcpy(&v, in, sizeof v);
  std::memcpy(out, &v, sizeof v);
}

// Exactly n (1 to 128) bytes, as overlapping units.
void CopyExact(PBYTE out, const BYTE* in, ULONG n) {
  if (n >= 8) {
    for (ULONG i = 0; i + 8 < n; i += 8) CopyUnit<uint64_t>(out + i, in + i);
    CopyUnit<uint64_t>(out + n - 8, in + n - 8);
  } else if (n >= 4) {
    CopyUnit<uint32_t>(out, in);
    CopyUnit<uint32_t>(out + n - 4, in + n - 4);
  } else if (n >= 2) {
    CopyUnit<uint16_t>(out, in);
    CopyUnit<uint16_t>(out + n - 2, in + n - 2);
  } else {
    out[0] = in[0];
  }
}

// Writes one packet of n bytes at `in`; `room` says 16 bytes may be read at
// `in`. With kScratch, bytes past the packet may be written as well (the
// caller's buffer holds PackBitsBound(length), and later packets overwrite
// them), which lets a run and a literal of up to 16 bytes share one copy and
// no branch. The output stays within the bound: 16 bytes readable at a
// packet start q mean q + 16 <= length, and the packets before q took at
// most 3 bytes for every 2, so the copy ends by 3 * q / 2 + 17.
template <bool kScratch>
inline PBYTE PutPacket(PBYTE out, const BYTE* in, ULONG n, ULONG run, bool room) {
  if (kScratch && room) {
    // Runs and literals alike, in arithmetic rather than branches: which
    // kind comes next on a text row is as good as random.
    const ULONG kind = 0u - run;  // all ones for a run
    const ULONG n1 = n - 1;
    out[0] = static_cast<BYTE>((n1 ^ kind) - kind);  // n - 1, or 257 - n for a run
    CopyUnit<uint64_t>(out + 1, in);
    CopyUnit<uint64_t>(out + 9, in + 8);
    const ULONG literal = n1 & ~kind;  // bytes past the first for a literal, 0 for a run
    if (literal >= 16) {
      for (ULONG i = 16; i + 16 < n; i += 16) {
        CopyUnit<uint64_t>(out + 1 + i, in + i);
        CopyUnit<uint64_t>(out + 9 + i, in + i + 8);
      }
      CopyUnit<uint64_t>(out + 1 + n - 16, in + n - 16);
      CopyUnit<uint64_t>(out + 9 + n - 16, in + n - 8);
    }
    return out + 2 + literal;
  }
  out[0] = static_cast<BYTE>(run != 0 ? 257 - n : n - 1);
  if (run != 0) {
    out[1] = in[0];
  } else {
    CopyExact(out + 1, in, n);
  }
  return out + (run != 0 ? 2 : n + 1);
}

// Writes the packets of one window of `count` bytes at `in` (16 bytes can be
// read from each position up to `room_until`) and returns where packing goes
// on, as an offset into the window: `count` when the window is done.
template <bool kScratch>
ULONG PackWindow(const Packets& m, const BYTE* in, ULONG count, bool last, LONG room_until,
                 PBYTE& out) {
  // Outside the last window only packets ending by `settled` are certain.
  const ULONG settled = last ? count : count - 3;
  const ULONG words = (count + 63) / 64;
  PBYTE o = out;
  ULONG a = 0;  // start of the open packet
  ULONG run = m.runs[0] & 1;
  auto put = [&](ULONG n) {
    o = PutPacket<kScratch>(o, in + a, n, run, static_cast<LONG>(a) <= room_until);
  };
  // Too long for one packet: 128 bytes at a time. What is left packs on as
  // found (the rest of a run is a run, of a literal a literal), unless one
  // byte is left before the next packet: that byte starts a packet of the
  // other kind, and what follows is found afresh from there.
  auto cut = [&](ULONG b) {
    while (b - a > kMaxPacket) {
      put(kMaxPacket);
      a += kMaxPacket;
    }
    return b - a == 1 && b < count;
  };
  for (ULONG w = 0; w < words; ++w) {
    const ULONG base = w * 64;
    // Each start ends the open packet; those past `settled` wait for the end.
    uint64_t ends = m.starts[w] & (w == 0 ? ~1ULL : ~0ULL);
    if (settled < base) {
      ends = 0;
    } else if (settled - base < 63) {
      ends &= (2ULL << (settled - base)) - 1;
    }
    const uint64_t runs = m.runs[w];
    for (; ends != 0; ends &= ends - 1) {
      const ULONG t = static_cast<ULONG>(std::countr_zero(ends));
      const ULONG b = base + t;
      if (b - a > kMaxPacket && cut(b)) {
        out = o;
        return a;
      }
      put(b - a);
      a = b;
      run = (runs >> t) & 1;
    }
  }
  if (last) {
    cut(count);
    put(count - a);
    a = count;
  } else if (settled - a >= kMaxPacket) {
    // The open packet's end is not certain yet, but it needs a cut: make it,
    // and the next window starts after it.
    put(kMaxPacket);
    a += kMaxPacket;
  }
  out = o;
  return a;
}

template <bool kScratch>
ULONG Pack(PBYTE dst, const BYTE* src, ULONG length) {
  PBYTE out = dst;
  ULONG p = 0;  // a packet start: the rest of the row packs as a row of its own
  Packets m;
  while (p < length) {
    const ULONG count = length - p < kWindow ? length - p : kWindow;
    FindPackets(src, p, count, m);
    p += PackWindow<kScratch>(m, src + p, count, p + count == length,
                              static_cast<LONG>(length - p) - 16, out);
  }
  return static_cast<ULONG>(out - dst);
}

}  // namespace

namespace q7::transforms {

namespace detail {

ULONG PackBitsPlain(PBYTE dst, const BYTE* src, ULONG length, bool scratch) {
  return scratch ? Pack<true>(dst, src, length) : Pack<false>(dst, src, length);
}

}  // namespace detail

ULONG PackBitsScratch(PBYTE dst, const BYTE* src, ULONG length) {
  if (dst == nullptr || src == nullptr || length == 0) return 0;
  return VectorPaths().pack_bits_scratch(dst, src, length);
}

PackRow PackBitsScratchKernel() { return VectorPaths().pack_bits_scratch; }

}  // namespace q7::transforms

ULONG RtgTiffComp(PBYTE dst, const BYTE* src, ULONG length) {
  if (dst == nullptr || src == nullptr || length == 0) return 0;
  return q7::transforms::VectorPaths().pack_bits(dst, src, length);
}
