// When a landscape page takes the tracked turn passes.
#include "graphics/core/transforms/turned_rows.h"

#include "graphics/core/transforms/cpu_features.h"

namespace q7::transforms {

bool TracksTurns(ULONG groups) {
#if defined(__x86_64__)
  return groups > 0 && groups <= TurnedTiles::kMaxGroups && Vectors() == VectorLevel::kAvx512 &&
         HasGfni();
#else
  (void)groups;
  return false;
#endif
}

}  // namespace q7::transforms
