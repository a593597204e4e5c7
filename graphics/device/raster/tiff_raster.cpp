// TIFF PCL raster: "\e*b2M", the cursor at (0, start), "\e*r1A", one
// "\e*b<n>W<digit>" and its PackBits bytes per row ("\e*b0W" for a blank
// row), "\e*r0B". The digit follows "W" directly and is not counted in n.
#include "graphics/device/raster/tiff_raster.h"

#include <array>
#include <cstring>
#include <string_view>

#include "graphics/core/transforms/packbits.h"

namespace q7::raster {
namespace {

const char* RowSuffix(const RasterFrame& f) {
  switch (f.turn) {
    case Turn::kPortrait:
      return "W1";
    case Turn::kLandscape90:
      return f.OneBit() ? "W2" : "W3";
    case Turn::kLandscape270:
      return f.OneBit() ? "W4" : "W5";
  }
  return "W1";
}

// A blank row is only its command: runs of them go out as one write.
class BlankRows {
 public:
  explicit BlankRows(const RasterSink& sink) : sink_(sink) {}
  void Add() { ++count_; }
  void Send() {
    static constexpr char kCommand[] = "\x1b*b0W";
    static constexpr ULONG kSize = sizeof kCommand - 1;
    static constexpr ULONG kBatch = 64;
    static constexpr auto kMany = [] {
      std::array<BYTE, kSize * kBatch> many{};
      for (ULONG i = 0; i < many.size(); ++i) many[i] = static_cast<BYTE>(kCommand[i % kSize]);
      return many;
    }();
    for (; count_ > 0; count_ -= count_ < kBatch ? count_ : kBatch) {
      sink_.Write(kMany.data(), (count_ < kBatch ? count_ : kBatch) * kSize);
    }
  }

 private:
  const RasterSink& sink_;
  ULONG count_ = 0;
};

// Room before the packed row in area 1 for its command, so that the two go
// out as one write.
constexpr ULONG kCommandRoom = 16;

// Writes "\e*b<n><suffix>" so that it ends at `end`; returns its start.
PBYTE PutRowCommand(PBYTE end, ULONG n, std::string_view suffix) {
  PBYTE p = end - suffix.size();
  std::memcpy(p, suffix.data(), suffix.size());
  do {
    *--p = static_cast<BYTE>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  p -= 3;
  std::memcpy(p, "\x1b*b", 3);
  return p;
}

}  // namespace

void SendTiffRaster(const RasterFrame& f, const RasterSink& sink) {
  const LONG start = VerticalStart(f);
  CommandText().Text("\x1b*b2M").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(0).Text("X").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(start > 0 ? start : 0).Text("Y").SendTo(sink);
  CommandText().Text("\x1b*r1A").SendTo(sink);
  const std::string_view suffix = RowSuffix(f);
  const transforms::PackRow pack = transforms::PackBitsScratchKernel();
  BlankRows blank(sink);
  ULONG last_length = 0, last_packed = 0;  // the row before and its PackBits, still in area 1
  PBYTE last_at = nullptr;
  PBYTE last_command = nullptr;  // its command, just before it (if it has room there)
  ForEachPrinterRow(f, [&](const PrinterRow& row) {
    if (row.number < 0) {  // padding columns beyond the page's right edge
      last_length = 0;
      return;
    }
    const ULONG fits = row.length < kMaxTiffRowBytes ? row.length : kMaxTiffRowBytes;
    const ULONG length = InkLength(row, fits);
    if (length == 0) {
      last_length = 0;
      blank.Add();
      return;
    }
    blank.Send();
    // Labels repeat rows a lot (strokes, bars): a row equal to the one before
    // packs the same, so its packed bytes are sent again.
    const bool repeat = row.repeat && length == last_length;
    if (!repeat) {
      // Only a row near the largest one the area takes leaves no room for its command.
      const bool joined = PackBitsBound(length) + kCommandRoom <= kWorkAreaBytes;
      last_at = f.areas.packed + (joined ? kCommandRoom : 0);
      last_packed = pack(last_at, row.bytes, length);
      last_length = length;
      if (joined) {
        last_command = PutRowCommand(last_at, last_packed, suffix);
      } else {
        last_command = nullptr;
      }
    }
    // A repeat finds its command still in front of the packed bytes.
    if (last_command != nullptr) {
      sink.Write(last_command, static_cast<ULONG>(last_at + last_packed - last_command));
    } else {
      BYTE command[kCommandRoom];
      const PBYTE first = PutRowCommand(command + kCommandRoom, last_packed, suffix);
      sink.Write(first, static_cast<ULONG>(command + kCommandRoom - first));
      sink.Write(last_at, last_packed);
    }
  });
  blank.Send();
  CommandText().Text("\x1b*r0B").SendTo(sink);
}

}  // namespace q7::raster
