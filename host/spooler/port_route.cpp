// Routes a job to the port that owns it. The local file port is served here:
// the job is written to a file beside its target and renamed over it when
// the job ends, so the target holds either the old or the whole new job.
// Other ports go to the loaded port monitor that lists them.
#include "spooler/port_route.h"

#include <fcntl.h>
#include <unistd.h>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/errno_map.h"
#include "spooler/langmon_stack.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_job.h"
#include "spooler/monitor_router_ports.h"

namespace host::spooler {

PortJob::~PortJob() = default;

namespace {

constexpr std::u16string_view kFilePortName = u"FILE:";

bool IsPlatformPath(std::u16string_view p) {
  return p.size() >= 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) && p[1] == u':' &&
         (p[2] == u'\\' || p[2] == u'/');
}

bool IsFilePath(std::u16string_view p) { return (!p.empty() && p[0] == u'/') || IsPlatformPath(p); }

std::string HostFile(std::u16string_view p) { return p[0] == u'/' ? Utf16ToUtf8(p) : ToHostPath(p); }

// Writes all of `data` to `fd`; FALSE with the last error set from errno.
BOOL WriteAll(int fd, const BYTE* data, DWORD size, DWORD* written) {
  *written = 0;
  while (*written < size) {
    ssize_t n = ::write(fd, data + *written, size - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(ErrorFromErrno(n < 0 ? errno : ENOSPC));
      return FALSE;
    }
    *written += DWORD(n);
  }
  return TRUE;
}

// The local file port's job.
class FilePortJob final : public PortJob {
 public:
  FilePortJob(std::string target, int fd, std::string temp)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  ~FilePortJob() override {
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(temp_.c_str());
    }
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    return WriteAll(fd_, data, size, written);
  }

  BOOL End() override {
    DWORD rc = ERROR_SUCCESS;
    if (::fsync(fd_) != 0) rc = ErrorFromErrno(errno);
    if (::close(fd_) != 0 && rc == ERROR_SUCCESS) rc = ErrorFromErrno(errno);
    fd_ = -1;
    if (rc == ERROR_SUCCESS && ::rename(temp_.c_str(), target_.c_str()) != 0) rc = ErrorFromErrno(errno);
    if (rc != ERROR_SUCCESS) {
      ::unlink(temp_.c_str());
      SetLastError(rc);
      return FALSE;
    }
    return TRUE;
  }

 private:
  std::string target_;
  std::string temp_;
  int fd_;
};

std::unique_ptr<PortJob> OpenFileJob(const std::string& target, DWORD jobId) {
  if (target.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Beside the target, so the final rename stays on one file system.
  std::string temp = target + ".q7part-" + std::to_string(getpid()) + "-" + std::to_string(jobId);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return nullptr;
  }
  return std::make_unique<FilePortJob>(target, fd, temp);
}

// A device port's job: the bytes go to the device as they come (a device
// has no place to stage a whole job beside it).
class DevicePortJob final : public PortJob {
 public:
  explicit DevicePortJob(int fd) : fd_(fd) {}
  ~DevicePortJob() override {
    if (fd_ >= 0) ::close(fd_);
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    return WriteAll(fd_, data, size, written);
  }

  BOOL End() override {
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) {
      SetLastError(ErrorFromErrno(errno));
      return FALSE;
    }
    return TRUE;
  }

 private:
  int fd_;
};

std::unique_ptr<PortJob> OpenDeviceJob(const std::string& device) {
  // Never made here: a device that is not there is a port without a device.
  int fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    return nullptr;
  }
  return std::make_unique<DevicePortJob>(fd);
}

}  // namespace

std::string DevicePortPath(const std::u16string& portName) {
  for (const std::u16string& local : LocalPortNames()) {
    if (local == kFilePortName || !EqualsNoCase(portName, local)) continue;
    return RootDirectory() + "/devices/" + Utf16ToUtf8(std::u16string_view(local).substr(0, local.size() - 1));
  }
  return {};
}

bool IsFilePort(const std::u16string& portName) {
  return EqualsNoCase(portName, kFilePortName) || IsFilePath(portName);
}

std::string FilePortTarget(const std::u16string& portName, const std::u16string& outputFile) {
  if (!outputFile.empty()) return IsFilePath(outputFile) ? HostFile(outputFile) : Utf16ToUtf8(outputFile);
  if (IsFilePath(portName)) return HostFile(portName);
  return {};
}

std::unique_ptr<PortJob> OpenPortJob(const std::u16string& printerName, const std::u16string& portName,
                                     const std::u16string& docName, DWORD jobId, const std::u16string& outputFile) {
  // A job with an output file goes to that file, whatever the port.
  if (!outputFile.empty() || IsFilePort(portName)) return OpenFileJob(FilePortTarget(portName, outputFile), jobId);
  if (std::string device = DevicePortPath(portName); !device.empty()) return OpenDeviceJob(device);
  // A port of a loaded port monitor: through the printer's language monitor
  // when its driver names one, else to the port monitor itself.
  if (const LoadedMonitor* monitor = MonitorForPort(portName)) {
    std::u16string language = PrinterLanguageMonitor(printerName);
    if (!language.empty() && PortTakesLanguageMonitor(portName))
      return OpenLanguageMonitorJob(language, &monitor->table->Monitor, printerName, portName, docName, jobId);
    return OpenMonitorPortJob(*monitor, printerName, portName, docName, jobId);
  }
  SetLastError(ERROR_UNKNOWN_PORT);
  return nullptr;
}

}  // namespace host::spooler
