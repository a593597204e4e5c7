// Printer raster decoders (TIFF PCL, adaptive PCL, uncompressed graphics).
#include "tests/support/printer_stream_decoder.h"

#include <cctype>

#include "tests/support/packbits_decoder.h"

namespace q7::testing {
namespace {

// Parses a printer byte stream into raster blocks, uncompressed graphics and leftover commands,
// which Paint then draws on a canvas for comparison. DecodePrinterStream drives a Scanner and
// carries the compression mode and both positions from one command to the next. Row data goes to
// DecodePackBits in mode 2 or to DecodeRowRecords in mode 5, where delta and repeat records build
// on rows already decoded. Decoding stops at the first error, which is kept in the result beside
// what was read before it.
constexpr uint8_t kEsc = 0x1B;

// Take, Number, Digit, Bytes and Byte return false without moving the position when they do not
// match, so a caller can try one command after another. The position never passes the end, which
// keeps the size subtractions from wrapping.
class Scanner {
 public:
  explicit Scanner(std::span<const uint8_t> bytes) : b_(bytes) {}
  bool AtEnd() const { return i_ >= b_.size(); }
  size_t Pos() const { return i_; }
  bool Take(std::string_view text) {
    if (b_.size() - i_ < text.size()) return false;
    for (size_t k = 0; k < text.size(); ++k) {
      if (b_[i_ + k] != static_cast<uint8_t>(text[k])) return false;
    }
    i_ += text.size();
    return true;
  }
  bool Number(long& value) {
    size_t j = i_;
    bool negative = false;
    // Works on a copy of the position, so a sign with no digit after it is not consumed.
    if (j < b_.size() && (b_[j] == '-' || b_[j] == '+')) negative = b_[j++] == '-';
    if (j >= b_.size() || !std::isdigit(b_[j])) return false;
    long v = 0;
    while (j < b_.size() && std::isdigit(b_[j])) v = v * 10 + (b_[j++] - '0');
    value = negative ? -v : v;
    i_ = j;
    return true;
  }
  bool Digit(char& d) {
    if (AtEnd() || !std::isdigit(b_[i_])) return false;
    d = static_cast<char>(b_[i_++]);
    return true;
  }
  bool Bytes(size_t n, std::span<const uint8_t>& out) {
    if (b_.size() - i_ < n) return false;
    out = b_.subspan(i_, n);
    i_ += n;
    return true;
  }
  bool Byte(uint8_t& v) {
    if (AtEnd()) return false;
    v = b_[i_++];
    return true;
  }
  // Everything up to the next ESC (or the end).
  std::string UpToEsc() {
    std::string text;
    while (i_ < b_.size() && b_[i_] != kEsc) text.push_back(static_cast<char>(b_[i_++]));
    return text;
  }

 private:
  std::span<const uint8_t> b_;
  size_t i_ = 0;
};

// The bytes 01 02 give 0x0102 = 258 high byte first and 0x0201 = 513 low byte first.
uint32_t Count16(const uint8_t* p, bool low_first) {
  return low_first ? (uint32_t{p[1]} << 8) | p[0] : (uint32_t{p[0]} << 8) | p[1];
}

// Applies PCL delta-row commands to a copy of the seed row.
bool ApplyDelta(std::span<const uint8_t> data, Row& row, std::string& error) {
  size_t i = 0, at = 0;
  while (i < data.size()) {
    const uint8_t command = data[i++];
    // The top three bits hold the byte count less one and the low five the offset: 0x45 replaces 3
    // bytes after skipping 5.
    const size_t k = (command >> 5) + 1;
    size_t offset = command & 31;
    // An offset of 31 is continued in the following bytes, and a byte of 255 says that another
    // follows: 31, 255, 10 makes 296, while exactly 31 needs a following 0.
    if (offset == 31) {
      uint8_t more;
      do {
        if (i >= data.size()) return error = "delta offset runs past its record", false;
        more = data[i++];
        offset += more;
      } while (more == 255);
    }
    // Offsets count from the end of the previous replacement, not from the start of the row.
    at += offset;
    if (data.size() - i < k) return error = "delta bytes run past their record", false;
    // A delta may reach past the seed row; the gap is filled with zeros.
    if (row.size() < at + k) row.resize(at + k, 0);
    for (size_t n = 0; n < k; ++n) row[at + n] = data[i + n];
    i += k;
    at += k;
  }
  return true;
}

}  // namespace

// Appends to whatever rows already holds, so the first delta or repeat record of a transfer can
// build on the last row of the transfer before it. On failure the rows and records added so far
// remain.
bool DecodeRowRecords(std::span<const uint8_t> data, bool low_first, std::vector<Row>& rows,
                      std::vector<RowRecord>& records, std::string& error) {
  size_t i = 0;
  while (i < data.size()) {
    if (data.size() - i < 3) return error = "record header cut short", false;
    RowRecord r{data[i], Count16(&data[i + 1], low_first)};
    i += 3;
    records.push_back(r);
    switch (r.method) {
      case 0:
      case 2:
      case 3: {
        if (data.size() - i < r.count) return error = "record data cut short", false;
        const auto body = data.subspan(i, r.count);
        i += r.count;
        if (r.method == 0) {
          rows.emplace_back(body.begin(), body.end());
        } else if (r.method == 2) {
          auto decoded = DecodePackBits(body);
          if (!decoded) return error = "bad PackBits in a record", false;
          rows.push_back(std::move(decoded->bytes));
        } else {
          if (rows.empty()) return error = "delta row without a row before it", false;
          Row row = rows.back();
          if (!ApplyDelta(body, row, error)) return false;
          rows.push_back(std::move(row));
        }
        break;
      }
      case 4:
        if (r.count == 0) return error = "empty-row record of 0 rows", false;
        // Empty rows still take up places, because a row's index sets its y when painted. They
        // also become the blank seed for a delta record that follows.
        rows.insert(rows.end(), r.count, Row{});
        break;
      case 5:
        if (r.count == 0) return error = "repeat record of 0 rows", false;
        if (rows.empty()) return error = "repeat without a row before it", false;
        {
          const Row last = rows.back();
          rows.insert(rows.end(), r.count, last);
        }
        break;
      default:
        return error = "record method " + std::to_string(r.method), false;
    }
  }
  return true;
}

PrinterStream DecodePrinterStream(std::span<const uint8_t> bytes) {
  PrinterStream s;
  Scanner in(bytes);
  // Points into s.rasters and stays valid because a new block is pushed only while this is null.
  RasterBlock* raster = nullptr;  // open raster block
  int compression = 0;            // last "\e*b<m>M"
  long cursor_x = 0, cursor_y = 0;
  long h = 0, v = 0;
  // Returns a copy of the stream as decoded so far; the position given is where the scanner
  // stopped, which may be past the start of the faulty command.
  auto fail = [&](const std::string& what) {
    s.error = what + " at byte " + std::to_string(in.Pos());
    return s;
  };
  while (!in.AtEnd()) {
    if (!in.Take("\x1b")) {
      s.commands.push_back("data:" + in.UpToEsc());
      continue;
    }
    long n = 0, m = 0;
    if (in.Take("*b")) {
      if (!in.Number(n)) return fail("number expected after *b");
      if (in.Take("M")) {
        compression = static_cast<int>(n);
        continue;
      }
      if (!in.Take("W")) return fail("M or W expected after *b<n>");
      if (raster == nullptr) return fail("row transfer outside raster graphics");
      std::string suffix;
      char d;
      // The block's own mode, fixed when it was opened, decides the layout, so a later mode
      // command does not alter an open block. Mode 2 has one digit after W, and none when the
      // count is 0; mode 5 has two digits even then.
      if (raster->compression == 2) {
        if (n > 0) {
          if (!in.Digit(d)) return fail("digit expected after W");
          suffix = d;
        }
      } else {
        for (int k = 0; k < 2; ++k) {
          if (!in.Digit(d)) return fail("two digits expected after W");
          suffix += d;
        }
      }
      std::span<const uint8_t> data;
      // The sign is tested before the cast, which would turn a negative count into a huge size.
      if (n < 0 || !in.Bytes(static_cast<size_t>(n), data)) return fail("transfer data cut short");
      if (raster->compression == 2) {
        raster->row_suffixes.push_back(suffix);
        auto decoded = DecodePackBits(data);
        if (!decoded) return fail("bad PackBits row");
        raster->rows.push_back(std::move(decoded->bytes));
      } else {
        AdaptiveTransfer t{suffix, {}};
        std::string error;
        if (!DecodeRowRecords(data, false, raster->rows, t.records, error)) return fail(error);
        raster->transfers.push_back(std::move(t));
      }
      continue;
    }
    if (in.Take("*p")) {
      if (!in.Number(n)) return fail("number expected after *p");
      if (in.Take("X")) {
        cursor_x = n;
      } else if (in.Take("Y")) {
        cursor_y = n;
      } else {
        return fail("X or Y expected after *p<n>");
      }
      continue;
    }
    if (in.Take("*r1A")) {
      if (raster != nullptr) return fail("raster graphics started twice");
      if (compression != 2 && compression != 5) return fail("raster without compression mode");
      // The block keeps the cursor as it stands now; later moves affect only later blocks.
      s.rasters.push_back(RasterBlock{compression, cursor_x, cursor_y, {}, {}, {}, false});
      raster = &s.rasters.back();
      continue;
    }
    if (in.Take("*r0B")) {
      if (raster == nullptr) return fail("raster end without start");
      raster->ended = true;
      raster = nullptr;
      continue;
    }
    if (in.Take("GX")) {
      long third = 0;
      if (!in.Number(n) || !in.Take(",") || !in.Number(m) || !in.Take(",") || !in.Number(third) ||
          !in.Take(",")) {
        return fail("GX<bytes>,<rows>,<mode>, expected");
      }
      Graphic g{h, v, third == 0, n, m, {}};
      // Testing m first keeps the remainder from dividing by zero.
      if (m <= 0 || n < 0 || n % m != 0) return fail("GX sizes do not make whole rows");
      const size_t per_row = static_cast<size_t>(n / m);
      if (g.raw) {
        if (m != 1) return fail("raw graphic of more than one row");
        std::span<const uint8_t> data;
        if (!in.Bytes(static_cast<size_t>(n), data)) return fail("raw row cut short");
        g.data.emplace_back(data.begin(), data.end());
      } else {
        Row all;
        for (;;) {
          uint8_t count, value;
          if (!in.Byte(count) || !in.Byte(value)) return fail("pairs cut short");
          // A zero count ends the data, and its value byte has been consumed too. The pairs 3 FF,
          // 1 00, 0 00 give four bytes, which GX4,2 splits into FF FF and FF 00.
          if (count == 0) break;
          all.insert(all.end(), count, value);
        }
        if (all.size() != static_cast<size_t>(n)) return fail("pairs do not give GX's byte count");
        for (long r = 0; r < m; ++r) {
          g.data.emplace_back(all.begin() + r * per_row, all.begin() + (r + 1) * per_row);
        }
      }
      s.graphics.push_back(std::move(g));
      continue;
    }
    if (in.Take("H")) {
      if (!in.Number(h)) return fail("number expected after H");
      continue;
    }
    if (in.Take("V")) {
      if (!in.Number(v)) return fail("number expected after V");
      continue;
    }
    // An unmatched command is kept without its ESC, up to the next ESC or the end.
    s.commands.push_back(in.UpToEsc());
  }
  if (raster != nullptr) s.error = "raster graphics not ended";
  return s;
}

// Paints what was decoded whether or not error is set. Overlapping blocks merge, since PaintRow
// ORs its dots in.
DotCanvas PrinterStream::Paint() const {
  DotCanvas canvas;
  for (const auto& r : rasters) {
    for (size_t i = 0; i < r.rows.size(); ++i) {
      canvas.PaintRow(r.x, r.y + static_cast<long>(i), r.rows[i]);
    }
  }
  for (const auto& g : graphics) {
    for (size_t i = 0; i < g.data.size(); ++i) {
      canvas.PaintRow(g.h, g.v + static_cast<long>(i), g.data[i]);
    }
  }
  return canvas;
}

}  // namespace q7::testing
