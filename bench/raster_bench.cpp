// The page raster on the largest label of each model (1120 x the model's
// longest label, in 0.1 mm, at its resolution), label-like (about 15 % ink)
// and noise, portrait and landscape: each output mode's whole page (invert,
// turn, compress, write to a null sink) beside a memcpy of the same page
// bitmap (the limit) and libtiff's PackBits on the same rows (the peer).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/nocomp_raster.h"
#include "tests/support/ink_page.h"
#include "graphics/raster/tiff_raster.h"
#include "libtiff_packbits.h"
#include "model/model_profile.h"

namespace {

using namespace q7::raster;
using q7::testing::InkPage;

enum Content { kLabel, kNoise };
enum Mode { kNoComp, kNoCompRaw, kTiff, kAdaptive, kViewer };
const char* kModeNames[] = {"NoComp", "NoCompRaw", "Tiff", "Adaptive", "Viewer"};

// A page bitmap as the engine leaves it (white = set bit), rows aligned to 4 bytes.
struct Bitmap {
  uint32_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> bits;
};

Bitmap Render(const InkPage& page) {
  Bitmap b;
  b.width = page.width();
  b.height = page.height();
  b.stride = (page.width() + 31) / 32 * 4;
  b.bits = page.RenderBand(0, 0, b.width, b.height, b.stride, b.height, false);
  return b;
}

// Pages are costly to make, so each is made once.
const Bitmap& PageFor(int model, bool landscape, Content content) {
  static std::vector<Bitmap> cache(5 * 2 * 2);
  Bitmap& b = cache[(model * 2 + (landscape ? 1 : 0)) * 2 + content];
  if (b.bits.empty()) {
    const auto& p = kModelProfiles[model];
    const uint32_t across = static_cast<uint32_t>(p.MaxPaperWidth * p.ResolutionHorz / 254);
    const uint32_t along = static_cast<uint32_t>(p.MaxPaperLength * p.ResolutionVert / 254);
    const uint32_t w = landscape ? along : across, h = landscape ? across : along;
    b = Render(content == kLabel ? InkPage::Label(w, h, 1) : InkPage::Noise(w, h, 50, 1));
  }
  return b;
}

void NullWrite(void*, const BYTE* data, ULONG length) { benchmark::DoNotOptimize(data + length); }

std::string Label(int model, const char* what, bool landscape, Content content) {
  return std::string(kModelProfiles[model].ModelName) + "/" + what + "/" +
         (landscape ? "landscape" : "portrait") + "/" + (content == kLabel ? "label" : "noise");
}

void BM_Memcpy(benchmark::State& state, int model, bool landscape, Content content) {
  const Bitmap& page = PageFor(model, landscape, content);
  std::vector<uint8_t> copy(page.bits.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), page.bits.data(), page.bits.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

// PackBits over every row of the page in printer polarity, as the TIFF mode packs them.
void BM_PackBitsOurs(benchmark::State& state, int model, bool landscape, Content content) {
  Bitmap page = PageFor(model, landscape, content);
  q7::transforms::InvertBitmap(0, page.bits.data(), page.height, page.stride);
  std::vector<uint8_t> out(PackBitsBound(page.stride));
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (uint32_t y = 0; y < page.height; ++y) {
      total += RtgTiffComp(out.data(), page.bits.data() + static_cast<size_t>(y) * page.stride, page.stride);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["out_bytes"] = static_cast<double>(total);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

void BM_PackBitsLibtiff(benchmark::State& state, int model, bool landscape, Content content) {
  Bitmap page = PageFor(model, landscape, content);
  q7::transforms::InvertBitmap(0, page.bits.data(), page.height, page.stride);
  q7::bench::LibtiffPackBits encoder(page.stride, page.height);
  size_t total = 0;
  for (auto _ : state) {
    total = encoder.Encode(page.bits.data());
    benchmark::DoNotOptimize(total);
  }
  state.counters["out_bytes"] = static_cast<double>(total);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

// One output mode's whole page, on the bitmap as the engine leaves it (a set
// bit white): the senders invert what they read, as on the device, and leave
// the bitmap as it is, so every run sees the same page.
void BM_Page(benchmark::State& state, int model, Mode mode, bool landscape, Content content) {
  const Bitmap& page = PageFor(model, landscape, content);
  std::vector<uint8_t> bits = page.bits;
  std::vector<uint8_t> areas(kUserBuffer0Bytes);
  RasterFrame f;
  f.bits = bits.data();
  f.bitmap_stride = page.stride;
  f.bitmap_lines = page.height;
  f.width = page.width;
  f.height = page.height;
  f.column_stride = page.stride;
  f.page_width = static_cast<LONG>(page.width);
  f.page_height = static_cast<LONG>(page.height);
  f.turn = landscape ? Turn::kLandscape90 : Turn::kPortrait;
  f.invert_bits = true;
  f.areas = {areas.data(), areas.data() + kWorkAreaBytes, areas.data() + 2 * kWorkAreaBytes};
  const RasterSink sink{nullptr, &NullWrite};
  AdaptiveState adaptive{};
  for (auto _ : state) {
    switch (mode) {
      case kNoComp:
      case kNoCompRaw: {
        NoCompOptions options;
        options.raw_rows = mode == kNoCompRaw;
        SendNoCompRaster(f, options, sink);
        break;
      }
      case kTiff:
        SendTiffRaster(f, sink);
        break;
      case kAdaptive:
        SendAdaptiveRaster(f, adaptive, sink);
        break;
      case kViewer:
        SendViewerStream(f, adaptive, 0x0328, sink);
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

int Register() {
  for (int model = 0; model < 5; ++model) {
    for (bool landscape : {false, true}) {
      for (Content content : {kLabel, kNoise}) {
        benchmark::RegisterBenchmark(Label(model, "memcpy", landscape, content).c_str(), BM_Memcpy, model,
                                     landscape, content)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Label(model, "packbits_ours", landscape, content).c_str(), BM_PackBitsOurs,
                                     model, landscape, content)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Label(model, "packbits_libtiff", landscape, content).c_str(),
                                     BM_PackBitsLibtiff, model, landscape, content)->Unit(benchmark::kMicrosecond);
        for (int mode = kNoComp; mode <= kViewer; ++mode) {
          benchmark::RegisterBenchmark(Label(model, kModeNames[mode], landscape, content).c_str(), BM_Page,
                                       model, static_cast<Mode>(mode), landscape, content)
              ->Unit(benchmark::kMicrosecond);
        }
      }
    }
  }
  return 0;
}

const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
