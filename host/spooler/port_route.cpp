// Routes a job to the port that owns it. The local file port is served here,
// writing into what its path names: a regular file (or a path not there yet)
// gets the job in a file beside it that is renamed over it when the job ends,
// so it holds either the old or the whole new job; a symbolic link is followed
// to its target, which is so written and the link kept; a device or a FIFO
// takes the job's bytes in order as they come. A device port (COM1: to COM4:,
// LPT1: to LPT3:) is written the same way into the device of its name that
// the host root defines. Other ports go to the loaded port monitor that lists them.
#include "spooler/port_route.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/errno_map.h"
#include "spooler/langmon_stack.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_job.h"
#include "spooler/monitor_router_ports.h"
#include "spooler/port_wait.h"
#include "spooler/spool_send.h"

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

// Sets the last error for a failed file operation on `path`, with the
// system's reason kept for the user.
void FailOnFile(const std::string& what, const std::string& path, int error) {
  SetPortFailureDetail(what + " " + path + ": " + std::strerror(error));
  SetLastError(ErrorFromErrno(error));
}

bool WriteAll(int fd, const BYTE* data, DWORD size, DWORD* written, const std::string& path) {
  *written = 0;
  while (*written < size) {
    ssize_t n = ::write(fd, data + *written, size - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FailOnFile("cannot write", path, n < 0 ? errno : ENOSPC);
      return FALSE;
    }
    *written += DWORD(n);
  }
  return TRUE;
}

// A job into a regular file: written beside it, renamed over it at the end.
class FileReplaceJob final : public PortJob {
 public:
  FileReplaceJob(std::string target, int fd, std::string temp)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  ~FileReplaceJob() override {
    if (fd_ >= 0) {
      ::close(fd_);
      ::unlink(temp_.c_str());
    }
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    return WriteAll(fd_, data, size, written, target_);
  }

  BOOL End() override {
    int error = 0;
    if (::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlink(temp_.c_str());
      FailOnFile("cannot write", target_, error);
      return FALSE;
    }
    return TRUE;
  }

 private:
  std::string target_;
  std::string temp_;
  int fd_;
};

// A job into a device or a FIFO: the bytes go straight in, in order.
class StreamJob final : public PortJob {
 public:
  StreamJob(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~StreamJob() override {
    if (fd_ >= 0) ::close(fd_);
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    return WriteAll(fd_, data, size, written, path_);
  }

  BOOL End() override {
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) {
      FailOnFile("cannot write", path_, errno);
      return FALSE;
    }
    return TRUE;
  }

 private:
  std::string path_;
  int fd_;
};

// The path a file port's name comes to once its symbolic links are followed
// (the last link's target, which need not exist yet).
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(size_t(n));
    if (target[0] != '/') target = path.substr(0, path.rfind('/') + 1) + target;
    path = std::move(target);
  }
  return path;  // a loop of links: opening it reports it
}

// How often a FIFO without a reader is looked at again.
constexpr auto kReaderPoll = std::chrono::milliseconds(20);

// Opens a device or FIFO for writing. A FIFO nobody reads yet is waited for
// (the job waits at its port) until a reader comes or the user stops it.
int OpenStream(const std::string& path) {
  // A FIFO whose reader went away answers a write with EPIPE, which fails the
  // job with a reason, rather than a signal that ends the process.
  ::signal(SIGPIPE, SIG_IGN);
  for (;;) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      // Writes block as the device takes the bytes, as the job expects.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) return -1;
    if (PortJobsInterrupted()) {
      errno = EINTR;
      return -1;
    }
    EnterPortPhase(PortPhase::Opening, "a reader of " + path);
    std::this_thread::sleep_for(kReaderPoll);
  }
}

std::unique_ptr<PortJob> OpenFileJob(const std::string& named, DWORD jobId) {
  if (named.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  const std::string target = FollowLinks(named);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      FailOnFile("cannot write", named, EISDIR);
      return nullptr;
    }
    int fd = OpenStream(target);
    if (fd < 0) {
      if (errno == EINTR) SetLastError(ERROR_CANCELLED);
      else FailOnFile("cannot open for writing", named, errno);
      return nullptr;
    }
    return std::make_unique<StreamJob>(named, fd);
  }
  // Beside the target, so the final rename stays on one file system.
  std::string temp = target + ".q7part-" + std::to_string(getpid()) + "-" + std::to_string(jobId);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    FailOnFile("cannot open for writing", named, errno);
    return nullptr;
  }
  // The replaced file keeps the rights it had.
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  return std::make_unique<FileReplaceJob>(target, fd, temp);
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
  // A device port: the device of its name in the root, written as a file
  // port writes its path; never made here, so a port without a device fails.
  if (std::string device = DevicePortPath(portName); !device.empty()) {
    struct stat st {};
    if (::lstat(device.c_str(), &st) != 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    return OpenFileJob(device, jobId);
  }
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
