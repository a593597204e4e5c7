// OutputDebugStringW / OutputDebugStringA onto the host's debug channel.
#include "kernel/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "kernel/text.h"
#include "plat/kernel.h"

namespace host {
namespace {

// Passes debug strings to a replaceable sink or, when there is none, to stderr if Q7_DEBUG is set;
// one lock covers both the sink and the writing.
struct Channel {
  std::mutex lock;
  DebugSink sink;
};
Channel& TheChannel() {
  static Channel* c = new Channel;
  return *c;
}

}  // namespace

DebugSink SetDebugSink(DebugSink sink) {
  Channel& c = TheChannel();
  std::lock_guard g(c.lock);
  DebugSink previous = std::move(c.sink);
  c.sink = std::move(sink);
  return previous;
}

void DebugOutput(std::u16string_view text) {
  Channel& c = TheChannel();
  std::lock_guard g(c.lock);  // lines of two threads never mix
  if (c.sink) {
    // Runs with the lock held, so a sink must not call DebugOutput or SetDebugSink itself.
    c.sink(text);
    return;
  }
  // Read once, at the first output that finds no sink; later changes to the variable have no
  // effect.
  static const bool toStderr = std::getenv("Q7_DEBUG") != nullptr;
  if (toStderr) {
    std::string s = Utf16ToUtf8(text);
    std::fwrite(s.data(), 1, s.size(), stderr);
  }
}

}  // namespace host

void OutputDebugStringW(LPCWSTR text) {
  if (text) host::DebugOutput(std::u16string_view(text, host::WideLength(text)));
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  // The count of -1 takes in the terminator, so "abc" measures 4 and drops back to 3 units below.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::u16string wide(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  if (!wide.empty()) wide.pop_back();  // the terminator
  host::DebugOutput(wide);
}
