// A port's status block as an outside viewer reads it: the shared memory the
// port's language monitor publishes, copied under the port's mutex and
// decoded from its layout (a little-endian length, 64 status bytes, a spare).
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "plat/types.h"
#include "twzrn/published_status.h"

namespace host::cli {

struct StatusBlock {
  unsigned length = 0;
  BYTE status[64] = {};
  BYTE spare = 0;
  bool operator==(const StatusBlock& o) const {
    return length == o.length && spare == o.spare && std::memcmp(status, o.status, 64) == 0;
  }
  // The monitor's mark for a printer that did not answer its last status query.
  bool NoAnswer() const { return length != 0 && status[kMarkByte] == kMarkQueryFailed; }
};

// One consistent copy of the block behind `mapping`, under `mutex` when there is one.
std::optional<StatusBlock> ReadStatusBlock(HANDLE mapping, HANDLE mutex);

// The block a port's monitor published in this process, or none when no
// monitor published one for that port.
std::optional<StatusBlock> ReadPublishedStatus(const std::u16string& port);

// The text the block shows for the port ("" when it shows no error).
std::string StatusErrorText(const StatusBlock& block);

}  // namespace host::cli
