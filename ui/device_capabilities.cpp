// DrvDeviceCapabilities: what the device can do, answered from the model
// tables and the settings the caller's DEVMODE makes of the printer's. A
// count query (no output) answers the same count as the call that fills.
#include <cstring>

#include "model/settings_block.h"
#include "plat/interface_driver.h"
#include "plat/memory.h"
#include "ui/ui_accessors.h"

namespace {

// Answers a capability code in two stages: the export builds a merged settings block from the
// caller's DEVMODE and the printer, and Answer() reads the result from that block through the
// model accessors. List codes return their count and fill the output only when one is given, so a
// caller can ask for the count, allocate, and call again. The output's size is never passed in, so
// the caller must have sized it from the count. This value stands for every failure and for codes
// without an answer.
constexpr DWORD kNoAnswer = DWORD(-1);

// Writes value i of type T into the caller's output, which need not be aligned.
template <typename T>
void Put(PVOID output, size_t i, T value) {
  std::memcpy(static_cast<BYTE*>(output) + i * sizeof(T), &value, sizeof(T));
}

// One name per slot of `slot` characters.
template <typename NameFn>
void PutNames(PVOID output, LONG count, LONG slot, const SelfDMode* settings, NameFn name) {
  // Slots have a fixed width, so name i starts at i * slot whatever the length of the names before
  // it; each call is told the slot's size as its limit.
  auto* out = static_cast<WCHAR*>(output);
  for (LONG i = 0; i < count; ++i) name(settings, i, out + size_t(i) * size_t(slot), slot);
}

// The ids of a list, each as a T, in list order; the count.
template <typename T>
DWORD PutIds(PVOID output, LONG count, const SelfDMode* settings, LONG (*id)(const SelfDMode*, LONG)) {
  // A null output skips the loop, but the count is returned all the same.
  for (LONG i = 0; output != nullptr && i < count; ++i) Put<T>(output, size_t(i), T(id(settings, i)));
  return DWORD(count);
}

// Width goes in the low word and length in the high one: 1120 by 800 gives 0x03200460. The WORD
// casts keep a negative or large width from spilling into the length.
DWORD Pack(const PaperSizePair& size) { return DWORD(WORD(size.Width)) | DWORD(WORD(size.Length)) << 16; }

// The size starts at zero because the getter's result is not looked at. The packed value is
// returned with or without an output.
DWORD Extent(const SelfDMode* s, PVOID output, BOOL (*get)(const SelfDMode*, PaperSizePair*)) {
  PaperSizePair size{};
  get(s, &size);
  if (output != nullptr) {
    Put<LONG>(output, 0, size.Width);
    Put<LONG>(output, 1, size.Length);
  }
  return Pack(size);
}

// Expects a block that the conversion has already filled, since the public fields are returned
// straight from it.
DWORD Answer(const SelfDMode* s, WORD capability, PVOID output) {
  const DEVMODEW& pub = s->CmnDModeArea;
  switch (capability) {
    case DC_FIELDS: return pub.dmFields;
    case DC_PAPERS: return PutIds<WORD>(output, UduGetPaperListCount(s), s, UduGetPaperListResource);
    case DC_PAPERSIZE: {
      const LONG n = UduGetPaperListCount(s);
      for (LONG i = 0; output != nullptr && i < n; ++i) {
        PaperSizePair size{};
        UduGetPaperListSize(s, i, &size);
        // Each paper takes two LONGs, width then length, so paper 10 fills elements 20 and 21.
        Put<LONG>(output, size_t(2 * i), size.Width);
        Put<LONG>(output, size_t(2 * i + 1), size.Length);
      }
      return DWORD(n);
    }
    case DC_MINEXTENT: return Extent(s, output, UduGetPaperMinSize);
    case DC_MAXEXTENT: return Extent(s, output, UduGetPaperMaxSize);
    case DC_BINS: return PutIds<WORD>(output, UduGetBinListCount(s), s, UduGetBinListResource);
    case DC_DUPLEX: return DWORD(UduSupportDuplex(s));
    case DC_SIZE: return pub.dmSize;
    case DC_EXTRA: return pub.dmDriverExtra;
    case DC_VERSION: return pub.dmSpecVersion;
    case DC_DRIVER: return pub.dmDriverVersion;
    case DC_BINNAMES: {
      const LONG n = UduGetBinListCount(s);
      if (output != nullptr) PutNames(output, n, CCHBINNAME, s, UduGetBinListName);
      return DWORD(n);
    }
    case DC_ENUMRESOLUTIONS: {
      const LONG n = UduGetDevResoListCount(s);
      for (LONG i = 0; output != nullptr && i < n; ++i) {
        Put<LONG>(output, size_t(2 * i), UduGetDevResoListHorz(s, i));
        Put<LONG>(output, size_t(2 * i + 1), UduGetDevResoListVert(s, i));
      }
      return DWORD(n);
    }
    case DC_TRUETYPE: return DCTT_BITMAP;
    case DC_PAPERNAMES:
    // Paper names and ready media are answered from the same list, so the two codes always agree.
    case DC_MEDIAREADY: {
      const LONG n = UduGetMediaListCount(s);
      if (output != nullptr) PutNames(output, n, CCHPAPERNAME, s, UduGetMediaListName);
      return DWORD(n);
    }
    case DC_ORIENTATION: return DWORD(UduGetOrientation(s));
    case DC_COPIES: return DWORD(UduGetCopiesMaxCount(s));
    case DC_EMF_COMPLIANT: return 1;
    case DC_COLLATE: return DWORD(UduSupportCollate(s));
    case DC_STAPLE: return DWORD(UduSupportStaple(s));
    case DC_COLORDEVICE: return DWORD(UduSupportColor(s));
    // A getter that returns -1 becomes DWORD(-1) in the cast, the same value as kNoAnswer. This
    // holds for the other cast results too.
    case DC_BINADJUST: return DWORD(UduGetBinAdjust(s));
    case DC_FILEDEPENDENCIES: return DWORD(UduGetFileDepListCount(s));
    case DC_NUP: return DWORD(UduGetMultiPageListCount(s));
    case DC_PERSONALITY: return DWORD(UduGetPersonalityListCount(s));
    case DC_MANUFACTURER: return DWORD(UduGetPrinterManufacturer(s));
    case DC_MODEL: return DWORD(UduGetPrinterModel(s));
    case DC_PRINTERMEM: return DWORD(UduGetPrinterMemory(s));
    case DC_PRINTRATE:
    case DC_PRINTRATEUNIT: return DWORD(UduGetPrintRate(s));
    case DC_PRINTRATEPPM: return DWORD(UduGetPrintRatePPM(s));
    case DC_MEDIATYPENAMES: {
      const LONG n = UduGetMediaTypeListCount(s);
      if (output != nullptr) PutNames(output, n, CCHMEDIATYPENAME, s, UduGetMediaTypeListName);
      return DWORD(n);
    }
    case DC_MEDIATYPES: return PutIds<DWORD>(output, UduGetMediaTypeListCount(s), s, UduGetMediaTypeListResource);
    default: return kNoAnswer;  // DC_DATATYPE_PRODUCED and every code not listed
  }
}

}  // namespace

Q7_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, PWSTR deviceName, WORD capability, PVOID output,
                                      DEVMODEW* devmode) {
  DWORD result = kNoAnswer;
  // GMEM_FIXED makes the returned handle the pointer itself, and the memory is not cleared, so
  // Answer() runs only after the conversion succeeds.
  auto* work = static_cast<SelfDMode*>(GlobalAlloc(GMEM_FIXED, sizeof(SelfDMode)));
  if (work != nullptr) {
    if (CfcConvertSelfDMode(work, devmode, printer, deviceName, 0, CFC_OUT_BLOCK | CFC_MERGE,
                            CfcCallerDeviceCapabilities))
      result = Answer(work, capability, output);
    // Reached on both outcomes of the conversion, so a refused DEVMODE does not leak the block.
    GlobalFree(work);
  }
  return result;
}
