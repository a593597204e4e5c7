// Test control of the application side: a log of the calls an application
// makes that say which printer it opens and what a page will hold
// (documents, text with its place and alignment, rectangles with the pen
// that outlines them, escapes with their input), recorded while a recorder
// lives.
#pragma once

#include <string>
#include <vector>

#include "plat/gdi.h"

namespace host::gdi {

struct GdiCall {
  std::string call;        // "CreateDC", "StartDoc", "TextOut", "Rectangle", "Escape"
  std::vector<LONG> args;  // TextOut: x, y, text alignment; Rectangle: left, top, right, bottom, pen style, pen width;
                           // Escape: escape number, input size as passed
  std::u16string text;     // CreateDC: the device (printer) name; StartDoc: the document name; TextOut: the text
  std::vector<BYTE> data;  // Escape: the input bytes the escape reads
};

class GdiCallRecorder {
 public:
  GdiCallRecorder();
  ~GdiCallRecorder();
  GdiCallRecorder(const GdiCallRecorder&) = delete;
  GdiCallRecorder& operator=(const GdiCallRecorder&) = delete;
  std::vector<GdiCall> Calls() const;
  // The recorded calls of one kind, in order.
  std::vector<GdiCall> Calls(const std::string& call) const;
};

// Used by the calls: whether to record, and the record.
bool GdiCallLogging();
void RecordGdiCall(GdiCall call);

}  // namespace host::gdi
