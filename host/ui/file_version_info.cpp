// GetFileVersionInfoSizeW and GetFileVersionInfoW: the version resource of a
// module file, read from the file's resource section. The module is not
// loaded, so none of its code (constructors, entry point) runs.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "kernel/file_names.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "plat/version.h"
#include "ui/module_resources.h"

namespace host {
namespace {

// A bare name is a file of the system directory. A platform module name
// ("Q7monnt.dll") that is not on disk as such stands for its shared library.
std::string VersionFileHostPath(std::u16string_view name) {
  std::u16string platformPath(name);
  if (name.find_first_of(u"\\/") == std::u16string_view::npos)
    platformPath = std::u16string(kPlatformSystemDir) + u"\\" + platformPath;
  std::string exact = HostFileName(platformPath);
  struct stat st {};
  if (stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
  return ModuleSharedLibraryPath(platformPath);
}

// The copy is all that bounds a later VerQueryValueW, so the tree's root
// must not claim more than the resource holds.
bool RootFits(std::span<const BYTE> data) {
  if (data.size() < 6) return false;
  size_t length = size_t(data[0] | data[1] << 8);
  return length >= 6 && length <= data.size();
}

struct VersionResource {
  FileResources file;  // owns the bytes
  std::span<const BYTE> data;
  DWORD error = 0;
};

VersionResource ReadVersionResource(LPCWSTR fileName) {
  VersionResource v;
  if (!fileName || !*fileName) {
    v.error = ERROR_INVALID_PARAMETER;
    return v;
  }
  v.file = ReadFileResources(VersionFileHostPath(std::u16string_view(fileName, WideLength(fileName))));
  if (v.file.error) {
    v.error = v.file.error;
    return v;
  }
  std::optional<ResourceTable> table = ResourceTable::Parse(v.file.bytes);
  std::optional<ResourceEntry> entry =
      table ? table->Find(q7res::kTypeVersion, q7res::kVersionId, std::nullopt) : std::nullopt;
  if (!table)
    v.error = ERROR_BAD_FORMAT;
  else if (!entry || entry->data.empty())
    v.error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  else if (!RootFits(entry->data))
    v.error = ERROR_BAD_FORMAT;
  else
    v.data = entry->data;
  return v;
}

}  // namespace
}  // namespace host

using namespace host;

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  VersionResource v = ReadVersionResource(fileName);
  SetLastError(v.error);
  return v.error ? 0 : DWORD(v.data.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  VersionResource v;
  if (data)
    v = ReadVersionResource(fileName);
  else
    v.error = ERROR_INVALID_PARAMETER;
  if (!v.error && size < v.data.size()) v.error = ERROR_INSUFFICIENT_BUFFER;
  if (!v.error) std::memcpy(data, v.data.data(), v.data.size());
  SetLastError(v.error);
  return v.error ? FALSE : TRUE;
}
