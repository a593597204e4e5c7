// The log of the engine's drawing calls that tests read.
#include "engine/draw_call_log.h"

#include "kernel/call_record.h"

namespace host::engine {
namespace {

CallRecord<DrawCall>& Log() {
  static auto* log = new CallRecord<DrawCall>;
  return *log;
}

}  // namespace

DrawCallRecorder::DrawCallRecorder() { Log().Open(); }
DrawCallRecorder::~DrawCallRecorder() { Log().Close(); }
std::vector<DrawCall> DrawCallRecorder::Calls() const { return Log().Entries(); }
void DrawCallRecorder::Clear() { Log().Clear(); }
bool DrawCallLogging() { return Log().Recording(); }
void RecordDrawCall(DrawCall call) { Log().Add(std::move(call)); }

}  // namespace host::engine
