// A TIFF "file" that discards what it is given: libtiff's encoder runs as in
// a real write, without any disk I/O in the measurement.
#include "libtiff_packbits.h"

#include <tiffio.h>

#include <vector>

namespace q7::bench {

// Runs libtiff's PackBits encoder against an in-memory file and reports how many bytes it emits.
// The constructor opens a TIFF whose callbacks share one Sink, and Encode writes the page as strip
// 0. The callbacks store no data and only keep counters, from which Encode takes its result.
struct LibtiffPackBits::Sink {
  toff_t position = 0, size = 0, written = 0;
};

namespace {

tmsize_t ReadNothing(thandle_t, void*, tmsize_t) { return 0; }
tmsize_t Discard(thandle_t h, void*, tmsize_t n) {
  auto* s = static_cast<LibtiffPackBits::Sink*>(h);
  s->position += static_cast<toff_t>(n);
  // Kept apart from position because seeks move that back and forth, while this total only grows.
  s->written += static_cast<toff_t>(n);
  if (s->position > s->size) s->size = s->position;
  return n;
}
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<LibtiffPackBits::Sink*>(h);
  if (whence == SEEK_SET) s->position = offset;
  if (whence == SEEK_CUR) s->position += offset;
  if (whence == SEEK_END) s->position = s->size + offset;
  return s->position;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<LibtiffPackBits::Sink*>(h)->size; }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

}  // namespace

LibtiffPackBits::LibtiffPackBits(uint32_t row_bytes, uint32_t rows)
    : sink_(std::make_unique<Sink>()), row_bytes_(row_bytes), rows_(rows) {
  TIFFSetWarningHandler(nullptr);
  TIFF* t = TIFFClientOpen("bench", "w", sink_.get(), ReadNothing, Discard, Seek, Close, Size,
                           NoMap, NoUnmap);
  // One bit per pixel makes a libtiff scanline exactly row_bytes long: 140 bytes give a width of
  // 1120.
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, row_bytes * 8);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
  tiff_ = t;
}

LibtiffPackBits::~LibtiffPackBits() {
  // Closing still writes the TIFF directory through the callbacks, which works because sink_ is
  // destroyed only after this body.
  if (tiff_ != nullptr) TIFFClose(static_cast<TIFF*>(tiff_));
}

size_t LibtiffPackBits::Encode(const uint8_t* page) {
  // The running total covers earlier calls too, so only its growth counts.
  const toff_t before = sink_->written;
  TIFFWriteEncodedStrip(static_cast<TIFF*>(tiff_), 0, const_cast<uint8_t*>(page),
                        static_cast<tmsize_t>(row_bytes_) * rows_);
  return static_cast<size_t>(sink_->written - before);
}

}  // namespace q7::bench
