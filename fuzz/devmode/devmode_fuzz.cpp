// A caller's DEVMODE of any size and content, with a stored DEVMODE and a
// "Private DevMode" tail of any length, through the one conversion both
// drivers use, for every caller code and flag combination. Whatever comes in,
// the block handed out must be this driver's own and already sane.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/caller_devmode.h"
#include "fuzz/support/fuzz_printers.h"
#include "model/model_profile.h"
#include "model/model_tables.h"
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "spooler/printer_keys.h"
#include "spooler/printer_store.h"

namespace {

constexpr DWORD kCallerCodes[] = {CfcCallerEnablePDEV,         CfcCallerDocumentSheet,      CfcCallerPrinterSheet,
                                  CfcCallerDeviceCapabilities, CfcCallerDocumentProperties, CfcCallerConvertDevMode,
                                  CfcCallerDriverDefault};
// What the drivers ask for, then anything.
constexpr DWORD kFlagSets[] = {0x3000, 0x1008, 0x1000, 0x000A, 0x0002, 0x1001, 0x0009};

using Printer = q7fuzz::FuzzPrinter;

void StoreRawDevMode(const std::u16string& printer, const std::vector<BYTE>& bytes, bool present) {
  HKEY key = nullptr;
  std::u16string path = host::spooler::PrinterKeyPath(printer);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) std::abort();
  std::u16string value(host::spooler::kValueDevMode);
  if (present)
    RegSetValueExW(key, value.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
  else
    RegDeleteValueW(key, value.c_str());
  RegCloseKey(key);
}

void StoreTail(HANDLE printer, const std::vector<BYTE>& bytes, bool present, DWORD type) {
  std::u16string name(kPrivateDevModeValue);
  if (present)
    SetPrinterDataW(printer, name.data(), type, const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
  else
    DeletePrinterDataW(printer, name.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& printers = q7fuzz::FuzzPrinters();
  FuzzedDataProvider in(data, size);

  const DWORD callerCode = in.ConsumeBool() ? in.PickValueInArray(kCallerCodes) : in.ConsumeIntegral<DWORD>();
  const DWORD flags = in.ConsumeBool() ? in.PickValueInArray(kFlagSets) : in.ConsumeIntegral<uint16_t>();
  const Printer& printer = printers[in.ConsumeIntegralInRange<size_t>(0, 1)];
  const int handleKind = in.ConsumeIntegralInRange<int>(0, 2);  // 0 handle and name, 1 name only, 2 neither
  HANDLE handle = handleKind == 0 ? printer.handle : nullptr;
  LPCWSTR name = handleKind == 2 ? nullptr : printer.name.c_str();

  // The stored settings: a block of ours (maybe damaged), raw bytes, or none.
  const int storedKind = in.ConsumeIntegralInRange<int>(0, 2);
  std::vector<BYTE> stored = storedKind == 0 ? q7fuzz::MutatedBlock(in, printer.name)
                                             : in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 4096));
  StoreRawDevMode(printer.name, stored, storedKind != 2);
  const bool tailPresent = in.ConsumeBool();
  const DWORD tailType = in.ConsumeBool() ? REG_BINARY : in.ConsumeIntegralInRange<DWORD>(0, 11);
  const size_t tailSize = in.ConsumeBool() ? kRegDModeSize : in.ConsumeIntegralInRange<size_t>(0, 1024);
  std::vector<BYTE> tail = in.ConsumeBytes<BYTE>(tailSize);
  tail.resize(tailSize, 0);
  StoreTail(printer.handle, tail, tailPresent, tailType);

  const bool withCaller = in.ConsumeBool();
  std::vector<BYTE> caller = q7fuzz::CallerBytes(in, printer.name);

  // The output buffer is exactly as large as the flags say it will be filled.
  const size_t outSize = (flags & CFC_OUT_BLOCK) ? kSelfDModeSize : (flags & CFC_OUT_DEVMODE) ? kDevModeFormSize : 1;
  auto out = std::make_unique<BYTE[]>(outSize);
  LONG r = CfcConvertSelfDMode(out.get(), withCaller ? reinterpret_cast<const DEVMODEW*>(caller.data()) : nullptr,
                               handle, name, 0, flags, callerCode);
  if (flags == 0) {
    if (r != LONG(kSelfDModeSize)) std::abort();
    return 0;
  }
  if (r != TRUE) std::abort();
  if (flags & CFC_OUT_BLOCK) {
    SelfDMode block;
    std::memcpy(&block, out.get(), kSelfDModeSize);
    q7fuzz::CheckSane(block, name);
  } else if (flags & CFC_OUT_DEVMODE) {
    SelfDMode block{};
    std::memcpy(&block, out.get(), kDevModeFormSize);
    q7fuzz::CheckSane(block, name);
  }
  return 0;
}
