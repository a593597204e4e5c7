// A record of the printer data values written through SetPrinterDataW, so the
// command line can say what a sheet stored even when the bytes did not change
// (host-private).
#pragma once

#include <string>
#include <vector>

namespace host::spooler {

struct PrinterDataWrite {
  std::u16string printer;
  std::u16string value;
};
void RecordPrinterDataWrite(const std::u16string& printer, const char16_t* value);
std::vector<PrinterDataWrite> PrinterDataWrites();
void ClearPrinterDataWrites();

}  // namespace host::spooler
