// The ports the spooler holds open through their monitors, and the job that
// runs on one: StartDocPort, WritePort until every byte is taken, EndDocPort.
#include "spooler/monitor_port_job.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "spooler/langmon_stack.h"
#include "spooler/printer_handles.h"

namespace host::spooler {
namespace {

// A port that keeps refusing bytes without failing is given up after this
// many calls that took nothing.
constexpr int kMaxIdleWrites = 1000;

struct HeldPort {
  std::u16string name;
  const LoadedMonitor* portMonitor = nullptr;
  HANDLE handle = nullptr;
  const MONITOR* calls = nullptr;
  bool busy = false;  // a job runs on it
};

struct HeldPorts {
  std::mutex lock;
  std::condition_variable idle;
  std::map<std::u16string, std::shared_ptr<HeldPort>> ports;  // by upper-case name
};
HeldPorts& Held() {
  static HeldPorts* held = new HeldPorts;
  return *held;
}

// Takes the port for a job: opened the first time, then waited for while
// another job runs on it. nullptr with the last error when it cannot be opened.
std::shared_ptr<HeldPort> AcquirePort(const LoadedMonitor& portMonitor, const std::u16string& portName) {
  HeldPorts& held = Held();
  std::unique_lock lock(held.lock);
  std::u16string key = ToUpperAscii(portName);
  for (;;) {
    auto it = held.ports.find(key);
    if (it == held.ports.end()) break;
    if (it->second->busy) {
      held.idle.wait(lock);
      continue;
    }
    // Held for a monitor that has been replaced since: let go of it first.
    if (it->second->portMonitor != &portMonitor) {
      auto old = it->second;
      held.ports.erase(it);
      old->calls->pfnClosePort(old->handle);
      continue;
    }
    it->second->busy = true;
    return it->second;
  }
  auto port = std::make_shared<HeldPort>();
  port->name = portName;
  port->portMonitor = &portMonitor;
  if (!OpenPortThrough(portMonitor, portName, &port->handle, &port->calls)) return nullptr;
  port->busy = true;
  held.ports[key] = port;
  return port;
}

void ReleasePort(const std::shared_ptr<HeldPort>& port) {
  HeldPorts& held = Held();
  {
    std::lock_guard lock(held.lock);
    port->busy = false;
  }
  held.idle.notify_all();
}

class MonitorPortJob final : public PortJob {
 public:
  explicit MonitorPortJob(std::shared_ptr<HeldPort> port) : port_(std::move(port)) {}
  ~MonitorPortJob() override {
    // An abandoned job still ends at the port, so the port's next job may start.
    if (!ended_) End();
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    SpoolerSelf self;
    *written = 0;
    int idle = 0;
    while (*written < size) {
      DWORD taken = 0;
      if (!port_->calls->pfnWritePort(port_->handle, const_cast<LPBYTE>(data + *written), size - *written, &taken))
        return FALSE;
      if (taken > size - *written) taken = size - *written;
      *written += taken;
      if (taken == 0 && ++idle >= kMaxIdleWrites) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
      }
    }
    return TRUE;
  }

  BOOL End() override {
    if (ended_) return TRUE;
    ended_ = true;
    SpoolerSelf self;
    BOOL ok = port_->calls->pfnEndDocPort(port_->handle);
    DWORD error = GetLastError();
    ReleasePort(port_);
    SetLastError(error);
    return ok;
  }

 private:
  std::shared_ptr<HeldPort> port_;
  bool ended_ = false;
};

}  // namespace

BOOL OpenPortThrough(const LoadedMonitor& portMonitor, const std::u16string& portName, HANDLE* handle,
                     const MONITOR** calls) {
  std::u16string port = portName;
  *handle = nullptr;
  if (portMonitor.calls().pfnOpenPort == nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  if (!portMonitor.calls().pfnOpenPort(port.data(), handle)) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_UNKNOWN_PORT);
    return FALSE;
  }
  *calls = &portMonitor.calls();
  return TRUE;
}

std::unique_ptr<PortJob> OpenMonitorPortJob(const LoadedMonitor& portMonitor, const std::u16string& printerName,
                                            const std::u16string& portName, const std::u16string& docName,
                                            DWORD jobId) {
  // The monitors work on a job as the spooler, whoever started it.
  SpoolerSelf self;
  std::shared_ptr<HeldPort> port = AcquirePort(portMonitor, portName);
  if (!port) return nullptr;
  std::u16string printer = printerName;
  std::u16string document = docName;
  std::u16string datatype = u"RAW";
  DOC_INFO_1W info{document.data(), nullptr, datatype.data()};
  if (!port->calls->pfnStartDocPort(port->handle, printer.data(), jobId, 1, reinterpret_cast<LPBYTE>(&info))) {
    DWORD error = GetLastError();
    ReleasePort(port);
    SetLastError(error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error);
    return nullptr;
  }
  return std::make_unique<MonitorPortJob>(std::move(port));
}

void CloseHeldPorts() {
  HeldPorts& held = Held();
  std::vector<std::shared_ptr<HeldPort>> closing;
  {
    std::lock_guard lock(held.lock);
    for (auto it = held.ports.begin(); it != held.ports.end();) {
      if (it->second->busy) {
        ++it;
        continue;
      }
      closing.push_back(it->second);
      it = held.ports.erase(it);
    }
  }
  for (auto& port : closing) port->calls->pfnClosePort(port->handle);
}

bool CloseHeldPort(const std::u16string& portName) {
  HeldPorts& held = Held();
  std::shared_ptr<HeldPort> port;
  {
    std::lock_guard lock(held.lock);
    auto it = held.ports.find(ToUpperAscii(portName));
    if (it == held.ports.end()) return true;
    if (it->second->busy) return false;
    port = it->second;
    held.ports.erase(it);
  }
  port->calls->pfnClosePort(port->handle);
  return true;
}

void CloseAllMonitorPorts() {
  CloseLanguageMonitorPorts();
  CloseHeldPorts();
}

}  // namespace host::spooler
