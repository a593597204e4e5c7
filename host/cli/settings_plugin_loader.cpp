// Finding and loading a model's settings plugin, and checking that it is the
// plugin of that model before q7host uses it.
#include "cli/settings_plugin_loader.h"

#include <dlfcn.h>

#include "kernel/text.h"
#include "spooler/driver_paths.h"

namespace host::cli {

// Turns a model name into a library path, opens the library and accepts it only if its table names
// the same model. The SettingsPlugin returned by Load owns the library handle, and its destructor
// unloads the library. The table and its functions lie inside that library, so sessions must be
// closed, and api() no longer used, before then.
std::string SettingsPluginPath(std::u16string_view model) {
  std::string name = Utf16ToUtf8(model);
  const std::string prefix = "Q-7700-";
  // A name without the prefix is used whole as the tag; "Q-7700-8ZK" gives "8zk".
  std::string tag = name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
  for (char& c : tag) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return spooler::BuildDirectory() + "/lib/q7settings_" + tag + ".so";
}

std::unique_ptr<SettingsPlugin> SettingsPlugin::Load(std::u16string_view model, std::string* error) {
  std::string path = SettingsPluginPath(model);
  // RTLD_NOW makes an unresolved function fail here and not in a later call; RTLD_LOCAL keeps this
  // plugin's symbols from being used to resolve those of libraries loaded later.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    *error = "cannot load the settings of model " + Utf16ToUtf8(model) + " (" + path + ")";
    return nullptr;
  }
  auto entry = reinterpret_cast<Q7SettingsPluginEntry>(dlsym(module, Q7_SETTINGS_PLUGIN_ENTRY));
  const Q7SettingsPlugin* api = entry ? entry() : nullptr;
  // The size is tested before the model is read, since a smaller table may lack later members. A
  // larger one is accepted.
  if (api == nullptr || api->size < sizeof(Q7SettingsPlugin) || api->model == nullptr ||
      Utf8ToUtf16(api->model) != model) {
    dlclose(module);
    *error = path + " is not the settings plugin of model " + Utf16ToUtf8(model);
    return nullptr;
  }
  return std::unique_ptr<SettingsPlugin>(new SettingsPlugin(module, api));
}

SettingsPlugin::~SettingsPlugin() { dlclose(module_); }

}  // namespace host::cli
