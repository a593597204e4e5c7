// Keys held down by the headless user, one process-wide set as the platform
// keeps one per input queue.
#include "windows/key_state.h"

#include <mutex>
#include <set>

namespace host::windows {
namespace {

std::mutex& KeysLock() {
  static std::mutex lock;
  return lock;
}
std::set<INT>& Keys() {
  static std::set<INT> keys;
  return keys;
}

}  // namespace

void SetKeyDown(INT virtualKey, bool down) {
  std::lock_guard<std::mutex> guard(KeysLock());
  if (down) Keys().insert(virtualKey);
  else Keys().erase(virtualKey);
}

void ReleaseKeys() {
  std::lock_guard<std::mutex> guard(KeysLock());
  Keys().clear();
}

}  // namespace host::windows

SHORT GetKeyState(INT virtualKey) {
  std::lock_guard<std::mutex> guard(host::windows::KeysLock());
  return host::windows::Keys().count(virtualKey) ? SHORT(0x8000) : SHORT(0);
}
