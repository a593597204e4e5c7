// The platform version setting behind GetVersionEx (see os_version_setting.h).
#include "kernel/os_version_setting.h"

#include <mutex>

namespace host {
namespace {

struct Setting {
  std::mutex lock;
  PlatformVersion version;
};

Setting& TheSetting() {
  static auto* s = new Setting;
  return *s;
}

}  // namespace

void SetPlatformVersion(const PlatformVersion& version) {
  Setting& s = TheSetting();
  std::lock_guard g(s.lock);
  s.version = version;
}

PlatformVersion CurrentPlatformVersion() {
  Setting& s = TheSetting();
  std::lock_guard g(s.lock);
  return s.version;
}

}  // namespace host
