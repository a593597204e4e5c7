// The table of settings by name and the functions that read, check and
// change one of them in a block or in a job's DEVMODE. Offsets come from the
// block's own layout, so the table follows the model's build (ZK or plain).
#include "model/settings_fields.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"

namespace {

// ---- UTF-8 and UTF-16 for the texts of the table ----
std::string ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. The ++i consumes the second unit. A surrogate without its partner stays a
    // single value and takes the three-byte branch below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // The lead byte takes the top four bits and each following byte six more: 0x20AC becomes E2
      // 82 AC.
      out += char(0xE0 | c >> 12);
      out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18);
      out += char(0x80 | (c >> 12 & 0x3F));
      out += char(0x80 | (c >> 6 & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// FALSE for text that is not UTF-8.
bool FromUtf8(std::string_view s, std::u16string* out) {
  // The output is cleared first and filled as decoding goes on, so after FALSE it may hold the
  // part decoded so far.
  out->clear();
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte tell how many bytes follow: 110 one, 1110 two, 11110 three. A
    // continuation byte in lead position, or a byte from F8 up, gives -1 and ends the conversion.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    // The mask drops the length bits of the lead byte: 0x1F for one following byte, 0x0F for two,
    // 0x07 for three.
    uint32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      // The text ends in the middle of a sequence.
      if (i + k >= s.size()) return false;
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = c << 6 | (n & 0x3F);
    }
    i += size_t(extra) + 1;
    // A code point from 0x10000 up needs two UTF-16 units, and so counts twice against the length
    // limit of a text field.
    if (c >= 0x10000) {
      c -= 0x10000;
      *out += char16_t(0xD800 + (c >> 10));
      *out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      *out += char16_t(c);
    }
  }
  return true;
}

// ---- The table ----
constexpr DWORD kPriv = offsetof(SelfDMode, PrivDModeArea);
// Both bases count from the start of SelfDMode. The DEVMODE form has the same layout up to kTail,
// so public and private offsets work on a block and on a DEVMODE alike, while tail offsets are
// valid only in a whole block.
constexpr DWORD kTail = offsetof(SelfDMode, RegDModeArea);

// Builds one row per setting: its name, the bytes it occupies, and the check with its limits. For
// a text, the upper limit is the number of UTF-16 units it may have. Fields without a row, such as
// HTColorAdj, DevHTInfo and most reserved ones, cannot be read or set by name.
std::vector<SettingsField> BuildFields() {
  using C = SettingsCheck;
  std::vector<SettingsField> f;
  // The bit is the field's dmFields flag, which a changed value must carry for a merge to take it
  // in. Read-only rows pass 0.
  auto pub = [&f](const char* name, DWORD offset, BYTE size, bool isSigned, C check, LONG lo, LONG hi, DWORD bit,
                  bool hex = false) {
    f.push_back({name, SettingsArea::Public, offset, size, isSigned, check, lo, hi, bit, hex});
  };
  // Fits only LONG fields, as size 4 and the sign are fixed. The offset is given within
  // PrivDModeArea and kPriv is added here. No dmFields flag belongs to a private field.
  auto priv = [&f](std::string name, DWORD offset, C check, LONG lo = 0, LONG hi = 0, bool hex = false) {
    f.push_back({std::move(name), SettingsArea::Private, kPriv + offset, 4, true, check, lo, hi, 0, hex});
  };
  const LONG maxW = g_MaxPaperSize.Width, maxL = g_MaxPaperSize.Length;
  const LONG minW = g_MinPaperSize.Width, minL = g_MinPaperSize.Length;

// Expands to two arguments, offset and size, so each row takes the field's width from DEVMODEW
// itself.
#define Q7_DM(field) DWORD(offsetof(DEVMODEW, field)), BYTE(sizeof(DEVMODEW::field))
  pub("dmDeviceName", Q7_DM(dmDeviceName), false, C::ReadOnly, 0, 31, 0);
  pub("dmSpecVersion", Q7_DM(dmSpecVersion), false, C::ReadOnly, 0, 0, 0, true);
  pub("dmDriverVersion", Q7_DM(dmDriverVersion), false, C::ReadOnly, 0, 0, 0, true);
  pub("dmSize", Q7_DM(dmSize), false, C::ReadOnly, 0, 0, 0);
  pub("dmDriverExtra", Q7_DM(dmDriverExtra), false, C::ReadOnly, 0, 0, 0);
  pub("dmFields", Q7_DM(dmFields), false, C::ReadOnly, 0, 0, 0, true);
  pub("dmOrientation", Q7_DM(dmOrientation), true, C::Range, 1, 2, DM_ORIENTATION);
  pub("dmPaperSize", Q7_DM(dmPaperSize), true, C::PaperId, 0, 0, DM_PAPERSIZE);
  pub("dmPaperLength", Q7_DM(dmPaperLength), true, C::Range, minL, maxL, DM_PAPERLENGTH);
  pub("dmPaperWidth", Q7_DM(dmPaperWidth), true, C::Range, minW, maxW, DM_PAPERWIDTH);
  pub("dmScale", Q7_DM(dmScale), true, C::ReadOnly, 0, 0, 0);
  pub("dmCopies", Q7_DM(dmCopies), true, C::Range, 1, g_MaxCopies, DM_COPIES);
  pub("dmDefaultSource", Q7_DM(dmDefaultSource), true, C::BinId, 0, 0, DM_DEFAULTSOURCE);
  pub("dmPrintQuality", Q7_DM(dmPrintQuality), true, C::DpiHorz, 0, 0, DM_PRINTQUALITY);
  pub("dmDuplex", Q7_DM(dmDuplex), true, C::ReadOnly, 0, 0, 0);
  pub("dmYResolution", Q7_DM(dmYResolution), true, C::DpiVert, 0, 0, DM_YRESOLUTION);
  pub("dmTTOption", Q7_DM(dmTTOption), true, C::ReadOnly, 0, 0, 0);
  pub("dmFormName", Q7_DM(dmFormName), false, C::ReadOnly, 0, 31, 0);
  pub("dmMediaType", Q7_DM(dmMediaType), false, C::MediaTypeId, 0, 0, DM_MEDIATYPE);
#undef Q7_DM

#define Q7_P(field) DWORD(offsetof(PrivDModeArea, field))
  priv("PaperSize", Q7_P(PaperSize), C::PaperId);
  priv("MediaType", Q7_P(MediaType), C::MediaTypeId);
  priv("DefaultSource", Q7_P(DefaultSource), C::BinId);
  priv("Orientation", Q7_P(Orientation), C::Range, 1, 2);
  priv("Copies", Q7_P(Copies), C::Range, 1, g_MaxCopies);
  priv("CustomWidth", Q7_P(CustomWidth), C::Range, minW, maxW);
  priv("CustomLength", Q7_P(CustomLength), C::Range, minL, maxL);
  priv("SurfaceToPrint", Q7_P(SurfaceToPrint), C::Range, 0, 3);
  priv("ResolutionIndex", Q7_P(ResolutionIndex), C::Range, 0, kResolutionListRows - 1);
  priv("GraphicsDither", Q7_P(GraphicsDither), C::Range, 0, kDitherListRows - 1);
  priv("BitmapDither", Q7_P(BitmapDither), C::Range, 0, kDitherListRows - 1);
  priv("LandscapeRotate", Q7_P(LandscapeRotate), C::Range, 0, 1);
  priv("ColorText", Q7_P(ColorText), C::Range, 0, 1);
  priv("ColorMode", Q7_P(ColorMode), C::Range, 0, 1);
  priv("SendDrawAreaOnly", Q7_P(SendDrawAreaOnly), C::Range, 0, 1);
  priv("SendForm", Q7_P(SendForm), C::Range, 0, 3);
  // Derived by the merge from the custom size; runtime state of a device.
  priv("ClampedLength", Q7_P(ClampedLength), C::ReadOnly);
  priv("ClampedWidth", Q7_P(ClampedWidth), C::ReadOnly);
  // The twelfth pass describes CommonPrinterSet, which follows PrinterSet[10] directly, so the
  // same stride reaches it. With the ZK option: 220 + 120 + 11 * 212 = 2672, its asserted offset.
  // Moving that record away from the array would break these rows.
  for (int k = 0; k <= 11; ++k) {
    std::string prefix = k < 11 ? "PrinterSet[" + std::to_string(k) + "]." : std::string("CommonPrinterSet.");
    DWORD rec = Q7_P(PrinterSet) + DWORD(k) * DWORD(sizeof(PrinterSetData));
#define Q7_R(field) rec + DWORD(offsetof(PrinterSetData, field))
    priv(prefix + "CutEnable", Q7_R(CutEnable), C::Range, 0, 1);
    priv(prefix + "CutCount", Q7_R(CutCount), C::Range, 0, 99);
    priv(prefix + "EndCut", Q7_R(EndCut), C::Range, 0, 1);
    priv(prefix + "Reserved3", Q7_R(Reserved3), C::ReadOnly);
    priv(prefix + "PrintSpeed", Q7_R(PrintSpeed), C::Speed);
    priv(prefix + "PrintDensity", Q7_R(PrintDensity), C::Density);
    priv(prefix + "LabelSensor", Q7_R(LabelSensor), C::LabelSensor);
    priv(prefix + "RunMode", Q7_R(RunMode), C::RunMode);
    priv(prefix + "PrintMethod", Q7_R(PrintMethod), C::PrintMode);
    priv(prefix + "StartPosX", Q7_R(StartPosX), C::Range, -9999, 9999);
    priv(prefix + "StartPosY", Q7_R(StartPosY), C::Range, -9999, 9999);
    priv(prefix + "OperationOffset", Q7_R(OperationOffset), C::Range, 0, 99);
    priv(prefix + "UseCommon", Q7_R(UseCommon), C::Range, 0, 1);
    priv(prefix + "RotateCount", Q7_R(RotateCount), C::Range, 0, 3);
    priv(prefix + "Orientation", Q7_R(Orientation), C::Range, 1, 2);
    priv(prefix + "Copies", Q7_R(Copies), C::Range, 1, g_MaxCopies);
#if Q7_ZK_OPTION
    priv(prefix + "ZKMode", Q7_R(ZKMode), C::ZKMode);
#endif
    // Pushed directly because priv fixes the size at 4, so kPriv must be added here. The array has
    // 66 units; the limit of 65 leaves room for the closing NUL.
    f.push_back({prefix + "PaperName", SettingsArea::Private, kPriv + Q7_R(PaperName),
                 BYTE(sizeof(PrinterSetData::PaperName)), false, C::Text, 0, 65, 0, false});
    // Zero must pass besides the range, since a reset block holds zero here. The size in record k
    // belongs to user paper k - 1: PrinterSetForUserPaperSize puts paper 1 in PrinterSet[2] and
    // paper 10 in CommonPrinterSet.
    priv(prefix + "UserPaperWidth", Q7_R(UserPaperWidth), C::RangeOrZero, minW, maxW);
    priv(prefix + "UserPaperLength", Q7_R(UserPaperLength), C::RangeOrZero, minL, maxL);
    priv(prefix + "UserPaperGap", Q7_R(UserPaperGap), C::RangeOrZero, 20, 1000);
#undef Q7_R
  }
  priv("YStartOffset", Q7_P(YStartOffset), C::ReadOnly);
  priv("XStartOffset", Q7_P(XStartOffset), C::ReadOnly);
  priv("OneShotCut", Q7_P(OneShotCut), C::ReadOnly);
  priv("PassThroughPending", Q7_P(PassThroughPending), C::ReadOnly);
  priv("PassThroughCount", Q7_P(PassThroughCount), C::ReadOnly);
  priv("NoCompress", Q7_P(NoCompress), C::Range, 0, 1);
  priv("Signature", Q7_P(Signature), C::ReadOnly, 0, 0, true);
#undef Q7_P

#define Q7_T(field) kTail + DWORD(offsetof(RegDModeArea, field))
  f.push_back({"PropSheetMode", SettingsArea::Tail, Q7_T(PropSheetMode), 2, false, C::Range, 0, 1, 0, false});
  // Each text takes 32 units, or 64 bytes, and may use 31 of them. The four texts span offsets 152
  // to 407 of the tail, right up to BarcodeSent.
  for (int i = 0; i < 4; ++i) {
    f.push_back({"DefaultInfoText[" + std::to_string(i) + "]", SettingsArea::Tail,
                 Q7_T(DefaultInfoText) + DWORD(i) * 64, 64, false, C::Text, 0, 31, 0, false});
  }
  f.push_back({"BarcodeSent", SettingsArea::Tail, Q7_T(BarcodeSent), 4, true, C::ReadOnly, 0, 0, 0, false});
  f.push_back({"BarcodeMode", SettingsArea::Tail, Q7_T(BarcodeMode), 4, true, C::ReadOnly, 0, 0, 0, false});
#undef Q7_T
  return f;
}

// Texts are told apart from numbers by their size.
bool IsText(const SettingsField& f) { return f.Size > 4; }

// Folds only the letters A to Z, so the result does not depend on a locale.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Joins the bytes low byte first, so p needs no alignment. A 2-byte field is widened by its sign:
// FF FF reads as -1 when signed and as 65535 when not. Every other size is read as 4 bytes, so
// texts must not come here.
LONG ReadNumber(const BYTE* p, const SettingsField& f) {
  if (f.Size == 2) {
    uint16_t v = uint16_t(p[0] | p[1] << 8);
    return f.Signed ? LONG(int16_t(v)) : LONG(v);
  }
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return LONG(v);
}
// Stores the low bytes first and drops whatever does not fit the field's size, so the value must
// have been checked before.
void WriteNumber(BYTE* p, const SettingsField& f, LONG value) {
  uint32_t v = uint32_t(value);
  for (int i = 0; i < f.Size; ++i) p[i] = BYTE(v >> (8 * i));
}

// A whole decimal number that fits in 32 bits. Only decimal: the fields
// shown in hexadecimal are all read-only, and "0x10" taken as 16 where a
// user meant something else would be stored without a word.
bool ParseNumber(std::string_view s, LONG* out) {
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 0xFFFFFFFFll) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *out = LONG(v);
  return true;
}

// NULL means the check has no value list. Allowed, Allows and UdcSettingsValueLabel rely on that
// in their default branches.
const ValueListEntry* ListOf(SettingsCheck check) {
  switch (check) {
    case SettingsCheck::Speed: return g_SpeedList;
    case SettingsCheck::Density: return g_DensityList;
    case SettingsCheck::LabelSensor: return g_LabelSensorList;
    case SettingsCheck::RunMode: return g_RunModeList;
    case SettingsCheck::PrintMode: return g_PrintModeList;
#if Q7_ZK_OPTION
    case SettingsCheck::ZKMode: return g_ZKModeList;
#endif
    default: return nullptr;
  }
}

// The values of a list field in list order; none for ranges, texts and
// read-only fields.
std::vector<LONG> ListValues(const SettingsField& f) {
  std::vector<LONG> values;
  switch (f.Check) {
    case SettingsCheck::PaperId:
      for (int i = 0; i < kPaperListRows; ++i) values.push_back(g_PaperList[i].Id);
      break;
    case SettingsCheck::MediaTypeId:
      for (int i = 0; i < kMediaTypeListRows; ++i) values.push_back(g_MediaTypeList[i].Id);
      break;
    case SettingsCheck::BinId:
      for (int i = 0; i < kBinListRows; ++i) values.push_back(g_BinList[i].Id);
      break;
    case SettingsCheck::DpiHorz:
    case SettingsCheck::DpiVert:
      for (int i = 0; i < kResolutionListRows; ++i)
        values.push_back(f.Check == SettingsCheck::DpiHorz ? g_ResolutionList[i].Horz : g_ResolutionList[i].Vert);
      break;
    default:
      if (const ValueListEntry* list = ListOf(f.Check))
        for (LONG i = 0; list[i].Name[0] != 0; ++i) values.push_back(list[i].Value);
  }
  return values;
}

// The values a field allows, for the error text.
std::string Allowed(const SettingsField& f) {
  switch (f.Check) {
    case SettingsCheck::RangeOrZero: return "0 or " + std::to_string(f.Min) + " to " + std::to_string(f.Max);
    case SettingsCheck::Range: return std::to_string(f.Min) + " to " + std::to_string(f.Max);
    default: break;
  }
  std::string s;
  for (LONG v : ListValues(f)) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s;
}

// ReadOnly and Text reach the default branch, where ListOf gives NULL, and so allow no number at
// all.
bool Allows(const SettingsField& f, LONG v) {
  switch (f.Check) {
    case SettingsCheck::Range: return v >= f.Min && v <= f.Max;
    case SettingsCheck::RangeOrZero: return v == 0 || (v >= f.Min && v <= f.Max);
    case SettingsCheck::PaperId: return UduGetPaperListIndex(nullptr, v) >= 0;
    case SettingsCheck::MediaTypeId: return UduGetMediaTypeListIndex(nullptr, v) >= 0;
    case SettingsCheck::BinId: return UduGetBinListIndex(nullptr, v) >= 0;
    case SettingsCheck::DpiHorz:
    case SettingsCheck::DpiVert:
      // One matching row is enough. Each axis is checked by itself, so this does not tell whether
      // a row has both the horizontal and the vertical value asked for.
      for (int i = 0; i < kResolutionListRows; ++i) {
        if (v == (f.Check == SettingsCheck::DpiHorz ? g_ResolutionList[i].Horz : g_ResolutionList[i].Vert)) return true;
      }
      return false;
    default: {
      const ValueListEntry* list = ListOf(f.Check);
      return list != nullptr && UduFindValueListIndex(list, v) >= 0;
    }
  }
}

// Writes a checked value into `bytes` (the field lies within them).
void Put(BYTE* bytes, const SettingsField& f, std::string_view value) {
  // Results of the two parsers are not looked at here, so the value must have passed
  // UdcCheckSettingsValue. That check also keeps the text within the field. Clearing the field
  // first removes the rest of a longer old text and leaves the closing NUL.
  if (IsText(f)) {
    std::u16string text;
    FromUtf8(value, &text);
    std::memset(bytes + f.Offset, 0, f.Size);
    std::memcpy(bytes + f.Offset, text.data(), text.size() * sizeof(char16_t));
    return;
  }
  LONG v = 0;
  ParseNumber(value, &v);
  WriteNumber(bytes + f.Offset, f, v);
}

}  // namespace

std::span<const SettingsField> UdcSettingsFields() {
  // Built on the first call and not changed afterwards, so spans and field pointers handed out
  // stay valid while the program runs.
  static const std::vector<SettingsField> fields = BuildFields();
  return fields;
}

// The pointer leads into the shared table and must not be freed; NULL means no such name.
const SettingsField* UdcFindSettingsField(std::string_view name) {
  for (const SettingsField& f : UdcSettingsFields()) {
    if (EqualNoCase(f.Name, name)) return &f;
  }
  return nullptr;
}

std::string UdcFormatSettingsField(const void* bytes, DWORD size, const SettingsField& f) {
  // The size is that of the caller's buffer. A field that does not lie wholly inside gives empty
  // text, for example a tail field asked of a bare DEVMODE form.
  if (bytes == nullptr || f.Offset + f.Size > size) return {};
  const BYTE* p = static_cast<const BYTE*>(bytes) + f.Offset;
  if (IsText(f)) {
    std::u16string text;
    // Stops at the NUL or at the end of the field, because a full dmDeviceName need not have one.
    for (int i = 0; i + 1 < f.Size; i += 2) {
      char16_t c = char16_t(p[i] | p[i + 1] << 8);
      if (c == 0) break;
      text += c;
    }
    return ToUtf8(text);
  }
  LONG v = ReadNumber(p, f);
  if (f.Hex) {
    char buffer[16];
    static const char digits[] = "0123456789ABCDEF";
    // Two digits per byte, leading zeros kept: a 2-byte dmSpecVersion shows as 0x0401, the 4-byte
    // Signature as 0x28116119. The longest result is 10 characters, within the buffer.
    int width = f.Size * 2;
    buffer[0] = '0';
    buffer[1] = 'x';
    for (int i = 0; i < width; ++i) buffer[2 + i] = digits[(uint32_t(v) >> (4 * (width - 1 - i))) & 0xF];
    return std::string(buffer, size_t(2 + width));
  }
  return std::to_string(v);
}

// Empty text means that the value is not in the field's list, or that the field has no named
// values, as with ranges and resolutions.
std::string UdcSettingsValueLabel(const SettingsField& f, LONG value) {
  switch (f.Check) {
    case SettingsCheck::PaperId: {
      LONG i = UduGetPaperListIndex(nullptr, value);
      return i >= 0 ? ToUtf8(g_PaperList[i].Name) : std::string();
    }
    case SettingsCheck::MediaTypeId: {
      LONG i = UduGetMediaTypeListIndex(nullptr, value);
      return i >= 0 ? ToUtf8(g_MediaTypeList[i].Name) : std::string();
    }
    case SettingsCheck::BinId: {
      LONG i = UduGetBinListIndex(nullptr, value);
      return i >= 0 ? ToUtf8(g_BinList[i].Name) : std::string();
    }
    default:
      if (const ValueListEntry* list = ListOf(f.Check)) {
        LONG i = UduFindValueListIndex(list, value);
        return i >= 0 ? ToUtf8(list[i].Name) : std::string();
      }
      return {};
  }
}

std::vector<SettingsChoice> UdcSettingsFieldChoices(const SettingsField& f) {
  std::vector<SettingsChoice> out;
  for (LONG v : ListValues(f)) out.push_back({v, UdcSettingsValueLabel(f, v)});
  return out;
}

std::string UdcSettingsFieldAllowed(const SettingsField& f) {
  if (f.Check == SettingsCheck::ReadOnly) return {};
  if (IsText(f)) return "a text of at most " + std::to_string(f.Max) + " characters";
  return Allowed(f);
}

BOOL UdcCheckSettingsValue(const SettingsField& f, std::string_view value, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return FALSE;
  };
  if (f.Check == SettingsCheck::ReadOnly) return fail(f.Name + " cannot be set (it follows other settings)");
  if (IsText(f)) {
    std::u16string text;
    if (!FromUtf8(value, &text)) return fail(f.Name + ": the text is not UTF-8");
    if (text.size() > size_t(f.Max))
      return fail(f.Name + ": the text is longer than " + std::to_string(f.Max) + " characters");
    return TRUE;
  }
  LONG v = 0;
  if (!ParseNumber(value, &v)) return fail(f.Name + ": '" + std::string(value) + "' is not a decimal number");
  if (!Allows(f, v)) return fail(f.Name + ": " + std::string(value) + " is out of range (" + Allowed(f) + ")");
  return TRUE;
}

namespace {

// A public value that a merge gave back unchanged; else why not.
bool Taken(const void* merged, DWORD size, const SettingsField& f, std::string_view value, std::string* error) {
  std::string shown = UdcFormatSettingsField(merged, size, f);
  LONG wanted = 0;
  ParseNumber(value, &wanted);
  if (shown == std::to_string(wanted)) return true;
  if (error) {
    *error = f.Name + "=" + std::string(value) + " is not taken: the settings derive it (now " + shown + ")" +
             (f.DmField & (DM_PAPERLENGTH | DM_PAPERWIDTH) ? "; a size needs dmPaperSize=256 first" : "");
  }
  return false;
}

}  // namespace

BOOL UdcSetSettingsField(SelfDMode* block, std::string_view name, std::string_view value, LPCWSTR printerName,
                         std::string* error) {
  const SettingsField* f = UdcFindSettingsField(name);
  if (f == nullptr) {
    if (error) *error = "unknown settings field '" + std::string(name) + "'";
    return FALSE;
  }
  if (block == nullptr || !UdcCheckSettingsValue(*f, value, error)) return FALSE;
  auto* bytes = reinterpret_cast<BYTE*>(block);
  if (f->Area == SettingsArea::Public) {
    // The public area is always derived: the value goes in through the merge
    // of a DEVMODE, exactly as a caller's DEVMODE would bring it.
    SelfDMode before = *block;
    DEVMODEW request = block->CmnDModeArea;
    Put(reinterpret_cast<BYTE*>(&request), *f, value);
    request.dmFields |= f->DmField;
    UdcMergeSelfDMode(block, &request, nullptr, printerName, CfcCallerPrinterSheet);
    if (!Taken(block, sizeof *block, *f, value, error)) {
      *block = before;
      return FALSE;
    }
    return TRUE;
  }
  Put(bytes, *f, value);
  UdcUpdateCmnDModeArea(block, nullptr, printerName);
  return TRUE;
}

// Applies all pairs or none: the work is done on a copy, and the caller's buffer changes only at
// the very end. The order of the pairs counts only within each of the two passes, where a later
// pair for the same field wins.
BOOL UdcApplySettingsToDevMode(void* form, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return FALSE;
  };
  if (form == nullptr || size < sizeof(DEVMODEW)) return fail("the DEVMODE is missing or shorter than 220 bytes");
  std::vector<BYTE> copy(static_cast<BYTE*>(form), static_cast<BYTE*>(form) + size);
  auto* dm = reinterpret_cast<DEVMODEW*>(copy.data());
  // A shorter dmSize means the later public fields are absent; a larger one is capped at the
  // structure known here.
  DWORD publicSize = dm->dmSize < sizeof(DEVMODEW) ? dm->dmSize : DWORD(sizeof(DEVMODEW));

  // Private fields first; the public area is then rebuilt from them, so that
  // the driver's merge of the public fields does not undo them.
  bool anyPrivate = false;
  // This pass looks up and checks every pair, public ones included, so the second pass can use the
  // found field without a NULL test.
  for (const auto& [name, value] : pairs) {
    const SettingsField* f = UdcFindSettingsField(name);
    if (f == nullptr) return fail("unknown settings field '" + name + "'");
    if (f->Area == SettingsArea::Tail) return fail(f->Name + " is kept in the printer's data, not in a DEVMODE");
    if (!UdcCheckSettingsValue(*f, value, error)) return FALSE;
    if (f->Area != SettingsArea::Private) continue;
    // The size must be tested first, because CfcQueryMySelfDMode reads the Signature near the end
    // of the form. Signature, sizes and versions are read-only, so earlier pairs cannot change its
    // answer.
    if (size < kDevModeFormSize || !CfcQueryMySelfDMode(dm, nullptr))
      return fail(f->Name + ": the DEVMODE has no private part of this driver");
    Put(copy.data(), *f, value);
    anyPrivate = true;
  }
  if (anyPrivate) {
    // The rebuild works on a whole block, while the form ends before the tail. The tail stays zero
    // in the scratch block and is not copied back.
    SelfDMode scratch{};
    std::memcpy(&scratch, copy.data(), kDevModeFormSize);
    // Saved because the rebuild below runs without a printer name and would leave dmDeviceName
    // empty.
    WCHAR deviceName[CCHDEVICENAME];
    std::memcpy(deviceName, scratch.CmnDModeArea.dmDeviceName, sizeof deviceName);
    UdcUpdateCmnDModeArea(&scratch, nullptr, nullptr);
    std::memcpy(scratch.CmnDModeArea.dmDeviceName, deviceName, sizeof deviceName);
    std::memcpy(copy.data(), &scratch, kDevModeFormSize);
    publicSize = sizeof(DEVMODEW);
  }
  // Public values go in after the rebuild, which would overwrite them. The private part is not
  // adjusted to them here: Orientation=2 with dmOrientation=1 leaves 2 in the private part and 1
  // in the public one, for a later merge to settle by dmFields.
  for (const auto& [name, value] : pairs) {
    const SettingsField* f = UdcFindSettingsField(name);
    if (f->Area != SettingsArea::Public) continue;
    // With a dmSize of 188, for example, dmMediaType is refused, as it ends at byte 200.
    if (f->Offset + f->Size > publicSize) return fail(f->Name + " lies beyond the DEVMODE's dmSize");
    Put(copy.data(), *f, value);
    dm->dmFields |= f->DmField;
  }
  // The only write to the caller's buffer; every failure has returned before it.
  std::memcpy(form, copy.data(), size);
  return TRUE;
}

BOOL UdcCheckMergedSettings(const void* form, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                            std::string* error) {
  for (const auto& [name, value] : pairs) {
    const SettingsField* f = UdcFindSettingsField(name);
    if (f != nullptr && f->Area == SettingsArea::Public && !Taken(form, size, *f, value, error)) return FALSE;
  }
  return TRUE;
}

BOOL UdcApplySettingsToTail(void* tail, DWORD size, std::span<const std::pair<std::string, std::string>> pairs,
                            std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return FALSE;
  };
  if (tail == nullptr || size != kRegDModeSize) return fail("the settings tail is missing or not 416 bytes");
  // The fields' offsets are the block's: the tail is placed after model
  // defaults, which nothing here reads back.
  auto block = std::make_unique<SelfDMode>();
  UdcResetSelfDMode(block.get(), nullptr, nullptr);
  std::memcpy(&block->RegDModeArea, tail, kRegDModeSize);
  for (const auto& [name, value] : pairs) {
    const SettingsField* f = UdcFindSettingsField(name);
    if (f == nullptr) return fail("unknown settings field '" + name + "'");
    if (f->Area != SettingsArea::Tail) return fail(f->Name + " travels in the DEVMODE, not in the printer's data");
    if (!UdcCheckSettingsValue(*f, value, error)) return FALSE;
    Put(reinterpret_cast<BYTE*>(block.get()), *f, value);
  }
  std::memcpy(tail, &block->RegDModeArea, kRegDModeSize);
  return TRUE;
}
