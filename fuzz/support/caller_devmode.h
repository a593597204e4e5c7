// DEVMODEs a caller may hand a driver, for the fuzz targets of the settings
// conversion: a block of this model's driver with some bytes replaced, or
// any bytes, in a buffer of exactly the size the DEVMODE claims.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "model/settings_block.h"

namespace q7fuzz {

// A block of this driver with some of its bytes replaced: the kind of stored
// or caller's DEVMODE that passes the check and must still be made sane.
inline std::vector<BYTE> MutatedBlock(FuzzedDataProvider& in, const std::u16string& name) {
  SelfDMode block;
  UdcResetSelfDMode(&block, nullptr, name.c_str());
  block.PrivDModeArea.Signature = kSelfDModeSignature;
  std::vector<BYTE> bytes(reinterpret_cast<BYTE*>(&block), reinterpret_cast<BYTE*>(&block) + kDevModeFormSize);
  const size_t edits = in.ConsumeIntegralInRange<size_t>(0, 24);
  for (size_t i = 0; i < edits; ++i) {
    // Keep the header that makes it this driver's; anything after it may change.
    const size_t at = in.ConsumeIntegralInRange<size_t>(72, kSignatureOffset - 1);
    const DWORD v = in.ConsumeIntegral<DWORD>();
    const size_t n = std::min<size_t>(4, kSignatureOffset - at);
    std::memcpy(&bytes[at], &v, n);
  }
  return bytes;
}

// The caller's DEVMODE in a buffer of exactly the size it claims (never less
// than the header the platform always reads), so reading past it is caught.
inline std::vector<BYTE> CallerBytes(FuzzedDataProvider& in, const std::u16string& name) {
  std::vector<BYTE> raw =
      in.ConsumeBool() ? MutatedBlock(in, name) : in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 4096));
  constexpr size_t kHeader = offsetof(DEVMODEW, dmFields);
  if (raw.size() < kHeader) raw.resize(kHeader, 0);
  WORD size = 0, extra = 0;
  std::memcpy(&size, &raw[offsetof(DEVMODEW, dmSize)], 2);
  std::memcpy(&extra, &raw[offsetof(DEVMODEW, dmDriverExtra)], 2);
  raw.resize(std::max<size_t>(kHeader, size_t(size) + extra), 0);
  return raw;
}

// Every value the drivers index their tables with must already be in range.
inline void CheckSane(const SelfDMode& out, LPCWSTR printerName) {
  if (!CfcQueryMySelfDMode(&out.CmnDModeArea, printerName)) std::abort();
  SelfDMode again = out;
  UdcSanitizeSelfDMode(&again);
  if (std::memcmp(&again.PrivDModeArea, &out.PrivDModeArea, kPrivDModeSize) != 0) std::abort();
  if (out.PrivDModeArea.Copies < 1) std::abort();
}

}  // namespace q7fuzz
