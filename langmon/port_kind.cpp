// The port's kind from its name: a case-sensitive search anywhere in the
// name, USB before LPT before COM; every other name is a network port.
#include <string_view>

#include "langmon/port_obj.h"

PortKind PortKindFromName(const WCHAR* portName) {
  if (portName == nullptr) return kPortKindNetwork;
  const std::u16string_view name(portName);
  if (name.find(u"USB") != std::u16string_view::npos) return kPortKindUsb;
  if (name.find(u"LPT") != std::u16string_view::npos) return kPortKindParallel;
  if (name.find(u"COM") != std::u16string_view::npos) return kPortKindSerial;
  return kPortKindNetwork;
}
