// The application side of the platform's graphics: printer device contexts,
// documents and pages, pens, brushes, fonts and regions, the drawing calls a
// label application makes, text measurement and printer escapes.
#pragma once

#include <cstddef>

#include "plat/ddi.h"
#include "plat/devmode.h"
#include "plat/types.h"

// ---------------------------------------------------------------------------
// Handles and colours.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HRGN = HGDIOBJ;
using COLORREF = DWORD;  // 0x00BBGGRR
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16; }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

struct SIZE {
  LONG cx;
  LONG cy;
};

// ---------------------------------------------------------------------------
// Device contexts. The driver name is "WINSPOOL" (any case), the device the
// printer's name; the DEVMODE (may be NULL: the printer's own settings) goes
// to the printer's graphics driver as the document's settings.
Q7_PLATFORM_API HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode);
// As CreateDCW with 8-bit texts in the ANSI code page; the DEVMODE is the
// wide form (an application of this system passes its own driver's form).
Q7_PLATFORM_API HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEW* devmode);
Q7_PLATFORM_API BOOL DeleteDC(HDC hdc);

// GetDeviceCaps indexes.
constexpr INT DRIVERVERSION = 0;
constexpr INT TECHNOLOGY = 2;
constexpr INT HORZSIZE = 4;
constexpr INT VERTSIZE = 6;
constexpr INT HORZRES = 8;
constexpr INT VERTRES = 10;
constexpr INT BITSPIXEL = 12;
constexpr INT PLANES = 14;
constexpr INT NUMCOLORS = 24;
constexpr INT ASPECTX = 40;
constexpr INT ASPECTY = 42;
constexpr INT ASPECTXY = 44;
constexpr INT LOGPIXELSX = 88;
constexpr INT LOGPIXELSY = 90;
constexpr INT PHYSICALWIDTH = 110;
constexpr INT PHYSICALHEIGHT = 111;
constexpr INT PHYSICALOFFSETX = 112;
constexpr INT PHYSICALOFFSETY = 113;
constexpr INT DT_RASPRINTER_TECHNOLOGY = 2;
// The device's value for an index (from the driver's GDIINFO); 0 for an unknown index or DC.
Q7_PLATFORM_API INT GetDeviceCaps(HDC hdc, INT index);

// ---------------------------------------------------------------------------
// Documents and pages. StartDoc answers the job id (above 0) or SP_ERROR.
struct DOCINFOW {
  INT cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
struct DOCINFOA {
  INT cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
constexpr INT SP_ERROR = -1;
Q7_PLATFORM_API INT StartDocW(HDC hdc, const DOCINFOW* info);
Q7_PLATFORM_API INT StartDocA(HDC hdc, const DOCINFOA* info);
Q7_PLATFORM_API INT StartPage(HDC hdc);
Q7_PLATFORM_API INT EndPage(HDC hdc);
Q7_PLATFORM_API INT EndDoc(HDC hdc);
Q7_PLATFORM_API INT AbortDoc(HDC hdc);

// Printer escapes. PASSTHROUGH's input is a 16-bit count followed by the
// data; with cbInput 0 the input size is taken as that count + 2.
Q7_PLATFORM_API INT Escape(HDC hdc, INT escape, INT cbInput, LPCSTR input, LPVOID output);

// ---------------------------------------------------------------------------
// Objects: pens, brushes, fonts, regions; stock objects need no DeleteObject.
constexpr INT PS_SOLID = 0;
constexpr INT PS_NULL = 5;
constexpr INT HS_HORIZONTAL = 0;
constexpr INT HS_VERTICAL = 1;
constexpr INT HS_FDIAGONAL = 2;
constexpr INT HS_BDIAGONAL = 3;
constexpr INT HS_CROSS = 4;
constexpr INT HS_DIAGCROSS = 5;
constexpr INT WHITE_BRUSH = 0;
constexpr INT LTGRAY_BRUSH = 1;
constexpr INT GRAY_BRUSH = 2;
constexpr INT DKGRAY_BRUSH = 3;
constexpr INT BLACK_BRUSH = 4;
constexpr INT NULL_BRUSH = 5;
constexpr INT HOLLOW_BRUSH = NULL_BRUSH;
constexpr INT WHITE_PEN = 6;
constexpr INT BLACK_PEN = 7;
constexpr INT NULL_PEN = 8;
constexpr INT ANSI_FIXED_FONT = 11;  // the device's ANSI fixed font
constexpr INT ANSI_VAR_FONT = 12;    // the device's ANSI variable font
constexpr INT DEVICE_DEFAULT_FONT = 14;  // the device's default font (a DC's font until another is selected)

Q7_PLATFORM_API HPEN CreatePen(INT style, INT width, COLORREF color);
Q7_PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color);
Q7_PLATFORM_API HBRUSH CreateHatchBrush(INT hatch, COLORREF color);
Q7_PLATFORM_API HFONT CreateFontIndirectW(const LOGFONTW* font);
Q7_PLATFORM_API HFONT CreateFontW(INT height, INT width, INT escapement, INT orientation, INT weight, DWORD italic,
                                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
Q7_PLATFORM_API HGDIOBJ GetStockObject(INT index);
// The object selected before (NULL on failure; HGDI_ERROR for a region that cannot be selected).
Q7_PLATFORM_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
Q7_PLATFORM_API BOOL DeleteObject(HGDIOBJ object);

// Regions: sets of rectangles (right and bottom exclusive).
constexpr INT RGN_AND = 1;
constexpr INT RGN_OR = 2;
constexpr INT RGN_XOR = 3;
constexpr INT RGN_DIFF = 4;
constexpr INT RGN_COPY = 5;
constexpr INT ERROR_REGION = 0;  // the platform's ERROR result of the region calls
constexpr INT NULLREGION = 1;
constexpr INT SIMPLEREGION = 2;
constexpr INT COMPLEXREGION = 3;
Q7_PLATFORM_API HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom);
// A region from a list of rectangles (they may overlap): RGNDATA's header,
// then nCount RECTs. The transform must be NULL here.
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize;    // sizeof(RGNDATAHEADER)
  DWORD iType;     // RDH_RECTANGLES
  DWORD nCount;    // rectangles in Buffer
  DWORD nRgnSize;  // bytes of Buffer (0: nCount rectangles)
  RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32);
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
static_assert(offsetof(RGNDATA, Buffer) == 32);
struct XFORM;
Q7_PLATFORM_API HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data);
Q7_PLATFORM_API INT CombineRgn(HRGN dest, HRGN a, HRGN b, INT mode);
// The DC's clip region becomes a copy of the region (NULL: no clipping).
Q7_PLATFORM_API INT SelectClipRgn(HDC hdc, HRGN region);
Q7_PLATFORM_API INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);

// ---------------------------------------------------------------------------
// Drawing state.
constexpr INT TRANSPARENT = 1;
constexpr INT OPAQUE = 2;
constexpr INT ALTERNATE = 1;
constexpr INT WINDING = 2;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
Q7_PLATFORM_API COLORREF SetTextColor(HDC hdc, COLORREF color);
Q7_PLATFORM_API COLORREF SetBkColor(HDC hdc, COLORREF color);
Q7_PLATFORM_API INT SetBkMode(HDC hdc, INT mode);
Q7_PLATFORM_API UINT SetTextAlign(HDC hdc, UINT align);
Q7_PLATFORM_API UINT GetTextAlign(HDC hdc);
Q7_PLATFORM_API INT SetPolyFillMode(HDC hdc, INT mode);
// BLACKONWHITE, COLORONCOLOR or HALFTONE (the values of plat/ddi.h).
Q7_PLATFORM_API INT SetStretchBltMode(HDC hdc, INT mode);

// ---------------------------------------------------------------------------
// Lines and shapes, in device pixels. Outlines take the selected pen,
// insides the selected brush; a wide pen is centred on the outline.
Q7_PLATFORM_API BOOL MoveToEx(HDC hdc, INT x, INT y, POINT* previous);
Q7_PLATFORM_API BOOL LineTo(HDC hdc, INT x, INT y);
Q7_PLATFORM_API BOOL Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom);
Q7_PLATFORM_API BOOL Polygon(HDC hdc, const POINT* points, INT count);
Q7_PLATFORM_API BOOL Polyline(HDC hdc, const POINT* points, INT count);
// ROP3 codes of PatBlt (the platform's DWORD form: the code in bits 16..23).
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD SRCCOPY = 0x00CC0020;
Q7_PLATFORM_API BOOL PatBlt(HDC hdc, INT x, INT y, INT width, INT height, DWORD rop);
Q7_PLATFORM_API INT FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
Q7_PLATFORM_API BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
Q7_PLATFORM_API BOOL PaintRgn(HDC hdc, HRGN region);

// ---------------------------------------------------------------------------
// Text. TextOut draws at (x, y) as SetTextAlign says, in the selected font.
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
Q7_PLATFORM_API BOOL TextOutW(HDC hdc, INT x, INT y, LPCWSTR text, INT count);
Q7_PLATFORM_API BOOL TextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count);
Q7_PLATFORM_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, INT count, SIZE* size);
Q7_PLATFORM_API BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, INT count, SIZE* size);
Q7_PLATFORM_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);

// ---------------------------------------------------------------------------
// Memory device contexts and bitmaps (a module's bitmap resources, LoadBitmapW).
// The host has no screen: a memory context keeps the bitmap selected into it,
// and BitBlt between memory contexts copies nothing but is recorded for tests.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// A memory context compatible with `hdc` (NULL: the screen's); NULL on failure.
Q7_PLATFORM_API HDC CreateCompatibleDC(HDC hdc);
// The object's description: for a bitmap its BITMAP (bmBits NULL); the bytes
// written, 0 for another object or a buffer too small.
Q7_PLATFORM_API INT GetObjectW(HANDLE object, INT size, LPVOID buffer);
// Copies width x height from (xSrc, ySrc) of `source` to (x, y) of `hdc`;
// both memory contexts, the source with a bitmap selected (else FALSE).
Q7_PLATFORM_API BOOL BitBlt(HDC hdc, INT x, INT y, INT width, INT height, HDC source, INT xSrc, INT ySrc, DWORD rop);

// ---------------------------------------------------------------------------
// Bitmaps from the application's memory (device-independent bitmaps).
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // above 0: rows bottom-up; below 0: top-down
  WORD biPlanes;
  WORD biBitCount;  // 1, 4, 8, 24 or 32
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
// The source rectangle of the bitmap scaled onto the destination rectangle;
// answers the rows drawn, 0 on failure.
Q7_PLATFORM_API INT StretchDIBits(HDC hdc, INT xDest, INT yDest, INT destWidth, INT destHeight, INT xSrc, INT ySrc,
                                  INT srcWidth, INT srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                                  DWORD rop);
// The bitmap's rows startScan..startScan+lines 1:1 at (xDest, yDest).
Q7_PLATFORM_API INT SetDIBitsToDevice(HDC hdc, INT xDest, INT yDest, DWORD width, DWORD height, INT xSrc, INT ySrc,
                                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                                      UINT usage);
