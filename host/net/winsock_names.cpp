// gethostbyname and inet_addr: IPv4 only, four-byte addresses; a test may
// replace the system resolver with a fixed table so no lookup leaves the host.
#define Q7_WINSOCK_IMPLEMENTATION 1
#include <netdb.h>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "net/net_common.h"
#include "net/net_control.h"
#include "plat/winsock.h"

namespace host::net {
namespace {

// Turns dotted text or a host name into an IPv4 address. WS_gethostbyname tries ParseDotted first
// and goes to LookUp only when that gives nothing; LookUp asks g_table if it has entries and the
// system resolver otherwise. Addresses stay in host byte order until they are handed out. The
// answer lives in t_host, so a later successful lookup on the same thread overwrites it.
std::mutex g_tableLock;
std::map<std::string, uint32_t> g_table;  // lower-case names, host byte order

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One part of a dotted address: decimal, octal with a leading 0, hex with 0x.
std::optional<uint64_t> ParsePart(const char*& p) {
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return std::nullopt;
  } else if (p[0] == '0' && std::isdigit(static_cast<unsigned char>(p[1]))) {
    // "010" is read as 8, while a lone "0" stays decimal.
    base = 8;
    ++p;
  } else if (!std::isdigit(static_cast<unsigned char>(*p))) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (;; ++p) {
    int c = static_cast<unsigned char>(*p);
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
    else break;
    // Refuses 8 and 9 in an octal part, such as "08".
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps the 64-bit value from overflowing, however long the text is.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

// The address in host byte order, or none when the text is not a dotted address.
std::optional<uint32_t> ParseDotted(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  uint64_t parts[4];
  int count = 0;
  const char* p = text;
  for (;;) {
    auto part = ParsePart(p);
    if (!part) return std::nullopt;
    parts[count++] = *part;
    if (*p == '\0') break;
    // A fifth part is refused here, before it could be written past the array; so is trailing text
    // such as a space.
    if (*p != '.' || count == 4) return std::nullopt;
    ++p;
  }
  // The last part fills the bytes that the earlier parts leave.
  uint64_t limitLast = count == 1 ? 0xFFFFFFFFull : (0xFFFFFFFFull >> (8 * (count - 1)));
  for (int i = 0; i + 1 < count; ++i)
    if (parts[i] > 0xFF) return std::nullopt;
  // For "1.2.65535" two bytes are left, so the limit is 0xFFFF: 65535 fits and 65536 is refused.
  if (parts[count - 1] > limitLast) return std::nullopt;
  uint32_t value = static_cast<uint32_t>(parts[count - 1]);
  // "1.2.3" becomes 1 << 24, 2 << 16 and the last part 3, together 0x01020003.
  for (int i = 0; i + 1 < count; ++i) value |= static_cast<uint32_t>(parts[i]) << (24 - 8 * i);
  return value;
}

// Keeps everything the hostent points to beside it, so the returned pointer stays usable after the
// call.
struct ThreadHostEntry {
  hostent entry;
  char name[256];
  char* aliases[1];
  uint32_t address;  // network byte order
  char* addresses[2];
};
thread_local ThreadHostEntry t_host;

std::optional<uint32_t> LookUp(const char* name, int& wsaError) {
  {
    // The lock ends with this block, so a slow system lookup does not hold up SetHostTable.
    std::lock_guard lock(g_tableLock);
    if (!g_table.empty()) {
      auto it = g_table.find(Lower(name));
      if (it != g_table.end()) return it->second;
      // A table with entries is the sole source: an unknown name fails without asking the system.
      wsaError = WSAHOST_NOT_FOUND;
      return std::nullopt;
    }
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(name, nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    wsaError = rc == EAI_AGAIN ? WSATRY_AGAIN : (rc == EAI_NONAME || rc == EAI_NODATA) ? WSAHOST_NOT_FOUND
                                                                                       : WSANO_RECOVERY;
    if (found) freeaddrinfo(found);
    return std::nullopt;
  }
  uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return address;
}

}  // namespace

void SetHostTable(const std::map<std::string, uint32_t>& names) {
  std::lock_guard lock(g_tableLock);
  g_table.clear();
  // Names that differ only in case share one entry, and the later one in map order wins.
  for (const auto& [name, address] : names) g_table[Lower(name)] = address;
}

void ClearHostTable() {
  std::lock_guard lock(g_tableLock);
  g_table.clear();
}

}  // namespace host::net

using namespace host::net;

uint32_t WS_inet_addr(const char* cp) {
  auto value = ParseDotted(cp);
  return value ? htonl(*value) : INADDR_NONE;
}

hostent* WS_gethostbyname(const char* name) {
  if (!LibraryStarted()) {
    Fail(WSANOTINITIALISED);
    return nullptr;
  }
  // The longest name taken is 255 characters, which leaves room for the terminating zero that
  // strcpy writes below.
  if (name == nullptr || std::strlen(name) >= sizeof t_host.name) {
    Fail(name == nullptr ? WSAEFAULT : WSANO_RECOVERY);
    return nullptr;
  }
  int wsaError = 0;
  std::optional<uint32_t> address = ParseDotted(name);
  if (!address) address = LookUp(name, wsaError);
  if (!address) {
    Fail(wsaError);
    return nullptr;
  }
  ThreadHostEntry& h = t_host;
  std::strcpy(h.name, name);
  h.aliases[0] = nullptr;
  h.address = htonl(*address);
  h.addresses[0] = reinterpret_cast<char*>(&h.address);
  h.addresses[1] = nullptr;
  h.entry.h_name = h.name;
  h.entry.h_aliases = h.aliases;
  h.entry.h_addrtype = AF_INET;
  h.entry.h_length = 4;
  h.entry.h_addr_list = h.addresses;
  return &h.entry;
}
