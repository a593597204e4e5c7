// Image files for `q7host print`. PBM and PGM are parsed here from the
// netpbm description; PNG goes through libpng's simplified reader, as RGB
// composited on white, and is turned grey with the driver's own weights
// (5 R + 9 G + 2 B) / 16.
#include "cli/image_reader.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace host::cli {
namespace {

// Turns a PNG or netpbm file into padded rows of pixels. ReadImage looks at the first eight bytes
// and picks ReadPng or ReadPnm; both pass the dimensions through SizeOk before they allocate pixel
// memory, then write into rows that Allocate has made white. PnmReader is a cursor for the header
// and the ASCII samples, while binary samples are addressed from the point where the header ended.
// A failure can come after some rows are filled, so the image counts only when the result is true.
constexpr uint64_t kMaxNetpbmFileBytes = 64ull << 20;

// Bytes for the pixels, rounded up to a multiple of 4. Ten pixels take 2 bytes as bits, so 4 with
// padding; as grey they take 10, so 12.
uint32_t Stride(uint32_t width, bool grey) { return ((grey ? width : (width + 7) / 8) + 3) / 4 * 4; }

bool SizeOk(uint64_t width, uint64_t height, std::string* error) {
  if (width == 0 || height == 0) {
    *error = "the image is empty";
    return false;
  }
  // The sides are tested first, so the product is formed only from values up to 16384 and cannot
  // overflow.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    *error = "the image is too large (at most " + std::to_string(kMaxImageSide) + " pixels each way and " +
             std::to_string(kMaxImagePixels >> 20) + " million pixels)";
    return false;
  }
  return true;
}

void Allocate(ImageBits* image, uint32_t width, uint32_t height, bool grey) {
  image->width = width;
  image->height = height;
  image->grey = grey;
  image->stride = Stride(width, grey);
  // White everywhere, the row padding included.
  image->bits.assign(static_cast<size_t>(image->stride) * height, 0xFF);
}

// The netpbm header: magic, then width, height (and maxval) separated by
// white space, where '#' starts a comment to the end of the line.
class PnmReader {
 public:
  explicit PnmReader(const std::vector<uint8_t>& data) : d_(data) {}
  // Skips white space and comments, then takes digits up to the first other byte. It serves both
  // the header fields and the P2 samples.
  bool Number(uint64_t* value) {
    Skip();
    if (i_ >= d_.size() || !std::isdigit(d_[i_])) return false;
    uint64_t v = 0;
    while (i_ < d_.size() && std::isdigit(d_[i_])) {
      v = v * 10 + (d_[i_++] - '0');
      // Stopping above 32 bits keeps the next multiplication by ten within 64 bits, however many
      // digits follow.
      if (v > 0xFFFFFFFFull) return false;
    }
    *value = v;
    return true;
  }
  // The single white-space byte that ends a binary header.
  bool EndOfHeader() {
    // Takes exactly one byte: the next one is already pixel data, even if its value happens to be
    // that of a space or a '#'.
    if (i_ >= d_.size() || !std::isspace(d_[i_])) return false;
    ++i_;
    return true;
  }
  // One ASCII bit of P1 ('0' or '1', white space optional between them).
  bool Bit(int* bit) {
    // Only one character is taken, so "0000100000" gives ten pixels, where Number would read a
    // single value.
    Skip();
    if (i_ >= d_.size() || (d_[i_] != '0' && d_[i_] != '1')) return false;
    *bit = d_[i_++] - '0';
    return true;
  }
  size_t Pos() const { return i_; }
  size_t Left() const { return d_.size() - i_; }
  const uint8_t* At() const { return d_.data() + i_; }

 private:
  void Skip() {
    while (i_ < d_.size()) {
      if (d_[i_] == '#') {
        while (i_ < d_.size() && d_[i_] != '\n') ++i_;
      } else if (std::isspace(d_[i_])) {
        ++i_;
      } else {
        break;
      }
    }
  }
  const std::vector<uint8_t>& d_;
  // Starts behind the two magic bytes, which ReadImage has already checked.
  size_t i_ = 2;
};

// Needs at least two bytes of data, with a kind ReadImage lets through: 1, 2, 4 or 5.
bool ReadPnm(const std::vector<uint8_t>& data, ImageBits* image, std::string* error) {
  const char kind = static_cast<char>(data[1]);
  PnmReader in(data);
  uint64_t w = 0, h = 0, maxval = 1;
  const bool bitmap = kind == '1' || kind == '4';
  // Bitmaps have no maxval field; theirs stays 1 and passes the range check below.
  if (!in.Number(&w) || !in.Number(&h) || (!bitmap && !in.Number(&maxval))) {
    *error = "the image header is malformed";
    return false;
  }
  if (!SizeOk(w, h, error)) return false;
  // Zero would divide by zero in the scaling below, and above 65535 a binary sample would not fit
  // in two bytes.
  if (maxval == 0 || maxval > 65535) {
    *error = "the image's maximum grey value is out of range";
    return false;
  }
  const bool binary = kind == '4' || kind == '5';
  if (binary && !in.EndOfHeader()) {
    *error = "the image header is malformed";
    return false;
  }
  // SizeOk has bounded both sides, so narrowing them to 32 bits loses nothing.
  Allocate(image, uint32_t(w), uint32_t(h), !bitmap);
  const auto cut = [&] {
    *error = "the image data is cut short or malformed";
    return false;
  };
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = image->bits.data() + static_cast<size_t>(y) * image->stride;
    if (kind == '4') {
      // Packed bits, 1 = black, rows padded to whole bytes.
      const size_t bytes = (w + 7) / 8;
      // The cursor stays at the end of the header, so the check for row 0 already asks for the
      // whole picture.
      if (in.Left() < bytes * (h - y)) return cut();
      const uint8_t* p = in.At() + bytes * y;
      // The file has 1 for black and the engine's form has 1 for white, hence the inversion.
      for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(~p[i]);
      // Sets the unused low bits of the last byte to white, whatever the file held there. For
      // width 10 the mask is 0xFF >> 2 = 0x3F.
      if (w % 8) row[bytes - 1] |= static_cast<uint8_t>(0xFF >> (w % 8));
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) {
      if (kind == '1') {
        int bit;
        if (!in.Bit(&bit)) return cut();
        // Rows start white, so only black pixels clear a bit: x = 9 clears 0x40 in byte 1.
        if (bit) row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      } else if (kind == '2') {
        uint64_t v;
        if (!in.Number(&v) || v > maxval) return cut();
        // Scales to 0..255, rounding down: 5 of 15 gives 85, and 500 of 1000 gives 127.
        row[x] = static_cast<uint8_t>(v * 255 / maxval);
      } else {
        // Binary samples take two bytes, high byte first, once maxval exceeds 255.
        const size_t sample = maxval > 255 ? 2 : 1;
        const size_t at = (static_cast<size_t>(y) * w + x) * sample;
        if (in.Left() < at + sample) return cut();
        const uint8_t* p = in.At() + at;
        uint64_t v = sample == 2 ? (uint64_t(p[0]) << 8) | p[1] : p[0];
        // A binary sample above maxval is clamped to white, whereas an ASCII one is refused above.
        if (v > maxval) v = maxval;
        row[x] = static_cast<uint8_t>(v * 255 / maxval);
      }
    }
  }
  return true;
}

bool ReadPng(const std::string& path, ImageBits* image, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = std::string("the PNG image cannot be read: ") + png.message;
    return false;
  }
  // The header alone gives the size, so an oversized picture is turned away before the RGB buffer
  // is allocated. From here on, early exits must free what libpng holds.
  if (!SizeOk(png.width, png.height, error)) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  png_color white{255, 255, 255};
  // Transparent pixels are blended onto white; a row stride of 0 means tightly packed rows, which
  // the width * 3 step below relies on.
  if (!png_image_finish_read(&png, &white, rgb.data(), 0, nullptr)) {
    *error = std::string("the PNG image cannot be read: ") + png.message;
    png_image_free(&png);
    return false;
  }
  Allocate(image, png.width, png.height, true);
  for (uint32_t y = 0; y < png.height; ++y) {
    const uint8_t* in = rgb.data() + static_cast<size_t>(y) * png.width * 3;
    uint8_t* row = image->bits.data() + static_cast<size_t>(y) * image->stride;
    for (uint32_t x = 0; x < png.width; ++x, in += 3) {
      // The weights add up to 16, so the shift by 4 keeps white at 255; pure red gives 1275 >> 4 =
      // 79.
      row[x] = static_cast<uint8_t>((5 * in[0] + 9 * in[1] + 2 * in[2]) >> 4);
    }
  }
  return true;
}

}  // namespace

bool ReadImage(const std::string& path, ImageBits* image, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open the image " + path;
    return false;
  }
  std::vector<uint8_t> head(8, 0);
  file.read(reinterpret_cast<char*>(head.data()), 8);
  const size_t got = static_cast<size_t>(file.gcount());
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got == 8 && std::equal(head.begin(), head.end(), kPng)) return ReadPng(path, image, error);
  // P3 and P6, the colour forms, are left out and end in the error at the bottom.
  if (got >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '5' && head[1] != '3') {
    // Netpbm files of any sensible label are small; the size bound keeps a
    // huge file from being read whole.
    file.clear();
    // A file shorter than eight bytes has left the stream in a failed state, and seeking works
    // only after the clear above.
    file.seekg(0, std::ios::end);
    const auto size = static_cast<uint64_t>(file.tellg());
    if (size > kMaxNetpbmFileBytes) {
      *error = "the image file is too large";
      return false;
    }
    file.seekg(0);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!ReadPnm(data, image, error)) return false;
    return true;
  }
  *error = "the image " + path + " is not a PNG, PBM or PGM file";
  return false;
}

}  // namespace host::cli
