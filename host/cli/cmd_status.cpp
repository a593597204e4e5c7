// q7host status PORT: reads the port's status block from its shared memory as
// an outside status viewer does (under the port's mutex, never for long), and
// shows the bytes with their meaning from the monitor's status table. With
// --watch it keeps reading and shows every change of the block.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/status_block_reader.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "twzrn/published_status.h"
#include "plat/kernel.h"
#include "spooler/monitor_router_ports.h"

namespace host::cli {
namespace {

// Turns a port name into the names of a mapping and a mutex, takes snapshots of the block with
// ReadStatusBlock and prints each one as hex and as decoded rows. Status checks the arguments,
// opens or makes the two kernel objects, shows the first snapshot and then, when watching, polls
// at this pause in milliseconds. Show and its helpers work on a snapshot already taken. A block
// that changes and changes back between two polls goes unnoticed.
constexpr DWORD kWatchPause = 10;

const char* SeverityName(DWORD s) {
  switch (s) {
    case 1: return "error";
    case 2: return "warning";
    case 3: return "information";
    default: return "none";
  }
}

// An entry may carry a null Text, which must not reach the conversion.
std::string Text(const StatusMessageEntry& e) { return e.Text ? Utf16ToUtf8(e.Text) : std::string("(no text)"); }

void Show(const std::string& port, const StatusBlock& b) {
  std::printf("port %s: status block, length %u\n", TerminalText(port).c_str(), b.length);
  if (b.length == 0) {
    std::printf("  no status published yet\n");
    return;
  }
  for (int row = 0; row < 4; ++row) {
    std::printf("  %02d:", row * 16);
    for (int i = 0; i < 16; ++i) std::printf(" %02x", b.status[row * 16 + i]);
    std::printf("\n");
  }
  // The copy lets the mark bit be cleared below while the caller's block stays as read, since the
  // watch loop compares it with the next reading.
  BYTE answer[64];
  std::memcpy(answer, b.status, 64);
  // This compares the whole mark byte and comes before the single-bit test, so a block marked this
  // way is never decoded into status rows.
  if (answer[kMarkByte] == kMarkQueryFailed) {
    std::printf("  mark: the printer did not answer the last query\n");
    return;
  }
  if (answer[kMarkByte] & kMarkJobStarting) {
    std::printf("  mark: a job is starting\n");
    answer[kMarkByte] &= static_cast<BYTE>(~kMarkJobStarting);
  }
  const StatusMessageEntry shown = ReduceStatus(answer);
  std::printf("  shown: %s (port status %d, %s)\n", Text(shown).c_str(), static_cast<int>(shown.Code),
              SeverityName(shown.Severity));
  // ReduceStatus gave one entry for the whole answer; this lists every set bit of the first eight
  // bytes, lowest bit first. A byte 2 of 0x05 prints the rows for bits 0 and 2.
  for (size_t byte = 0; byte < 8; ++byte)
    for (unsigned bit = 0; bit < 8; ++bit)
      if ((answer[byte] >> bit) & 1) {
        const StatusMessageEntry& row = StatusRow(byte, bit);
        std::printf("  byte %zu bit %u: %s (%d, %s)\n", byte, bit, Text(row).c_str(), static_cast<int>(row.Code),
                    SeverityName(row.Severity));
      }
}

// A missing option succeeds and leaves *out at the caller's default. Empty text, trailing
// characters and values above 86400000 are refused; strtoul returns ULONG_MAX on overflow, so that
// is refused too.
bool ParseCount(const std::string* text, unsigned long* out) {
  if (text == nullptr) return true;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text->c_str(), &end, 10);
  if (text->empty() || *end != 0 || v > 86400000UL) return false;
  *out = v;
  return true;
}

int Status(const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!ParseArgs(args, {"watch", "changes"}, {}, &parsed, &error)) return Fail(error);
  if (parsed.positional.size() != 1) return Fail("usage: status PORT [--watch MS] [--changes N]");
  unsigned long watchMs = 0, changes = 0;
  if (!ParseCount(parsed.Get("watch"), &watchMs)) return Fail("--watch takes milliseconds");
  if (!ParseCount(parsed.Get("changes"), &changes)) return Fail("--changes takes a count");
  // Kept apart from watchMs because "--watch 0" leaves the time at 0 yet still asks for watching.
  const bool watch = parsed.Get("watch") != nullptr;

  const std::string& port = parsed.positional[0];
  const std::u16string port16 = Utf8ToUtf16(port);
  const std::u16string mappingName = langmon::StatusMappingName(port16);
  const std::u16string mutexName = langmon::StatusMutexName(port16);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, mappingName.c_str());
  // A watching viewer may come first: it then makes the block the monitor fills.
  if (mapping == nullptr && watch)
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kStatusMappingSize,
                                 mappingName.c_str());
  if (mapping == nullptr) {
    // A block can come from a monitor of another process; without one, a
    // port this host does not have is named as such.
    bool known = false;
    // The lookup ignores case and only selects the message; both outcomes fail.
    for (const spooler::RouterPort& p : spooler::AllPorts()) known = known || EqualsNoCase(p.name, port16);
    return Fail(known ? "no status published for port " + port : "there is no port '" + port + "' (see q7host ports)");
  }
  HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, mutexName.c_str());
  // Created unowned (FALSE), so this process does not hold the mutex before its first read.
  if (mutex == nullptr && watch) mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());

  int rc = kExitOk;
  std::optional<StatusBlock> last = ReadStatusBlock(mapping, mutex);
  if (!last) {
    rc = Fail("the status block of port " + port + " cannot be read");
  } else {
    Show(port, *last);
    if (watch) {
      std::printf("watching for %lu ms\n", watchMs);
      std::fflush(stdout);
      unsigned long seen = 0;
      const DWORD started = GetTickCount();
      // A count of 0 means no limit, so only the time ends the loop. The unsigned difference
      // survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
      while ((changes == 0 || seen < changes) && GetTickCount() - started < watchMs) {
        Sleep(kWatchPause);
        const std::optional<StatusBlock> now = ReadStatusBlock(mapping, mutex);
        // A failed read is skipped and last stays, so the next good reading is compared with the
        // block shown most recently.
        if (!now || *now == *last) continue;
        ++seen;
        std::printf("change %lu\n", seen);
        Show(port, *now);
        std::fflush(stdout);
        last = now;
      }
      // Sets rc instead of returning, so the handles below are still closed.
      if (changes != 0 && seen < changes)
        rc = Fail("saw " + std::to_string(seen) + " of " + std::to_string(changes) + " changes");
    }
  }
  if (mutex != nullptr) CloseHandle(mutex);
  CloseHandle(mapping);
  return rc;
}

Registrar g_status({"status", "status PORT [--watch MS] [--changes N]",
                    "show the printer status a port's language monitor published", Status});

}  // namespace
}  // namespace host::cli
