// The log of the application side's calls that tests read.
#include "gdi/gdi_call_log.h"

#include "kernel/call_record.h"

namespace host::gdi {
namespace {

// Allocated on first use and never deleted, so the log can still be reached from code that runs
// while static objects are destroyed.
CallRecord<GdiCall>& Log() {
  static auto* log = new CallRecord<GdiCall>;
  return *log;
}

}  // namespace

GdiCallRecorder::GdiCallRecorder() { Log().Open(); }
GdiCallRecorder::~GdiCallRecorder() { Log().Close(); }
std::vector<GdiCall> GdiCallRecorder::Calls() const { return Log().Entries(); }

std::vector<GdiCall> GdiCallRecorder::Calls(const std::string& call) const {
  std::vector<GdiCall> kind;
  // The other overload returns its vector by value, so the entries moved from here belong to a
  // temporary.
  for (GdiCall& c : Calls())
    if (c.call == call) kind.push_back(std::move(c));
  return kind;
}

bool GdiCallLogging() { return Log().Recording(); }
void RecordGdiCall(GdiCall call) { Log().Add(std::move(call)); }

}  // namespace host::gdi
