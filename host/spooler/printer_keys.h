// The value names of a printer's key in the registry store, and its path.
#pragma once

#include <string>
#include <string_view>

namespace host::spooler {

inline constexpr std::u16string_view kValueName = u"Name";
inline constexpr std::u16string_view kValueModel = u"Model";
inline constexpr std::u16string_view kValueDriver = u"Printer Driver";
inline constexpr std::u16string_view kValuePort = u"Port";
inline constexpr std::u16string_view kValueComment = u"Description";
inline constexpr std::u16string_view kValueLocation = u"Location";
inline constexpr std::u16string_view kValueShareName = u"Share Name";
inline constexpr std::u16string_view kValueServerName = u"Server Name";
inline constexpr std::u16string_view kValuePrintProcessor = u"Print Processor";
inline constexpr std::u16string_view kValueDatatype = u"Datatype";
inline constexpr std::u16string_view kValueAttributes = u"Attributes";
inline constexpr std::u16string_view kValueDevMode = u"Default DevMode";

// The key of a printer below HKEY_LOCAL_MACHINE.
std::u16string PrinterKeyPath(std::u16string_view printerName);

}  // namespace host::spooler
