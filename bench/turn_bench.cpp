// The 1-bit quarter turn alone, as the landscape senders run it: a label-like
// page bitmap of each model's largest landscape label turned a pass of byte
// columns at a time into a 64 KB area, with the turn's row marks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/raster_frame.h"
#include "tests/support/ink_page.h"
#include "model/model_profile.h"

namespace {

using q7::testing::InkPage;

// Sizes are in dots and `stride` is in bytes. Empty `bits` mark a page not made yet.
struct Page {
  uint32_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> bits;
};

// `model` must be 0 to 4. The cache never grows, so a returned reference stays good for the whole
// run.
const Page& PageFor(int model) {
  static std::vector<Page> cache(5);
  Page& b = cache[model];
  if (b.bits.empty()) {
    const auto& p = kModelProfiles[model];
    // Paper sizes are in 0.1 mm, 254 to the inch: 1000 at 300 dots an inch gives 1181 dots, and so
    // a stride of 148 bytes.
    b.width = static_cast<uint32_t>(p.MaxPaperLength * p.ResolutionVert / 254);
    b.height = static_cast<uint32_t>(p.MaxPaperWidth * p.ResolutionHorz / 254);
    b.stride = (b.width + 31) / 32 * 4;
    b.bits = InkPage::Label(b.width, b.height, 1).RenderBand(0, 0, b.width, b.height, b.stride, b.height, false);
  }
  return b;
}

// Passes as the sender takes them.
void BM_Turn(benchmark::State& state, int model, bool ccw, bool marked) {
  const Page& page = PageFor(model);
  const ULONG rb = (page.width + 7) / 8;
  // Eight source rows make one byte of a turned row, up to the row limit.
  const ULONG groups = (page.height + 7) / 8 < q7::raster::kMaxTurnedRowBytes ? (page.height + 7) / 8
                                                                             : q7::raster::kMaxTurnedRowBytes;
  const ULONG per_pass = q7::raster::TurnedColumnsPerPass(groups);
  std::vector<uint8_t> area(65536);
  q7::transforms::TurnedMarks marks;
  for (auto _ : state) {
    for (ULONG done = 0; done < rb;) {
      // A pass of 0 columns would never end the loop, and one above `rb - done` would wrap
      // `first`, which is unsigned.
      const ULONG n = q7::raster::TurnPassColumns(rb - done, per_pass, ccw);
      // The 90 turn takes its passes from the right edge: with 148 byte columns and passes of 60,
      // `first` is 88, 28, 0, against 0, 60, 120 for the 270 turn.
      const ULONG first = ccw ? rb - done - n : done;
      if (ccw) {
        q7::transforms::Rotate1BitColumns90(page.bits.data(), page.height, first, n, page.stride, groups, area.data(),
                                            true, marked ? &marks : nullptr);
      } else {
        q7::transforms::Rotate1BitColumns270(page.bits.data(), page.height, first, n, page.stride, groups,
                                             area.data(), true, marked ? &marks : nullptr);
      }
      // Each pass overwrites the area and nothing reads it, so the compiler must be told the
      // result counts.
      benchmark::DoNotOptimize(area.data());
      benchmark::DoNotOptimize(&marks);
      done += n;
    }
    benchmark::ClobberMemory();
  }
  // The rate is over the source bitmap, row padding included.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

int Register() {
  for (int model = 0; model < 5; ++model) {
    for (bool ccw : {true, false}) {
      for (bool marked : {true, false}) {
        const std::string name = std::string(kModelProfiles[model].ModelName) + "/turn" + (ccw ? "90" : "270") +
                                 (marked ? "/marked" : "/plain_marks");
        benchmark::RegisterBenchmark(name.c_str(), BM_Turn, model, ccw, marked);
      }
    }
  }
  return 0;
}
// Initialising this constant registers the runs before `main` starts.
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
