// The log of the engine's drawing calls that tests read.
#include <mutex>

#include "engine/draw_call_log.h"

namespace host::engine {
namespace {

// Keeps one locked list of drawing calls for the whole process, filled only while at least one
// recorder lives. Recorders share the list, so creating or clearing one also drops what another
// has gathered.
struct CallLog {
  std::mutex lock;
  int recorders = 0;
  std::vector<DrawCall> calls;
};

CallLog& Log() {
  static auto* log = new CallLog;
  return *log;
}

}  // namespace

DrawCallRecorder::DrawCallRecorder() {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  ++l.recorders;
  l.calls.clear();
}

DrawCallRecorder::~DrawCallRecorder() {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  if (--l.recorders == 0) l.calls.clear();
}

std::vector<DrawCall> DrawCallRecorder::Calls() const {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  return l.calls;
}

void DrawCallRecorder::Clear() {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  l.calls.clear();
}

// The answer can be out of date once the lock is released, so RecordDrawCall checks the count
// again.
bool DrawCallLogging() {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  return l.recorders > 0;
}

void RecordDrawCall(DrawCall call) {
  auto& l = Log();
  std::lock_guard guard(l.lock);
  if (l.recorders > 0) l.calls.push_back(std::move(call));
}

}  // namespace host::engine
