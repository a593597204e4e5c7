// The printer's side of the TCP transport: any byte stream after the connect,
// read as status answers and firmware replies through the transport's read
// path, on one end of a socket pair whose other end plays the printer. The
// printer may go quiet (a fast host clock keeps its time-outs short) or close.
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/portmon/printer_end.h"
#include "fuzz/support/byte_reader.h"
#include "kernel/clock_control.h"
#include "net/socket_table.h"
#include "plat/winsock.h"
#include "portmon/p35_connection.h"

namespace {

struct Library {
  host::ScopedClockScale fast{20000.0};
  Library() {
    WSADATA data;
    if (WSAStartup(WS_VERSION_1_1, &data) != 0) std::abort();
  }
};

}  // namespace

// Layout: flags (bit 0: the printer closes after speaking, bit 1: this side
// has closed the connection before the first call), operation count (1..8),
// then per operation a kind byte and a 16-bit size; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Library library;
  q7fuzz::ByteReader in(data, size);
  const uint8_t flags = in.Byte();
  const size_t operations = 1 + in.Byte() % 8;
  struct Operation {
    uint8_t kind;
    uint16_t size;
  };
  std::vector<Operation> ops;
  for (size_t i = 0; i < operations; ++i) ops.push_back(Operation{uint8_t(in.Byte() % 4), uint16_t(in.Word() % 1024)});
  std::vector<uint8_t> stream = in.Rest();
  if (stream.size() > 16384) stream.resize(16384);

  int monitorEnd = -1, printerEnd = -1;
  if (!q7fuzz::MakePrinterPair(stream, flags & 1, &monitorEnd, &printerEnd)) std::abort();

  portmon::P35Connection* c = portmon::Create_Port();
  if (c == nullptr) std::abort();
  WSADATA wsa;
  WSAStartup(WS_VERSION_1_1, &wsa);  // the connection's own start, ended by its close
  c->Socket = SOCKET(host::net::AddSocket(monitorEnd));
  c->Connected = 1;
  // A connection this side has already ended, as after a failed write or the idle close.
  if (flags & 2) portmon::Close_Port(c);

  for (const Operation& op : ops) {
    // Exactly as large as asked, so a read past it is caught.
    const size_t n = op.size;
    auto buffer = std::make_unique<BYTE[]>(n == 0 ? 1 : n);
    DWORD received = 0xFFFFFFFF;
    BOOL ok = FALSE;
    switch (op.kind) {
      case 0: {
        DWORD returned = 0xFFFFFFFF;
        ok = portmon::GetDataFrom_Port(c, portmon::kStatusControlCode, nullptr, nullptr, 0,
                                       reinterpret_cast<LPWSTR>(buffer.get()), DWORD(n), &returned);
        received = returned;
        break;
      }
      case 1:
        ok = portmon::Read_Port(c, buffer.get(), DWORD(n), &received);
        break;
      case 2: {
        BYTE job[8] = {0x13, 0x31, 'L', 'A', 'B', 'E', 'L', 0x0C};
        ok = portmon::Write_Port(c, job, sizeof job);
        received = 0;
        break;
      }
      case 3:
        ok = portmon::GetDataFrom_Port(c, 2, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(buffer.get()), DWORD(n),
                                       &received);
        if (ok) std::abort();  // only the status request is a control code here
        received = 0;
        break;
    }
    if (received > n) std::abort();
    if (op.kind <= 1 && ok && received == 0 && n != 0) std::abort();
  }

  portmon::Delete_Port(c);
  q7fuzz::ClosePrinterEnd(printerEnd);
  return 0;
}
