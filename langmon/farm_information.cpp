// Parsing of the printer's firmware reply into its fields.
#include "langmon/farm_information.h"

namespace {

// Longest prefix of field, at most kFirmwareFieldChars bytes, that ends on a
// character boundary.
size_t WholeCharacterPrefix(std::span<const BYTE> field, const std::function<bool(BYTE)>& isLeadByte) {
  size_t i = 0;
  while (i < field.size()) {
    const size_t width = (isLeadByte(field[i]) && i + 1 < field.size()) ? 2 : 1;
    if (i + width > kFirmwareFieldChars) break;
    i += width;
  }
  return i;
}

}  // namespace

std::array<std::string, 4> ParseFirmwareReply(std::span<const BYTE> reply,
                                              const std::function<bool(BYTE)>& isLeadByte) {
  std::array<std::string, 4> fields;
  const size_t end = reply.size() < kFirmwareReplySize ? reply.size() : kFirmwareReplySize;
  size_t pos = kFirmwareReplySkip;
  for (auto& field : fields) {
    if (pos >= end) break;
    size_t stop = pos;
    while (stop < end && reply[stop] != ',') ++stop;
    auto bytes = reply.subspan(pos, stop - pos);
    // The text of a field ends at a zero byte: the reply buffer is zero-filled.
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == 0) {
        bytes = bytes.first(i);
        break;
      }
    const size_t kept = WholeCharacterPrefix(bytes, isLeadByte);
    field.assign(reinterpret_cast<const char*>(bytes.data()), kept);
    pos = stop + 1;  // behind the comma, or past the end
  }
  return fields;
}
