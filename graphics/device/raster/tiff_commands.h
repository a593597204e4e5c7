// The row commands of the TIFF PCL raster, shared by its general row loop and
// the one-pass loop for inverted portrait pages: runs of blank rows batched
// into one write, and a row's command put just before its packed bytes.
#pragma once

#include <array>
#include <cstring>
#include <string_view>

#include "graphics/device/raster/raster_sink.h"

namespace q7::raster::tiff {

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
inline PBYTE PutRowCommand(PBYTE end, ULONG n, std::string_view suffix) {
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

}  // namespace q7::raster::tiff
