// The test sheet: a framed page with the system, the printer's name, the
// driver version and the date, printed through the printer's own graphics
// driver like any document, with an optional printer command (the ZK mode)
// passed through to the printer at the page's end.
#include <cstring>
#include <initializer_list>

#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/message_box.h"
#include "testsheet/test_page_library.h"

namespace testsheet {
namespace {

constexpr LONG kFirstLineY = 25;
constexpr char kQuantityCommand[] = "Q1";

// The name's UTF-16 units, when the whole name fits the wide buffer.
bool WholeWideName(LPCWSTR name, WCHAR (&wide)[kWideNameUnits]) {
  size_t n = 0;
  for (; name && name[n] != 0; ++n)
    if (n == kWideNameUnits - 1) return false;
  std::memcpy(wide, name ? name : u"", n * sizeof(WCHAR));
  wide[n] = 0;
  return true;
}

HDC OpenByName(LPCSTR name) { return CreateDCA("WINSPOOL", name, nullptr, nullptr); }

// A device context for the printer: by its whole UTF-16 name first (a name
// in Japanese opens only so), then by the narrowed name, then by the name's
// bytes read as 8-bit text. `deviceName` gets the name the sheet shows: the
// narrowed one, or that of the last attempt when none opened.
HDC OpenTestPrinter(HWND owner, LPCWSTR printerName, char (&deviceName)[kDeviceNameBytes]) {
  NarrowCopy(printerName, deviceName, sizeof deviceName);
  WCHAR wide[kWideNameUnits];
  HDC dc = nullptr;
  if (WholeWideName(printerName, wide)) dc = CreateDCW(u"WINSPOOL", wide, nullptr, nullptr);
  if (!dc) dc = OpenByName(deviceName);
  if (!dc) {
    std::memset(deviceName, 0, sizeof deviceName);
    const char* bytes = reinterpret_cast<const char*>(printerName);
    if (bytes) std::strncpy(deviceName, bytes, sizeof deviceName - 1);
    dc = OpenByName(deviceName);
  }
  if (!dc) MessageBoxA(owner, deviceName, "Open Error", MB_OK);
  return dc;
}

void DrawFrame(HDC dc, const SheetFrame& frame) {
  HPEN pen = CreatePen(PS_SOLID, frame.pen, RGB(0, 0, 0));
  HGDIOBJ previous = SelectObject(dc, pen);
  Rectangle(dc, frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// Lines centred on the page, each two measured text heights below the one before.
class SheetLines {
 public:
  SheetLines(HDC dc, INT width) : dc_(dc), x_(width / 2) {}
  void First(const char* text) { Draw(text); }
  void Next(const char* text) {
    y_ += 2 * height_;
    Draw(text);
  }
  void Measure(const char* text) {
    SIZE extent{};
    if (GetTextExtentPoint32A(dc_, text, INT(std::strlen(text)), &extent)) height_ = extent.cy;
  }

 private:
  void Draw(const char* text) { TextOutA(dc_, x_, y_, text, INT(std::strlen(text))); }
  HDC dc_;
  INT x_;
  LONG y_ = kFirstLineY;
  LONG height_ = 0;
};

// A printed line: the parts one after the other, cut to the line's bytes.
void Compose(char (&line)[kLineBytes], std::initializer_list<const char*> parts) {
  size_t n = 0;
  for (const char* part : parts)
    for (const char* c = part; *c && n < kLineBytes - 1; ++c) line[n++] = *c;
  line[n] = 0;
}

void DrawTexts(HDC dc, INT width, const char* deviceName, LPCVOID versionText) {
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  SheetLines lines(dc, width);
  char line[kLineBytes];
  lines.First("Print Test");
  lines.Measure("Print Test");

  char version[kVersionBytes] = {};
  if (GetOsName(version, sizeof version)) {
    Compose(line, {"OS: ", version});
    lines.Next(line);
    lines.Measure(line);
  }
  Compose(line, {deviceName});
  lines.Next(line);
  lines.Measure(line);

  NarrowCopy(versionText, version, sizeof version);
  Compose(line, {"Version:  ", version});
  lines.Next(line);

  char date[kDateBytes] = {};
  char time[kDateBytes] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, INT(sizeof date));
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, INT(sizeof time));
  lines.Measure(line);
  Compose(line, {"Date : ", date, " ", time});
  lines.Next(line);
}

// One PASSTHROUGH block: the 16-bit count, the data, a zero the count leaves out.
void PassThrough(HDC dc, const char* data, size_t n) {
  char block[2 + kCommandBytes] = {};
  block[0] = char(n & 0xFF);
  block[1] = char(n >> 8);
  std::memcpy(block + 2, data, n);
  Escape(dc, PASSTHROUGH, 0, block, nullptr);
}

// The command goes as it is ("%" stays "%"), followed by the quantity of one
// label, so the mode it selects prints exactly this sheet.
void SendCommand(HDC dc, LPCVOID command) {
  char text[kCommandBytes];
  NarrowCopy(command, text, sizeof text);
  const size_t n = std::strlen(text);
  if (n <= 1) return;
  PassThrough(dc, text, n);
  PassThrough(dc, kQuantityCommand, sizeof kQuantityCommand - 1);
}

}  // namespace

SheetFrame FrameOf(INT width, INT height, INT dotsPerInch) {
  // A pen of about half a millimetre whatever the density.
  const INT pen = dotsPerInch == 0 ? 3 : dotsPerInch / 48;
  const INT inset = pen + 2;
  return {pen, RECT{inset, inset, width - inset, height - inset}};
}

void PrintTestSheet(HWND owner, LPCWSTR printerName, LPCVOID versionText, LPCVOID command) {
  char deviceName[kDeviceNameBytes];
  HDC dc = OpenTestPrinter(owner, printerName, deviceName);
  if (!dc) return;
  const INT width = GetDeviceCaps(dc, PHYSICALWIDTH);
  const INT height = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const INT dotsPerInch = GetDeviceCaps(dc, LOGPIXELSX);
  const DOCINFOA doc{sizeof(DOCINFOA), "Test", nullptr, nullptr, 0};
  if (StartDocA(dc, &doc) > 0) {
    StartPage(dc);
    DrawFrame(dc, FrameOf(width, height, dotsPerInch));
    DrawTexts(dc, width, deviceName, versionText);
    SendCommand(dc, command);
    EndPage(dc);
    EndDoc(dc);
  }
  DeleteDC(dc);
}

}  // namespace testsheet
