// Where a module's resource table lies: in a loaded module's own memory (so
// pointers into it live as long as the module), or read from a module file
// without loading it, as the platform reads a file's version resource.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plat/types.h"
#include "ui/resource_table.h"

namespace host {

struct ModuleResources {
  std::optional<ResourceTable> table;
  DWORD error = 0;  // why there is no table: ERROR_INVALID_HANDLE, ERROR_RESOURCE_DATA_NOT_FOUND
};
// The table of a module handle (NULL: the program). Only a table that the
// module itself defines counts, never one that a library it links to exports.
ModuleResources ResourcesOfModule(HMODULE module);

struct FileResources {
  std::vector<BYTE> bytes;  // the table (and whatever its section holds after it)
  DWORD error = 0;          // ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT,
                            // ERROR_READ_FAULT, ERROR_RESOURCE_DATA_NOT_FOUND
};
// The resource section of a shared library on the host, read through its
// section headers; nothing in the file is run or mapped executable.
FileResources ReadFileResources(const std::string& hostPath);

}  // namespace host
