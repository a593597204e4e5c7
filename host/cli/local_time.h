// Times shown to the user: the local time of a moment given in seconds since 1970.
#pragma once

#include <time.h>

#include <cstdint>
#include <string>

namespace host::cli {

// `format` as strftime takes it ("%H:%M:%S").
inline std::string LocalTime(int64_t seconds, const char* format) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  localtime_r(&t, &local);
  char text[64];
  return std::strftime(text, sizeof text, format, &local) ? text : "";
}

}  // namespace host::cli
