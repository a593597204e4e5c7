// The tables of the page transforms' paths, one row a vector level. The
// AVX-512 row exists only in a build with Q7_AVX512 (x86-64).
#include "graphics/transforms/vector_paths.h"

#include <cstring>

#include "graphics/transforms/byte_masks.h"

#if Q7_AVX512
#include "graphics/transforms/avx512/kernels.h"
#endif

namespace q7::transforms {
namespace {

using namespace detail;

// Builds a constant table of function pointers for a vector level and hands out the one that
// matches the level asked for. Thin wrappers adapt plain routines to the slot signatures, and the
// preprocessor settles which plain mask and counting routines the build gets. TransformPathsAt
// returns a reference to static storage, so it stays valid for the whole run.
bool SameRowPlain(const BYTE* a, const BYTE* b, ULONG n) { return std::memcmp(a, b, n) == 0; }
ULONG PackBitsPlainExact(PBYTE dst, const BYTE* src, ULONG length) { return PackBitsPlain(dst, src, length, false); }
ULONG PackBitsPlainScratch(PBYTE dst, const BYTE* src, ULONG length) { return PackBitsPlain(dst, src, length, true); }

#if defined(__SSE2__)
constexpr auto kMarkRepeatsPlain = &MarkRepeatsSse2;
constexpr auto kMarkDifferencesPlain = &MarkDifferencesSse2;
constexpr auto kCountRepeatsPlain = &CountRepeatsSse2;
#else
constexpr auto kMarkRepeatsPlain = &MarkRepeatsPortable;
constexpr auto kMarkDifferencesPlain = &MarkDifferencesPortable;
constexpr auto kCountRepeatsPlain = &CountRepeatsPortable;
#endif

// Entries bind to TransformPaths by position. The two packers share one type, and so do the two
// turns, so swapped entries would still compile.
constexpr TransformPaths kPlain = {
    {&InvertNewRowPortable, &ScanRowPortable, &SameRowPlain, &InvertRowPlain, &StripTrailPlain,
     &ScanRowsPortable, &ScanMarkedRowsPortable},
    &PackBitsPlainExact,
    &PackBitsPlainScratch,
    kMarkRepeatsPlain,
    kMarkDifferencesPlain,
    kCountRepeatsPlain,
    &Rotate1BitColumns90Plain,
    &Rotate1BitColumns270Plain,
};

#if Q7_AVX512
// One packer fills both slots here, so it has to meet the contract of each.
constexpr TransformPaths kAvx512 = {
    {&InvertNewRowAvx512, &ScanRowAvx512, &SameRowAvx512, &InvertRowAvx512, &StripTrailAvx512,
     &ScanRowsAvx512, &ScanMarkedRowsAvx512},
    &PackBitsAvx512,
    &PackBitsAvx512,
    &MarkRepeatsAvx512,
    &MarkDifferencesAvx512,
    &CountRepeatsAvx512,
    &Rotate1BitColumns90WideMarked,
    &Rotate1BitColumns270WideMarked,
};
#endif

}  // namespace

const TransformPaths& TransformPathsAt(VectorLevel level) {
#if Q7_AVX512
  if (level == VectorLevel::kAvx512) return kAvx512;
#else
  (void)level;
#endif
  return kPlain;
}

}  // namespace q7::transforms
