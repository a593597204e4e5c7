// The sheets of a printer opened the way the spooler and the printers folder
// open them: through the printer's interface driver's sheet functions and the
// host's common UI. The user's part is the common UI's sheet script
// (compstui/common_sheet.h). Host-private.
#pragma once

#include <string>
#include <vector>

#include "plat/devmode.h"
#include "plat/types.h"

namespace host::spooler {

struct SheetOutcome {
  LONG result = -1;   // the common UI's result: 1 OK, 0 Cancel, negative: not shown
  DWORD error = 0;    // why not shown
  bool readOnly = false;      // the caller may not change the printer
  std::vector<BYTE> devmode;  // what a document sheet returned on OK
  bool stored = false;        // the document defaults were stored
};

// "Printing Preferences": the document sheet of the user's defaults
// (DM_USER_DEFAULT) over the printer's stored DEVMODE; OK stores the result
// as the printer's DEVMODE and tells the running programs (WM_DEVMODECHANGE).
// Without the right to administer the printer the sheet is read-only.
SheetOutcome OpenDocumentDefaults(std::u16string_view printer);
// An application's document sheet for its own DEVMODE (NULL: the printer's);
// the sheet's result lands in `out` (outSize bytes) on OK; nothing is stored.
LONG OpenDocumentSheet(HANDLE printer, const DEVMODEW* in, DEVMODEW* out, DWORD outSize);
// The printer sheet; read-only (DPS_NOPERMISSION) without the right to administer.
SheetOutcome OpenPrinterSheet(std::u16string_view printer);

}  // namespace host::spooler
