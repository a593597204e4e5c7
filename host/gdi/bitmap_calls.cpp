// Bitmaps from the application's memory: a device-independent bitmap turned
// top-down with its colour table, drawn 1:1 (the driver's DrvCopyBits) or
// scaled (DrvStretchBlt) at a place on the page.
#include <cstring>
#include <vector>

#include "gdi/device_context.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

// Draws an uncompressed bitmap from memory onto the open page of a printer context. Both entry
// points end in Draw, which finds the context, has ReadDib copy rows and colours into a
// BitmapSpec, has SourceRect flip the source rectangle to match, and hands the resulting call to
// DeviceContext::Draw with the context's clip. A page must be open first, or the call is refused.
// A return of 0 is failure, a row count success.
ULONG FormatOf(WORD bits) {
  switch (bits) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
  }
}

// The bitmap's rows top-down and its colours; false for a form the engine cannot draw.
bool ReadDib(const BITMAPINFO* info, const void* bits, engine::BitmapSpec* spec) {
  if (!info || !bits) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const ULONG format = FormatOf(h.biBitCount);
  // The size limits keep the stride arithmetic below within a LONG, at most 0x8000 * 32 + 31 bits
  // a row. A header larger than BITMAPINFOHEADER passes, because the colour table is later found
  // through biSize.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || format == 0 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biWidth > 0x8000 || h.biHeight > 0x8000 || h.biHeight < -0x8000)
    return false;
  const LONG width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes.
  const LONG stride = (width * h.biBitCount + 31) / 32 * 4;
  spec->format = format;
  spec->width = width;
  spec->height = height;
  spec->stride = stride;
  spec->bits.resize(size_t(stride) * size_t(height));
  const BYTE* in = static_cast<const BYTE*>(bits);
  for (LONG y = 0; y < height; ++y) {
    // A positive biHeight stores the bottom row first, so with 3 rows output row 0 is read from
    // input row 2.
    const LONG from = h.biHeight > 0 ? height - 1 - y : y;
    std::memcpy(spec->bits.data() + size_t(y) * size_t(stride), in + size_t(from) * size_t(stride), size_t(stride));
  }
  spec->palette.clear();
  if (h.biBitCount <= 8) {
    // A biClrUsed of 0 stands for the full table, 16 entries at 4 bits; a count beyond what the
    // depth can index is cut, so 300 at 8 bits becomes 256.
    const DWORD colors = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount) : 1u << h.biBitCount;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
    for (DWORD i = 0; i < colors; ++i)
      spec->palette.push_back(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
  }
  return true;
}

// The source rectangle in top-down rows: a bottom-up bitmap counts y from its bottom row.
RECTL SourceRect(const BITMAPINFO* info, LONG x, LONG y, LONG w, LONG h) {
  const LONG height = info->bmiHeader.biHeight;
  // With 100 rows, y 10 and h 20 become 100 - 10 - 20 = 70, which is rows 70 to 90 from the top.
  if (height > 0) y = height - y - h;
  return RECTL{x, y, x + w, y + h};
}

INT Draw(HDC hdc, INT xDest, INT yDest, INT destWidth, INT destHeight, INT xSrc, INT ySrc, INT srcWidth,
         INT srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  if (!dc->inPage) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return 0;
  }
  engine::BitmapSpec spec;
  // ReadDib stands last so that no rows are copied for a call whose other arguments are already
  // refused.
  if (usage != DIB_RGB_COLORS || rop != SRCCOPY || srcWidth <= 0 || srcHeight <= 0 || !ReadDib(info, bits, &spec)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An empty destination counts as success, but only after the arguments have passed the checks
  // above.
  if (destWidth == 0 || destHeight == 0) return srcHeight;
  spec.dest = RECTL{xDest, yDest, xDest + destWidth, yDest + destHeight};
  spec.source = SourceRect(info, xSrc, ySrc, srcWidth, srcHeight);
  spec.stretchMode = ULONG(dc->stretchMode);
  auto call = engine::BitmapCall(std::move(spec), dc->clip);
  if (!call) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return dc->Draw(std::move(call)) ? srcHeight : 0;
}

}  // namespace
}  // namespace host::gdi

INT StretchDIBits(HDC hdc, INT xDest, INT yDest, INT destWidth, INT destHeight, INT xSrc, INT ySrc, INT srcWidth,
                  INT srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return host::gdi::Draw(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage,
                         rop);
}

INT SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD width, DWORD height, INT xSrc, INT ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  // The whole bitmap is given: its rows from the first.
  const LONG rows = info ? (info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight) : 0;
  if (startScan != 0 || LONG(lines) != rows || width > 0x8000 || height > 0x8000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Source and destination get the same width and height, which makes the drawing 1:1.
  const INT drawn = host::gdi::Draw(hdc, xDest, yDest, INT(width), INT(height), xSrc, ySrc, INT(width), INT(height),
                                    bits, info, usage, SRCCOPY);
  return drawn ? INT(lines) : 0;
}
