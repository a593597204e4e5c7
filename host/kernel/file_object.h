// The kernel object behind a file handle, shared by the file calls and the
// communication-device calls on handles opened through a DOS device name.
#pragma once

#include <sys/types.h>

#include <list>
#include <memory>

#include "kernel/handle_table.h"
#include "plat/devices.h"

namespace host {

// One open of a file, for the share checks between this process's handles.
struct OpenFile {
  dev_t dev;
  ino_t ino;
  bool reads, writes;
  DWORD share;
};

struct FileObject : KernelObject {
  FileObject() : KernelObject(ObjectKind::File) {}
  ~FileObject() override;
  int fd = -1;
  bool reads = false, writes = false;
  bool device = false;        // opened as "\\.\NAME"
  COMMTIMEOUTS timeouts{};    // a device's, as SetCommTimeouts left them
  std::list<OpenFile>::iterator entry;
};

// The file of a handle, or nullptr with ERROR_INVALID_HANDLE set.
std::shared_ptr<FileObject> DeviceFileFor(HANDLE handle);

}  // namespace host
