// A per-model settings plugin of q7host: the model's settings-block code
// (its user-mode build) behind the narrow C interface of settings_plugin.h.
// Built once per model; q7host loads the one of a printer's model.
#include "cli/settings_plugin.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/settings_fields.h"
#include "plat/errors.h"
#include "plat/spooler.h"

namespace {

struct Session {
  HANDLE printer = nullptr;
  std::u16string name;
  SelfDMode block;
};

void Report(char* error, size_t size, const std::string& text) {
  if (error == nullptr || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(error, text.data(), n);
  error[n] = 0;
}

int FieldCount() { return int(UdcSettingsFields().size()); }

int FieldInfo(int index, Q7SettingsFieldInfo* out) {
  auto fields = UdcSettingsFields();
  if (out == nullptr || index < 0 || size_t(index) >= fields.size()) return 0;
  const SettingsField& f = fields[size_t(index)];
  out->name = f.Name.c_str();
  out->area = int(f.Area);
  out->settable = f.Check != SettingsCheck::ReadOnly;
  return 1;
}

void* Open(const char16_t* printerName, char* error, size_t errorSize) {
  if (printerName == nullptr) {
    Report(error, errorSize, "no printer name");
    return nullptr;
  }
  auto* s = new Session;
  s->name = printerName;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(s->name.data(), &s->printer, &defaults)) {
    Report(error, errorSize, "cannot open the printer (error " + std::to_string(GetLastError()) + ")");
    delete s;
    return nullptr;
  }
  // As the printer's own property sheet starts: the stored settings or the
  // model defaults, the whole block out.
  if (!CfcConvertSelfDMode(&s->block, nullptr, s->printer, s->name.c_str(), 0, CFC_OUT_BLOCK,
                           CfcCallerPrinterSheet)) {
    Report(error, errorSize, "out of memory reading the printer's settings");
    ClosePrinter(s->printer);
    delete s;
    return nullptr;
  }
  return s;
}

void Close(void* session) {
  auto* s = static_cast<Session*>(session);
  if (s == nullptr) return;
  ClosePrinter(s->printer);
  delete s;
}

int Get(void* session, const char* field, char* value, size_t valueSize, char* label, size_t labelSize) {
  auto* s = static_cast<Session*>(session);
  const SettingsField* f = field ? UdcFindSettingsField(field) : nullptr;
  if (s == nullptr || f == nullptr) return 0;
  std::string text = UdcFormatSettingsField(&s->block, sizeof s->block, *f);
  Report(value, valueSize, text);
  std::string list;
  if (f->Size <= 4) list = UdcSettingsValueLabel(*f, LONG(std::stol(text, nullptr, 0)));
  Report(label, labelSize, list);
  return 1;
}

int Set(void* session, const char* field, const char* value, char* error, size_t errorSize) {
  auto* s = static_cast<Session*>(session);
  if (s == nullptr || field == nullptr || value == nullptr) return 0;
  std::string why;
  if (!UdcSetSettingsField(&s->block, field, value, s->name.c_str(), &why)) {
    Report(error, errorSize, why);
    return 0;
  }
  return 1;
}

int Store(void* session, char* error, size_t errorSize) {
  auto* s = static_cast<Session*>(session);
  if (s == nullptr) return 0;
  // The DEVMODE of the printer changes with the rest of its record kept.
  DWORD needed = 0;
  GetPrinterW(s->printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(s->printer, 2, info.data(), needed, &needed)) {
    Report(error, errorSize, "cannot read the printer (error " + std::to_string(GetLastError()) + ")");
    return 0;
  }
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  s->block.PrivDModeArea.Signature = kSelfDModeSignature;
  p2->pDevMode = &s->block.CmnDModeArea;
  if (!SetPrinterW(s->printer, 2, info.data(), 0)) {
    Report(error, errorSize, "cannot store the printer's settings (error " + std::to_string(GetLastError()) + ")");
    return 0;
  }
  if (!RtcWriteRegSelfDMode(&s->block, s->printer, s->name.c_str(), 0, 0, 0)) {
    Report(error, errorSize, "cannot store \"Private DevMode\" (error " + std::to_string(GetLastError()) + ")");
    return 0;
  }
  return 1;
}

size_t DevModeForm(void* session, void* out, size_t size) {
  auto* s = static_cast<Session*>(session);
  if (s == nullptr || out == nullptr || size < kDevModeFormSize) return 0;
  std::memcpy(out, &s->block, kDevModeFormSize);
  return kDevModeFormSize;
}

size_t Tail(void* session, void* out, size_t size) {
  auto* s = static_cast<Session*>(session);
  if (s == nullptr || out == nullptr || size < kRegDModeSize) return 0;
  std::memcpy(out, &s->block.RegDModeArea, kRegDModeSize);
  return kRegDModeSize;
}

int ApplyToDevMode(void* form, size_t size, const char* const* fields, const char* const* values, size_t count,
                   char* error, size_t errorSize) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i < count; ++i) {
    if (fields == nullptr || values == nullptr || fields[i] == nullptr || values[i] == nullptr) return 0;
    pairs.emplace_back(fields[i], values[i]);
  }
  std::string why;
  if (size > 0xFFFFFFFFu || !UdcApplySettingsToDevMode(form, DWORD(size), pairs, &why)) {
    Report(error, errorSize, why.empty() ? "the DEVMODE is too large" : why);
    return 0;
  }
  return 1;
}

int Choice(const char* field, int index, long* value, char* label, size_t labelSize) {
  const SettingsField* f = field ? UdcFindSettingsField(field) : nullptr;
  if (f == nullptr || value == nullptr || index < 0) return 0;
  const std::vector<SettingsChoice> choices = UdcSettingsFieldChoices(*f);
  if (size_t(index) >= choices.size()) return 0;
  *value = choices[size_t(index)].Value;
  Report(label, labelSize, choices[size_t(index)].Label);
  return 1;
}

int AllowedValues(const char* field, char* out, size_t outSize) {
  const SettingsField* f = field ? UdcFindSettingsField(field) : nullptr;
  if (f == nullptr) return 0;
  Report(out, outSize, UdcSettingsFieldAllowed(*f));
  return 1;
}

const Q7SettingsPlugin kPlugin = {
    sizeof(Q7SettingsPlugin), g_ModelProfile.ModelName, kDevModeFormSize, kRegDModeSize, 0, FieldCount, FieldInfo, Open,
    Close, Get, Set, Store, DevModeForm, Tail, ApplyToDevMode, Choice, AllowedValues,
};

}  // namespace

Q7_EXPORT const Q7SettingsPlugin* Q7SettingsPluginTable() {
  static const Q7SettingsPlugin table = [] {
    Q7SettingsPlugin t = kPlugin;
    t.driverVersion = UdcGetDriverVersion();
    return t;
  }();
  return &table;
}
