// Printer device contexts: CreateDC opens the printer, loads its graphics
// driver as the spooler names it and enables a device with the document's
// DEVMODE; the device's capabilities, documents, pages and escapes.
#include <cstring>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "gdi/memory_dcs.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

namespace host::gdi {
namespace {

// Folds only A to Z, so "WinSpool" equals "WINSPOOL", while accented or full-width letters must
// match exactly.
bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A variable-size spooler record, asked for once to size it.
template <typename Call>
std::vector<BYTE> Record(Call call) {
  // The first call has no buffer and is made only for the size it leaves in `needed`; its result
  // is ignored.
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  // At least one byte is allocated, so a record that was read is never an empty vector. Empty
  // therefore means that the second call failed, which is what CreatePrinterDC tests for.
  std::vector<BYTE> buffer(std::max<DWORD>(needed, 1));
  if (!call(buffer.data(), DWORD(buffer.size()), &needed)) return {};
  return buffer;
}

// Null gives an empty string. With -1 as the length the count includes the terminator: "abc" gives
// n = 4, and the resize cuts the result back to 3. If the conversion fails, n is 0 and the single
// zero character kept for that case also ends as an empty string.
std::u16string Ansi(LPCSTR text) {
  if (!text) return {};
  const INT n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string wide(size_t(std::max(n, 1)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(std::u16string::traits_type::length(wide.c_str()));
  return wide;
}

// Builds the context step by step and puts it in the table only at the end. Until then `dc` owns
// everything, so an early return runs ~DeviceContext, which releases the device before the driver
// and closes the printer if it was opened.
HDC CreatePrinterDC(std::u16string_view driverName, std::u16string name, const DEVMODEW* devmode) {
  if (GdiCallLogging()) RecordGdiCall({"CreateDC", {}, name, {}});
  // The driver name may be left out or be WINSPOOL in any case; the printer name is required.
  if ((!driverName.empty() && !SameText(driverName, u"WINSPOOL")) || name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<DeviceContext>();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!OpenPrinterW(name.data(), &dc->printer, &defaults)) return nullptr;
  HANDLE printer = dc->printer;
  // Both buffers must live until `setup` is filled, because the records' strings and the stored
  // DEVMODE are reached through pointers in them.
  const std::vector<BYTE> driverInfo = Record([&](LPBYTE b, DWORD n, LPDWORD need) {
    return GetPrinterDriverW(printer, nullptr, 3, b, n, need);
  });
  const std::vector<BYTE> printerInfo = Record([&](LPBYTE b, DWORD n, LPDWORD need) {
    return GetPrinterW(printer, 2, b, n, need);
  });
  if (driverInfo.empty() || printerInfo.empty()) return nullptr;
  const auto* di = reinterpret_cast<const DRIVER_INFO_3W*>(driverInfo.data());
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo.data());
  dc->driver = engine::GraphicsDriver::Load(di->pDriverPath ? std::u16string_view(di->pDriverPath) : u"");
  if (!dc->driver) return nullptr;
  engine::DeviceSetup setup;
  setup.printer = printer;
  // Without a DEVMODE of its own the document gets the printer's stored one,
  // as the platform hands it to the graphics driver.
  if (!devmode) devmode = pi->pDevMode;
  if (devmode) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
    // The driver's private data follows the public part and is copied with it: dmSize 220 and
    // dmDriverExtra 100 make 320 bytes. The lengths come from the structure itself, so a caller's
    // block must really be that long.
    setup.devmode.assign(bytes, bytes + devmode->dmSize + devmode->dmDriverExtra);
  }
  setup.port = pi->pPortName ? std::u16string(pi->pPortName) : std::u16string();
  setup.deviceName = name;
  dc->device = engine::GraphicsDevice::Enable(*dc->driver, std::move(setup));
  if (!dc->device || !dc->device->EnableSurface()) return nullptr;
  return AddDC(std::move(dc));
}

// Lets a document call set the last error and refuse in one statement.
INT Failed(DWORD error) {
  SetLastError(error);
  return SP_ERROR;
}

}  // namespace
}  // namespace host::gdi

using namespace host::gdi;

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* devmode) {
  return CreatePrinterDC(driver ? std::u16string_view(driver) : u"", device ? std::u16string(device) : u"", devmode);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEW* devmode) {
  return CreatePrinterDC(Ansi(driver), Ansi(device), devmode);
}

BOOL DeleteDC(HDC hdc) {
  // Asked first, because FindDC searches only the table of printer contexts and would report an
  // invalid handle.
  if (IsMemoryDC(hdc)) return DeleteMemoryDC(hdc) ? TRUE : FALSE;
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // A document left open is ended, as the platform does for a closed context.
  if (dc->inDocument) dc->device->EndDoc(ED_ABORTDOC);
  // This destroys the device, so the document has to be ended before it, and `dc` must not be used
  // afterwards.
  return RemoveDC(hdc) ? TRUE : FALSE;
}

// Answers 0 both for an unknown handle and for an index not listed here; only the handle sets the
// last error.
INT GetDeviceCaps(HDC hdc, INT index) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  const GDIINFO& g = dc->device->GdiInfo();
  switch (index) {
    case DRIVERVERSION: return INT(g.ulVersion);
    case TECHNOLOGY: return INT(g.ulTechnology);
    case HORZSIZE: return INT(g.ulHorzSize);
    case VERTSIZE: return INT(g.ulVertSize);
    case HORZRES: return INT(g.ulHorzRes);
    case VERTRES: return INT(g.ulVertRes);
    case BITSPIXEL: return INT(g.cBitsPixel);
    case PLANES: return INT(g.cPlanes);
    case NUMCOLORS: return INT(g.ulNumColors);
    case ASPECTX: return INT(g.ulAspectX);
    case ASPECTY: return INT(g.ulAspectY);
    case ASPECTXY: return INT(g.ulAspectXY);
    case LOGPIXELSX: return INT(g.ulLogPixelsX);
    case LOGPIXELSY: return INT(g.ulLogPixelsY);
    case PHYSICALWIDTH: return g.szlPhysSize.cx;
    case PHYSICALHEIGHT: return g.szlPhysSize.cy;
    case PHYSICALOFFSETX: return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return g.ptlPhysOffset.y;
    default: return 0;
  }
}

INT StartDocW(HDC hdc, const DOCINFOW* info) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return SP_ERROR;
  // One document at a time: a second start is refused and leaves the open one as it is.
  if (dc->inDocument) return Failed(ERROR_INVALID_FUNCTION);
  const std::u16string name = info && info->lpszDocName ? std::u16string(info->lpszDocName) : std::u16string();
  if (GdiCallLogging()) RecordGdiCall({"StartDoc", {}, name, {}});
  if (!dc->device->StartDoc(name)) return SP_ERROR;
  dc->inDocument = true;
  // Success must be above 0, so a job id of 0 is answered as 1.
  return INT(std::max<DWORD>(dc->device->JobId(), 1));
}

INT StartDocA(HDC hdc, const DOCINFOA* info) {
  const std::u16string name = info ? Ansi(info->lpszDocName) : std::u16string();
  // Only the name is carried over. The structure points into `name`, which outlives the call
  // below.
  DOCINFOW wide{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
  return StartDocW(hdc, &wide);
}

INT StartPage(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->inDocument || dc->inPage) return Failed(ERROR_INVALID_FUNCTION);
  if (!dc->device->StartPage()) return SP_ERROR;
  // Set only after the device has accepted the page, so a failed start leaves drawing calls
  // refused.
  dc->inPage = true;
  return 1;
}

INT EndPage(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->inPage) return Failed(ERROR_INVALID_FUNCTION);
  // Cleared before the device is asked: even if ending fails, the page counts as closed and
  // another may be started.
  dc->inPage = false;
  return dc->device->EndPage() ? 1 : SP_ERROR;
}

INT EndDoc(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->inDocument) return Failed(ERROR_INVALID_FUNCTION);
  // A page still open is ended first, as the platform does.
  BOOL ok = TRUE;
  // A failure here is remembered in `ok`, but the document is still ended below, so the context
  // does not stay stuck in it.
  if (dc->inPage) {
    dc->inPage = false;
    ok = dc->device->EndPage();
  }
  dc->inDocument = false;
  if (!dc->device->EndDoc()) ok = FALSE;
  return ok ? 1 : SP_ERROR;
}

// Drops an open page without calling the device's EndPage, and answers 1 whatever the device says.
INT AbortDoc(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return SP_ERROR;
  if (!dc->inDocument) return Failed(ERROR_INVALID_FUNCTION);
  dc->inPage = false;
  dc->inDocument = false;
  dc->device->EndDoc(ED_ABORTDOC);
  return 1;
}

INT Escape(HDC hdc, INT escape, INT cbInput, LPCSTR input, LPVOID output) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  // A count of 0 or less means that the caller gave no length; the cases below then work it out
  // from the escape.
  ULONG inSize = cbInput > 0 ? ULONG(cbInput) : 0;
  ULONG outSize = 0;
  switch (escape) {
    case PASSTHROUGH:
      // The block's own count says how much follows it, so it arrives whole.
      if (inSize == 0 && input) {
        USHORT count;
        // Copied rather than read through a cast, since `input` may not be aligned for a USHORT. A
        // count of 5 gives inSize 7: the two count bytes and the data.
        std::memcpy(&count, input, sizeof count);
        inSize = ULONG(count) + 2;
      }
      break;
    case QUERYESCSUPPORT:
      if (inSize == 0 && input) inSize = sizeof(INT);
      break;
    case SETCOPYCOUNT:
      if (inSize == 0 && input) inSize = sizeof(INT);
      if (output) outSize = sizeof(INT);
      break;
    default: break;
  }
  if (GdiCallLogging()) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(input);
    // Logged after the length is settled, so the record holds the bytes the device is about to
    // get.
    RecordGdiCall({"Escape", {escape, cbInput}, {}, bytes ? std::vector<BYTE>(bytes, bytes + inSize) : std::vector<BYTE>()});
  }
  return INT(dc->device->Escape(ULONG(escape), inSize, input, outSize, output));
}
