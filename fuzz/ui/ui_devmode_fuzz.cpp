// A caller's DEVMODE of any size and content, with any stated buffer size and
// mode, through the interface driver's DEVMODE conversion and its document
// properties without a sheet. Whatever comes in, nothing is written past the
// buffer the caller stated, and what is written is this driver's own and sane.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/caller_devmode.h"
#include "fuzz/support/fuzz_printers.h"
#include "model/model_profile.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/spooler.h"
#include "spooler/printer_store.h"
#include "ui/sheet_entry.h"

namespace {

constexpr LONG kForm = LONG(kDevModeFormSize);
constexpr BYTE kUnwritten = 0xA5;

using Printer = q7fuzz::FuzzPrinter;

// A stated size: the form's, one short, nothing, or anything.
LONG StatedSize(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return kForm;
    case 1: return kForm - 1;
    case 2: return 0;
    default: return in.ConsumeIntegralInRange<LONG>(-16, kForm + 64);
  }
}

// The output as written: the form must be this driver's, and nothing past it.
void CheckOutput(const std::vector<BYTE>& out, LPCWSTR name) {
  SelfDMode block{};
  std::memcpy(&block, out.data(), kDevModeFormSize);
  q7fuzz::CheckSane(block, name);
  for (size_t i = kDevModeFormSize; i < out.size(); ++i)
    if (out[i] != kUnwritten) std::abort();
}

void Convert(FuzzedDataProvider& in, const Printer& printer, std::vector<BYTE>& caller, bool withCaller) {
  const DWORD mode = in.ConsumeBool() ? in.PickValueInArray({CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT})
                                      : in.ConsumeIntegral<DWORD>();
  const LONG stated = StatedSize(in);
  const bool withSize = in.ConsumeBool() || stated != 0;
  const bool withOut = in.ConsumeBool() || stated > 0;
  // The output is as large as the caller says it is.
  std::vector<BYTE> out(size_t(stated > 0 ? stated : 0) + (withOut ? 1 : 0), kUnwritten);
  LONG size = stated;
  std::u16string name = printer.name;
  SetLastError(0);
  const BOOL ok = DrvConvertDevMode(name.data(), withCaller ? reinterpret_cast<DEVMODEW*>(caller.data()) : nullptr,
                                    withOut ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr,
                                    withSize ? &size : nullptr, mode);
  if (!ok) {
    const DWORD e = GetLastError();
    if (e != ERROR_INVALID_PARAMETER && e != ERROR_INSUFFICIENT_BUFFER && e != ERROR_NOT_ENOUGH_MEMORY) std::abort();
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] != kUnwritten) std::abort();
    return;
  }
  if (size != kForm || stated < kForm) std::abort();
  out.pop_back();  // the extra byte past a stated size stays unwritten too
  CheckOutput(out, name.c_str());
}

void DocumentProperties(FuzzedDataProvider& in, const Printer& printer, std::vector<BYTE>& caller, bool withCaller) {
  const DWORD stated = DWORD(std::max<LONG>(StatedSize(in), 0));
  const bool withOut = in.ConsumeBool();
  // "Not stated" (0) promises the whole form.
  const size_t room = stated == 0 ? size_t(kForm) : size_t(stated);
  std::vector<BYTE> out(room + 1, kUnwritten);
  std::u16string name = in.ConsumeBool() ? printer.name : std::u16string(u"Nobody");
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = in.ConsumeBool() ? printer.handle : nullptr;
  header.pszPrinterName = name.data();
  header.pdmIn = withCaller ? reinterpret_cast<DEVMODEW*>(caller.data()) : nullptr;
  header.pdmOut = withOut ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr;
  header.cbOut = stated;
  header.fMode = in.ConsumeIntegral<uint8_t>();
  const LONG r = DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header));
  if (r != 1 && r != kForm && r != -1) std::abort();
  bool written = false;
  for (BYTE b : out) written = written || b != kUnwritten;
  if (written) {
    if (room < size_t(kForm)) std::abort();
    CheckOutput(out, name.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& printers = q7fuzz::FuzzPrinters();
  FuzzedDataProvider in(data, size);
  const Printer& printer = printers[in.ConsumeIntegralInRange<size_t>(0, 1)];
  const bool conversion = in.ConsumeBool();
  const bool withCaller = in.ConsumeBool();
  std::vector<BYTE> caller = q7fuzz::CallerBytes(in, printer.name);
  if (conversion) {
    Convert(in, printer, caller, withCaller);
  } else {
    DocumentProperties(in, printer, caller, withCaller);
  }
  return 0;
}
