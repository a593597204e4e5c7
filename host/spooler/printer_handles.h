// Printer handles: what OpenPrinterW hands out. Each carries a signature
// that every entry point checks first, the printer it was opened on, the
// rights it was granted, and the job it has open.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "plat/types.h"

namespace host::spooler {

struct SpoolJob;  // spool_jobs.cpp

inline constexpr DWORD kPrinterHandleSignature = 0x4E525048;  // "HPRN"

struct PrinterHandle {
  DWORD signature = kPrinterHandleSignature;
  std::u16string printer;  // the printer's name as installed
  DWORD access = 0;
  std::mutex lock;  // guards job; one job call at a time per handle
  std::shared_ptr<SpoolJob> job;
  // The open job's id, readable without the lock: a port monitor asks for it
  // (and GetPrinterW counts jobs) while EndDocPrinter holds the lock to send.
  std::atomic<DWORD> jobId{0};
};

// While one lives on a thread, that thread acts as the spooler itself (a
// monitor's work on a job), which is given the rights an ordinary user who
// started the job is not.
class SpoolerSelf {
 public:
  SpoolerSelf();
  ~SpoolerSelf();
  SpoolerSelf(const SpoolerSelf&) = delete;
  SpoolerSelf& operator=(const SpoolerSelf&) = delete;
};
bool InSpoolerSelf();

// The handle's record, or nullptr (last error ERROR_INVALID_HANDLE) when
// `handle` is not an open printer handle.
std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE handle);
// Drops the handle's open job, if any, without sending it (spool_jobs.cpp).
void AbandonJob(PrinterHandle& handle);
// Number of open jobs of a printer over all its handles.
DWORD OpenJobCount(std::u16string_view printer);

}  // namespace host::spooler
