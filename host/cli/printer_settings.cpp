// The application's road to a printer's settings: DocumentPropertiesW for the
// DEVMODE (size, the printer's settings, the merge of a changed form), the
// printer data for the tail, SetPrinterW and SetPrinterDataW to store them.
#include "cli/printer_settings.h"

#include <cstring>

#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace host::cli {
namespace {

// Open fills two byte buffers, form_ and tail_, through Read before it hands the object out, so
// the other methods can count on both having the codec's sizes. Change edits copies of the two and
// keeps them only if every step succeeds. Merge leaves the object as it was and returns a form for
// one job. The printer's own defaults change in Store alone, which needs a handle opened with
// forChange.
constexpr LPCWSTR kTailValue = u"Private DevMode";

// Reads GetLastError itself, so call it straight after the failing call, before another system
// call can replace the code.
std::string WithCode(const std::string& what) { return what + " (error " + std::to_string(GetLastError()) + ")"; }

// The codec's pairs as the two C arrays it takes.
struct PairArrays {
  // The arrays borrow the strings' own buffers: `pairs` must outlive this object and stay
  // unchanged. Entry i of `fields` belongs to entry i of `values`.
  explicit PairArrays(const FieldPairs& pairs) {
    for (const auto& [f, v] : pairs) {
      fields.push_back(f.c_str());
      values.push_back(v.c_str());
    }
  }
  std::vector<const char*> fields, values;
};

}  // namespace

// Pairs are appended to *out, and those before a malformed argument stay there on failure, so use
// *out only after true.
bool ParseFieldPairs(const std::vector<std::string>& sets, FieldPairs* out, std::string* error) {
  for (const std::string& s : sets) {
    // The first '=' splits: "A=B=C" gives "A" and "B=C", "A=" gives an empty value, and "=B" is
    // refused for its empty name.
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      *error = "--set needs FIELD=VALUE, not '" + s + "'";
      return false;
    }
    out->emplace_back(s.substr(0, eq), s.substr(eq + 1));
  }
  return true;
}

std::unique_ptr<PrinterSettings> PrinterSettings::Open(const std::u16string& printer, const Q7SettingsPlugin& codec,
                                                       bool forChange, std::string* error) {
  // A copy, because OpenPrinterW takes a pointer to writable characters.
  std::u16string name = printer;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, forChange ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, &defaults)) {
    *error = WithCode(forChange ? "cannot open the printer to change it" : "cannot open the printer");
    return nullptr;
  }
  // From here the object owns the handle, so a failing Read closes it through the destructor.
  std::unique_ptr<PrinterSettings> settings(new PrinterSettings(codec, name, handle));
  if (!settings->Read(error)) return nullptr;
  return settings;
}

PrinterSettings::~PrinterSettings() { ClosePrinter(handle_); }

bool PrinterSettings::Read(std::string* error) {
  // Mode 0 with no buffers only asks for the size the DEVMODE needs; a negative result is a
  // failure.
  const LONG size = DocumentPropertiesW(nullptr, handle_, name_.data(), nullptr, nullptr, 0);
  // The cast keeps the comparison signed: a result of -1 is below the form size and is caught
  // here, while as an unsigned number it would pass as huge.
  if (size < LONG(codec_.devmodeFormSize)) {
    *error = size < 0 ? WithCode("the printer's driver gives no settings") : "the driver's DEVMODE is not this model's";
    return false;
  }
  form_.assign(size_t(size), 0);
  if (DocumentPropertiesW(nullptr, handle_, name_.data(), reinterpret_cast<DEVMODEW*>(form_.data()), nullptr,
                          DM_OUT_BUFFER) < 0) {
    *error = WithCode("the printer's driver gives no settings");
    return false;
  }
  // The driver may report more bytes than the codec's form has; only the form is kept, so the
  // codec's offsets and Whole() fit.
  form_.resize(codec_.devmodeFormSize);
  // The tail as stored; a printer without one works from the model defaults.
  tail_.assign(codec_.tailSize, 0);
  DWORD type = 0, needed = 0;
  std::u16string value(kTailValue);
  // The stored value counts only if it is binary and exactly as long as the codec's tail; a failed
  // read or another length falls back to the defaults as a whole.
  if (GetPrinterDataW(handle_, value.data(), &type, tail_.data(), DWORD(tail_.size()), &needed) != ERROR_SUCCESS ||
      type != REG_BINARY || needed != tail_.size())
    codec_.default_tail(tail_.data(), tail_.size());
  return true;
}

// The tail starts at offset devmodeFormSize, the length to which Read cuts the form.
std::vector<BYTE> PrinterSettings::Whole() const {
  std::vector<BYTE> whole(form_);
  whole.insert(whole.end(), tail_.begin(), tail_.end());
  return whole;
}

// The codec writes the pairs into a copy of the form, the driver merges that copy into a fresh
// buffer, and the codec checks the result against the same pairs. *form is assigned last, so the
// caller's form is untouched on failure.
bool PrinterSettings::Merge(const FieldPairs& pairs, std::vector<BYTE>* form, std::string* error) const {
  char why[512] = {};
  PairArrays a(pairs);
  std::vector<BYTE> request(form_);
  if (!codec_.apply_to_devmode(request.data(), request.size(), a.fields.data(), a.values.data(), pairs.size(), why,
                               sizeof why)) {
    *error = why;
    return false;
  }
  std::vector<BYTE> merged(form_.size(), 0);
  if (DocumentPropertiesW(nullptr, handle_, const_cast<LPWSTR>(name_.c_str()),
                          reinterpret_cast<DEVMODEW*>(merged.data()), reinterpret_cast<DEVMODEW*>(request.data()),
                          DM_IN_BUFFER | DM_OUT_BUFFER) < 0) {
    *error = WithCode("the printer's driver refused the settings");
    return false;
  }
  if (!codec_.check_merged(merged.data(), merged.size(), a.fields.data(), a.values.data(), pairs.size(), why,
                           sizeof why)) {
    *error = why;
    return false;
  }
  *form = std::move(merged);
  return true;
}

bool PrinterSettings::Change(const FieldPairs& pairs, std::string* error) {
  FieldPairs document, tail;
  for (const auto& pair : pairs) {
    Q7SettingsFieldInfo info{};
    // A name the codec does not find goes to the document group, so it still reaches the codec's
    // apply step instead of being dropped.
    const bool inTail = codec_.find_field(pair.first.c_str(), &info) && info.area == Q7SettingsTail;
    (inTail ? tail : document).push_back(pair);
  }
  // Both parts are worked on as copies: if the tail fields fail after the driver has merged the
  // form, the settings held here are still the old ones.
  std::vector<BYTE> form = form_, newTail = tail_;
  if (!document.empty() && !Merge(document, &form, error)) return false;
  if (!tail.empty()) {
    char why[512] = {};
    PairArrays a(tail);
    if (!codec_.apply_to_tail(newTail.data(), newTail.size(), a.fields.data(), a.values.data(), tail.size(), why,
                              sizeof why)) {
      *error = why;
      return false;
    }
  }
  form_ = std::move(form);
  tail_ = std::move(newTail);
  return true;
}

bool PrinterSettings::Store(std::string* error) {
  // The printer's record keeps everything but its DEVMODE.
  DWORD needed = 0;
  // This call is expected to fail for want of a buffer; only the size it leaves in `needed`
  // matters, so its result is ignored.
  GetPrinterW(handle_, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(handle_, 2, info.data(), needed, &needed)) {
    *error = WithCode("cannot read the printer");
    return false;
  }
  // Only the pointer is replaced, so form_ must stay in place until SetPrinterW returns, as must
  // `info`, which the record's other pointers lead into.
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(form_.data());
  if (!SetPrinterW(handle_, 2, info.data(), 0)) {
    *error = WithCode("cannot store the printer's settings");
    return false;
  }
  // The tail goes with every store: the driver takes a stored DEVMODE only
  // together with a whole tail.
  std::u16string value(kTailValue);
  // SetPrinterDataW returns its error code, so WithCode is not used. The DEVMODE is already set by
  // now; undoing it on failure falls to the caller's transaction.
  if (DWORD rc = SetPrinterDataW(handle_, value.data(), REG_BINARY, tail_.data(), DWORD(tail_.size()))) {
    *error = "cannot store \"Private DevMode\" (error " + std::to_string(rc) + ")";
    return false;
  }
  return true;
}

}  // namespace host::cli
