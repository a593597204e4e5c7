// The record of printer data writes: one list per process.
#include "spooler/printer_data_log.h"

#include <mutex>

#include "kernel/text.h"

namespace host::spooler {
namespace {

struct Log {
  std::mutex lock;
  std::vector<PrinterDataWrite> writes;
};
Log& TheLog() {
  static auto* log = new Log;
  return *log;
}

}  // namespace

void RecordPrinterDataWrite(const std::u16string& printer, const char16_t* value) {
  Log& l = TheLog();
  std::lock_guard guard(l.lock);
  // Bounded: a long-running process that writes often keeps only the latest.
  if (l.writes.size() >= 1024) l.writes.erase(l.writes.begin());
  l.writes.push_back({printer, std::u16string(value, WideLength(value))});
}

std::vector<PrinterDataWrite> PrinterDataWrites() {
  Log& l = TheLog();
  std::lock_guard guard(l.lock);
  return l.writes;
}

void ClearPrinterDataWrites() {
  Log& l = TheLog();
  std::lock_guard guard(l.lock);
  l.writes.clear();
}

}  // namespace host::spooler
