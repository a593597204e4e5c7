// The narrow C interface of the per-model settings plugins (q7settings_<tag>.so)
// through which q7host reads and changes a printer's settings with the model's
// own settings-block code, as the printer interface driver would.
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
// one-line reason (UTF-8) in `error`. Texts are UTF-8.
struct Q7SettingsPlugin {
  uint32_t size;      // sizeof(Q7SettingsPlugin) of the plugin's build
  const char* model;  // "Q-7700-12ZK"
  uint32_t devmodeFormSize;
  uint32_t tailSize;
  uint32_t driverVersion;  // the drivers' version, 0x0328 for 3.40 (high byte major, low byte minor in hex)

  int (*field_count)();
  int (*field_info)(int index, Q7SettingsFieldInfo* out);

  // The printer's settings block, from its stored settings or the model defaults.
  void* (*open)(const char16_t* printerName, char* error, size_t errorSize);
  void (*close)(void* session);
  // A field's value and, for list fields, the list's text for it.
  int (*get)(void* session, const char* field, char* value, size_t valueSize, char* label, size_t labelSize);
  // Changes one field of the session's block (the block is unchanged on failure).
  int (*set)(void* session, const char* field, const char* value, char* error, size_t errorSize);
  // Stores the block as the printer's settings: its DEVMODE and "Private DevMode".
  int (*store)(void* session, char* error, size_t errorSize);
  // Copies the DEVMODE form (devmodeFormSize bytes) or the tail (tailSize
  // bytes) out; returns the bytes copied, 0 when `size` is too small.
  size_t (*devmode_form)(void* session, void* out, size_t size);
  size_t (*tail)(void* session, void* out, size_t size);

  // Applies FIELD=VALUE pairs to a job's DEVMODE (`size` bytes), all or nothing.
  int (*apply_to_devmode)(void* form, size_t size, const char* const* fields, const char* const* values,
                          size_t count, char* error, size_t errorSize);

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
