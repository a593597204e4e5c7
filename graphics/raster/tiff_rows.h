// A TIFF raster row put whole into the command stage: "\e*b<n>" and the
// row's suffix, then its n PackBits bytes, in one call for each row.
#pragma once

#include "graphics/transforms/packbits.h"
#include "plat/types.h"

namespace q7::raster::tiff {

// Rows of up to this many bytes go through the stage; longer ones are
// written on their own.
constexpr ULONG kStagedRowBytes = 2048;
// The longest command: "\e*b", four digits and the suffix.
constexpr ULONG kCommandLead = 9;
static_assert(PackBitsBound(kStagedRowBytes) < 10000);
// What putting a staged row may touch from where it starts: its command,
// the packed bytes and what a packer writes past them.
constexpr ULONG kStagedRowRoom = kCommandLead + PackBitsBound(kStagedRowBytes) + 64;

// Writes the command (with the 2-byte `suffix`) and the PackBits of
// row[0, length) from `at` on (length 1 to kStagedRowBytes, with
// kStagedRowRoom bytes of room at `at`); returns the end of the packed bytes.
using PutRow = PBYTE (*)(PBYTE at, const BYTE* row, ULONG length, const char* suffix);

// The PutRow for this processor, chosen once a page.
PutRow PutRowKernel();

namespace detail {
// The plain level's packer (avx512/ has the wide one; the tests hold them to
// the same bytes).
PBYTE PutRowPlain(PBYTE at, const BYTE* row, ULONG length, const char* suffix);
}  // namespace detail

}  // namespace q7::raster::tiff
