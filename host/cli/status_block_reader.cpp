// Reading a port's published status block: the mapping and the mutex are the
// language monitor's, named the way the monitor names them.
#include "cli/status_block_reader.h"

#include "kernel/text.h"
#include "twzrn/published_status.h"
#include "plat/kernel.h"

namespace host::cli {
namespace {

constexpr DWORD kBlockBytes = sizeof(StatusMapBlock);
constexpr DWORD kMutexWait = 2000;

// Decoded from the published layout (StatusMapBlock), little-endian length.
StatusBlock Decode(const BYTE* v) {
  StatusBlock b;
  b.length = v[offsetof(StatusMapBlock, Length)] | (v[offsetof(StatusMapBlock, Length) + 1] << 8);
  std::memcpy(b.status, v + offsetof(StatusMapBlock, Status), kStatusByteCount);
  b.spare = v[offsetof(StatusMapBlock, Spare)];
  return b;
}

}  // namespace

std::optional<StatusBlock> ReadStatusBlock(HANDLE mapping, HANDLE mutex) {
  const BYTE* view = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kBlockBytes));
  if (view == nullptr) return std::nullopt;
  bool owned = false;
  if (mutex != nullptr) {
    const DWORD r = WaitForSingleObject(mutex, kMutexWait);
    owned = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
  }
  const StatusBlock b = Decode(view);
  if (owned) ReleaseMutex(mutex);
  UnmapViewOfFile(view);
  return b;
}

std::optional<StatusBlock> ReadPublishedStatus(const std::u16string& port) {
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, langmon::StatusMappingName(port).c_str());
  if (mapping == nullptr) return std::nullopt;
  HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, langmon::StatusMutexName(port).c_str());
  std::optional<StatusBlock> block = ReadStatusBlock(mapping, mutex);
  if (mutex != nullptr) CloseHandle(mutex);
  CloseHandle(mapping);
  return block;
}

std::string StatusErrorText(const StatusBlock& block) {
  if (block.length == 0 || block.NoAnswer()) return "";
  BYTE answer[64];
  std::memcpy(answer, block.status, 64);
  answer[kMarkByte] &= static_cast<BYTE>(~kMarkJobStarting);  // the job-start mark is no status of the printer
  const StatusMessageEntry shown = ReduceStatus(answer);
  if (shown.Severity != kSeverityError) return "";
  return shown.Text ? Utf16ToUtf8(shown.Text) : std::string("an error without text");
}

}  // namespace host::cli
