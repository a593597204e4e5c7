// Uncompressed graphics raster. A run-length block is "\eH<x>", "\eV<y>",
// "\eGX<bytes>,<rows>,1," and the (count, byte) pairs of its rows ending in a
// zero pair; a raw row is "\eH<x>", "\eV<y + 1>", "\eGX<bytes>,1,0," and the
// row's bytes. Under the 270-degree landscape selector the page goes out
// turned a half turn, so that the two selectors differ by a half turn here as
// in the modes that turn the page a quarter turn.
#include "graphics/raster/nocomp_raster.h"
#include "graphics/raster/raster_paths.h"

#include <array>
#include <cstring>

#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/nocomp_portrait.h"

namespace q7::raster {
namespace {

constexpr std::array<BYTE, 256> kReversedBits = [] {
  std::array<BYTE, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b) r |= ((v >> b) & 1u) << (7 - b);
    t[v] = static_cast<BYTE>(r);
  }
  return t;
}();

// The row's `pixels` pixels in reverse order, left-aligned in `length` bytes.
void ReverseRow(const BYTE* in, ULONG length, ULONG pixels, PBYTE out) {
  const ULONG shift = 8 * length - pixels;  // 0..7 padding pixels at the row's end
  for (ULONG i = 0; i < length; ++i) {
    const unsigned hi = kReversedBits[in[length - 1 - i]];
    const unsigned lo = i + 1 < length ? kReversedBits[in[length - 2 - i]] : 0u;
    out[i] = static_cast<BYTE>(shift == 0 ? hi : (hi << shift) | (lo >> (8 - shift)));
  }
}

class NoCompSender {
 public:
  NoCompSender(const RasterFrame& f, const NoCompOptions& o, const RasterSink& sink)
      : f_(f),
        o_(o),
        sink_(sink),
        kernels_(transforms::CurrentRowKernels()),
        encode_pairs_(CurrentPairEncoder()),
        // The pairs can flip the engine's bitmap into printer polarity as
        // they are made: such rows are not inverted first, and their ink is
        // known once their pairs are.
        read_by_pairs_(!o.raw_rows && f.OneBit() && f.invert_bits && !o.half_turn),
        flip_(read_by_pairs_ ? 0xFF : 0x00) {}

  void Run() {
    const LONG h = static_cast<LONG>(f_.height);
    const LONG shift = o_.y_start_offset - h > 0 ? o_.y_start_offset - h : 0;
    if (o_.half_turn) {
      x0_ = f_.page_width - (f_.band_x + static_cast<LONG>(f_.width));
      v0_ = f_.page_height - (f_.band_y + h) + shift;
    } else {
      x0_ = f_.band_x;
      v0_ = f_.band_y + shift;
    }
    const ULONG full = (f_.width + 7) / 8;
    length_ = full < kMaxNoCompRowBytes ? full : kMaxNoCompRowBytes;
    if (length_ == 0) return;
    const auto pair_rows = RasterPaths().nocomp_pair_rows;
    if (read_by_pairs_ && length_ <= nocomp::kOnePassRowBytes && pair_rows != nullptr) {
      pair_rows(f_, x0_, v0_, length_, sink_);
      return;
    }
    // "\eH<x>\eV" takes 26 bytes at most, within a command text.
    raw_position_.Text("\x1bH").Signed(x0_).Text("\x1bV");
    raw_size_.Text("\x1bGX").Signed(static_cast<LONG>(length_)).Text(",1,0,");
    for (ULONG index = 0; index < f_.height; ++index) {
      const ULONG r = o_.half_turn ? f_.height - 1 - index : index;
      bool ink = false, same = false;
      const BYTE* row = TakeRow(index, r, ink, same);
      if (ink && !o_.raw_rows) {
        if (rows_ == 0) first_ = index;
        ink = AddPairs(row, same);
      }
      if (!ink) {
        last_pairs_ = 0;
        Flush();
      } else if (o_.raw_rows) {
        SendRawRow(row, index);
      } else {
        ++rows_;
        if (static_cast<ULONGLONG>(length_) * rows_ >= kNoCompBlockBytes) Flush();
      }
    }
    Flush();
  }

 private:

  // The printed row r (converted, inverted, turned as the frame asks),
  // whether it holds any ink, and whether it is known to repeat the printed
  // row before it: then it is not taken again (labels repeat rows a lot), as
  // the bitmap tells as much with one compare.
  const BYTE* TakeRow(ULONG index, ULONG r, bool& ink, bool& same) {
    // A landscape band may reach past its bitmap (only portrait heights are
    // cut to it); the rows there are blank and are not read.
    if (r >= f_.bitmap_lines) {
      ink = false;
      return nullptr;
    }
    const BYTE* row = f_.bits + static_cast<size_t>(r) * f_.bitmap_stride;
    const ULONG neighbour = o_.half_turn ? r + 1 : r - 1;
    if (f_.OneBit() && index > 0 && neighbour < f_.bitmap_lines) {
      same = kernels_.same_row(row, f_.bits + static_cast<size_t>(neighbour) * f_.bitmap_stride,
                                 length_);
      if (same) {
        ink = last_ink_;
        return last_row_;
      }
    }
    if (read_by_pairs_) {
      ink = true;  // until the pairs tell
    } else if (f_.OneBit() && f_.invert_bits && !o_.half_turn) {
      ink = kernels_.invert_row(f_.areas.converted, row, length_) != 0;
      row = f_.areas.converted;
    } else {
      if (!f_.OneBit()) {
        const ULONG pixels = f_.width < 8 * length_ ? f_.width : 8 * length_;
        f_.grey.convert(f_.grey.context, f_.areas.converted, row, pixels, f_.band_x,
                        f_.band_y + static_cast<LONG>(r), kConvInvert | kConvRow);
        row = f_.areas.converted;
      } else if (f_.invert_bits) {
        kernels_.invert_row(f_.areas.converted, row, length_);
        row = f_.areas.converted;
      }
      if (o_.half_turn) {
        ReverseRow(row, (f_.width + 7) / 8 < length_ ? (f_.width + 7) / 8 : length_,
                   f_.width < 8 * length_ ? f_.width : 8 * length_, f_.areas.turned);
        row = f_.areas.turned;
      }
      ink = kernels_.strip_trail(row, length_) != 0;
    }
    last_row_ = row;
    last_ink_ = ink;
    return row;
  }

  // A row equal to the printed row just before it has the same pairs: they
  // are copied instead of encoded again. False for a row that turns out
  // blank (its pairs, left past the block's end, are dropped).
  bool AddPairs(const BYTE* row, bool same) {
    ULONG added;
    if (same && last_pairs_ != 0) {
      std::memmove(f_.areas.packed + fill_, f_.areas.packed + last_at_, last_pairs_);
      added = last_pairs_;
    } else {
      const RunPairs pairs = encode_pairs_(row, length_, flip_, f_.areas.packed + fill_);
      if (!pairs.ink) {
        last_ink_ = false;
        return false;
      }
      added = pairs.bytes;
    }
    last_at_ = fill_;
    last_pairs_ = added;
    fill_ += added;
    return true;
  }

  // The row's position and size commands: all but its vertical position
  // are the same for every row of the page, so they are made once.
  void SendRawRow(const BYTE* row, ULONG index) {
    CommandText position = raw_position_;
    position.Signed(v0_ + static_cast<LONG>(index) + 1).SendTo(sink_);
    raw_size_.SendTo(sink_);
    sink_.Write(row, length_);
  }

  void Flush() {
    if (rows_ == 0) return;
    nocomp::SendPairBlock(sink_, x0_, v0_ + static_cast<LONG>(first_), length_, rows_,
                          f_.areas.packed, fill_);
    fill_ = 0;
    rows_ = 0;
  }

  const RasterFrame& f_;
  const NoCompOptions& o_;
  const RasterSink& sink_;
  const transforms::RowKernels& kernels_;
  const PairEncoder encode_pairs_;
  const bool read_by_pairs_;
  const BYTE flip_;
  LONG x0_ = 0, v0_ = 0;
  ULONG length_ = 0;
  ULONG fill_ = 0;   // pair bytes of the pending block
  ULONG rows_ = 0;   // rows of the pending block
  ULONG first_ = 0;  // index of its first row
  ULONG last_at_ = 0, last_pairs_ = 0;  // pairs of the printed row just before, in area 1
  const BYTE* last_row_ = nullptr;      // the printed row just before, still intact
  bool last_ink_ = false;
  CommandText raw_position_, raw_size_;
};

}  // namespace

BOOL CheckLineData(const BYTE* row, ULONG length) {
  if (row == nullptr) return FALSE;
  ULONG i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, row + i, sizeof word);
    if (word != 0) return TRUE;
  }
  for (; i < length; ++i) {
    if (row[i] != 0) return TRUE;
  }
  return FALSE;
}

namespace nocomp {

void SendPairBlock(const RasterSink& sink, LONG x, LONG v, ULONG length, ULONG rows,
                   PBYTE packed, ULONG fill) {
  // The end pair goes right after the last row's pairs, which stay intact
  // for a repeat of that row at the start of the next block.
  CommandText().Text("\x1bH").Signed(x).SendTo(sink);
  CommandText().Text("\x1bV").Signed(v).SendTo(sink);
  CommandText()
      .Text("\x1bGX")
      .Signed(static_cast<LONG>(length * rows))
      .Text(",")
      .Signed(static_cast<LONG>(rows))
      .Text(",1,")
      .SendTo(sink);
  packed[fill] = 0;  // the zero pair that ends the block
  packed[fill + 1] = 0;
  sink.Write(packed, fill + 2);
}

}  // namespace nocomp

void SendNoCompRaster(const RasterFrame& frame, const NoCompOptions& options,
                      const RasterSink& sink) {
  NoCompSender(frame, options, sink).Run();
}

}  // namespace q7::raster
