// BuildCommDCBW: the mode text of a serial line applied to a DCB, in the
// short form "9600,n,8,1,x" or the keyword form "baud=9600 parity=n data=8
// stop=1 xon=on". The text is applied to a copy, so a bad text changes nothing.
#include <cstdlib>
#include <sstream>
#include <string>

#include "kernel/text.h"
#include "plat/devices.h"
#include "plat/errors.h"

namespace host {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

bool Number(const std::string& s, DWORD* out) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = DWORD(std::strtoul(s.c_str(), nullptr, 10));
  return true;
}

// The short form's speeds may be given by their first two digits.
bool Baud(const std::string& s, DWORD* out) {
  if (!Number(s, out)) return false;
  switch (*out) {
    case 11: *out = 110; break;
    case 15: *out = 150; break;
    case 30: *out = 300; break;
    case 60: *out = 600; break;
    case 12: *out = 1200; break;
    case 24: *out = 2400; break;
    case 48: *out = 4800; break;
    case 96: *out = 9600; break;
    case 19: *out = 19200; break;
    default: break;
  }
  return *out != 0;
}

bool Parity(const std::string& s, DCB* d) {
  const std::string kinds = "noems";
  if (s.size() != 1 || kinds.find(s[0]) == std::string::npos) return false;
  const BYTE values[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
  d->Parity = values[kinds.find(s[0])];
  d->fParity = d->Parity != NOPARITY;
  return true;
}

bool Data(const std::string& s, DCB* d) {
  DWORD v = 0;
  if (!Number(s, &v) || v < 5 || v > 8) return false;
  d->ByteSize = BYTE(v);
  return true;
}

bool Stop(const std::string& s, DCB* d) {
  if (s == "1") d->StopBits = ONESTOPBIT;
  else if (s == "1.5") d->StopBits = ONE5STOPBITS;
  else if (s == "2") d->StopBits = TWOSTOPBITS;
  else return false;
  return true;
}

bool OnOff(const std::string& s, bool* out) {
  if (s != "on" && s != "off") return false;
  *out = s == "on";
  return true;
}

bool ShortForm(const std::string& text, DCB* d) {
  std::stringstream in(text);
  std::string field;
  int index = 0;
  while (std::getline(in, field, ',')) {
    size_t a = field.find_first_not_of(' '), b = field.find_last_not_of(' ');
    field = a == std::string::npos ? "" : field.substr(a, b - a + 1);
    bool ok = true;
    switch (index++) {
      case 0: ok = Baud(field, &d->BaudRate); break;
      case 1: ok = field.empty() || Parity(field, d); break;
      case 2: ok = field.empty() || Data(field, d); break;
      case 3: ok = field.empty() || Stop(field, d); break;
      case 4:
        if (field == "x") {
          d->fOutX = d->fInX = 1;
          d->fOutxCtsFlow = 0;
          d->fRtsControl = RTS_CONTROL_ENABLE;
        } else if (field == "p") {
          d->fOutX = d->fInX = 0;
          d->fOutxCtsFlow = 1;
          d->fRtsControl = RTS_CONTROL_HANDSHAKE;
        } else {
          ok = field.empty();
        }
        break;
      default: ok = false;
    }
    if (!ok) return false;
  }
  return index > 0;
}

bool KeywordForm(const std::string& text, DCB* d) {
  std::stringstream in(text);
  std::string word;
  int count = 0;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    bool on = false, ok = true;
    if (key == "baud") ok = Number(value, &d->BaudRate) && d->BaudRate != 0;
    else if (key == "parity") ok = Parity(value, d);
    else if (key == "data") ok = Data(value, d);
    else if (key == "stop") ok = Stop(value, d);
    else if (key == "xon") { ok = OnOff(value, &on); d->fOutX = d->fInX = on; }
    else if (key == "octs") { ok = OnOff(value, &on); d->fOutxCtsFlow = on; }
    else if (key == "odsr") { ok = OnOff(value, &on); d->fOutxDsrFlow = on; }
    else if (key == "idsr") { ok = OnOff(value, &on); d->fDsrSensitivity = on; }
    else if (key == "to") ok = OnOff(value, &on);
    else if (key == "dtr") {
      if (value == "hs") d->fDtrControl = DTR_CONTROL_HANDSHAKE;
      else if ((ok = OnOff(value, &on))) d->fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    } else if (key == "rts") {
      if (value == "hs") d->fRtsControl = RTS_CONTROL_HANDSHAKE;
      else if (value == "tg") d->fRtsControl = RTS_CONTROL_TOGGLE;
      else if ((ok = OnOff(value, &on))) d->fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    } else ok = false;
    if (!ok) return false;
    ++count;
  }
  return count > 0;
}

}  // namespace
}  // namespace host

BOOL BuildCommDCBW(LPCWSTR definition, LPDCB dcb) {
  if (definition == nullptr || dcb == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string text = host::Lower(host::Utf16ToUtf8(std::u16string_view(definition, host::WideLength(definition))));
  // A device name before the settings ("COM1: 9600,n,8,1") names the line only.
  if (text.rfind("com", 0) == 0) {
    size_t colon = text.find(':');
    if (colon != std::string::npos) text = text.substr(colon + 1);
  }
  size_t a = text.find_first_not_of(' ');
  text = a == std::string::npos ? "" : text.substr(a);
  DCB copy = *dcb;
  bool ok = text.find('=') != std::string::npos ? host::KeywordForm(text, &copy) : host::ShortForm(text, &copy);
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  copy.DCBlength = sizeof(DCB);
  *dcb = copy;
  return TRUE;
}
