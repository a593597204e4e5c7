// Reading a resource table: every offset and size is checked once, when the
// table is parsed, so the lookups afterwards only index within it.
#include "ui/resource_table.h"

#include <bit>
#include <cstring>

#include "plat/resource_script.h"
#include "plat/resources.h"

namespace host {
namespace {

static_assert(std::endian::native == std::endian::little, "resource tables are little-endian");

// Copying the bytes out keeps the read valid at any address, since Parse makes no demand on how
// its input is aligned.
DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
WORD ReadWord(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

std::optional<ResourceTable> ResourceTable::Parse(std::span<const BYTE> bytes) {
  if (bytes.size() < q7res::kHeaderSize || ReadDword(bytes.data()) != q7res::kTableMagic ||
      ReadDword(bytes.data() + 4) != q7res::kTableLayout)
    return std::nullopt;
  size_t total = ReadDword(bytes.data() + 8);
  size_t count = ReadDword(bytes.data() + 12);
  if (total > bytes.size() || count > (total - q7res::kHeaderSize) / q7res::kEntrySize) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = bytes.data() + q7res::kHeaderSize + i * q7res::kEntrySize;
    size_t offset = ReadDword(e + 8), size = ReadDword(e + 12);
    // The size is compared with the room left after the offset, so no sum can overflow. With a
    // total of 100, offset 90 takes a size of 10 but not 11, and an empty resource may sit at
    // offset 100.
    if (offset > total || size > total - offset) return std::nullopt;
  }
  // The table only views the caller's memory, which must therefore outlive it and every entry
  // taken from it. Bytes past the stated total are left out of the view.
  return ResourceTable(bytes.first(total), count);
}

// The index must be below count_; it is not checked here.
ResourceEntry ResourceTable::Entry(size_t index) const {
  const BYTE* e = bytes_.data() + q7res::kHeaderSize + index * q7res::kEntrySize;
  return {ReadWord(e), ReadWord(e + 2), ReadWord(e + 4), bytes_.subspan(ReadDword(e + 8), ReadDword(e + 12)), e};
}

// A given language must match exactly, with no fallback. Without one, a single pass notes the
// first match for each preferred language, so records in the order 0x0407, neutral still give the
// neutral one.
std::optional<ResourceEntry> ResourceTable::Find(WORD type, WORD id, std::optional<WORD> language) const {
  std::optional<ResourceEntry> first;
  std::optional<ResourceEntry> byPreference[3];
  constexpr WORD kPreferred[3] = {LANG_NEUTRAL, LANG_JAPANESE_JP, LANG_ENGLISH_US};
  for (size_t i = 0; i < count_; ++i) {
    ResourceEntry e = Entry(i);
    if (e.type != type || e.id != id) continue;
    if (language) {
      if (e.language == *language) return e;
      continue;
    }
    if (!first) first = e;
    for (size_t p = 0; p < 3; ++p)
      if (e.language == kPreferred[p] && !byPreference[p]) byPreference[p] = e;
  }
  for (const auto& e : byPreference)
    if (e) return e;
  return first;
}

// Addresses are only compared and the argument is never read through, so a pointer into the middle
// of a record, or to anywhere else, simply finds nothing.
std::optional<ResourceEntry> ResourceTable::AtRecord(const void* record) const {
  for (size_t i = 0; i < count_; ++i)
    if (bytes_.data() + q7res::kHeaderSize + i * q7res::kEntrySize == record) return Entry(i);
  return std::nullopt;
}

bool ResourceTable::HasType(WORD type) const {
  for (size_t i = 0; i < count_; ++i)
    if (Entry(i).type == type) return true;
  return false;
}

}  // namespace host
