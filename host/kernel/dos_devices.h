// The host's DOS device names, kept in a file of the root so that every
// process of the host sees the same ones. Host-private.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace host {

struct DosDevice {
  std::u16string name;
  std::vector<std::u16string> targets;  // newest first
};

// Every defined name, in the order they were first defined.
std::vector<DosDevice> DosDevices();
// The host path that "\\.\NAME" opens: the newest target of NAME as a path of
// this system; "" with *error set (ERROR_FILE_NOT_FOUND) when NAME is not
// defined or its target is no path the host can open.
std::string DeviceHostPath(std::u16string_view name, DWORD* error);

}  // namespace host
