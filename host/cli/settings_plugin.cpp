// A per-model settings plugin of q7host: the model's settings field codec
// (names, offsets, checks and labels of the public, private and tail fields)
// behind the narrow C interface of settings_plugin.h. Built once per model;
// q7host loads the one of a printer's model.
#include "cli/settings_plugin.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/settings_fields.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Cuts the text to size - 1 bytes and ends it with a zero: a 4-byte buffer given "abcdef" receives
// "abc". A null buffer or size 0 is skipped, so a caller may leave out a text it does not want.
void Report(char* error, size_t size, const std::string& text) {
  if (error == nullptr || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(error, text.data(), n);
  error[n] = 0;
}

void Describe(const SettingsField& f, Q7SettingsFieldInfo* out) {
  out->name = f.Name.c_str();
  out->area = int(f.Area);
  out->settable = f.Check != SettingsCheck::ReadOnly;
}

int FieldCount() { return int(UdcSettingsFields().size()); }

int FieldInfo(int index, Q7SettingsFieldInfo* out) {
  auto fields = UdcSettingsFields();
  if (out == nullptr || index < 0 || size_t(index) >= fields.size()) return 0;
  Describe(fields[size_t(index)], out);
  return 1;
}

int FindField(const char* name, Q7SettingsFieldInfo* out) {
  const SettingsField* f = name ? UdcFindSettingsField(name) : nullptr;
  if (f == nullptr || out == nullptr) return 0;
  Describe(*f, out);
  return 1;
}

int Get(const void* settings, size_t size, const char* field, char* value, size_t valueSize, char* label,
        size_t labelSize) {
  const SettingsField* f = field ? UdcFindSettingsField(field) : nullptr;
  if (settings == nullptr || f == nullptr || size > 0xFFFFFFFFu) return 0;
  std::string text = UdcFormatSettingsField(settings, DWORD(size), *f);
  Report(value, valueSize, text);
  std::string list;
  if (f->Size <= 4 && !text.empty()) list = UdcSettingsValueLabel(*f, LONG(std::stoll(text, nullptr, 0)));
  Report(label, labelSize, list);
  return 1;
}

bool Collect(const char* const* fields, const char* const* values, size_t count, Pairs* pairs) {
  for (size_t i = 0; i < count; ++i) {
    if (fields == nullptr || values == nullptr || fields[i] == nullptr || values[i] == nullptr) return false;
    pairs->emplace_back(fields[i], values[i]);
  }
  return true;
}

// One codec call over collected pairs, with its reason reported.
template <typename Fn>
int WithPairs(const char* const* fields, const char* const* values, size_t count, size_t size, char* error,
              size_t errorSize, Fn fn) {
  Pairs pairs;
  std::string why;
  if (!Collect(fields, values, count, &pairs) || size > 0xFFFFFFFFu) {
    Report(error, errorSize, "bad arguments");
    return 0;
  }
  if (!fn(DWORD(size), pairs, &why)) {
    Report(error, errorSize, why);
    return 0;
  }
  return 1;
}

int ApplyToDevMode(void* form, size_t size, const char* const* fields, const char* const* values, size_t count,
                   char* error, size_t errorSize) {
  return WithPairs(fields, values, count, size, error, errorSize, [&](DWORD n, const Pairs& p, std::string* why) {
    return UdcApplySettingsToDevMode(form, n, p, why);
  });
}

int CheckMerged(const void* form, size_t size, const char* const* fields, const char* const* values, size_t count,
                char* error, size_t errorSize) {
  return WithPairs(fields, values, count, size, error, errorSize, [&](DWORD n, const Pairs& p, std::string* why) {
    return UdcCheckMergedSettings(form, n, p, why);
  });
}

int ApplyToTail(void* tail, size_t size, const char* const* fields, const char* const* values, size_t count,
                char* error, size_t errorSize) {
  return WithPairs(fields, values, count, size, error, errorSize, [&](DWORD n, const Pairs& p, std::string* why) {
    return UdcApplySettingsToTail(tail, n, p, why);
  });
}

size_t DefaultTail(void* out, size_t size) {
  if (out == nullptr || size < kRegDModeSize) return 0;
  auto block = std::make_unique<SelfDMode>();
  UdcResetSelfDMode(block.get(), nullptr, nullptr);
  std::memcpy(out, &block->RegDModeArea, kRegDModeSize);
  return kRegDModeSize;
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
    sizeof(Q7SettingsPlugin), g_ModelProfile.ModelName, kDevModeFormSize, kRegDModeSize, 0, FieldCount, FieldInfo,
    FindField, Get, ApplyToDevMode, CheckMerged, ApplyToTail, DefaultTail, Choice, AllowedValues,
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
