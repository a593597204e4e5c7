// One string of a module's string table, found where the module holds it.
#pragma once

#include <string_view>

#include "plat/types.h"

namespace host {

struct StringLookup {
  std::u16string_view text;  // in the module's own memory; empty when missing
  DWORD error = 0;           // 0 when the string is there and not empty
};
StringLookup FindModuleString(HMODULE module, UINT id);

}  // namespace host
