// q7host capabilities NAME [CAPABILITY]...: what DeviceCapabilitiesW answers
// for a printer, as an application asks it (each capability by its DC_ name
// or number; all of them by default), with lists a user can read: paper ids
// with their names, sizes in 0.1 mm, resolutions in dpi, bin and media names.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command.h"
#include "kernel/text.h"
#include "plat/interface_driver.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// How an answer reads.
enum class Shape {
  Number,       // the answer alone
  Hex,          // the answer in hexadecimal (flags, versions)
  Extent,       // width in the low, length in the high 16 bits (0.1 mm)
  Ids,          // ids (idBytes each), shown with the names of `names`
  PaperSizes,   // (width, length) pairs, shown with the paper ids and names
  Names,        // names in slots of `slot` characters
  Resolutions,  // (horizontal, vertical) dpi pairs
};

struct Capability {
  WORD code;
  const char* name;
  Shape shape;
  WORD names = 0;    // Ids: the capability that names them
  BYTE idBytes = 0;  // Ids: 2 or 4
  BYTE slot = 0;     // Ids and Names: characters per name
};

constexpr Capability kCapabilities[] = {
    {DC_FIELDS, "DC_FIELDS", Shape::Hex},
    {DC_PAPERS, "DC_PAPERS", Shape::Ids, DC_PAPERNAMES, 2, CCHPAPERNAME},
    {DC_PAPERSIZE, "DC_PAPERSIZE", Shape::PaperSizes},
    {DC_MINEXTENT, "DC_MINEXTENT", Shape::Extent},
    {DC_MAXEXTENT, "DC_MAXEXTENT", Shape::Extent},
    {DC_BINS, "DC_BINS", Shape::Ids, DC_BINNAMES, 2, CCHBINNAME},
    {DC_DUPLEX, "DC_DUPLEX", Shape::Number},
    {DC_SIZE, "DC_SIZE", Shape::Number},
    {DC_EXTRA, "DC_EXTRA", Shape::Number},
    {DC_VERSION, "DC_VERSION", Shape::Hex},
    {DC_DRIVER, "DC_DRIVER", Shape::Hex},
    {DC_BINNAMES, "DC_BINNAMES", Shape::Names, 0, 0, CCHBINNAME},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", Shape::Resolutions},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", Shape::Number},
    {DC_TRUETYPE, "DC_TRUETYPE", Shape::Hex},
    {DC_PAPERNAMES, "DC_PAPERNAMES", Shape::Names, 0, 0, CCHPAPERNAME},
    {DC_ORIENTATION, "DC_ORIENTATION", Shape::Number},
    {DC_COPIES, "DC_COPIES", Shape::Number},
    {DC_BINADJUST, "DC_BINADJUST", Shape::Number},
    {DC_EMF_COMPLIANT, "DC_EMF_COMPLIANT", Shape::Number},
    {DC_DATATYPE_PRODUCED, "DC_DATATYPE_PRODUCED", Shape::Number},
    {DC_COLLATE, "DC_COLLATE", Shape::Number},
    {DC_MANUFACTURER, "DC_MANUFACTURER", Shape::Number},
    {DC_MODEL, "DC_MODEL", Shape::Number},
    {DC_PERSONALITY, "DC_PERSONALITY", Shape::Number},
    {DC_PRINTRATE, "DC_PRINTRATE", Shape::Number},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", Shape::Number},
    {DC_PRINTERMEM, "DC_PRINTERMEM", Shape::Number},
    {DC_MEDIAREADY, "DC_MEDIAREADY", Shape::Names, 0, 0, CCHPAPERNAME},
    {DC_STAPLE, "DC_STAPLE", Shape::Number},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", Shape::Number},
    {DC_COLORDEVICE, "DC_COLORDEVICE", Shape::Number},
    {DC_NUP, "DC_NUP", Shape::Number},
    {DC_MEDIATYPENAMES, "DC_MEDIATYPENAMES", Shape::Names, 0, 0, CCHMEDIATYPENAME},
    {DC_MEDIATYPES, "DC_MEDIATYPES", Shape::Ids, DC_MEDIATYPENAMES, 4, CCHMEDIATYPENAME},
};

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A DC_ name (with or without "DC_", any case) or a number 0..65535.
bool ParseCapability(const std::string& arg, Capability* out) {
  std::string name = Upper(arg);
  if (name.rfind("DC_", 0) != 0) name = "DC_" + name;
  for (const Capability& c : kCapabilities)
    if (name == c.name) {
      *out = c;
      return true;
    }
  if (arg.empty() || arg.size() > 5 || arg.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned long code = std::stoul(arg);
  if (code > 0xFFFF) return false;
  *out = Capability{WORD(code), "", Shape::Number};
  for (const Capability& c : kCapabilities)
    if (c.code == code) *out = c;
  return true;
}

// One printer's answers through DeviceCapabilitiesW.
class Asker {
 public:
  Asker(std::u16string printer, std::u16string port) : printer_(std::move(printer)), port_(std::move(port)) {}

  INT Count(WORD code) const { return DeviceCapabilitiesW(printer_.c_str(), port_.c_str(), code, nullptr, nullptr); }
  // The filled output of `code` for `count` items of `itemBytes` each.
  std::vector<BYTE> Fill(WORD code, INT count, size_t itemBytes) const {
    std::vector<BYTE> out(size_t(count > 0 ? count : 0) * itemBytes + 8, 0);
    DeviceCapabilitiesW(printer_.c_str(), port_.c_str(), code, reinterpret_cast<LPWSTR>(out.data()), nullptr);
    return out;
  }
  // The names of a name list, in order.
  std::vector<std::string> Names(WORD code, size_t slot) const {
    INT n = Count(code);
    std::vector<BYTE> bytes = Fill(code, n, slot * sizeof(WCHAR));
    std::vector<std::string> names;
    for (INT i = 0; i < n; ++i) {
      const auto* p = reinterpret_cast<const WCHAR*>(bytes.data()) + size_t(i) * slot;
      size_t len = 0;
      while (len < slot && p[len] != 0) ++len;
      names.push_back(Utf16ToUtf8(std::u16string_view(p, len)));
    }
    return names;
  }

 private:
  std::u16string printer_;
  std::u16string port_;
};

template <typename T>
T At(const std::vector<BYTE>& bytes, size_t i) {
  T v;
  std::memcpy(&v, bytes.data() + i * sizeof(T), sizeof(T));
  return v;
}

std::string NameAt(const std::vector<std::string>& names, size_t i) { return i < names.size() ? names[i] : ""; }

void Show(const Asker& ask, const Capability& c) {
  const INT answer = ask.Count(c.code);
  const std::string label = *c.name ? std::string(c.name) + " (" + std::to_string(c.code) + ")"
                                    : std::to_string(c.code);
  if (answer == -1) {
    std::printf("%s: not answered (-1)\n", label.c_str());
    return;
  }
  const DWORD u = DWORD(answer);
  switch (c.shape) {
    case Shape::Number: std::printf("%s: %d\n", label.c_str(), answer); return;
    case Shape::Hex: std::printf("%s: 0x%0*X\n", label.c_str(), u > 0xFFFF ? 8 : 4, u); return;
    case Shape::Extent:
      std::printf("%s: %u x %u (0.1 mm)\n", label.c_str(), u & 0xFFFF, u >> 16);
      return;
    default: break;
  }
  std::printf("%s: %d\n", label.c_str(), answer);
  const size_t n = size_t(answer > 0 ? answer : 0);
  switch (c.shape) {
    case Shape::Ids: {
      std::vector<BYTE> ids = ask.Fill(c.code, answer, c.idBytes);
      std::vector<std::string> names = ask.Names(c.names, c.slot);
      for (size_t i = 0; i < n; ++i) {
        const DWORD id = c.idBytes == 2 ? At<WORD>(ids, i) : At<DWORD>(ids, i);
        std::printf("  %u %s\n", id, NameAt(names, i).c_str());
      }
      break;
    }
    case Shape::PaperSizes: {
      std::vector<BYTE> sizes = ask.Fill(c.code, answer, 8);
      std::vector<BYTE> ids = ask.Fill(DC_PAPERS, ask.Count(DC_PAPERS), 2);
      std::vector<std::string> names = ask.Names(DC_PAPERNAMES, CCHPAPERNAME);
      for (size_t i = 0; i < n; ++i)
        std::printf("  %u %s: %d x %d (0.1 mm)\n", At<WORD>(ids, i), NameAt(names, i).c_str(), At<LONG>(sizes, 2 * i),
                    At<LONG>(sizes, 2 * i + 1));
      break;
    }
    case Shape::Names:
      for (const std::string& name : ask.Names(c.code, c.slot)) std::printf("  %s\n", name.c_str());
      break;
    case Shape::Resolutions: {
      std::vector<BYTE> dpi = ask.Fill(c.code, answer, 8);
      for (size_t i = 0; i < n; ++i) std::printf("  %d x %d dpi\n", At<LONG>(dpi, 2 * i), At<LONG>(dpi, 2 * i + 1));
      break;
    }
    default: break;
  }
}

int Capabilities(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {}, {}, &a, &error)) return Fail(error);
  if (a.positional.empty()) return Fail("usage: capabilities NAME [CAPABILITY]...");
  const std::string& name = a.positional[0];
  auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("unknown printer '" + name + "'");
  std::vector<Capability> asked;
  for (size_t i = 1; i < a.positional.size(); ++i) {
    Capability c{};
    if (!ParseCapability(a.positional[i], &c))
      return Fail("unknown capability '" + a.positional[i] + "' (a DC_ name such as DC_PAPERS, or a number)");
    asked.push_back(c);
  }
  if (asked.empty()) asked.assign(std::begin(kCapabilities), std::end(kCapabilities));

  Asker ask(record->name, record->port);
  // A printer whose driver cannot answer at all says so once.
  if (ask.Count(DC_SIZE) == -1) return Fail("the driver of printer '" + name + "' answers no capabilities");
  std::printf("printer '%s' (%s)\n", name.c_str(), Utf16ToUtf8(record->model).c_str());
  for (const Capability& c : asked) Show(ask, c);
  return kExitOk;
}

Registrar g_capabilities({"capabilities", "capabilities NAME [CAPABILITY]...",
                          "show what the printer's driver answers for its device capabilities", Capabilities});

}  // namespace
}  // namespace host::cli
