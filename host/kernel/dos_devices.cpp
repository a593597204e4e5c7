// QueryDosDeviceW and DefineDosDeviceW over the root's file "dosdevices":
// one line per name, the name and its targets (newest first) separated by
// tabs, in UTF-8. A change reads and rewrites the file under an exclusive
// lock, through a temporary file and a rename, so a reader never sees half.
#include "kernel/dos_devices.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/devices.h"
#include "plat/errors.h"

namespace host {
namespace {

std::string StorePath() { return RootDirectory() + "/dosdevices"; }

// Holds the lock file of the store for a change (or a consistent read).
class StoreLock {
 public:
  StoreLock() {
    EnsureDirectory(RootDirectory());
    fd_ = open((StorePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

std::vector<DosDevice> Read() {
  std::vector<DosDevice> all;
  std::ifstream in(StorePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    DosDevice d;
    bool first = true;
    while (std::getline(fields, field, '\t')) {
      if (first) d.name = Utf8ToUtf16(field);
      else d.targets.push_back(Utf8ToUtf16(field));
      first = false;
    }
    if (!d.name.empty() && !d.targets.empty()) all.push_back(std::move(d));
  }
  return all;
}

bool Write(const std::vector<DosDevice>& all) {
  std::string temp = StorePath() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const DosDevice& d : all) {
      out << Utf16ToUtf8(d.name);
      for (const std::u16string& t : d.targets) out << '\t' << Utf16ToUtf8(t);
      out << '\n';
    }
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), StorePath().c_str()) == 0;
}

DosDevice* Find(std::vector<DosDevice>& all, std::u16string_view name) {
  for (DosDevice& d : all)
    if (EqualsNoCase(d.name, name)) return &d;
  return nullptr;
}

bool ValidName(std::u16string_view name) {
  return !name.empty() && name.size() <= 255 && name.find_first_of(u"\\:/\t\r\n") == std::u16string_view::npos;
}

bool ValidTarget(std::u16string_view target) {
  return !target.empty() && target.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text, WideLength(text)) : std::u16string(); }

// Copies terminated texts and the closing terminator; the units, or 0 with
// ERROR_INSUFFICIENT_BUFFER.
DWORD CopyList(const std::vector<std::u16string>& texts, LPWSTR out, DWORD units) {
  size_t needed = 1;
  for (const std::u16string& t : texts) needed += t.size() + 1;
  if (out == nullptr || needed > units) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t at = 0;
  for (const std::u16string& t : texts) {
    for (char16_t c : t) out[at++] = c;
    out[at++] = 0;
  }
  out[at++] = 0;
  return DWORD(at);
}

}  // namespace

std::vector<DosDevice> DosDevices() {
  StoreLock lock;
  return Read();
}

std::string DeviceHostPath(std::u16string_view name, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  std::vector<DosDevice> all = DosDevices();
  DosDevice* d = Find(all, name);
  if (d == nullptr) return {};
  std::u16string target = d->targets.front();
  if (target.rfind(u"\\??\\", 0) == 0) target = target.substr(4);
  if (!target.empty() && target[0] == u'/') return Utf16ToUtf8(target);
  // A platform path on a drive; kernel names ("\Device\...") have no file here.
  if (target.size() >= 3 && target[1] == u':' && (target[2] == u'\\' || target[2] == u'/')) return ToHostPath(target);
  return {};
}

}  // namespace host

using namespace host;

DWORD QueryDosDeviceW(LPCWSTR deviceName, LPWSTR targetPath, DWORD maxUnits) {
  std::vector<DosDevice> all = DosDevices();
  if (deviceName == nullptr) {
    std::vector<std::u16string> names;
    for (const DosDevice& d : all) names.push_back(d.name);
    return CopyList(names, targetPath, maxUnits);
  }
  DosDevice* d = Find(all, Text(deviceName));
  if (d == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return CopyList(d->targets, targetPath, maxUnits);
}

BOOL DefineDosDeviceW(DWORD flags, LPCWSTR deviceName, LPCWSTR targetPath) {
  std::u16string name = Text(deviceName);
  std::u16string target = Text(targetPath);
  bool remove = flags & DDD_REMOVE_DEFINITION;
  if (!ValidName(name) || (!remove && !ValidTarget(target)) || (remove && targetPath && !ValidTarget(target))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!remove && !(flags & DDD_RAW_TARGET_PATH)) target = u"\\??\\" + target;
  StoreLock lock;
  std::vector<DosDevice> all = Read();
  DosDevice* d = Find(all, name);
  if (remove) {
    if (d == nullptr) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    auto it = d->targets.begin();
    if (targetPath != nullptr) {
      bool exact = flags & DDD_EXACT_MATCH_ON_REMOVE;
      for (; it != d->targets.end(); ++it)
        if (exact ? *it == target : it->rfind(target, 0) == 0) break;
      if (it == d->targets.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
      }
    }
    d->targets.erase(it);
    if (d->targets.empty()) std::erase_if(all, [](const DosDevice& x) { return x.targets.empty(); });
  } else if (d != nullptr) {
    d->targets.insert(d->targets.begin(), target);
  } else {
    all.push_back({name, {target}});
  }
  if (!Write(all)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
