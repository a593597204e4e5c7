// The AVX-512 paths of the page transforms, 64 bytes a step (masked loads and
// stores for a row's tail, so nothing past the caller's bytes is touched).
// Each makes the same bytes as its plain path; vector_paths.cpp puts them in
// the table of VectorLevel::kAvx512, and only a processor at that level runs
// them. Built only with Q7_AVX512.
#pragma once

#include <cstdint>

#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/bitmap_kernels.h"
#include "plat/types.h"

namespace q7::transforms::detail {

// avx512/bitmap_kernels.cpp: rows inverted, scanned and compared.
ULONG InvertRowAvx512(PBYTE out, const BYTE* row, ULONG n);
RowScan InvertNewRowAvx512(PBYTE out, const BYTE* row, const BYTE* before, ULONG n,
                           ULONG before_ink);
RowScan ScanRowAvx512(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink);
bool SameRowAvx512(const BYTE* a, const BYTE* b, ULONG n);
ULONG StripTrailAvx512(const BYTE* row, ULONG length);
void ScanRowsAvx512(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out);
uint64_t ScanMarkedRowsAvx512(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                              const RowMarks& marks, ULONG* ends);

// avx512/byte_masks.cpp: one mask word a 64-byte compare.
void MarkRepeatsAvx512(const BYTE* row, ULONG from, ULONG count, uint64_t* mask);
void MarkDifferencesAvx512(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask);
ULONG CountRepeatsAvx512(const BYTE* row, ULONG count);

// avx512/packbits.cpp: the packed row exactly (no scratch bytes past it), so
// it serves RtgTiffComp and PackBitsScratch alike.
ULONG PackBitsAvx512(PBYTE dst, const BYTE* src, ULONG length);

// avx512/bit_rotation.cpp: 64 rows of 8 byte columns turned in registers
// (byte permutes and a bit-matrix multiply), an output row stored up to 64
// bytes a time, never reading past the bitmap.
void Rotate1BitColumns90Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                             ULONG stride, ULONG groups, PBYTE out, bool invert);
void Rotate1BitColumns270Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                              ULONG stride, ULONG groups, PBYTE out, bool invert);
// The same, filling `marks` (see Rotate1BitColumns90) where it can; true when it did.
bool Rotate1BitColumns90WideMarked(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                   ULONG stride, ULONG groups, PBYTE out, bool invert,
                                   TurnedMarks* marks);
bool Rotate1BitColumns270WideMarked(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                    ULONG stride, ULONG groups, PBYTE out, bool invert,
                                    TurnedMarks* marks);

}  // namespace q7::transforms::detail
