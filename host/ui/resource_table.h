// A deliverable's resource table read back: the header and entries checked
// against the bytes that hold them, and the search by type, id and language.
#pragma once

#include <optional>
#include <span>

#include "plat/types.h"

namespace host {

struct ResourceEntry {
  WORD type;
  WORD id;
  WORD language;
  std::span<const BYTE> data;
  const BYTE* record;  // where the entry lies in the table (the HRSRC handed out)
};

class ResourceTable {
 public:
  // The table at the start of bytes (which may run on past its end), or
  // nothing when its header or any entry does not fit inside it.
  static std::optional<ResourceTable> Parse(std::span<const BYTE> bytes);

  // The resource of that type and id. A language of nullopt takes the neutral
  // language, then the machine's, then US English, then the first there is.
  std::optional<ResourceEntry> Find(WORD type, WORD id, std::optional<WORD> language) const;
  // The entry whose record starts at that address, if it is one of this table's.
  std::optional<ResourceEntry> AtRecord(const void* record) const;
  bool HasType(WORD type) const;

 private:
  explicit ResourceTable(std::span<const BYTE> bytes, size_t count) : bytes_(bytes), count_(count) {}
  ResourceEntry Entry(size_t index) const;

  std::span<const BYTE> bytes_;
  size_t count_;
};

}  // namespace host
