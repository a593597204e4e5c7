// The halftone colour-adjustment and halftone-setup dialogs of the host's
// common UI: named fields with the ranges the platform's dialogs keep to.
#include "compstui/halftone_dialogs.h"

#include <cstdlib>

namespace host::compstui {
namespace {

// Turns text such as "contrast:20,tint:5" into edits and applies them to a halftone record through
// tables that give each field a name, a range and accessors. ParseHalftoneEdits checks the syntax
// only; names and ranges are checked in Apply, which knows the record's table. Apply works on a
// copy and stores it after the last edit has passed. Describe walks the same tables, so a new row
// takes part in editing, error texts and descriptions alike.
template <typename Record>
struct Field {
  const char* name;
  long low, high;
  long (*get)(const Record&);
  void (*set)(Record&, long);
};

// The setter casts to the member's type without a check, so a row's range must fit that type:
// 65000 fits a WORD but not a SHORT.
#define Q7_FIELD(R, name, low, high, member, type)                          \
  Field<R> {                                                                \
    name, low, high, [](const R& r) { return long(r.member); },             \
        [](R& r, long v) { r.member = type(v); }                            \
  }

// Row order is also the order of names in error texts and of the pairs Describe writes.
const Field<COLORADJUSTMENT> kColorFields[] = {
    Q7_FIELD(COLORADJUSTMENT, "flags", 0, 3, caFlags, WORD),
    Q7_FIELD(COLORADJUSTMENT, "illuminant", 0, 8, caIlluminantIndex, WORD),
    Q7_FIELD(COLORADJUSTMENT, "redgamma", 2500, 65000, caRedGamma, WORD),
    Q7_FIELD(COLORADJUSTMENT, "greengamma", 2500, 65000, caGreenGamma, WORD),
    Q7_FIELD(COLORADJUSTMENT, "bluegamma", 2500, 65000, caBlueGamma, WORD),
    Q7_FIELD(COLORADJUSTMENT, "black", 0, 4000, caReferenceBlack, WORD),
    Q7_FIELD(COLORADJUSTMENT, "white", 6000, 10000, caReferenceWhite, WORD),
    Q7_FIELD(COLORADJUSTMENT, "contrast", -100, 100, caContrast, SHORT),
    Q7_FIELD(COLORADJUSTMENT, "brightness", -100, 100, caBrightness, SHORT),
    Q7_FIELD(COLORADJUSTMENT, "colorfulness", -100, 100, caColorfulness, SHORT),
    Q7_FIELD(COLORADJUSTMENT, "tint", -100, 100, caRedGreenTint, SHORT),
};

// The gamma names match those of the colour table but the ranges differ: 0 is accepted here and
// refused there.
const Field<DEVHTINFO> kSetupFields[] = {
    Q7_FIELD(DEVHTINFO, "flags", 0, 7, HTFlags, DWORD),
    Q7_FIELD(DEVHTINFO, "pattern", 0, 18, HTPatternSize, DWORD),
    Q7_FIELD(DEVHTINFO, "pels", 0, 65535, DevPelsDPI, DWORD),
    Q7_FIELD(DEVHTINFO, "redgamma", 0, 65000, ColorInfo.RedGamma, LDECI4),
    Q7_FIELD(DEVHTINFO, "greengamma", 0, 65000, ColorInfo.GreenGamma, LDECI4),
    Q7_FIELD(DEVHTINFO, "bluegamma", 0, 65000, ColorInfo.BlueGamma, LDECI4),
};

#undef Q7_FIELD

// Edits run in order and the last one wins: "pattern:3,pattern:5" leaves 5. An empty list succeeds
// and changes nothing.
template <typename Record, size_t N>
std::string Apply(Record* record, const Field<Record> (&fields)[N], const std::vector<HalftoneEdit>& edits,
                  const Record* defaults) {
  if (!record) return "the item has no record to edit";
  Record changed = *record;
  for (const HalftoneEdit& e : edits) {
    // Replaces the whole copy, so edits before it are lost: "pattern:3,default" ends with the
    // default pattern. "default:1", or "default" without a default record, falls through and is
    // refused as an unknown field.
    if (e.field == "default" && !e.hasValue && defaults) {
      changed = *defaults;
      continue;
    }
    const Field<Record>* f = nullptr;
    for (const Field<Record>& candidate : fields)
      if (e.field == candidate.name) f = &candidate;
    if (!f || !e.hasValue) {
      std::string names = defaults ? "default" : "";
      for (const Field<Record>& candidate : fields) names += (names.empty() ? "" : ", ") + std::string(candidate.name);
      return "no field '" + e.field + "' (" + names + ")";
    }
    // Both limits are allowed. The test must come before the setter, whose cast would turn 65556
    // into 20 for a 16-bit member.
    if (e.value < f->low || e.value > f->high)
      return e.field + " " + std::to_string(e.value) + " is outside " + std::to_string(f->low) + ".." +
             std::to_string(f->high);
    f->set(changed, e.value);
  }
  *record = changed;
  return {};
}

template <typename Record, size_t N>
std::string Describe(const Record& record, const Field<Record> (&fields)[N]) {
  std::string out;
  for (const Field<Record>& f : fields) out += (out.empty() ? "" : " ") + std::string(f.name) + " " + std::to_string(f.get(record));
  return out;
}

}  // namespace

// On failure the parts before the bad one stay in *out, so its content counts only when this
// returns true.
bool ParseHalftoneEdits(const std::string& text, std::vector<HalftoneEdit>* out, std::string* error) {
  out->clear();
  size_t start = 0;
  // The <= lets an empty text or a trailing comma yield one more, empty part, which is then
  // refused: for "tint:5," start reaches 7, the text's length.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    HalftoneEdit e;
    size_t colon = part.find(':');
    e.field = part.substr(0, colon);
    if (colon != std::string::npos) {
      std::string number = part.substr(colon + 1);
      char* end = nullptr;
      e.value = std::strtol(number.c_str(), &end, 10);
      e.hasValue = true;
      // strtol must use up the whole number, so "2x" fails. An empty number needs its own test
      // because strtol then stops at the terminator too.
      if (number.empty() || *end != 0) {
        *error = "'" + part + "' is not FIELD:NUMBER";
        return false;
      }
    }
    if (e.field.empty()) {
      *error = "an empty field in '" + text + "'";
      return false;
    }
    out->push_back(e);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

std::string EditColorAdjustment(COLORADJUSTMENT* record, const std::vector<HalftoneEdit>& edits) {
  // The typed null lets the template deduce its record type, which a bare nullptr would not, and
  // makes "default" an unknown field here.
  return Apply(record, kColorFields, edits, static_cast<const COLORADJUSTMENT*>(nullptr));
}

std::string EditHalftoneSetup(DEVHTADJDATA* data, const std::vector<HalftoneEdit>& edits) {
  // Guards data itself; a null pAdjHTInfo is refused in Apply with the same text.
  if (!data) return "the item has no record to edit";
  return Apply(data->pAdjHTInfo, kSetupFields, edits, data->pDefHTInfo);
}

std::string DescribeColorAdjustment(const COLORADJUSTMENT& record) { return Describe(record, kColorFields); }

std::string DescribeHalftoneSetup(const DEVHTADJDATA& data) {
  std::string out = "dpi " + std::to_string(data.DeviceXDPI) + "x" + std::to_string(data.DeviceYDPI);
  // Without an adjusted record the description stops after the resolution, such as "dpi 300x300".
  if (data.pAdjHTInfo) out += " " + Describe(*data.pAdjHTInfo, kSetupFields);
  return out;
}

}  // namespace host::compstui
