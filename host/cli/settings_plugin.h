// The narrow C interface of the per-model settings plugins (q7settings_<tag>.so):
// the model's settings field codec, through which q7host names, shows,
// checks and changes the fields of a printer's settings. A plugin opens no
// printer and stores nothing: the settings it is given were read, and are
// stored, through the printer's driver and the spooler.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum Q7SettingsArea : int { Q7SettingsPublic = 0, Q7SettingsPrivate = 1, Q7SettingsTail = 2 };

struct Q7SettingsFieldInfo {
  const char* name;  // "PrinterSet[3].PrintSpeed"
  int area;          // Q7SettingsArea
  int settable;
};

// Every function that can fail returns 1 on success, 0 on failure with a
// one-line reason (UTF-8) in `error`. Texts are UTF-8. "Settings" below are
// the DEVMODE form (devmodeFormSize bytes) followed by the tail (tailSize).
struct Q7SettingsPlugin {
  uint32_t size;      // sizeof(Q7SettingsPlugin) of the plugin's build
  const char* model;  // "Q-7700-12ZK"
  uint32_t devmodeFormSize;
  uint32_t tailSize;
  uint32_t driverVersion;  // the drivers' version, 0x0328 for 3.40 (high byte major, low byte minor in hex)

  int (*field_count)();
  int (*field_info)(int index, Q7SettingsFieldInfo* out);
  // By name, without regard to case.
  int (*find_field)(const char* name, Q7SettingsFieldInfo* out);

  // A field's value in the settings and, for list fields, the list's text for it.
  int (*get)(const void* settings, size_t size, const char* field, char* value, size_t valueSize, char* label,
             size_t labelSize);

  // Applies FIELD=VALUE pairs of public and private fields to a DEVMODE form
  // (`size` bytes) for the driver to merge; all or nothing.
  int (*apply_to_devmode)(void* form, size_t size, const char* const* fields, const char* const* values,
                          size_t count, char* error, size_t errorSize);
  // After the driver's merge: every public field of the pairs holds its value.
  int (*check_merged)(const void* form, size_t size, const char* const* fields, const char* const* values,
                      size_t count, char* error, size_t errorSize);
  // Applies FIELD=VALUE pairs of tail fields to a tail (tailSize bytes); all or nothing.
  int (*apply_to_tail)(void* tail, size_t size, const char* const* fields, const char* const* values, size_t count,
                       char* error, size_t errorSize);
  // The model defaults' tail (tailSize bytes), for a printer that has none stored.
  size_t (*default_tail)(void* out, size_t size);

  // Choice `index` of a list field (its value and list text); 0 past the
  // last choice, for a field without a list, or an unknown field.
  int (*choice)(const char* field, int index, long* value, char* label, size_t labelSize);
  // The values a field allows in words ("1 to 9999"; "" for read-only
  // fields); 0 for an unknown field.
  int (*allowed)(const char* field, char* out, size_t outSize);
};

// The one export of a plugin.
typedef const Q7SettingsPlugin* (*Q7SettingsPluginEntry)();
#define Q7_SETTINGS_PLUGIN_ENTRY "Q7SettingsPluginTable"
}
