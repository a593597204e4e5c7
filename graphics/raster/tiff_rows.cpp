// Staged TIFF rows on plain words: packed behind the longest command, then
// moved up to the command once its count of digits is known.
#include "graphics/raster/tiff_rows.h"
#include "graphics/raster/raster_paths.h"

#include <cstring>

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/tiff_commands.h"

namespace q7::raster::tiff {

namespace detail {

PBYTE PutRowPlain(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  const PBYTE packed = at + kCommandLead;
  const ULONG n = transforms::detail::PackBitsPlain(packed, row, length, true);
  const PBYTE body = PutCommandAt(at, n, suffix);
  std::memmove(body, packed, n);
  return body + n;
}

}  // namespace detail

PutRow PutRowKernel() { return RasterPaths().put_row; }

}  // namespace q7::raster::tiff
