// The platform version the machine reports through GetVersionEx: one host
// setting, Windows XP (NT 5.1, build 2600, Service Pack 3) by default, which
// tests change to stand for other systems, including older ones that refuse
// the extended record (NT 4 before Service Pack 6) or any record at all.
#pragma once

#include <string>

#include "plat/types.h"

namespace host {

struct PlatformVersion {
  DWORD platformId = 2;  // VER_PLATFORM_WIN32_NT
  DWORD major = 5;
  DWORD minor = 1;
  DWORD build = 2600;
  std::u16string servicePack = u"Service Pack 3";
  WORD servicePackMajor = 3;
  bool answersExtended = true;  // the OSVERSIONINFOEX record is understood
  bool answersBasic = true;     // the OSVERSIONINFO record is understood
};

void SetPlatformVersion(const PlatformVersion& version);
PlatformVersion CurrentPlatformVersion();

// Sets a version for the life of a scope and puts the previous one back.
class ScopedPlatformVersion {
 public:
  explicit ScopedPlatformVersion(const PlatformVersion& version) : previous_(CurrentPlatformVersion()) {
    SetPlatformVersion(version);
  }
  ~ScopedPlatformVersion() { SetPlatformVersion(previous_); }
  ScopedPlatformVersion(const ScopedPlatformVersion&) = delete;
  ScopedPlatformVersion& operator=(const ScopedPlatformVersion&) = delete;

 private:
  PlatformVersion previous_;
};

}  // namespace host
