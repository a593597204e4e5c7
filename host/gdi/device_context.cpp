// The table of device contexts and what a context resolves for its calls:
// the device's default fonts, the selected font opened at the device's
// resolution, and the page its drawing goes to.
#include "gdi/device_context.h"

#include <map>
#include <mutex>

#include "plat/errors.h"
#include "plat/spooler.h"

namespace host::gdi {
namespace {

struct DCTable {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<DeviceContext>> contexts;
  uintptr_t next = 0x51000;
};

DCTable& Table() {
  static auto* table = new DCTable;
  return *table;
}

}  // namespace

DeviceContext::~DeviceContext() {
  // The engine's device goes before its driver is unloaded.
  device.reset();
  driver.reset();
  if (printer) ClosePrinter(printer);
}

LOGFONTW DeviceContext::LogFont() const {
  const DEVINFO& info = device->DevInfo();
  LOGFONTW lf;
  switch (font.device) {
    case Font::Default: lf = info.lfDefaultFont; break;
    case Font::AnsiVariable: lf = info.lfAnsiVarFont; break;
    case Font::AnsiFixed: lf = info.lfAnsiFixFont; break;
    default: lf = font.logfont; break;
  }
  // Height 0 is a 12-point font at the device's resolution.
  if (lf.lfHeight == 0) lf.lfHeight = -LONG((12 * device->GdiInfo().ulLogPixelsY + 36) / 72);
  return lf;
}

FontFace* DeviceContext::Face() {
  if (!face) face = FontFace::Open(LogFont());
  return face.get();
}

bool DeviceContext::Draw(std::unique_ptr<engine::DrawingCall> call) {
  if (!inPage || !call) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  device->Draw(std::move(call));
  return true;
}

DeviceContext* FindDC(HDC hdc) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.contexts.find(reinterpret_cast<uintptr_t>(hdc));
  if (it == t.contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  const uintptr_t id = t.next;
  t.next += 0x10;
  t.contexts.emplace(id, std::move(dc));
  return reinterpret_cast<HDC>(id);
}

bool RemoveDC(HDC hdc) {
  std::unique_ptr<DeviceContext> dc;
  {
    auto& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.contexts.find(reinterpret_cast<uintptr_t>(hdc));
    if (it == t.contexts.end()) return false;
    dc = std::move(it->second);
    t.contexts.erase(it);
  }
  return true;
}

size_t LiveDCCount() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  return t.contexts.size();
}

}  // namespace host::gdi
