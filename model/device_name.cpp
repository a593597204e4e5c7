// The device name cut out of a full printer name ("\\server\name,extra"):
// the whole name, the DEVMODE device name, or the bare name that a DEVMODE is
// compared with.
#include "model/text_services.h"

LPWSTR RtcGetCmnDModeDeviceName(LPWSTR out, LPCWSTR printerName, DWORD n, DWORD mode) {
  if (out == nullptr || n == 0) return printerName != nullptr ? out : nullptr;
  for (DWORD i = 0; i < n; ++i) out[i] = 0;
  if (printerName == nullptr) return nullptr;

  if (mode == DeviceNameWhole) {
    for (DWORD i = 0; i + 1 < n && printerName[i] != 0; ++i) out[i] = printerName[i];
    return out;
  }
  LPCWSTR start = printerName;
  if (mode == DeviceNameBare) {
    for (LPCWSTR p = printerName; *p != 0; ++p) {
      if (*p == u'\\') start = p + 1;
    }
  }
  for (DWORD i = 0; i + 1 < n && start[i] != 0 && start[i] != u','; ++i) out[i] = start[i];
  return out;
}
