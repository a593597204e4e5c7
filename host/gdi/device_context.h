// A printer device context of the application side: the printer, its
// graphics driver and the engine's device of it, the objects and drawing
// state selected into it, and the page the drawing goes to.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics_engine.h"
#include "engine/hooked_calls.h"
#include "gdi/font_faces.h"
#include "gdi/gdi_objects.h"

namespace host::gdi {

struct DeviceContext {
  HANDLE printer = nullptr;
  std::unique_ptr<engine::GraphicsDriver> driver;
  std::unique_ptr<engine::GraphicsDevice> device;

  // Selected objects: the handle the application knows and what it was when selected.
  HGDIOBJ penHandle = nullptr;
  Pen pen{PS_SOLID, 1, 0};
  HGDIOBJ brushHandle = nullptr;
  Brush brush{false, false, 0, RGB(255, 255, 255)};
  HGDIOBJ fontHandle = nullptr;
  Font font{Font::Default, {}};
  std::shared_ptr<FontFace> face;  // of `font`, opened when text first needs it

  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  INT bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  INT polyFillMode = ALTERNATE;
  INT stretchMode = BLACKONWHITE;
  POINT position{0, 0};
  engine::PageClip clip;  // none: the whole page

  bool inDocument = false;
  bool inPage = false;

  ~DeviceContext();
  // The LOGFONT the selected font stands for on this device.
  LOGFONTW LogFont() const;
  // The selected font, opened; nullptr when no installed font fits.
  FontFace* Face();
  // Hands a drawing call to the page; false (ERROR_INVALID_FUNCTION) outside a page.
  bool Draw(std::unique_ptr<engine::DrawingCall> call);
};

// The context behind a handle, or nullptr (last error ERROR_INVALID_HANDLE).
DeviceContext* FindDC(HDC hdc);
HDC AddDC(std::unique_ptr<DeviceContext> dc);
bool RemoveDC(HDC hdc);
// Live device contexts (tests check that none is left behind).
size_t LiveDCCount();

}  // namespace host::gdi
