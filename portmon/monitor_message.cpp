// Message: texts from the string table, formatted into a buffer of the
// formatter's own limit, so a port name of any length the dialogs take fits
// and a longer text is cut, never overrun.
#include "portmon/monitor_message.h"

#include <cstdarg>

#include "plat/kernel.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "portmon/ini_port.h"

namespace portmon {
namespace {
constexpr INT kTextUnits = 256;     // 255 characters
constexpr INT kCaptionUnits = 40;   // 39 characters
constexpr INT kFormattedUnits = 1024;  // what wvsprintfW writes at most
}  // namespace

INT Message(HWND owner, UINT type, UINT captionId, UINT textId, ...) {
  WCHAR text[kTextUnits];
  WCHAR caption[kCaptionUnits];
  if (LoadStringW(hInst, textId, text, kTextUnits) == 0 || LoadStringW(hInst, captionId, caption, kCaptionUnits) == 0)
    return 0;
  WCHAR formatted[kFormattedUnits];
  va_list arguments;
  va_start(arguments, textId);
  wvsprintfW(formatted, text, arguments);
  va_end(arguments);
  formatted[kFormattedUnits - 1] = 0;
  return MessageBoxW(owner, formatted, caption, type);
}

}  // namespace portmon
