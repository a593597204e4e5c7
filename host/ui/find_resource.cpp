// FindResourceW and the calls that follow it. A resource handle is the address
// of the resource's entry in the module's table; it is checked to be one
// before it is read, so a stale or foreign handle only fails.
#include <optional>
#include <string_view>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/resources.h"
#include "ui/module_resources.h"

using namespace host;

namespace {

// An integer id, or the text form "#123" of one; nullopt for anything else.
std::optional<WORD> ResourceId(LPCWSTR name) {
  if (!name) return std::nullopt;
  if (IS_INTRESOURCE(name)) {
    WORD id = WORD(reinterpret_cast<ULONG_PTR>(name));
    return id ? std::optional<WORD>(id) : std::nullopt;
  }
  std::u16string_view text(name, WideLength(name));
  if (text.size() < 2 || text.size() > 6 || text[0] != u'#') return std::nullopt;
  DWORD value = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + DWORD(c - u'0');
  }
  return value && value <= 0xFFFF ? std::optional<WORD>(WORD(value)) : std::nullopt;
}

}  // namespace

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language) {
  ModuleResources r = ResourcesOfModule(module);
  std::optional<WORD> typeId = ResourceId(type), nameId = ResourceId(name);
  DWORD error = r.error;
  std::optional<ResourceEntry> entry;
  if (r.table) {
    if (!typeId || !r.table->HasType(*typeId))
      error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    else if (!nameId || !r.table->Find(*typeId, *nameId, std::nullopt))
      error = ERROR_RESOURCE_NAME_NOT_FOUND;
    else if (!(entry = r.table->Find(*typeId, *nameId, language ? std::optional<WORD>(language) : std::nullopt)))
      error = ERROR_RESOURCE_LANG_NOT_FOUND;
  }
  SetLastError(entry ? ERROR_SUCCESS : error);
  return entry ? const_cast<BYTE*>(entry->record) : nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, LANG_NEUTRAL);
}

namespace {

std::optional<ResourceEntry> EntryOf(HMODULE module, HRSRC resource) {
  ModuleResources r = ResourcesOfModule(module);
  std::optional<ResourceEntry> entry = r.table && resource ? r.table->AtRecord(resource) : std::nullopt;
  SetLastError(entry ? ERROR_SUCCESS : r.table ? ERROR_INVALID_HANDLE : r.error);
  return entry;
}

}  // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  std::optional<ResourceEntry> entry = EntryOf(module, resource);
  return entry ? const_cast<BYTE*>(entry->data.data()) : nullptr;
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  std::optional<ResourceEntry> entry = EntryOf(module, resource);
  return entry ? DWORD(entry->data.size()) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
