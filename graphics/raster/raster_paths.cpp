// The tables of the raster encoders' paths, one row a vector level. The
// AVX-512 row exists only in a build with Q7_AVX512 (x86-64).
#include "graphics/raster/raster_paths.h"

#if Q7_AVX512
#include "graphics/raster/avx512/kernels.h"
#endif

namespace q7::raster {
namespace {

constexpr RasterPathTable kPlain = {
    &tiff::detail::PutRowPlain,
    &detail::EncodeRunPairsPortable,
    &detail::AdpDeltaRowCompPlain,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

#if Q7_AVX512
constexpr RasterPathTable kAvx512 = {
    &tiff::detail::PutRowAvx512,
    &detail::EncodeRunPairsAvx512,
    &detail::AdpDeltaRowCompAvx512,
    &tiff::SendPortraitRowsAvx512,
    &nocomp::SendPairRowsAvx512,
    &detail::GatherPortraitAvx512,
    &detail::GatherTurnedAvx512,
};
#endif

}  // namespace

const RasterPathTable& RasterPathsAt(transforms::VectorLevel level) {
#if Q7_AVX512
  if (level == transforms::VectorLevel::kAvx512) return kAvx512;
#else
  (void)level;
#endif
  return kPlain;
}

}  // namespace q7::raster
