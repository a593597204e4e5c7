// 1-bit quarter turns with AVX-512 and GFNI: tiles of 64 rows (8 groups) by
// 8 byte columns turned in registers (byte permutes and the bit-matrix
// multiply); passes of up to 64 columns gather 8 tiles' words of each output
// row in a stage and store them 64 bytes a row, wider ones store 8 or 16
// bytes a row; passes of up to 32 columns read two groups into a register.
// Built for any x86-64, used only where the processor has both.
#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/avx512/kernels.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/target.h"
#endif

namespace q7::transforms::detail {

#if defined(__x86_64__)

namespace {

// One register's worth of permute indices or multiply operands.
struct alignas(64) Bytes64 {
  std::array<unsigned char, 64> b;
};

// Multiplied by a column's matrix (row r of the group in byte r for 90,
// byte 7 - r for 270: result bit i comes from matrix byte 7 - i), byte j of
// the word becomes output row j: pixel j of the column's 8 rows, the top
// row in bit 0x80 (90), the bottom row there for 270.
constexpr Bytes64 Select(bool reversed) {
  Bytes64 t{};
  for (int w = 0; w < 8; ++w) {
    for (int j = 0; j < 8; ++j) t.b[8 * w + j] = static_cast<unsigned char>(1u << (reversed ? 7 - j : j));
  }
  return t;
}

// The byte transpose both ends of a tile need: 8 registers x, each of 8
// units o of 8 bytes j (byte 8o + j), become 8 registers o holding byte j of
// every x at 8j + x (at 8j + 7 - x when mirrored). Three steps of two-register
// byte permutes; after step k the register index has o's low k bits below
// x's high ones, and a byte holds o's other bits, j and x's low k bits.
constexpr int LayoutByte(int k, int o, int j, int x, bool mirror) {
  if (k == 3) return 8 * j + (mirror ? 7 - x : x);
  return ((o >> k) << (3 + k)) | (j << k) | (x & ((1 << k) - 1));
}

// Indices of step k (1..3) for the register whose bit k - 1 is `high`,
// made from the pair with x's bit k - 1 clear (first) and set (second).
constexpr Bytes64 TransposeStep(int k, bool high, bool mirror) {
  Bytes64 t{};
  const int h = high ? 1 : 0;
  for (int o_hi = 0; o_hi < (1 << (3 - k)); ++o_hi) {
    for (int j = 0; j < 8; ++j) {
      for (int xl = 0; xl < (1 << k); ++xl) {
        // o's bits below k - 1 and x's above k - 1 are the register's own.
        const int o = (o_hi << k) | (h << (k - 1));
        const int at = LayoutByte(k, o, j, xl, mirror);
        const int from = LayoutByte(k - 1, o, j, xl & ((1 << (k - 1)) - 1), false);
        t.b[at] = static_cast<unsigned char>(from + ((xl >> (k - 1)) & 1) * 64);
      }
    }
  }
  return t;
}

struct Transpose {
  Bytes64 step[3][2];
};

constexpr Transpose MakeTranspose(bool mirror) {
  Transpose t{};
  for (int k = 1; k <= 3; ++k) {
    t.step[k - 1][0] = TransposeStep(k, false, mirror);
    t.step[k - 1][1] = TransposeStep(k, true, mirror);
  }
  return t;
}

constexpr Bytes64 kSelect[2] = {Select(false), Select(true)};
constexpr Transpose kTranspose[2] = {MakeTranspose(false), MakeTranspose(true)};

Q7_AVX512_TARGET inline __attribute__((always_inline)) __m512i Load(const Bytes64& t) { return _mm512_load_si512(t.b.data()); }

// The byte transpose of kTranspose: afterwards register o holds byte j of
// every old register x at 8j + x (mirrored: 8j + 7 - x).
template <bool kMirror>
Q7_AVX512_TARGET inline __attribute__((always_inline)) void TransposeBytes(__m512i (&r)[8]) {
  for (int k = 1, d = 1; k <= 3; ++k, d <<= 1) {
    const __m512i lo = Load(kTranspose[kMirror].step[k - 1][0]);
    const __m512i hi = Load(kTranspose[kMirror].step[k - 1][1]);
    for (int p = 0; p < 8; ++p) {
      if (p & d) continue;
      const __m512i a = r[p], b = r[p + d];
      r[p] = _mm512_permutex2var_epi8(a, lo, b);
      r[p + d] = _mm512_permutex2var_epi8(a, hi, b);
    }
  }
}

// Eight output rows' words to row0 + j * groups, j = 0..7.
Q7_AVX512_TARGET inline __attribute__((always_inline)) void StoreRows(__m512i v, PBYTE row0, size_t groups) {
  // Lane extracts through the compiler's own shuffle (its casts warn).
  const __m128i x[4] = {__builtin_shufflevector(v, v, 0, 1), __builtin_shufflevector(v, v, 2, 3),
                        __builtin_shufflevector(v, v, 4, 5), __builtin_shufflevector(v, v, 6, 7)};
  for (int k = 0; k < 4; ++k) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row0 + 2 * k * groups), x[k]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row0 + (2 * k + 1) * groups), _mm_unpackhi_epi64(x[k], x[k]));
  }
}

// The same for a tile of fewer groups: only its own bytes of each word
// (from byte `skip` on) go to the row.
Q7_AVX512_TARGET inline __attribute__((always_inline)) void StoreRowsMasked(__m512i v, PBYTE row0, size_t groups, ULONG tile_groups, ULONG skip) {
  alignas(64) unsigned char words[64];
  _mm512_store_si512(words, v);
  for (size_t j = 0; j < 8; ++j) std::memcpy(row0 + j * groups, words + 8 * j + skip, tile_groups);
}

// The lines of a pass gathered for its marks (TurnedMarks): a line is taken
// with its bytes swapped in each word, so that its pixels run from the
// word's top bit down and a pixel's neighbour is one bit shift away. `diff`
// gathers where a pixel differs from its neighbour towards the row before
// (the pixel left of it for 270, right of it for 90) on some line; the
// words' end pixels have no neighbour in the word and are checked instead.
// `ink` gathers the lines as read.
struct LineMarks {
  __m512i swap;
  __m512i diff;
  __m512i ink;
  template <bool kReversed>
  Q7_AVX512_TARGET inline __attribute__((always_inline)) void Add(__m512i line) {
    // The zero-masked forms: gcc 12 warns on the plain ones' undefined start.
    const __m512i s = _mm512_maskz_shuffle_epi8(~0ULL, line, swap);
    const __m512i neighbour = kReversed ? _mm512_maskz_srli_epi64(0xFF, s, 1) : _mm512_maskz_slli_epi64(0xFF, s, 1);
    diff = _mm512_ternarylogic_epi64(diff, s, neighbour, 0xF6);  // diff | (s ^ neighbour)
  }
};

// A group's 8 rows of up to 64 byte columns, read whole (masked to the
// columns, nothing past them read), complemented by `flip`, and regrouped
// by the byte transpose into the 8 strips of 8 columns: word c of strip q is
// column 8q + c's matrix, row r in byte r (90) or 7 - r (270). False (and
// nothing stored) when all are blank.
template <bool kReversed, bool kMark>
Q7_AVX512_TARGET inline __attribute__((always_inline)) bool LoadStrips(const BYTE* p, size_t stride, ULONG valid, __mmask64 columns,
                             __m512i flip, __m512i (&strips)[8], LineMarks& marks) {
  __m512i r[8];
  for (ULONG k = 0; k < 8; ++k) {
    r[k] = k < valid ? _mm512_xor_si512(_mm512_maskz_loadu_epi8(columns, p + k * stride), flip)
                     : _mm512_setzero_si512();
  }
  const __m512i any = _mm512_or_si512(
      _mm512_or_si512(_mm512_or_si512(r[0], r[1]), _mm512_or_si512(r[2], r[3])),
      _mm512_or_si512(_mm512_or_si512(r[4], r[5]), _mm512_or_si512(r[6], r[7])));
  // Blank lines add nothing to the marks.
  if (_mm512_test_epi64_mask(any, any) == 0) return false;
  if constexpr (kMark) {
    for (ULONG k = 0; k < 8; ++k) marks.Add<kReversed>(r[k]);
    marks.ink = _mm512_or_si512(marks.ink, any);
  }
  TransposeBytes<kReversed>(r);
  for (int q = 0; q < 8; ++q) strips[q] = r[q];
  return true;
}

// Byte swaps within each word, and the reversal of a register's bytes.
constexpr Bytes64 SwapWords() {
  Bytes64 t{};
  for (int i = 0; i < 64; ++i) t.b[i] = static_cast<unsigned char>((i & ~7) + 7 - (i & 7));
  return t;
}
constexpr Bytes64 ReverseBytes() {
  Bytes64 t{};
  for (int i = 0; i < 64; ++i) t.b[i] = static_cast<unsigned char>(63 - i);
  return t;
}
constexpr Bytes64 kSwapWords = SwapWords();
constexpr Bytes64 kReverseBytes = ReverseBytes();
// The bit-matrix that reverses the bits of each byte.
constexpr long long kReverseBits = 0x8040201008040201LL;

// The pass's marks from what its lines gave. Turned row t is pixel t of the
// window (270) or pixel 8 * columns - 1 - t (90); in the swapped words pixel
// p is bit 63 - p % 64 of word p / 64.
template <bool kReversed, bool kNarrow>
Q7_AVX512_TARGET void FinishMarks(const LineMarks& gathered, ULONG columns, TurnedMarks& marks) {
  __m512i diff = gathered.diff, ink = gathered.ink;
  if constexpr (kNarrow) {
    // Fold the two groups' halves into the low one.
    const __m512i zero = _mm512_setzero_si512();
    diff = _mm512_or_si512(__builtin_shufflevector(diff, zero, 0, 1, 2, 3, 8, 9, 10, 11),
                           __builtin_shufflevector(diff, zero, 4, 5, 6, 7, 8, 9, 10, 11));
    ink = _mm512_or_si512(__builtin_shufflevector(ink, zero, 0, 1, 2, 3, 8, 9, 10, 11),
                          __builtin_shufflevector(ink, zero, 4, 5, 6, 7, 8, 9, 10, 11));
  }
  // Back to the bitmap's byte order: pixel p in bit 7 - p % 8 of byte p / 8.
  diff = _mm512_maskz_shuffle_epi8(~0ULL, diff, Load(kSwapWords));
  const ULONG rows = 8 * columns;
  alignas(64) uint64_t words[2][16] = {};
  if constexpr (kReversed) {
    // Row t is pixel t: the bits of each byte reversed put pixel p in bit p.
    const __m512i reverse = _mm512_set1_epi64(kReverseBits);
    _mm512_store_si512(words[0], _mm512_gf2p8affine_epi64_epi8(diff, reverse, 0));
    _mm512_store_si512(words[1], _mm512_gf2p8affine_epi64_epi8(ink, reverse, 0));
  } else {
    // Row t is pixel rows - 1 - t: the whole register's bits reversed (its
    // bytes reversed, so their bits too in the printer's order) put pixel p
    // in bit 511 - p, and row t's bit is found 512 - rows bits on.
    alignas(64) BYTE bytes[2][128] = {};
    _mm512_store_si512(bytes[0], _mm512_maskz_permutexvar_epi8(~0ULL, Load(kReverseBytes), diff));
    _mm512_store_si512(bytes[1], _mm512_maskz_permutexvar_epi8(~0ULL, Load(kReverseBytes), ink));
    std::memcpy(words[0], bytes[0] + 64 - columns, 64);
    std::memcpy(words[1], bytes[1] + 64 - columns, 64);
  }
  for (ULONG q = 0; q < 8; ++q) {
    const ULONG at = 64 * q;
    const uint64_t live = rows <= at ? 0 : rows - at >= 64 ? ~0ULL : (1ULL << (rows - at)) - 1;
    // Rows whose pixel sits at a word's end had no neighbour in the shift.
    uint64_t unsure = 0;
    if (kReversed) {
      unsure = at > 0 ? 1 : 0;  // pixel 64 q is row 64 q
    } else {
      // Pixels 64 k + 63 are the rows t with (rows - t) % 64 == 0.
      const ULONG bit = rows % 64;
      if (at + bit > 0 && at + bit < rows) unsure = 1ULL << bit;
    }
    uint64_t repeat = ~words[0][q] & live & ~unsure;
    if (q == 0) repeat &= ~1ULL;  // the row before a pass's first is not in it
    marks.repeat[q] = repeat;
    marks.blank[q] = ~words[1][q] & live;
    marks.check[q] = unsure & live;
  }
}

// Rows [0, present) of a tile (up to 64 rows from `rows`) in the `width`
// byte columns of `mask` (at most 64), held by strip: held[q][g] is strip q
// of group g, complemented by `flip`. inked[q] tells which groups of strip
// q have ink (the others are not stored).
template <bool kReversed, bool kMark>
Q7_AVX512_TARGET inline __attribute__((always_inline)) void GatherTile(const BYTE* rows, size_t stride, ULONG present, ULONG width,
                             __mmask64 mask, __m512i flip, __m512i (&held)[8][8], unsigned (&inked)[8],
                             LineMarks& marks) {
  const ULONG strips = (width + 7) / 8;
  for (ULONG q = 0; q < 8; ++q) inked[q] = 0;
  for (ULONG g = 0; 8 * g < present; ++g) {
    const ULONG valid = present - 8 * g < 8 ? present - 8 * g : 8;
    __m512i s[8];
    if (!LoadStrips<kReversed, kMark>(rows + 8 * g * stride, stride, valid, mask, flip, s, marks)) continue;
    for (ULONG q = 0; q < strips; ++q) {
      held[q][g] = s[q];
      inked[q] |= 1u << g;
    }
  }
}

// The same for a tile of at most 32 byte columns: two groups a register,
// the first group's rows in the low half and the next group's in the high
// half, so that one byte transpose serves both (strips 0..3 come out of it
// for the first group, 4..7 for the next).
template <bool kReversed, bool kMark>
Q7_AVX512_TARGET inline __attribute__((always_inline)) void GatherNarrowTile(const BYTE* rows, size_t stride, ULONG present, ULONG width,
                                   __mmask32 mask, __m256i flip, __m512i (&held)[8][8], unsigned (&inked)[8],
                                   LineMarks& marks) {
  const ULONG strips = (width + 7) / 8;
  for (ULONG q = 0; q < 8; ++q) inked[q] = 0;
  for (ULONG g = 0; 8 * g < present; g += 2) {
    const ULONG valid = present - 8 * g < 8 ? present - 8 * g : 8;
    const ULONG next = present > 8 * g + 8 ? (present - 8 * g - 8 < 8 ? present - 8 * g - 8 : 8) : 0;
    const BYTE* p = rows + 8 * g * stride;
    __m512i r[8];
    for (ULONG k = 0; k < 8; ++k) {
      // Rows past the bitmap stay blank, complemented or not.
      const __m256i low = k < valid ? _mm256_xor_si256(_mm256_maskz_loadu_epi8(mask, p + k * stride), flip)
                                    : _mm256_setzero_si256();
      const __m256i high = k < next ? _mm256_xor_si256(_mm256_maskz_loadu_epi8(mask, p + (8 + k) * stride), flip)
                                    : _mm256_setzero_si256();
      // Joined through the compiler's own shuffle (the insert intrinsic warns).
      r[k] = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    const __m512i any = _mm512_or_si512(
        _mm512_or_si512(_mm512_or_si512(r[0], r[1]), _mm512_or_si512(r[2], r[3])),
        _mm512_or_si512(_mm512_or_si512(r[4], r[5]), _mm512_or_si512(r[6], r[7])));
    const unsigned halves = _mm512_test_epi64_mask(any, any);
    // Blank lines add nothing to the marks.
    if (halves == 0) continue;
    if constexpr (kMark) {
      // Each register holds a line of both groups: the halves are folded at the end.
      for (ULONG k = 0; k < 8; ++k) marks.Add<kReversed>(r[k]);
      marks.ink = _mm512_or_si512(marks.ink, any);
    }
    TransposeBytes<kReversed>(r);
    for (ULONG q = 0; q < strips; ++q) {
      if ((halves & 0x0F) != 0) {
        held[q][g] = r[q];
        inked[q] |= 1u << g;
      }
      if ((halves & 0xF0) != 0) {
        held[q][g + 1] = r[4 + q];
        inked[q] |= 1u << (g + 1);
      }
    }
  }
}

// Strip `held` (one register a group, groups without ink left out) turned:
// v[c] holds column c's 8 output rows, a word each, group g in byte g (90)
// or 7 - g (270). False when blank.
template <bool kReversed>
Q7_AVX512_TARGET inline __attribute__((always_inline)) bool TurnStrip(const __m512i (&held)[8], unsigned inked, __m512i select, __m512i (&v)[8]) {
  __m512i r[8];
  for (int g = 0; g < 8; ++g) r[g] = (inked >> g) & 1 ? held[g] : _mm512_setzero_si512();
  const __m512i any = _mm512_or_si512(
      _mm512_or_si512(_mm512_or_si512(r[0], r[1]), _mm512_or_si512(r[2], r[3])),
      _mm512_or_si512(_mm512_or_si512(r[4], r[5]), _mm512_or_si512(r[6], r[7])));
  if (_mm512_test_epi64_mask(any, any) == 0) return false;
  for (int g = 0; g < 8; ++g) r[g] = _mm512_gf2p8affine_epi64_epi8(select, r[g], 0);
  TransposeBytes<kReversed>(r);
  for (int c = 0; c < 8; ++c) v[c] = r[c];
  return true;
}

// Two tiles' words of the same 8 output rows, `low` first in memory, stored
// 16 bytes a row.
Q7_AVX512_TARGET inline __attribute__((always_inline)) void StorePairRows(__m512i low, __m512i high, PBYTE row0, size_t groups) {
  const __m512i even = __builtin_shufflevector(low, high, 0, 8, 2, 10, 4, 12, 6, 14);
  const __m512i odd = __builtin_shufflevector(low, high, 1, 9, 3, 11, 5, 13, 7, 15);
  const __m128i e[4] = {__builtin_shufflevector(even, even, 0, 1), __builtin_shufflevector(even, even, 2, 3),
                        __builtin_shufflevector(even, even, 4, 5), __builtin_shufflevector(even, even, 6, 7)};
  const __m128i o[4] = {__builtin_shufflevector(odd, odd, 0, 1), __builtin_shufflevector(odd, odd, 2, 3),
                        __builtin_shufflevector(odd, odd, 4, 5), __builtin_shufflevector(odd, odd, 6, 7)};
  for (int k = 0; k < 4; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row0 + 2 * k * groups), e[k]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row0 + (2 * k + 1) * groups), o[k]);
  }
}

// Where a tile of groups [i, i + n) starts in each output row: 90 keeps
// group order, 270 puts the last group first.
template <bool kReversed>
size_t TileAt(ULONG groups, ULONG i, ULONG n) {
  return kReversed ? groups - i - n : i;
}

// The stage of a pass of up to 64 columns: for each column's 8 turned rows
// and each of a window's 8 tiles, the tile's words of those rows as one
// register (row j in word j).
constexpr ULONG kStageColumns = TurnedMarks::kMaxColumns;
// Passes of up to two windows go through the stage; taller ones (more
// windows than that) were measured no faster than the cleared output.
constexpr ULONG kStagedGroups = 128;
struct alignas(64) StageBlock {
  BYTE b[64];
};

// Qword index pairs of the transpose below.
struct alignas(64) Words64 {
  std::array<long long, 8> w;
};
constexpr Words64 kPairLow = {{0, 1, 8, 9, 4, 5, 12, 13}};
constexpr Words64 kPairHigh = {{2, 3, 10, 11, 6, 7, 14, 15}};

// 8 registers x of 8 words j become 8 registers j holding word j of every
// x in word x; words of the x not in `keep` come out zero.
Q7_AVX512_TARGET inline __attribute__((always_inline)) void TransposeWords(__m512i (&r)[8], __mmask8 keep) {
  __m512i a[8];
  for (int x = 0; x < 4; ++x) {
    // The zero-masked forms: gcc 12 warns on the plain ones' undefined start.
    a[x] = _mm512_maskz_shuffle_i64x2(0xFF, r[x], r[x + 4], 0x44);
    a[x + 4] = _mm512_maskz_shuffle_i64x2(0xFF, r[x], r[x + 4], 0xEE);
  }
  const __m512i low = _mm512_load_si512(kPairLow.w.data()), high = _mm512_load_si512(kPairHigh.w.data());
  for (int x : {0, 1, 4, 5}) {
    r[x] = _mm512_permutex2var_epi64(a[x], low, a[x + 2]);
    r[x + 2] = _mm512_permutex2var_epi64(a[x], high, a[x + 2]);
  }
  for (int x : {0, 2, 4, 6}) {
    a[x] = _mm512_maskz_unpacklo_epi64(keep, r[x], r[x + 1]);
    a[x + 1] = _mm512_maskz_unpackhi_epi64(keep, r[x], r[x + 1]);
  }
  for (int x = 0; x < 8; ++x) r[x] = a[x];
}

// A pass of up to 64 columns, turned through a stage of 32 KB that stays
// in the nearest cache: each tile with ink of a window of 8 tiles puts its
// strips' turned words there a register a column, then each column's 8
// rows are gathered from the window's tiles by a word transpose and go to
// the output 64 bytes a store. Every output byte is written once, so the
// output needs no clearing; a tile without ink is never stored in the stage
// but left out by the transpose's mask.
// Tiles sit in a window in output order: tile t in word t of the rows (90),
// or in word tiles - 1 - t (270), where the row begins `pad` bytes into the
// first word (a short last tile's groups sit in its word's last bytes).
template <bool kReversed, bool kMark>
Q7_AVX512_TARGET void TurnStaged(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                             ULONG groups, PBYTE out, bool invert, LineMarks& gathered) {
  StageBlock stage[kStageColumns][8];
  const ULONG tiles = (groups + 7) / 8;
  const ULONG pad = kReversed ? 8 * tiles - groups : 0;
  const ULONG strips = (columns + 7) / 8;
  const __mmask64 mask = columns == 64 ? ~0ULL : (1ULL << columns) - 1;
  const __m512i flip = invert ? _mm512_maskz_mov_epi8(mask, _mm512_set1_epi8(-1)) : _mm512_setzero_si512();
  const __m512i select = Load(kSelect[kReversed]);
  // Bytes shifted down by `pad` (a window that begins inside its first word).
  alignas(64) BYTE from[64];
  for (ULONG i = 0; i < 64; ++i) from[i] = static_cast<BYTE>((i + pad) & 63);
  const __m512i shift = _mm512_load_si512(from);
  __m512i held[8][8];
  unsigned inked[8];
  for (ULONG w = 0; 8 * w < tiles; ++w) {
    // Words [8w, 8w + words) of the rows: tiles [t0, t0 + words).
    const ULONG words = tiles - 8 * w < 8 ? tiles - 8 * w : 8;
    const ULONG t0 = kReversed ? tiles - 8 * w - words : 8 * w;
    // Per strip, the window's words with ink.
    unsigned used[8] = {};
    for (ULONG t = t0; t < t0 + words; ++t) {
      const ULONG top = 64 * t;
      if (top >= lines) break;  // the window's other tiles are blank
      const ULONG tile_groups = groups - 8 * t < 8 ? groups - 8 * t : 8;
      const ULONG present = lines - top < 8 * tile_groups ? lines - top : 8 * tile_groups;
      GatherTile<kReversed, kMark>(bits + static_cast<size_t>(top) * stride + first, stride, present, columns, mask,
                                   flip, held, inked, gathered);
      const ULONG word = (kReversed ? tiles - 1 - t : t) - 8 * w;
      for (ULONG q = 0; q < strips; ++q) {
        __m512i v[8];
        if (inked[q] == 0 || !TurnStrip<kReversed>(held[q], inked[q], select, v)) continue;
        used[q] |= 1u << word;
        const ULONG n = columns - 8 * q < 8 ? columns - 8 * q : 8;
        for (ULONG c = 0; c < n; ++c) {
          const ULONG column = 8 * q + c;
          const ULONG m = kReversed ? column : columns - 1 - column;
          _mm512_store_si512(stage[m][word].b, v[c]);
        }
      }
    }
    // The window's bytes [skip, 8 * words) of each row go to output bytes
    // from `at` on (90: a short last tile's word ends past the row).
    const ULONG skip = 64 * w < pad ? pad - 64 * w : 0;
    const ULONG at = 64 * w + skip - pad;
    const ULONG length = 8 * words - skip < groups - at ? 8 * words - skip : groups - at;
    const __mmask64 span = length == 64 ? ~0ULL : (1ULL << length) - 1;
    for (ULONG m = 0; m < columns; ++m) {
      const ULONG column = kReversed ? m : columns - 1 - m;
      const auto keep = static_cast<__mmask8>(used[column / 8]);
      __m512i r[8];
      if (keep != 0) {
        // Only the blocks of tiles with ink are read (the others hold
        // whatever the stage had); the loads of the others touch no memory.
        for (ULONG x = 0; x < 8; ++x) {
          r[x] = _mm512_maskz_load_epi64(static_cast<__mmask8>(-static_cast<int>((keep >> x) & 1)), stage[m][x].b);
        }
        TransposeWords(r, keep);
      } else {
        // Blank rows of the window (a strip of no ink in its 8 tiles).
        for (ULONG x = 0; x < 8; ++x) r[x] = _mm512_setzero_si512();
      }
      PBYTE row = out + static_cast<size_t>(8 * m) * groups + at;
      for (ULONG j = 0; j < 8; ++j) {
        const __m512i v = skip != 0 ? _mm512_maskz_permutexvar_epi8(~0ULL, shift, r[j]) : r[j];
        if (length == 64) {
          _mm512_storeu_si512(row + j * groups, v);
        } else {
          _mm512_mask_storeu_epi8(row + j * groups, span, v);
        }
      }
    }
  }
}

// The bitmap is read a group (8 rows) by 64 byte columns at a time, whole
// rows a load, and held by strips until a tile's 8 groups are in; only tiles
// with ink are turned (the output is cleared first, and most of a label is
// blank). Tiles go two at a time down the pass, so that an output row
// takes 16 bytes a store where both have ink.
// kNarrow: a pass of at most 32 columns, two groups read into a register.
template <bool kReversed, bool kNarrow, bool kMark>
Q7_AVX512_TARGET void TurnColumns(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                              ULONG stride, ULONG groups, PBYTE out, bool invert, TurnedMarks* marks) {
  LineMarks gathered{Load(kSwapWords), _mm512_setzero_si512(), _mm512_setzero_si512()};
  if constexpr (!kNarrow) {
    if (columns > 0 && columns <= TurnedMarks::kMaxColumns && groups <= kStagedGroups) {
      TurnStaged<kReversed, kMark>(bits, lines, first, columns, stride, groups, out, invert, gathered);
      if constexpr (kMark) FinishMarks<kReversed, kNarrow>(gathered, columns, *marks);
      return;
    }
  }
  std::memset(out, 0, static_cast<size_t>(8) * columns * groups);
  if (columns == 0) {
    if constexpr (kMark) FinishMarks<kReversed, kNarrow>(gathered, columns, *marks);
    return;
  }
  const size_t step = stride;
  const __m512i select = Load(kSelect[kReversed]);
  __m512i held[2][8][8];
  unsigned inked[2][8];
  for (ULONG i = 0; i < groups;) {
    // Two whole tiles, or one tile of what is left.
    const bool pair = groups - i >= 16;
    const ULONG tile_groups = pair ? 8 : (groups - i < 8 ? groups - i : 8);
    const ULONG span = pair ? 16 : tile_groups;
    // Rows of each tile still in the bitmap.
    const ULONG top = 8 * i;
    if (top >= lines) break;  // the rest of the output is blank
    const ULONG present_a = lines - top < 8 * tile_groups ? lines - top : 8 * tile_groups;
    const ULONG present_b = !pair || top + 64 >= lines ? 0 : (lines - top - 64 < 64 ? lines - top - 64 : 64);
    const BYTE* rows = bits + static_cast<size_t>(top) * step + first;
    const size_t at_a = TileAt<kReversed>(groups, i, tile_groups);
    const size_t at_b = pair ? TileAt<kReversed>(groups, i + 8, 8) : 0;
    for (ULONG chunk = 0; chunk < columns; chunk += 64) {
      const ULONG width = columns - chunk < 64 ? columns - chunk : 64;
      const __mmask64 mask = width == 64 ? ~0ULL : (1ULL << width) - 1;
      const __m512i flip = invert ? _mm512_maskz_mov_epi8(mask, _mm512_set1_epi8(-1)) : _mm512_setzero_si512();
      if constexpr (kNarrow) {
        // Both halves of a register: the columns of two groups.
        const auto narrow = static_cast<__mmask32>(mask);
        const __m256i pair_flip = invert ? _mm256_maskz_mov_epi8(narrow, _mm256_set1_epi8(-1)) : _mm256_setzero_si256();
        GatherNarrowTile<kReversed, kMark>(rows + chunk, step, present_a, width, narrow, pair_flip, held[0],
                                           inked[0], gathered);
        if (present_b != 0) {
          GatherNarrowTile<kReversed, kMark>(rows + chunk + 64 * step, step, present_b, width, narrow, pair_flip,
                                             held[1], inked[1], gathered);
        } else {
          for (auto& k : inked[1]) k = 0;
        }
      } else {
        GatherTile<kReversed, kMark>(rows + chunk, step, present_a, width, mask, flip, held[0], inked[0], gathered);
        if (present_b != 0) {
          GatherTile<kReversed, kMark>(rows + chunk + 64 * step, step, present_b, width, mask, flip, held[1],
                                       inked[1], gathered);
        } else {
          for (auto& k : inked[1]) k = 0;
        }
      }
      for (ULONG strip = 0; strip < width; strip += 8) {
        const ULONG n = width - strip < 8 ? width - strip : 8;
        const ULONG q = strip / 8;
        __m512i va[8], vb[8];
        const bool a = inked[0][q] != 0 && TurnStrip<kReversed>(held[0][q], inked[0][q], select, va);
        const bool b = inked[1][q] != 0 && TurnStrip<kReversed>(held[1][q], inked[1][q], select, vb);
        if (!a && !b) continue;
        for (ULONG c = 0; c < n; ++c) {
          const ULONG column = chunk + strip + c;
          const ULONG m = kReversed ? column : columns - 1 - column;
          PBYTE row = out + static_cast<size_t>(8 * m) * groups;
          if (a && b) {
            // 90: tile a first in the row; 270: tile b.
            if (kReversed) {
              StorePairRows(vb[c], va[c], row + at_b, groups);
            } else {
              StorePairRows(va[c], vb[c], row + at_a, groups);
            }
          } else if (b) {
            StoreRows(vb[c], row + at_b, groups);
          } else if (tile_groups == 8) {
            StoreRows(va[c], row + at_a, groups);
          } else {
            // 270 leaves a short tile's groups in the words' last bytes.
            StoreRowsMasked(va[c], row + at_a, groups, tile_groups, kReversed ? 8 - tile_groups : 0);
          }
        }
      }
    }
    i += span;
  }
  if constexpr (kMark) FinishMarks<kReversed, kNarrow>(gathered, columns, *marks);
}

template <bool kReversed, bool kNarrow>
Q7_AVX512_TARGET bool Turn(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride, ULONG groups,
                       PBYTE out, bool invert, TurnedMarks* marks) {
  if (marks != nullptr && columns <= TurnedMarks::kMaxColumns) {
    TurnColumns<kReversed, kNarrow, true>(bits, lines, first, columns, stride, groups, out, invert, marks);
    return true;
  }
  TurnColumns<kReversed, kNarrow, false>(bits, lines, first, columns, stride, groups, out, invert, nullptr);
  return false;
}

}  // namespace

void Rotate1BitColumns90Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                             ULONG stride, ULONG groups, PBYTE out, bool invert) {
  Rotate1BitColumns90WideMarked(bits, lines, first, columns, stride, groups, out, invert, nullptr);
}

void Rotate1BitColumns270Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                              ULONG stride, ULONG groups, PBYTE out, bool invert) {
  Rotate1BitColumns270WideMarked(bits, lines, first, columns, stride, groups, out, invert, nullptr);
}

bool Rotate1BitColumns90WideMarked(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                   ULONG stride, ULONG groups, PBYTE out, bool invert,
                                   TurnedMarks* marks) {
  return columns <= 32 ? Turn<false, true>(bits, lines, first, columns, stride, groups, out, invert, marks)
                       : Turn<false, false>(bits, lines, first, columns, stride, groups, out, invert, marks);
}

bool Rotate1BitColumns270WideMarked(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                    ULONG stride, ULONG groups, PBYTE out, bool invert,
                                    TurnedMarks* marks) {
  return columns <= 32 ? Turn<true, true>(bits, lines, first, columns, stride, groups, out, invert, marks)
                       : Turn<true, false>(bits, lines, first, columns, stride, groups, out, invert, marks);
}

#endif

}  // namespace q7::transforms::detail
