// The log of the application side's calls that tests read.
#include "gdi/gdi_call_log.h"

#include <mutex>

namespace host::gdi {
namespace {

struct CallLog {
  std::mutex lock;
  int recorders = 0;
  std::vector<GdiCall> calls;
};

CallLog& Log() {
  static auto* log = new CallLog;
  return *log;
}

}  // namespace

GdiCallRecorder::GdiCallRecorder() {
  CallLog& l = Log();
  std::lock_guard g(l.lock);
  ++l.recorders;
  l.calls.clear();
}

GdiCallRecorder::~GdiCallRecorder() {
  CallLog& l = Log();
  std::lock_guard g(l.lock);
  if (--l.recorders == 0) l.calls.clear();
}

std::vector<GdiCall> GdiCallRecorder::Calls() const {
  CallLog& l = Log();
  std::lock_guard g(l.lock);
  return l.calls;
}

std::vector<GdiCall> GdiCallRecorder::Calls(const std::string& call) const {
  std::vector<GdiCall> kind;
  for (GdiCall& c : Calls())
    if (c.call == call) kind.push_back(std::move(c));
  return kind;
}

bool GdiCallLogging() {
  CallLog& l = Log();
  std::lock_guard g(l.lock);
  return l.recorders > 0;
}

void RecordGdiCall(GdiCall call) {
  CallLog& l = Log();
  std::lock_guard g(l.lock);
  if (l.recorders > 0) l.calls.push_back(std::move(call));
}

}  // namespace host::gdi
