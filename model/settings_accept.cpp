// Whether a DEVMODE is this driver's own: its versions, sizes and private
// signature, and a device name that agrees with the printer's name.
#include <cstring>
#include <string>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/text_services.h"

BOOL CfcQueryMySelfDMode(const DEVMODEW* devmode, LPCWSTR printerName) {
  if (devmode == nullptr) return FALSE;
  if (devmode->dmSpecVersion != 0x0401 || devmode->dmDriverVersion != UdcGetDriverVersion() ||
      devmode->dmSize != sizeof(DEVMODEW) || devmode->dmDriverExtra != kPrivDModeSize) {
    return FALSE;
  }
  DWORD signature = 0;
  std::memcpy(&signature, reinterpret_cast<const BYTE*>(devmode) + kSignatureOffset, sizeof signature);
  if (signature != kSelfDModeSignature) return FALSE;

  // Printer names can be long; a DEVMODE device name holds at most 32 units
  // and need not end in a NUL.
  WCHAR a[260];
  WCHAR deviceName[CCHDEVICENAME + 1];
  WCHAR b[CCHDEVICENAME + 1];
  std::memcpy(deviceName, devmode->dmDeviceName, sizeof devmode->dmDeviceName);
  deviceName[CCHDEVICENAME] = 0;
  if (RtcGetCmnDModeDeviceName(a, printerName, 260, DeviceNameBare) == nullptr) return TRUE;
  RtcGetCmnDModeDeviceName(b, deviceName, CCHDEVICENAME + 1, DeviceNameBare);
  size_t la = std::char_traits<WCHAR>::length(a);
  size_t lb = std::char_traits<WCHAR>::length(b);
  if (la == 0 || lb == 0) return TRUE;
  size_t n = la < lb ? la : lb;
  return std::char_traits<WCHAR>::compare(a, b, n) == 0 ? TRUE : FALSE;
}
