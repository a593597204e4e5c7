// VerQueryValueW: a walk down the VS_VERSIONINFO tree of a caller's copy. The
// tree carries its own lengths and nothing else bounds it, so each node is
// checked to lie inside its parent, and a text value to end inside its node,
// before anything of it is handed out.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/resources.h"
#include "plat/version.h"

namespace {

constexpr size_t kNodeHeader = 6;  // length, value length, type

size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

WORD WordAt(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct Node {
  const BYTE* start = nullptr;
  size_t length = 0;
  WORD valueLength = 0;  // characters for a text value, bytes otherwise
  bool text = false;
  std::u16string key;
  size_t valueOffset = 0;
  size_t valueBytes = 0;
  size_t childrenOffset = 0;
};

// The node at start, of at most room bytes.
std::optional<Node> ReadNode(const BYTE* start, size_t room) {
  if (room < kNodeHeader) return std::nullopt;
  Node n;
  n.start = start;
  n.length = WordAt(start);
  n.valueLength = WordAt(start + 2);
  n.text = WordAt(start + 4) == 1;
  if (n.length < kNodeHeader || n.length > room) return std::nullopt;
  size_t at = kNodeHeader;
  for (;; at += 2) {
    if (at + 2 > n.length) return std::nullopt;  // key without terminator
    WORD unit = WordAt(start + at);
    if (!unit) break;
    n.key += char16_t(unit);
  }
  n.valueOffset = Align4(at + 2);
  n.valueBytes = n.text ? size_t(n.valueLength) * 2 : n.valueLength;
  if (n.valueBytes && (n.valueOffset > n.length || n.valueBytes > n.length - n.valueOffset)) return std::nullopt;
  n.childrenOffset = Align4(n.valueOffset + n.valueBytes);
  return n;
}

std::optional<Node> Child(const Node& parent, std::u16string_view key) {
  for (size_t at = parent.childrenOffset; at + kNodeHeader <= parent.length;) {
    std::optional<Node> child = ReadNode(parent.start + at, parent.length - at);
    if (!child) return std::nullopt;
    if (host::EqualsNoCase(child->key, key)) return child;
    at = Align4(at + child->length);
  }
  return std::nullopt;
}

std::vector<std::u16string_view> PathParts(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  while (!path.empty()) {
    size_t cut = path.find(u'\\');
    std::u16string_view part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::u16string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

bool TextEndsInside(const Node& n) {
  for (size_t i = 0; i < n.valueLength; ++i)
    if (!WordAt(n.start + n.valueOffset + 2 * i)) return true;
  return false;
}

}  // namespace

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* start = static_cast<const BYTE*>(block);
  std::optional<Node> node = ReadNode(start, WordAt(start));
  if (node && node->key != u"VS_VERSION_INFO") node.reset();
  std::vector<std::u16string_view> parts = PathParts({subBlock, host::WideLength(subBlock)});
  for (size_t i = 0; node && i < parts.size(); ++i) node = Child(*node, parts[i]);

  bool found = node && node->valueBytes > 0;
  if (found && parts.empty()) {
    DWORD signature = 0;
    if (node->valueBytes >= sizeof signature)
      std::memcpy(&signature, node->start + node->valueOffset, sizeof signature);
    found = node->valueBytes == sizeof(VS_FIXEDFILEINFO) && signature == VS_FFI_SIGNATURE;
  } else if (found && node->text) {
    found = TextEndsInside(*node);
  }
  if (found) {
    *buffer = const_cast<BYTE*>(node->start + node->valueOffset);
    if (length) *length = node->text ? node->valueLength : UINT(node->valueBytes);
  }
  SetLastError(found ? ERROR_SUCCESS : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return found ? TRUE : FALSE;
}
