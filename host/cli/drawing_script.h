// The drawing script of `q7host print --script`: one drawing call a line
// (pens, brushes, fonts, rectangles, lines, polygons, regions, clips, text,
// bar-code text, images, pass-through escapes, pages), read and checked
// whole before anything is printed, then run on a printer's device context.
// The language is described in docs/drawing-script.md.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/gdi.h"

namespace host::cli {

class DrawingScript {
 public:
  // What one line may hold: a script comes from anywhere, and each bound
  // keeps a hostile one to a page's worth of time and memory. A line holds
  // the largest pass-through block written as \x escapes; a text is far more
  // than a label can show; a region's rectangles are combined in one sweep
  // whose cost grows with the square of their count.
  static constexpr size_t kMaxLineBytes = 1 << 20;
  static constexpr size_t kMaxTextChars = 16384;
  static constexpr size_t kMaxRegionRects = 4096;

  // Reads a script; images are loaded relative to `baseDir`. false with
  // "line N: reason" in *error.
  static bool Parse(const std::string& text, const std::string& baseDir, DrawingScript* out, std::string* error);
  static bool Load(const std::string& path, DrawingScript* out, std::string* error);

  // Prints the script as one document on the context: StartDoc, its pages,
  // EndDoc. false with "line N: reason" in *error (the document is aborted);
  // when the document failed at its end (the job did not reach the printer),
  // *endError is the platform's code and the caller says why.
  bool Print(HDC hdc, const std::u16string& docName, std::string* error, DWORD* endError = nullptr) const;
  size_t Steps() const { return steps_.size(); }

  // What a step needs at run time: the context and its resolution.
  struct Device {
    HDC hdc = nullptr;
    INT dpiX = 0, dpiY = 0;
  };

 private:
  struct Step {
    int line = 0;
    std::string verb;
    std::function<bool(Device&)> run;
  };
  // The pens, brushes and fonts a run made, deleted when it ends.
  struct Objects;
  std::vector<Step> steps_;
  std::shared_ptr<Objects> objects_;
};

// Prints a script on a printer through a device context of the application
// side (CreateDC with the DEVMODE; empty: the printer's own settings).
bool PrintScript(const std::u16string& printer, const DrawingScript& script, const std::vector<BYTE>& devmode,
                 const std::u16string& docName, std::string* error, DWORD* endError = nullptr);

}  // namespace host::cli
