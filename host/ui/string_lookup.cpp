// Strings live in bundles of sixteen (bundle n holds ids (n - 1) * 16 to
// (n - 1) * 16 + 15), each string a count and that many UTF-16 units, so one
// string is found by stepping over the ones before it in its bundle.
#include "ui/string_lookup.h"

#include <cstring>

#include "plat/errors.h"
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "ui/module_resources.h"

namespace host {

StringLookup FindModuleString(HMODULE module, UINT id) {
  StringLookup s;
  ModuleResources r = ResourcesOfModule(module);
  std::optional<ResourceEntry> bundle;
  if (r.table && id <= 0xFFFEF) bundle = r.table->Find(q7res::kTypeString, WORD((id >> 4) + 1), std::nullopt);
  if (!bundle) {
    s.error = r.table ? ERROR_RESOURCE_NAME_NOT_FOUND : r.error;
    return s;
  }
  std::span<const BYTE> data = bundle->data;
  size_t at = 0;
  for (UINT slot = 0;; ++slot) {
    WORD count = 0;
    if (at + 2 > data.size()) break;
    std::memcpy(&count, data.data() + at, 2);
    at += 2;
    if (size_t(count) * 2 > data.size() - at) break;
    if (slot == (id & 15)) {
      // The table is 8-aligned and its entries 4-aligned, so the units are 2-aligned.
      s.text = {reinterpret_cast<const char16_t*>(data.data() + at), count};
      s.error = count ? 0 : ERROR_RESOURCE_NAME_NOT_FOUND;
      return s;
    }
    at += size_t(count) * 2;
  }
  s.error = ERROR_RESOURCE_DATA_NOT_FOUND;  // a bundle cut short
  return s;
}

}  // namespace host
