// Loads the settings plugin of a printer's model for q7host: the shared
// library q7settings_<tag>.so of the build, found beside the host's drivers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/settings_plugin.h"

namespace host::cli {

class SettingsPlugin {
 public:
  // The plugin of `model` ("Q-7700-12ZK"), or nullptr with a one-line reason.
  static std::unique_ptr<SettingsPlugin> Load(std::u16string_view model, std::string* error);
  ~SettingsPlugin();
  SettingsPlugin(const SettingsPlugin&) = delete;
  SettingsPlugin& operator=(const SettingsPlugin&) = delete;

  const Q7SettingsPlugin& api() const { return *api_; }

 private:
  SettingsPlugin(void* module, const Q7SettingsPlugin* api) : module_(module), api_(api) {}
  void* module_;
  const Q7SettingsPlugin* api_;
};

// <build>/lib/q7settings_<tag>.so, the tag being the model's name after
// "Q-7700-" in lower case ("12zk").
std::string SettingsPluginPath(std::u16string_view model);

}  // namespace host::cli
