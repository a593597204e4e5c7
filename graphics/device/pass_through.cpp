// Pass-through data for the printer: the PASSTHROUGH escape's raw commands
// and text used as a command channel (bar-code mode from ESC to ETX, STX
// position commands), gathered in the device's pass-through buffer that the
// page end sends; and the report that makes the next image transfer skip.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/core/bar_code_hooks.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"
#include "model/text_services.h"

namespace {

constexpr BYTE kStx = 0x02;
constexpr BYTE kEtx = 0x03;
constexpr BYTE kEsc = 0x1B;
constexpr BYTE kFs = 0x1C;
constexpr LONG kBufferLimit = 65536;  // the count always stays below it
constexpr INT kShiftJis = 932;

PrivDModeArea& Private(GraphicsPdev* block) { return block->SelfDModePtr->PrivDModeArea; }
RegDModeArea& Tail(GraphicsPdev* block) { return block->SelfDModePtr->RegDModeArea; }

// What the buffer can hold: its size, never more than the count's limit.
LONG Capacity(GraphicsPdev* block) {
  return LONG(std::min<DWORD>(RtgGetUserBufferSize(block, UserBufferPassThrough), DWORD(kBufferLimit)));
}

// Adds bytes at the count when they fit below the capacity.
bool Append(GraphicsPdev* block, const BYTE* data, LONG n) {
  PrivDModeArea& priv = Private(block);
  const PBYTE buffer = RtgGetUserBufferPtr(block, UserBufferPassThrough);
  const LONG count = std::max<LONG>(priv.PassThroughCount, 0);
  if (!buffer || count + n >= Capacity(block)) return false;
  std::memcpy(buffer + count, data, size_t(n));
  priv.PassThroughCount = count + n;
  priv.PassThroughPending = 1;
  return true;
}

// A banded page replays its drawing in every band: the page's first band
// takes the text; later bands start from the state the first one started
// with and only count what they would have added.
struct BandView {
  bool laterBand = false;
};

BandView TrackBand(GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  BandView view;
  if (!pd.BandingSurface) return view;
  BandTextState& s = block->UserDeviceState.BandText;
  RegDModeArea& tail = Tail(block);
  if (s.Band != pd.CurrentBand + 1) {
    if (pd.CurrentBand == 0) {
      s.Mode = tail.BarcodeMode;
      s.Sent = tail.BarcodeSent;
      s.Count = Private(block).PassThroughCount;
    } else if (s.Band != 0) {
      tail.BarcodeMode = s.Mode;
      tail.BarcodeSent = s.Sent;
    }
    s.VirtualCount = s.Count;
    s.Band = pd.CurrentBand + 1;
  }
  view.laterBand = pd.CurrentBand > 0;
  return view;
}

// The text in code page 932, whole.
std::vector<BYTE> ShiftJis(LPCWSTR text, LONG count) {
  std::vector<BYTE> out(size_t(count) * 2 + 1, 0);
  const INT n = RtcUnicodeToMultiByte(text, count, reinterpret_cast<LPSTR>(out.data()), INT(out.size()), kShiftJis);
  out.resize(size_t(std::max<INT>(n, 0)));
  return out;
}

}  // namespace

ULONG UdgEscapePassThrough(GraphicsPdev* block, ULONG code, ULONG inputSize, PVOID input, ULONG, PVOID) {
  if (code == QUERYESCSUPPORT) return 1;
  if (code != PASSTHROUGH) return 0;
  // A block without its count carries nothing.
  if (!input || inputSize < 2) return 1;
  const BYTE* in = static_cast<const BYTE*>(input);
  const LONG n = std::min<LONG>(LONG(in[0] | in[1] << 8), LONG(inputSize - 2));
  const BYTE* data = in + 2;
  PrivDModeArea& priv = Private(block);
  if (n >= 2 && data[0] == 'C' && data[1] == 'T') priv.OneShotCut = 1;
  if (n >= 1 && (data[0] == kEsc || data[0] == kFs)) return Append(block, data, n) ? 1 : 0;
  std::vector<BYTE> prefixed(size_t(n) + 1);
  prefixed[0] = kEsc;
  std::memcpy(prefixed.data() + 1, data, size_t(n));
  return Append(block, prefixed.data(), n + 1) ? 1 : 0;
}

BOOL VQSendBarCodeCommand(GraphicsPdev* block, LPCWSTR text, LONG count, LONG x, LONG y) {
  const BandView band = TrackBand(block);
  if (!text || count <= 0) return FALSE;
  RegDModeArea& tail = Tail(block);
  const WCHAR first = text[0];
  if (!tail.BarcodeMode && first != kStx && first != kEsc) return FALSE;
  std::vector<BYTE> bytes;
  if (first == kStx) {
    // A band's surface starts at its origin on the page: the printer is
    // told the place on the page, as a whole-page surface would give it.
    if (block->PrivateDevice.BandingSurface) {
      x += block->PrivateDevice.BandOriginX;
      y += block->PrivateDevice.BandOriginY;
    }
    char position[32];
    const INT n = RtcSPrintfA(position, sizeof position, "\x1b" "H%d" "\x1b" "V%d", int(x), int(y));
    bytes.assign(position, position + n);
  } else if (first == kEtx) {
    tail.BarcodeMode = 0;
    return TRUE;
  } else {
    if (first == kEsc) tail.BarcodeMode = 1;
    bytes = ShiftJis(text, count);
  }
  // The text is taken only when all of its bytes fit; otherwise it is drawn.
  const LONG n = LONG(bytes.size());
  if (band.laterBand) {
    BandTextState& s = block->UserDeviceState.BandText;
    if (s.VirtualCount + n >= Capacity(block)) return FALSE;
    s.VirtualCount += n;
  } else if (!Append(block, bytes.data(), n)) {
    return FALSE;
  }
  tail.BarcodeSent = 1;
  return TRUE;
}

BOOL VQCheckBarcodeCommand(GraphicsPdev* block, BOOL keep) {
  TrackBand(block);
  RegDModeArea& tail = Tail(block);
  const BOOL sent = tail.BarcodeSent ? TRUE : FALSE;
  if (!keep) tail.BarcodeSent = 0;
  return sent;
}
