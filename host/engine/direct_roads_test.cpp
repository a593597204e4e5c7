// The engine's direct roads for indexed sources (1:1 copies a byte at a
// time, values looked up once, grey halftoned a row at a time) held to the
// per-pixel road on random sources, palettes, offsets, clips and widths,
// and fills of one paint in every mix.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/direct_rows.h"
#include "engine/draw_brush.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// A tile that differs with the grey and the row; greys that are a multiple
// of 16 the driver leaves to the engine (a solid nearest index).
ULONG GreyDither(DHPDEV, ULONG, ULONG rgb, ULONG* out) {
  const ULONG grey = rgb & 0xFF;
  if (grey % 16 == 0) return DCR_SOLID;
  for (ULONG y = 0; y < 16; ++y) {
    auto* b = reinterpret_cast<BYTE*>(&out[y]);
    b[0] = BYTE(grey * 37 + y * 11);
    b[1] = BYTE(grey * 5 + y * 73);
    b[2] = b[3] = 0;
  }
  return DCR_DRIVER;
}

// An engine bitmap whose every byte (row padding too) is random.
class RandomBitmap {
 public:
  RandomBitmap(LONG cx, LONG cy, ULONG format, std::mt19937& rng) {
    surface_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
    pso_ = EngLockSurface(surface_);
    auto* bits = static_cast<BYTE*>(pso_->pvScan0);
    for (size_t i = 0; i < Bytes(); ++i) bits[i] = BYTE(rng());
  }
  ~RandomBitmap() {
    EngUnlockSurface(pso_);
    EngDeleteSurface(surface_);
  }
  RandomBitmap(const RandomBitmap&) = delete;
  RandomBitmap& operator=(const RandomBitmap&) = delete;
  SURFOBJ* Object() { return pso_; }
  size_t Bytes() const { return size_t(pso_->lDelta) * size_t(pso_->sizlBitmap.cy); }
  std::vector<BYTE> Copy() const {
    const auto* bits = static_cast<const BYTE*>(pso_->pvScan0);
    return std::vector<BYTE>(bits, bits + Bytes());
  }
  void Restore(const std::vector<BYTE>& bytes) { std::memcpy(pso_->pvScan0, bytes.data(), bytes.size()); }

 private:
  HSURF surface_;
  SURFOBJ* pso_;
};

// One random drawing: formats, palette, rectangles, clip and halftone origin.
struct Case {
  ULONG srcFormat, dstFormat;
  LONG srcW, srcH, dstW, dstH;
  std::vector<ULONG> palette;  // empty: the default one
  bool translate;              // a translation object, or none
  RECTL dest, src;
  std::vector<RECTL> clip;  // empty: none
  POINTL origin;
  ULONG mode;
};

Case RandomCase(std::mt19937& rng, bool scaled) {
  auto in = [&](LONG lo, LONG hi) { return LONG(std::uniform_int_distribution<LONG>(lo, hi)(rng)); };
  static constexpr ULONG kSources[] = {BMF_1BPP, BMF_1BPP, BMF_4BPP, BMF_8BPP};
  Case c{};
  c.srcFormat = kSources[in(0, 3)];
  c.dstFormat = in(0, 3) ? BMF_1BPP : BMF_8BPP;
  c.srcW = in(1, 77), c.srcH = in(1, 9), c.dstW = in(1, 90), c.dstH = in(1, 12);
  const int entries = c.srcFormat == BMF_1BPP ? 2 : c.srcFormat == BMF_4BPP ? 16 : 256;
  switch (in(0, 3)) {
    case 0: break;
    case 1:  // black and white swapped
      for (int i = 0; i < entries; ++i) c.palette.push_back(i % 2 ? 0 : 0xFFFFFF);
      break;
    default:  // any colours
      for (int i = 0; i < entries; ++i) c.palette.push_back(ULONG(rng()) & 0xFFFFFF);
  }
  c.translate = in(0, 4) != 0;
  // Rectangles may stick out of either bitmap on any side.
  const LONG x = in(-8, c.dstW), y = in(-3, c.dstH), sx = in(-6, c.srcW), sy = in(-2, c.srcH);
  const LONG w = in(1, c.srcW + 10), h = in(1, c.srcH + 3);
  c.src = RECTL{sx, sy, sx + w, sy + h};
  c.dest = scaled ? RECTL{x, y, x + in(1, 2 * w + 3), y + in(1, 2 * h + 2)} : RECTL{x, y, x + w, y + h};
  if (scaled && in(0, 2) == 0) std::swap(c.dest.left, c.dest.right);
  if (scaled && in(0, 3) == 0) std::swap(c.src.top, c.src.bottom);
  for (int i = in(0, 3); i > 0; --i) {
    const LONG cx = in(-4, c.dstW), cy = in(-2, c.dstH);
    c.clip.push_back(RECTL{cx, cy, cx + in(1, 40), cy + in(1, 8)});
  }
  c.origin = POINTL{in(-20, 20), in(-20, 20)};
  c.mode = in(0, 2) ? HALFTONE : COLORONCOLOR;
  return c;
}

std::string Describe(const Case& c) {
  auto rect = [](const RECTL& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  };
  std::string s = "src format " + std::to_string(c.srcFormat) + " " + std::to_string(c.srcW) + "x" +
                  std::to_string(c.srcH) + " dst format " + std::to_string(c.dstFormat) + " " +
                  std::to_string(c.dstW) + "x" + std::to_string(c.dstH) + " dest " + rect(c.dest) + " src " +
                  rect(c.src) + " palette " + std::to_string(c.palette.size()) + " mode " + std::to_string(c.mode);
  for (const RECTL& r : c.clip) s += " clip " + rect(r);
  return s;
}

// The target's bytes after the call, by the per-pixel road or the direct one.
template <typename Call>
std::vector<BYTE> Drawn(RandomBitmap& target, const std::vector<BYTE>& before, bool direct, Call call) {
  target.Restore(before);
  SetDirectRoads(direct);
  EXPECT_TRUE(call());
  SetDirectRoads(true);
  return target.Copy();
}

// The call leaves the same target bytes on both roads.
template <typename Call>
void ExpectBothRoadsAlike(RandomBitmap& target, Call call) {
  const std::vector<BYTE> before = target.Copy();
  const auto general = Drawn(target, before, false, call);
  EXPECT_EQ(Drawn(target, before, true, call), general);
}

class DirectRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDeviceColorFunctions(device(), {nullptr, GreyDither}); }
  void TearDown() override { SetDeviceColorFunctions(device(), {}); }
  HDEV device() { return reinterpret_cast<HDEV>(&marker_); }
  int marker_ = 0;
};

TEST_F(DirectRoadsTest, StretchGivesThePixelsOfThePerPixelRoad) {
  std::mt19937 rng(2207);
  for (int i = 0; i < 3000; ++i) {
    Case c = RandomCase(rng, i % 3 == 2);
    SCOPED_TRACE(Describe(c));
    RandomBitmap src(c.srcW, c.srcH, c.srcFormat, rng);
    RandomBitmap dst(c.dstW, c.dstH, c.dstFormat, rng);
    dst.Object()->hdev = device();
    ColorTranslation colours(c.srcFormat, c.palette, c.dstFormat);
    ClipRegion clip(c.clip);
    auto call = [&] {
      return EngStretchBlt(dst.Object(), src.Object(), nullptr, c.clip.empty() ? nullptr : clip.Object(),
                           c.translate ? colours.Object() : nullptr, nullptr, &c.origin, &c.dest, &c.src, nullptr,
                           c.mode);
    };
    ExpectBothRoadsAlike(dst, call);
    if (HasFailure()) return;
  }
}

TEST_F(DirectRoadsTest, SourceCopyGivesThePixelsOfThePerPixelRoad) {
  std::mt19937 rng(4411);
  for (int i = 0; i < 2000; ++i) {
    Case c = RandomCase(rng, false);
    SCOPED_TRACE(Describe(c));
    RandomBitmap src(c.srcW, c.srcH, c.srcFormat, rng);
    RandomBitmap dst(c.dstW, c.dstH, c.dstFormat, rng);
    ColorTranslation colours(c.srcFormat, c.palette, c.dstFormat);
    ClipRegion clip(c.clip);
    POINTL from{c.src.left, c.src.top};
    const bool viaCopyBits = i % 2 != 0;
    auto call = [&] {
      CLIPOBJ* pco = c.clip.empty() ? nullptr : clip.Object();
      XLATEOBJ* pxlo = c.translate ? colours.Object() : nullptr;
      return viaCopyBits ? EngCopyBits(dst.Object(), src.Object(), pco, pxlo, &c.dest, &from)
                         : EngBitBlt(dst.Object(), src.Object(), nullptr, pco, pxlo, &c.dest, &from, nullptr, nullptr,
                                     nullptr, Rop4OfRop3(ROP3_SRCCOPY));
    };
    ExpectBothRoadsAlike(dst, call);
    if (HasFailure()) return;
  }
}

TEST_F(DirectRoadsTest, WideOneBitPageCopiesExactlyAtEveryShift) {
  // A label-sized row copied at each of the eight bit shifts, both ways round.
  std::mt19937 rng(77);
  RandomBitmap src(1344, 3, BMF_1BPP, rng);
  for (LONG shift = 0; shift < 16; ++shift) {
    SCOPED_TRACE(shift);
    RandomBitmap dst(1400, 3, BMF_1BPP, rng);
    dst.Object()->hdev = device();
    RECTL dest{shift, 0, shift + 1344, 3};
    RECTL from{0, 0, 1344, 3};
    POINTL origin{0, 0};
    auto call = [&] {
      return EngStretchBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, nullptr, &origin, &dest, &from,
                           nullptr, HALFTONE);
    };
    ExpectBothRoadsAlike(dst, call);
    if (HasFailure()) return;
  }
}

TEST_F(DirectRoadsTest, PaintAndPatternBlitGiveThePixelsOfThePerPixelRoadInEveryMix) {
  std::mt19937 rng(913);
  for (int i = 0; i < 1500; ++i) {
    Case c = RandomCase(rng, false);
    const MIX rop2 = MIX(1 + i % 16);
    const ULONG colour = i % 5 == 0 ? 0x7B7B7B : (i % 2 ? 0xFFFFFF : 0);  // the grey is dithered
    SCOPED_TRACE(Describe(c) + " rop2 " + std::to_string(rop2) + " colour " + std::to_string(colour));
    RandomBitmap dst(c.dstW, c.dstH, c.dstFormat, rng);
    dst.Object()->hdev = device();
    auto brush = i % 7 == 0 ? DrawBrush::Hatch(HS_DIAGCROSS, 0, 0xFFFFFF, dst.Object(), nullptr)
                            : DrawBrush::Solid(colour, dst.Object(), nullptr);
    std::vector<RECTL> rects = c.clip;
    if (rects.empty()) rects.push_back(c.dest);
    ClipRegion clip(rects);
    // The same function of pen and target as a ROP3 that leaves the source out.
    ULONG rop3 = 0;
    for (ULONG i = 0; i < 8; ++i) {
      const ULONG pen = (i >> 2) & 1, target = i & 1;
      if ((((rop2 - 1) & 0xF) >> (pen << 1 | target)) & 1) rop3 |= 1u << i;
    }
    auto call = [&] {
      if (i % 2) return EngPaint(dst.Object(), clip.Object(), brush->Object(), &c.origin, MIX(rop2 | rop2 << 8));
      return EngBitBlt(dst.Object(), nullptr, nullptr, clip.Object(), nullptr, &c.dest, nullptr, nullptr,
                       brush->Object(), &c.origin, Rop4OfRop3(rop3));
    };
    ExpectBothRoadsAlike(dst, call);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace host::engine
