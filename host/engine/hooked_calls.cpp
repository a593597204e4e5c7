// Replaying the application's drawing into a band: geometry moved by the
// band's origin, a clip object made for the band (DC_TRIVIAL when nothing
// of the call is clipped), brushes realised by the device's driver, and the
// call handed to the driver's hook or, on a surface that does not hook it,
// to the engine's own routine. Image transfers and text reach the driver in
// every band, so that its bar-code state runs the same way in each.
#include "engine/hooked_calls.h"

#include <algorithm>
#include <cstring>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/graphics_engine.h"
#include "engine/surface_control.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Empty rectangles are skipped because they would still stretch the result: {0, 0, 0, 0} beside
// {10, 10, 20, 20} must not pull the corner to (0, 0). With nothing left the answer is the zero
// rectangle.
RECTL Bounds(const std::vector<RECTL>& rects) {
  RECTL b{0, 0, 0, 0};
  bool any = false;
  for (const RECTL& r : rects) {
    if (IsEmpty(r)) continue;
    b = any ? RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                    std::max(b.bottom, r.bottom)}
            : r;
    any = true;
  }
  return b;
}

// Turns a mirrored rectangle the right way round, {50, 0, 10, 20} into {10, 0, 50, 20}, so that
// intersecting and emptiness tests work on it.
RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

bool Inside(const RECTL& outer, const RECTL& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// One replay of one call into one band.
class Band {
 public:
  explicit Band(const BandTarget& t) : t_(t), colors_(t) {}

  bool Drawable() const { return t_.surface != nullptr; }
  SURFOBJ* Surface() const { return t_.surface; }
  // The driver's hook when the surface hooks the call, else nullptr.
  template <class F>
  F Hook(FLONG flag, ULONG index) const {
    // A null answer sends the caller to the engine's routine. That happens without a device or
    // surface, when the surface does not hook the call, and when it does but the driver's table
    // has no such function.
    SurfaceInfo info;
    if (!t_.device || !t_.surface || !GetSurfaceInfo(t_.surface->hsurf, &info) || !(info.hooks & flag))
      return nullptr;
    return t_.device->Driver().Get<F>(index);
  }
  std::unique_ptr<DrawBrush> Brush(const BrushLook& look) const {
    // Without a device, or with a driver that realises no brushes, DrawBrush receives a null
    // callback.
    auto realize = t_.device ? t_.device->Driver().Get<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush) : nullptr;
    return std::make_unique<DrawBrush>(look, t_.surface, realize);
  }
  // Page to band coordinates: with the band at (0, 400), {10, 450, 60, 470} becomes {10, 50, 60,
  // 70}. Nothing is cut, so results may be negative or reach past the band.
  RECTL Move(const RECTL& r) const {
    return RECTL{r.left - t_.origin.x, r.top - t_.origin.y, r.right - t_.origin.x, r.bottom - t_.origin.y};
  }
  POINTL Move(const POINTL& p) const { return POINTL{p.x - t_.origin.x, p.y - t_.origin.y}; }
  // Path points are in sixteenths of a pixel, so the origin is converted before subtracting: 400
  // pixels are 6400 units.
  POINTFIX Move(const POINTFIX& p) const { return POINTFIX{p.x - FixOf(t_.origin.x), p.y - FixOf(t_.origin.y)}; }
  // The band's bitmap position of the page's top-left corner (a pattern anchored to the page).
  POINTL PageCorner() const { return POINTL{-t_.origin.x, -t_.origin.y}; }

  // The clip object of a call touching `bounds` (page coordinates): the
  // application's region cut to them, moved into the band and, with `cut`,
  // cut to the band. nullptr when nothing is left and `always` is false.
  std::unique_ptr<ClipRegion> Clip(const PageClip& clip, const RECTL& bounds, bool cut, bool always) const {
    std::vector<RECTL> rects;
    if (clip) {
      // Cutting to `bounds` happens in page coordinates, before the move; rectangles that miss the
      // call come out empty and are erased below.
      for (const RECTL& r : *clip) rects.push_back(Move(Intersect(r, bounds)));
    } else {
      rects.push_back(Move(bounds));
    }
    if (cut)
      for (RECTL& r : rects) r = Intersect(r, t_.clip);
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const RECTL& r) { return IsEmpty(r); }), rects.end());
    // With `always` the caller gets a clip object without rectangles, so the driver is still
    // called but has nothing to draw.
    if (rects.empty()) return always ? std::make_unique<ClipRegion>(std::span<const RECTL>{}) : nullptr;
    // Nothing clipped away: the call lies wholly in the band and in no region.
    if (!clip && Inside(t_.clip, Move(bounds))) return std::make_unique<ClipRegion>(Move(bounds), true);
    // An application clip ends up here even if it covers the whole call, and so does a call that
    // reaches past the band. Without `cut` the rectangles may lie outside the band.
    return std::make_unique<ClipRegion>(std::span<const RECTL>(rects));
  }

 private:
  // Held by reference, so a Band must not outlive the Replay call that made it.
  const BandTarget& t_;
  TargetColors colors_;
};

// Fill, Paint, Line and Path skip a band in which their clip leaves nothing; Text and Bitmap ask
// for a clip object in any case. Replay is const and works on moved copies, so one call can be
// played into many bands.
class Fill : public DrawingCall {
 public:
  Fill(RECTL rect, BrushLook brush, ROP4 rop4, PageClip clip)
      : rect_(Ordered(rect)), brush_(std::move(brush)), rop4_(rop4), clip_(std::move(clip)) {}
  void Replay(const BandTarget& t) const override {
    Band band(t);
    auto clip = band.Clip(clip_, rect_, true, false);
    if (!band.Drawable() || !clip) return;
    auto brush = band.Brush(brush_);
    // The rectangle is moved but not cut; the clip object does the limiting. In a band of 800 by
    // 200 at (0, 400), {0, 350, 100, 450} is passed as {0, -50, 100, 50} with the clip {0, 0, 100,
    // 50}.
    RECTL r = band.Move(rect_);
    POINTL origin{0, 0};
    if (auto hook = band.Hook<PFN_DrvBitBlt>(HOOK_BITBLT, INDEX_DrvBitBlt))
      hook(band.Surface(), nullptr, nullptr, clip->Object(), nullptr, &r, nullptr, nullptr, brush->Object(), &origin,
           rop4_);
    else
      EngBitBlt(band.Surface(), nullptr, nullptr, clip->Object(), nullptr, &r, nullptr, nullptr, brush->Object(),
                &origin, rop4_);
  }

 private:
  RECTL rect_;
  BrushLook brush_;
  ROP4 rop4_;
  PageClip clip_;
};

class Paint : public DrawingCall {
 public:
  Paint(std::vector<RECTL> region, BrushLook brush, MIX mix, PageClip clip)
      : brush_(std::move(brush)), mix_(mix) {
    // The painted region is the given one inside the application's clip.
    const std::vector<RECTL> given = NormalizeRects(region);
    if (clip) {
      // Pairing each given rectangle with each clip rectangle also yields empty pieces, and
      // overlapping ones if the clip overlaps itself, hence the second NormalizeRects.
      for (const RECTL& a : given)
        for (const RECTL& b : *clip) region_.push_back(Intersect(a, b));
      region_ = NormalizeRects(region_);
    } else {
      region_ = given;
    }
  }
  void Replay(const BandTarget& t) const override {
    Band band(t);
    // The region is empty when the application's clip misses it altogether; no band is then
    // touched.
    if (!band.Drawable() || region_.empty()) return;
    // DrvPaint takes no rectangle: the clip object is the shape to paint. That is why the region
    // itself is passed as the clip here.
    auto clip = band.Clip(PageClip(region_), Bounds(region_), true, false);
    if (!clip) return;
    // A region always has edges: its clip object is never trivial.
    if (clip->Object()->iDComplexity == DC_TRIVIAL) clip = std::make_unique<ClipRegion>(clip->Object()->rclBounds);
    auto brush = band.Brush(brush_);
    POINTL origin{0, 0};
    if (auto hook = band.Hook<PFN_DrvPaint>(HOOK_PAINT, INDEX_DrvPaint))
      hook(band.Surface(), clip->Object(), brush->Object(), &origin, mix_);
    else
      EngPaint(band.Surface(), clip->Object(), brush->Object(), &origin, mix_);
  }

 private:
  std::vector<RECTL> region_;
  BrushLook brush_;
  MIX mix_;
};

class Line : public DrawingCall {
 public:
  Line(POINTL from, POINTL to, BrushLook pen, MIX mix, PageClip clip)
      : from_(from), to_(to), pen_(std::move(pen)), mix_(mix), clip_(std::move(clip)) {}
  void Replay(const BandTarget& t) const override {
    Band band(t);
    // The bounds are exclusive at right and bottom, so one is added to take in the end pixels. A
    // line from (10, 5) to (60, 5) gives {10, 5, 61, 6}; without the addition it would be empty
    // and dropped.
    const RECTL bounds{std::min(from_.x, to_.x), std::min(from_.y, to_.y), std::max(from_.x, to_.x) + 1,
                       std::max(from_.y, to_.y) + 1};
    auto clip = band.Clip(clip_, bounds, true, false);
    if (!band.Drawable() || !clip) return;
    auto pen = band.Brush(pen_);
    // The end points are not cut to the band, which keeps the line's slope the same in
    // neighbouring bands: with the band at row 400, rows 390 to 410 become -10 to 10.
    const POINTL a = band.Move(from_), b = band.Move(to_);
    RECTL moved = band.Move(bounds);
    if (auto hook = band.Hook<PFN_DrvLineTo>(HOOK_LINETO, INDEX_DrvLineTo))
      hook(band.Surface(), clip->Object(), pen->Object(), a.x, a.y, b.x, b.y, &moved, mix_);
    else
      EngLineTo(band.Surface(), clip->Object(), pen->Object(), a.x, a.y, b.x, b.y, &moved, mix_);
  }

 private:
  POINTL from_, to_;
  BrushLook pen_;
  MIX mix_;
  PageClip clip_;
};

class Path : public DrawingCall {
 public:
  Path(PathSpec spec, PageClip clip) : spec_(std::move(spec)), clip_(std::move(clip)) {
    bool any = false;
    for (const PathFigure& f : spec_.figures)
      for (const POINTFIX& p : f.points) {
        // The shift rounds down to whole pixels. Adding 2 covers the next pixel as well as the
        // exclusive edge: x = 168 is 10.5 pixels and gives 10 to 12, so pixels 10 and 11 are both
        // inside.
        const RECTL px{p.x >> 4, p.y >> 4, (p.x >> 4) + 2, (p.y >> 4) + 2};
        bounds_ = any ? RECTL{std::min(bounds_.left, px.left), std::min(bounds_.top, px.top),
                              std::max(bounds_.right, px.right), std::max(bounds_.bottom, px.bottom)}
                      : px;
        any = true;
      }
  }
  void Replay(const BandTarget& t) const override {
    Band band(t);
    // A path without points keeps the zero bounds, gets no clip object and draws nothing.
    auto clip = band.Clip(clip_, bounds_, true, false);
    if (!band.Drawable() || !clip) return;
    PathShape path;
    for (const PathFigure& f : spec_.figures) {
      // A figure without points has no start for MoveTo and is left out.
      if (f.points.empty()) continue;
      path.MoveTo(band.Move(f.points[0]));
      for (size_t i = 1; i < f.points.size(); ++i) path.LineTo(band.Move(f.points[i]));
      if (f.closed) path.Close();
    }
    auto pen = band.Brush(spec_.pen);
    auto brush = band.Brush(spec_.brush);
    // With its flags zero the line is cosmetic, so the width is the integer member, one pixel.
    // Such a line needs no transform, which is why the stroking calls pass nullptr for it.
    LINEATTRS cosmetic{};
    cosmetic.elWidth.l = 1;
    POINTL origin{0, 0};
    SURFOBJ* s = band.Surface();
    switch (spec_.use) {
      case PathUse::Stroke:
        if (auto hook = band.Hook<PFN_DrvStrokePath>(HOOK_STROKEPATH, INDEX_DrvStrokePath))
          hook(s, path.Object(), clip->Object(), nullptr, pen->Object(), &origin, &cosmetic, spec_.mix);
        else
          EngStrokePath(s, path.Object(), clip->Object(), nullptr, pen->Object(), &origin, &cosmetic, spec_.mix);
        break;
      case PathUse::Fill:
        if (auto hook = band.Hook<PFN_DrvFillPath>(HOOK_FILLPATH, INDEX_DrvFillPath))
          hook(s, path.Object(), clip->Object(), brush->Object(), &origin, spec_.mix, spec_.fillMode);
        else
          EngFillPath(s, path.Object(), clip->Object(), brush->Object(), &origin, spec_.mix, spec_.fillMode);
        break;
      case PathUse::StrokeAndFill:
        if (auto hook = band.Hook<PFN_DrvStrokeAndFillPath>(HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath))
          hook(s, path.Object(), clip->Object(), nullptr, pen->Object(), &cosmetic, brush->Object(), &origin,
               spec_.mix, spec_.fillMode);
        else
          EngStrokeAndFillPath(s, path.Object(), clip->Object(), nullptr, pen->Object(), &cosmetic, brush->Object(),
                               &origin, spec_.mix, spec_.fillMode);
        break;
    }
  }

 private:
  PathSpec spec_;
  PageClip clip_;
  RECTL bounds_{0, 0, 0, 0};
};

class Text : public DrawingCall {
 public:
  Text(TextSpec spec, PageClip clip) : spec_(std::move(spec)), clip_(std::move(clip)) {
    // The clip object is built from these bounds, so whatever the call may draw has to be counted:
    // background, glyph bitmaps, opaque rectangle and bars. A part left out would be clipped away.
    std::vector<RECTL> parts = {spec_.background, GlyphBounds(spec_.glyphs)};
    if (spec_.opaque) parts.push_back(*spec_.opaque);
    parts.insert(parts.end(), spec_.bars.begin(), spec_.bars.end());
    bounds_ = Bounds(parts);
  }
  void Replay(const BandTarget& t) const override {
    Band band(t);
    if (!band.Drawable()) return;
    // Neither cut to the band nor dropped when empty: the driver sees the string in each band,
    // even one it does not touch, with the clip's full extent.
    auto clip = band.Clip(clip_, bounds_, false, true);
    std::vector<PlacedGlyph> glyphs = spec_.glyphs;
    // The glyphs are moved in a copy; the recorded ones stay in page coordinates for the next
    // band.
    for (PlacedGlyph& g : glyphs) g.position = band.Move(g.position);
    GlyphString text(spec_.text, std::move(glyphs), band.Move(spec_.background));
    std::vector<RECTL> bars;
    for (const RECTL& r : spec_.bars) bars.push_back(band.Move(r));
    // DrvTextOut reads the extra rectangles up to an empty one, so the list needs this terminator.
    bars.push_back(RECTL{0, 0, 0, 0});
    std::optional<RECTL> opaque;
    if (spec_.opaque) opaque = band.Move(*spec_.opaque);
    auto fore = band.Brush(spec_.fore);
    auto back = band.Brush(spec_.back);
    FONTOBJ font{};
    // The terminator is in the list even without bars, so one entry means none and the driver gets
    // a null pointer. The pointers taken here and below refer to locals that live until the call
    // returns.
    RECTL* extra = bars.size() > 1 ? bars.data() : nullptr;
    RECTL* opaqueRect = opaque ? &*opaque : nullptr;
    POINTL origin{0, 0};
    if (auto hook = band.Hook<PFN_DrvTextOut>(HOOK_TEXTOUT, INDEX_DrvTextOut))
      hook(band.Surface(), text.Object(), &font, clip->Object(), extra, opaqueRect, fore->Object(), back->Object(),
           &origin, kMixCopyPen);
    else
      EngTextOut(band.Surface(), text.Object(), &font, clip->Object(), extra, opaqueRect, fore->Object(),
                 back->Object(), &origin, kMixCopyPen);
  }

 private:
  TextSpec spec_;
  PageClip clip_;
  RECTL bounds_;
};

// Owns both the pixel data and the engine bitmap laid over it. The destructor deletes the bitmap
// in its body, before spec_ and the bits inside it are released.
class Bitmap : public DrawingCall {
 public:
  Bitmap(BitmapSpec spec, PageClip clip) : spec_(std::move(spec)), clip_(std::move(clip)) {
    // The engine reads the bits in place; the call owns them.
    bitmap_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{spec_.width, spec_.height}, spec_.stride, spec_.format,
                                                      BMF_TOPDOWN, spec_.bits.data()));
  }
  ~Bitmap() override {
    if (bitmap_) EngDeleteSurface(bitmap_);
  }
  bool Valid() const { return bitmap_ != nullptr; }
  void Replay(const BandTarget& t) const override {
    Band band(t);
    SURFOBJ* source = EngLockSurface(bitmap_);
    if (!band.Drawable() || !source) return;
    // The clip needs an ordered rectangle, while `dest` below keeps its direction so that a
    // mirrored image stays mirrored. A band the image misses still gets the call, with an empty
    // clip object.
    auto clip = band.Clip(clip_, Ordered(spec_.dest), true, true);
    // Made anew for each replay, because it depends on the pixel format of the target surface.
    ColorTranslation colors(spec_.format, spec_.palette, band.Surface()->iBitmapFormat);
    RECTL dest = band.Move(spec_.dest);
    RECTL src = spec_.source;
    // Equal extents alone are not enough: when source and destination both run from 50 to 10, both
    // are -40 wide. Requiring positive sizes sends such mirrored pairs to the stretching branch.
    const bool sameSize = dest.right - dest.left == src.right - src.left && dest.bottom - dest.top == src.bottom - src.top &&
                          dest.right > dest.left && dest.bottom > dest.top;
    if (sameSize) {
      // A plain copy takes its size from `dest`, so only the source's top-left corner is passed.
      POINTL at{src.left, src.top};
      if (auto hook = band.Hook<PFN_DrvCopyBits>(HOOK_COPYBITS, INDEX_DrvCopyBits))
        hook(band.Surface(), source, clip->Object(), colors.Object(), &dest, &at);
      else
        EngCopyBits(band.Surface(), source, clip->Object(), colors.Object(), &dest, &at);
    } else if (auto hook = band.Hook<PFN_DrvStretchBlt>(HOOK_STRETCHBLT, INDEX_DrvStretchBlt)) {
      // The driver moves a page origin into the band itself.
      POINTL page{0, 0};
      hook(band.Surface(), source, nullptr, clip->Object(), colors.Object(), nullptr, &page, &dest, &src, nullptr,
           spec_.stretchMode);
    } else {
      // The engine's routine knows nothing of the page, so it gets the page corner in band
      // coordinates: (0, -400) for a band at (0, 400). A halftone pattern then continues across
      // the seam between bands.
      POINTL corner = band.PageCorner();
      EngStretchBlt(band.Surface(), source, nullptr, clip->Object(), colors.Object(), nullptr, &corner, &dest, &src,
                    nullptr, spec_.stretchMode);
    }
    EngUnlockSurface(source);
  }

 private:
  BitmapSpec spec_;
  PageClip clip_;
  HSURF bitmap_ = nullptr;
};

}  // namespace

std::unique_ptr<DrawingCall> FillCall(RECTL rect, BrushLook brush, ROP4 rop4, PageClip clip) {
  return std::make_unique<Fill>(rect, std::move(brush), rop4, std::move(clip));
}

std::unique_ptr<DrawingCall> PaintCall(std::vector<RECTL> region, BrushLook brush, MIX mix, PageClip clip) {
  return std::make_unique<Paint>(std::move(region), std::move(brush), mix, std::move(clip));
}

std::unique_ptr<DrawingCall> LineCall(POINTL from, POINTL to, BrushLook pen, MIX mix, PageClip clip) {
  return std::make_unique<Line>(from, to, std::move(pen), mix, std::move(clip));
}

std::unique_ptr<DrawingCall> PathCall(PathSpec spec, PageClip clip) {
  return std::make_unique<Path>(std::move(spec), std::move(clip));
}

std::unique_ptr<DrawingCall> TextCall(TextSpec spec, PageClip clip) {
  return std::make_unique<Text>(std::move(spec), std::move(clip));
}

// Checks the description before a bitmap is laid over its bits; nullptr means that nothing can be
// drawn, and GraphicsDevice::Draw ignores a null call.
std::unique_ptr<DrawingCall> BitmapCall(BitmapSpec spec, PageClip clip) {
  int bpp = 0;
  switch (spec.format) {
    case BMF_1BPP: bpp = 1; break;
    case BMF_4BPP: bpp = 4; break;
    case BMF_8BPP: bpp = 8; break;
    case BMF_24BPP: bpp = 24; break;
    case BMF_32BPP: bpp = 32; break;
    // Other formats, such as 16 bits per pixel or run-length coded ones, are refused, as no row
    // size is worked out for them.
    default: return nullptr;
  }
  // Bytes one row needs, rounded up: 10 pixels at 1 bit give 17 / 8 = 2, at 24 bits 247 / 8 = 30.
  // The 64-bit product cannot overflow for large widths.
  const int64_t minStride = (int64_t(spec.width) * bpp + 7) / 8;
  // With a positive width the minimum is at least 1, so this also turns away zero and negative
  // strides. The last test makes sure that the buffer holds all rows, because the engine reads it
  // in place.
  if (spec.width <= 0 || spec.height <= 0 || spec.stride < minStride ||
      int64_t(spec.stride) * spec.height > int64_t(spec.bits.size()))
    return nullptr;
  auto call = std::make_unique<Bitmap>(std::move(spec), std::move(clip));
  // The engine may still fail to create the bitmap; the call is then dropped here, so that Replay
  // does not meet a null handle.
  if (!call->Valid()) return nullptr;
  return call;
}

}  // namespace host::engine
