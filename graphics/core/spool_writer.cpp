// The spool writer: small writes gathered in SpoolBuffer, large ones sent
// straight after the waiting bytes, and a failed engine write remembered so
// that nothing more of the document is sent.
#include <algorithm>
#include <cstring>

#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"

namespace {

bool Failed(const GraphicsPdev* block) { return block->PrivateDevice.JobState & WriteFailed; }

// Hands bytes to the engine until all are taken or a write fails. An engine
// that answers success with 0 bytes, or with more than it was given, has not
// taken the bytes: that is a failed write too, or the loop would never end.
void WriteAll(GraphicsPdev* block, const BYTE* data, DWORD length) {
  PrivateDevice& pd = block->PrivateDevice;
  while (length && !Failed(block)) {
    DWORD written = 0;
    if (!EngWritePrinter(pd.PrinterHandle, const_cast<BYTE*>(data), length, &written) || written == 0 ||
        written > length) {
      pd.JobState |= WriteFailed;
      break;
    }
    pd.JobState |= DataWritten;
    data += written;
    length -= written;
  }
}

// Bytes the model layer wants written before `data`, placed in the prefix
// work area (system buffer 9); 0 when the device asks for none.
DWORD PrefixFor(GraphicsPdev* block, const void* data, DWORD length) {
  PrivateDevice& pd = block->PrivateDevice;
  PBYTE work = pd.SystemBuffers[SystemBufferPrefixWork];
  if (!(block->PublicDevice.Flags & kPdfWritePrefix) || !work) return 0;
  const DWORD k = UdgWritePrinterData(block, data, length, work, kPrefixWorkCapacity);
  return std::min(k, kPrefixWorkCapacity);
}

}  // namespace

BOOL RtgWriteSpoolFlash(GraphicsPdev* block) {
  if (!CfgQueryMyDevice(block)) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  PBYTE spool = pd.SystemBuffers[SystemBufferSpool];
  if (pd.SpoolFill == 0 || !spool) {
    pd.SpoolFill = 0;
    return TRUE;
  }
  PBYTE data = spool + kSpoolPrefixArea;
  DWORD n = pd.SpoolFill;
  // The buffered bytes are gone whatever the engine does with them.
  pd.SpoolFill = 0;
  if (const DWORD k = PrefixFor(block, data, n)) {
    std::memcpy(data - k, pd.SystemBuffers[SystemBufferPrefixWork], k);
    data -= k;
    n += k;
  }
  WriteAll(block, data, n);
  return !Failed(block);
}

BOOL RtgWriteSpool(GraphicsPdev* block, const void* data, DWORD length) {
  if (!CfgQueryMyDevice(block)) return FALSE;
  if (length == 0) return TRUE;
  if (!data) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  PBYTE spool = pd.SystemBuffers[SystemBufferSpool];
  if (spool && length <= pd.SpoolCapacity) {
    if (pd.SpoolFill + length >= pd.SpoolCapacity) RtgWriteSpoolFlash(block);
    std::memcpy(spool + kSpoolPrefixArea + pd.SpoolFill, data, length);
    pd.SpoolFill += length;
    return TRUE;
  }
  // Larger than the buffer: the waiting bytes first, so the order holds.
  if (pd.SpoolFill > 0) RtgWriteSpoolFlash(block);
  if (const DWORD k = Failed(block) ? 0 : PrefixFor(block, data, length)) {
    DWORD written = 0;
    if (!EngWritePrinter(pd.PrinterHandle, pd.SystemBuffers[SystemBufferPrefixWork], k, &written) || written != k)
      pd.JobState |= WriteFailed;
    else
      pd.JobState |= DataWritten;
  }
  WriteAll(block, static_cast<const BYTE*>(data), length);
  return !Failed(block);
}

void CfgClearDFontSpoolArea(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  for (DFontSpoolNode* node = pd.DFontSpoolHead; node; node = node->Next) node->Used = 0;
  pd.DFontSpoolCurrent = pd.DFontSpoolHead;
}

void CfgFreeDFontSpoolArea(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  for (DFontSpoolNode* node = pd.DFontSpoolHead; node;) {
    DFontSpoolNode* next = node->Next;
    EngFreeMem(node);
    node = next;
  }
  pd.DFontSpoolHead = pd.DFontSpoolCurrent = nullptr;
}

BOOL RtgWriteDFontSpoolFlash(GraphicsPdev* block) {
  if (!CfgQueryMyDevice(block)) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  for (DFontSpoolNode* node = pd.DFontSpoolHead; node; node = node->Next) {
    const DWORD used = std::min(node->Used, pd.DFontNodeCapacity);
    WriteAll(block, reinterpret_cast<const BYTE*>(node + 1), used);
    if (Failed(block)) break;
  }
  CfgClearDFontSpoolArea(block);
  return !Failed(block);
}
