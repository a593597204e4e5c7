// Communication devices: a device opened through a DOS device name keeps its
// time-outs with its handle; one whose target is a terminal line (a serial
// port, a pseudo-terminal) takes its line settings through termios, so what
// SetCommState set is what the line reports. Data goes through raw: a label
// printer's bytes are never translated.
#include <termios.h>
#include <unistd.h>

#include "kernel/file_object.h"
#include "plat/devices.h"
#include "plat/errors.h"

namespace host {
namespace {

struct Speed {
  DWORD baud;
  speed_t code;
};
constexpr Speed kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},
                             {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},
                             {115200, B115200}, {230400, B230400}};

std::shared_ptr<FileObject> Device(HANDLE handle, bool line) {
  auto f = DeviceFileFor(handle);
  if (!f) return nullptr;
  if (!f->device || (line && !isatty(f->fd))) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return f;
}

// The line of a device handle and its settings now, or nullptr with the last error set.
std::shared_ptr<FileObject> Line(HANDLE handle, const DCB* dcb, termios* settings) {
  auto f = Device(handle, true);
  if (!f) return nullptr;
  if (dcb == nullptr || tcgetattr(f->fd, settings) != 0) {
    SetLastError(dcb == nullptr ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
    return nullptr;
  }
  return f;
}

}  // namespace
}  // namespace host

using namespace host;

BOOL GetCommState(HANDLE file, LPDCB dcb) {
  termios t{};
  auto f = Line(file, dcb, &t);
  if (!f) return FALSE;
  DCB d{};
  d.DCBlength = sizeof(DCB);
  speed_t speed = cfgetospeed(&t);
  for (const Speed& s : kSpeeds)
    if (s.code == speed) d.BaudRate = s.baud;
  d.fBinary = 1;
  switch (t.c_cflag & CSIZE) {
    case CS5: d.ByteSize = 5; break;
    case CS6: d.ByteSize = 6; break;
    case CS7: d.ByteSize = 7; break;
    default: d.ByteSize = 8; break;
  }
  bool parity = t.c_cflag & PARENB;
  bool stick = t.c_cflag & CMSPAR;
  bool odd = t.c_cflag & PARODD;
  d.fParity = parity;
  d.Parity = !parity ? NOPARITY : stick ? (odd ? MARKPARITY : SPACEPARITY) : odd ? ODDPARITY : EVENPARITY;
  d.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
  bool hardware = t.c_cflag & CRTSCTS;
  d.fOutxCtsFlow = hardware;
  d.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  d.fDtrControl = DTR_CONTROL_ENABLE;
  d.fOutX = (t.c_iflag & IXON) != 0;
  d.fInX = (t.c_iflag & IXOFF) != 0;
  d.XonChar = char(t.c_cc[VSTART]);
  d.XoffChar = char(t.c_cc[VSTOP]);
  *dcb = d;
  return TRUE;
}

BOOL SetCommState(HANDLE file, LPDCB dcb) {
  termios t{};
  auto f = Line(file, dcb, &t);
  if (!f) return FALSE;
  const Speed* speed = nullptr;
  for (const Speed& s : kSpeeds)
    if (s.baud == dcb->BaudRate) speed = &s;
  tcflag_t size = dcb->ByteSize == 5 ? CS5 : dcb->ByteSize == 6 ? CS6 : dcb->ByteSize == 7 ? CS7 : CS8;
  if (speed == nullptr || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
      (dcb->StopBits != ONESTOPBIT && dcb->StopBits != TWOSTOPBITS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  cfmakeraw(&t);
  cfsetispeed(&t, speed->code);
  cfsetospeed(&t, speed->code);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= size | CREAD | CLOCAL;
  if (dcb->Parity != NOPARITY) t.c_cflag |= PARENB;
  if (dcb->Parity == ODDPARITY || dcb->Parity == MARKPARITY) t.c_cflag |= PARODD;
  if (dcb->Parity == MARKPARITY || dcb->Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
  if (dcb->StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
  if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF);
  if (dcb->fOutX) t.c_iflag |= IXON;
  if (dcb->fInX) t.c_iflag |= IXOFF;
  if (dcb->XonChar) t.c_cc[VSTART] = cc_t(dcb->XonChar);
  if (dcb->XoffChar) t.c_cc[VSTOP] = cc_t(dcb->XoffChar);
  if (tcsetattr(f->fd, TCSANOW, &t) != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

namespace host {
namespace {
// Reads (`set` false) or replaces the time-outs kept with a device's handle.
BOOL DeviceTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts, bool set) {
  auto f = Device(file, false);
  if (!f) return FALSE;
  if (timeouts == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (set) f->timeouts = *timeouts;
  else *timeouts = f->timeouts;
  return TRUE;
}
}  // namespace
}  // namespace host

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) { return DeviceTimeouts(file, timeouts, false); }

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) { return DeviceTimeouts(file, timeouts, true); }
