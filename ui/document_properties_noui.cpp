// Document properties without a sheet: the form an application's
// DocumentPropertiesW reaches when it asks for no prompt. The printer's
// stored settings, merged with the caller's DEVMODE, copied out whole.
#include "model/settings_block.h"
#include "plat/interface_driver.h"

namespace {

constexpr LONG kFormSize = LONG(kDevModeFormSize);

// The needed size, or 1 once the output (when asked for) is written. An
// output whose stated size cannot hold the whole form is not written.
LONG CfuSimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  const DWORD stated = header->cbOut;
  header->cbOut = kDevModeFormSize;
  if (header->fMode == 0 || header->pdmOut == nullptr) return kFormSize;
  if (stated != 0 && stated < kDevModeFormSize) return kFormSize;
  if (header->fMode & (DM_UPDATE | DM_COPY))
    CfcConvertSelfDMode(header->pdmOut, header->pdmIn, header->hPrinter, header->pszPrinterName, 0,
                        CFC_OUT_DEVMODE | CFC_MERGE, CfcCallerDocumentProperties);
  return 1;
}

}  // namespace

Q7_EXPORT LONG DrvDocumentPropertySheets(void* sheetInfo, LPARAM parameter) {
  LONG result = -1;
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(parameter);
  if (sheetInfo == nullptr && header != nullptr) result = CfuSimpleDocumentProperties(header);
  return result;
}
