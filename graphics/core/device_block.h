// The graphics driver's per-device block: GraphicsPdev with the device
// description the model layer fills (PublicDevice), the core's own state
// (PrivateDevice), the paper and banding formats, and the band records.
#pragma once

#include <cstddef>

#include "model/self_dmode.h"
#include "plat/ddi.h"
#include "plat/types.h"

// Kind tag of a device block, in its first and its last word.
constexpr WORD kGraphicsPdevSignature = 0x8940;
// Pool tags of the core's allocations.
constexpr ULONG kTagDeviceBlock = PoolTag("Dap0");
constexpr ULONG kTagSystemBuffers = PoolTag("Das0");
constexpr ULONG kTagDrawArea = PoolTag("Dra0");
// User buffer i is tagged kTagUserBufferBase + i.
constexpr ULONG kTagUserBufferBase = 0x30756144;

constexpr int kPathChars = 260;  // names kept in the block, NUL included
constexpr int kDitherPatternBytes = 1024;
constexpr int kMaxBands = 128;
constexpr int kBandTableEntries = kMaxBands + 1;  // plus one device-font pass
constexpr int kCallBackSlots = 24;

// Paper geometry with the orientation applied: sizes in 0.1 mm, then dots.
struct PaperFormat {
  LONG PaperWidth;
  LONG PaperLength;
  LONG PrintableWidth;
  LONG PrintableLength;
  LONG PaperWidthDots;
  LONG PaperLengthDots;
  LONG PrintableWidthDots;
  LONG PrintableLengthDots;
  LONG OriginX;  // top-left corner of the printable area on the paper, dots
  LONG OriginY;
};
static_assert(sizeof(PaperFormat) == 40);

// How the page surface is cut into bands (filled by the model layer).
struct BandingFormat {
  LONG MinBands;
  LONG MaxBands;
  LONG WidthAlign;   // row alignment, bytes
  LONG HeightAlign;  // height alignment of the surface and each band, rows
  LONG RotateCode;   // 17 portrait, 18 landscape by 270 degrees, 34 landscape by 90 degrees
  LONG PassFlags;
  LONG PageRepeat;
  LONG BandingFlags;
  LONG PrePassLimitA;
  LONG PrePassLimitB;
};
static_assert(sizeof(BandingFormat) == 40);

constexpr LONG kRotatePortrait = 17;
constexpr LONG kRotateLandscape270 = 18;
constexpr LONG kRotateLandscape90 = 34;

// BandingFormat.BandingFlags and PassFlags.
constexpr LONG kBandingAlways = 0x1;      // mark the surface for banding even with one band
constexpr LONG kBandingAlignWidth = 0x2;  // align a portrait surface's width too
constexpr LONG kPassPrePassA = 0x4;
constexpr LONG kPassPrePassB = 0x8;

// One band of the page (or the whole printable page).
struct BandEntry {
  LONG X;  // top-left pixel of the band on the printable page
  LONG Y;
  LONG AlignedWidth;  // size as the surface holds it
  LONG AlignedHeight;
  LONG ValidWidth;  // the part of it that is page content
  LONG ValidHeight;
  LONG BytesPerLine;
  DWORD BandFlags;
};
static_assert(sizeof(BandEntry) == 32);
using PageEntry = BandEntry;

// BandEntry.BandFlags.
constexpr DWORD kBandRender = 0x1;
constexpr DWORD kBandDeviceFont = 0x2;
constexpr DWORD kBandPrePassA = 0x4;
constexpr DWORD kBandPrePassB = 0x8;

// The page bitmap as the transforms and raster senders read it.
struct PageBitmapInfo {
  LONG PixelFormat;  // 0 one bit per pixel (set bit = white), 1 eight bits (grey, 255 white)
  PBYTE Bits;        // first row; set right before each page or band is sent
  LONG Width;
  LONG Height;
  LONG BytesPerLine;
  LONG Lines;
};

constexpr LONG kPixel1Bit = 0;
constexpr LONG kPixel8Bit = 1;
constexpr LONG kSurfaceEngineBitmap = 1;
constexpr LONG kSurfaceDevice = 2;

// PublicDevice.Flags.
constexpr DWORD kPdfDirectFills = 0x0001;
constexpr DWORD kPdfWritePrefix = 0x0002;
constexpr DWORD kPdfDontJournal = 0x0004;
constexpr DWORD kPdfLoadModule = 0x0008;
constexpr DWORD kPdfBlackWhiteLines = 0x0010;
constexpr DWORD kPdfKeepStretchMode = 0x0020;
constexpr DWORD kPdfKeepColorAdjust = 0x0040;
constexpr DWORD kPdfDrawAreaLines = 0x0100;
constexpr DWORD kPdfDrawAreaBox = 0x0200;
constexpr DWORD kPdfDrawAreaRects = 0x0400;
constexpr DWORD kPdfDrawAreaRectsLarge = 0x0800;
constexpr DWORD kPdfDrawAreaRectsRows = 0x1000;
constexpr DWORD kPdfDrawAreaRectsColumns = 0x2000;
constexpr DWORD kPdfDrawAreaAnyList = 0x3C00;
constexpr DWORD kPdfDrawAreaAny = 0x3F00;

// PublicDevice.DFontFlags.
constexpr DWORD kDFontPresent = 0x1;
constexpr DWORD kDFontStretchHook = 0x2;

// The device as the model layer describes it.
struct PublicDevice {
  LONG Orientation;  // 1 portrait, 2 landscape
  LONG ResolutionX;
  LONG ResolutionY;
  LONG ResolutionHV;
  LONG GraphicsDitherKind;  // 0: none given, the core's default
  BYTE GraphicsDitherPattern[kDitherPatternBytes];
  LONG ImageDitherKind;
  BYTE ImageDitherPattern[kDitherPatternBytes];
  DEVHTINFO DevHTInfo;
  COLORADJUSTMENT ColorAdjustment;
  LONG Copies;
  DWORD SpoolBufferSize;
  LONG SurfaceKind;
  LONG PixelFormat;
  DWORD Flags;
  DWORD DFontFlags;
  DWORD DrawAreaRectCapacity;
  LONG DrawAreaMergeGapX;
  LONG DrawAreaMergeGapY;
  DWORD UserBufferSize[5];
};

// The indexed work buffers of a device (allocated with the surface).
enum SystemBuffer : int {
  SystemBufferDitherTable = 7,  // HalftonePatternTable for dithered colours and 8-to-1-bit conversion
  SystemBufferFillTable = 8,    // HalftonePatternTable for direct fills and text
  SystemBufferPrefixWork = 9,   // work area of the write-prefix hook
  SystemBufferSpool = 10,       // SpoolBuffer
  SystemBufferCount = 11,
};
enum UserBuffer : int {
  UserBufferRaster = 0,       // the raster senders' three 64 KB work areas
  UserBufferPassThrough = 1,  // PassThroughBuffer
  UserBufferCount = 5,
};
// SpoolBuffer (system buffer 10): a reserved area for a write prefix, then the data.
constexpr DWORD kSpoolPrefixArea = 1024;
constexpr DWORD kPrefixWorkCapacity = 1024;

// JobState bits.
enum JobState : DWORD {
  DocumentStarted = 0x01,  // the job-start block has been written
  PageStarted = 0x02,      // a page-start block has been written
  DataWritten = 0x04,      // an engine write succeeded
  WriteFailed = 0x08,      // an engine write failed: the document's output is lost
  PageEnded = 0x10,
};

// One node of the device-font spool list (never filled in this product).
struct DFontSpoolNode {
  DWORD Used;
  DFontSpoolNode* Next;
  // DFontNodeCapacity data bytes follow.
};

struct DFontFormat {
  DWORD Count;
  DWORD Flags;  // bit0: report GCAPS_HORIZSTRIKE
  DWORD NodeSize;
};

// Draw-area records (their upkeep belongs to the drawing code).
struct DrawAreaLine {
  USHORT Used;
  LONG Min;
  LONG Max;
};
static_assert(sizeof(DrawAreaLine) == 12);
struct DrawAreaRectList {
  RECTL* Rects;
  ULONG Count;
  ULONG Slots;
};

// The core's own state of a device.
struct PrivateDevice {
  WCHAR PrinterName[kPathChars];
  WCHAR PortName[kPathChars];
  WCHAR DocumentName[kPathChars];
  DWORD JobId;
  ::PaperFormat PaperFormat;
  ::PaperFormat BandPaperFormat;
  ::PaperFormat GdiPaperFormat;
  LONG PaperFormatAux[4];
  ::BandingFormat BandingFormat;
  LOGFONTW DefaultFont;
  LOGFONTW AnsiVarFont;
  LOGFONTW AnsiFixFont;
  ::DFontFormat DFontFormat;
  DFontSpoolNode* DFontSpoolHead;
  DFontSpoolNode* DFontSpoolCurrent;
  DWORD DFontNodeCapacity;
  HANDLE PrinterHandle;
  HDEV EngineDevice;
  HPALETTE Palette;
  HSURF Surface;
  HANDLE DriverModule;
  struct GraphicsPdev* Self;
  DWORD PaletteCount;
  ULONG PaletteEntries[256];
  LONG Orientation;
  DWORD PageCount;
  DWORD DocPageCount;
  DWORD TotalPageCount;
  LONG SurfaceWidth;
  LONG SurfaceHeight;
  LONG SurfaceBytesPerLine;
  RECTL EraseRect;
  BandEntry PageEntry;
  BandEntry BandTable[kBandTableEntries];
  LONG BandCount;
  LONG CurrentBand;
  LONG BandOriginX;
  LONG BandOriginY;
  BOOL BandingSurface;
  LONG ResolutionX;
  LONG ResolutionY;
  LONG ResolutionHV;
  PBYTE SystemBlock;
  PBYTE SystemBuffers[SystemBufferCount];
  DWORD SystemBufferSizes[SystemBufferCount];
  DWORD SpoolCapacity;
  DWORD SpoolFill;
  DWORD JobState;
  PBYTE UserBuffers[UserBufferCount];
  DWORD UserBufferSizes[UserBufferCount];
  ::PageBitmapInfo PageBitmapInfo;
  LONG GraphicsDitherKind;
  BYTE GraphicsDitherPattern[kDitherPatternBytes];
  LONG ImageDitherKind;
  BYTE ImageDitherPattern[kDitherPatternBytes];
  DEVHTINFO DevHTInfo;
  COLORADJUSTMENT ColorAdjustment;
  LONG PassesPerPage;
  LONG PassesLeft;
  LONG RepeatIndex;
  PVOID CallBackFuncTable[kCallBackSlots];
  BOOL Format1Bit;
  BOOL Format8Bit;
  BOOL FormatOther;
  LONG PrePassACount;
  LONG PrePassBCount;
  BOOL PrePassStop;
  DWORD DrawAreaLineCount;
  DrawAreaLine* DrawAreaLines;
  RECTL DrawAreaBox;
  BOOL DrawAreaBoxSet;
  ::DrawAreaRectList DrawAreaRectList;
};

// The model layer's mutable state of one device. It lives in the device
// block so that no two devices share anything they write.
constexpr int kSendCmdBytes = 32;
// Bar-code text on a banded page: what its first band started with, so that
// every later band answers the same texts and images the same way.
struct BandTextState {
  LONG Band;          // the band last seen, plus 1 (0: none yet)
  LONG Mode;          // BarcodeMode at the page's first band
  LONG Sent;          // BarcodeSent then
  LONG Count;         // PassThroughCount then
  LONG VirtualCount;  // the count a later band would have reached had it added its text
};
struct UserDeviceState {
  char SendCmd[kSendCmdBytes];  // the command being formatted
  DWORD PrevValidData;          // adaptive compressor: previous row's length without trailing zeros
  LONG PrevCompMethod;          // adaptive compressor: method of the last record written
  DWORD Reserved[6];
  BandTextState BandText;
};

// The device block: one per device context, allocated by DrvEnablePDEV.
struct GraphicsPdev {
  WORD Signature;
  DWORD Size;
  ::SelfDMode SelfDMode;
  ::SelfDMode* SelfDModePtr;
  ::PublicDevice PublicDevice;
  ::PrivateDevice PrivateDevice;
  WORD UserDeviceWords[2];  // the model layer's own
  WORD DFontDeviceWord;
  ::UserDeviceState UserDeviceState;
  WORD TailSignature;
};

// TRUE when the block is a live device block of this build: not NULL, both
// signatures in place and the size of this build's block.
BOOL CfgQueryMyDevice(const GraphicsPdev* block);

// The device block a surface belongs to (its dhpdev), or NULL.
inline GraphicsPdev* DeviceOfSurface(const SURFOBJ* pso) {
  return pso ? reinterpret_cast<GraphicsPdev*>(pso->dhpdev) : nullptr;
}
