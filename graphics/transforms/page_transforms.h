// The core's page-bitmap transforms as the raster senders call them: on the
// device's PageBitmapInfo and, for grey conversion, its halftone table. They
// keep no state, allocate nothing and write only into the caller's buffers.
#pragma once

#include "graphics/core/device_block.h"
#include "graphics/core/spool_writer.h"
#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/packbits.h"

// Inverts the whole bitmap in place (`Lines` rows of `BytesPerLine` bytes).
inline void RtgInvertPageBitmap(PageBitmapInfo* info) {
  q7::transforms::InvertBitmap(info->PixelFormat, info->Bits, info->Lines, info->BytesPerLine);
}

// One byte column turned a quarter turn counter-clockwise (90) or clockwise
// (270) into eight rows of `groups` bytes at `out`; rows past `Lines` are blank.
inline BOOL RtgTrans01PageBitmap90(PageBitmapInfo* info, PBYTE out, ULONG byteColumn, ULONG stride,
                                   ULONG groups) {
  q7::transforms::Rotate1BitColumn90(info->Bits, static_cast<ULONG>(info->Lines), byteColumn,
                                     stride, groups, out);
  return TRUE;
}
inline BOOL RtgTrans01PageBitmap270(PageBitmapInfo* info, PBYTE out, ULONG byteColumn,
                                    ULONG stride, ULONG groups) {
  q7::transforms::Rotate1BitColumn270(info->Bits, static_cast<ULONG>(info->Lines), byteColumn,
                                      stride, groups, out);
  return TRUE;
}

// One grey column of `count` rows, top-down (90) or bottom-up (270).
inline BOOL RtgTrans08PageBitmap90(PageBitmapInfo* info, PBYTE out, ULONG pixelOffset,
                                   ULONG stride, ULONG count) {
  q7::transforms::GatherGreyColumn90(info->Bits, static_cast<ULONG>(info->Lines), pixelOffset,
                                     stride, count, out);
  return TRUE;
}
inline BOOL RtgTrans08PageBitmap270(PageBitmapInfo* info, PBYTE out, ULONG pixelOffset,
                                    ULONG stride, ULONG count) {
  q7::transforms::GatherGreyColumn270(info->Bits, static_cast<ULONG>(info->Lines), pixelOffset,
                                      stride, count, out);
  return TRUE;
}

// Grey pixels to 1-bit through the device's halftone table (system buffer 7);
// returns (count + 7) / 8. Without a table nothing is written and 0 returned.
inline ULONG RtgConv08To01PageBitmap(GraphicsPdev* block, PBYTE out, const BYTE* src, ULONG count,
                                     LONG startX, LONG startY, ULONG flags) {
  const BYTE* table = CfgGetSysBufferPtr(block, SystemBufferDitherTable);
  if (table == nullptr) return 0;
  return q7::transforms::ConvertGreyToMono(table, out, src, count, startX, startY, flags);
}
