// The package's version is the drivers' own (the settings code of any model
// carries it); each monitor's comes from its version resource, read from its
// file without loading it, as the printer interface driver reads it.
#include "cli/versions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/settings_plugin_loader.h"
#include "kernel/text.h"
#include "plat/version.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

std::string Dotted(DWORD ms, DWORD ls) {
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
         std::to_string(ls & 0xFFFF);
}

// "<ProductName> <ProductVersion> (file version a.b.c.d)" of a module file, "" when it has no version resource.
std::string ModuleVersion(const std::string& path) {
  const std::u16string file = Utf8ToUtf16(path);
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return {};
  void* value = nullptr;
  UINT length = 0;
  std::string fixed;
  if (VerQueryValueW(data.data(), u"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    fixed = "file version " + Dotted(info->dwFileVersionMS, info->dwFileVersionLS);
  }
  // The first translation's string block holds the texts.
  std::string name, product;
  if (VerQueryValueW(data.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* pair = static_cast<const WORD*>(value);
    char block[16];
    std::snprintf(block, sizeof block, "%04X%04X", pair[0], pair[1]);
    auto text = [&](const char* key) {
      const std::u16string query = Utf8ToUtf16(std::string("\\StringFileInfo\\") + block + "\\" + key);
      void* t = nullptr;
      UINT n = 0;
      if (!VerQueryValueW(data.data(), query.c_str(), &t, &n) || n == 0) return std::string();
      return Utf16ToUtf8(std::u16string_view(static_cast<const char16_t*>(t), n - 1));
    };
    name = text("ProductName");
    product = text("ProductVersion");
  }
  std::string line = name.empty() ? std::string() : name + " ";
  if (!product.empty()) line += product + " ";
  return line + "(" + fixed + ")";
}

}  // namespace

int PrintVersions() {
  std::string error;
  const auto models = spooler::InstallableModels();
  auto plugin = models.empty() ? nullptr : SettingsPlugin::Load(models.front().model, &error);
  if (!plugin) return Fail("cannot read the drivers' version: " + error);
  const unsigned v = plugin->api().driverVersion;
  std::printf("Q-7700 driver package %u.%02u\n", v >> 8, v & 0xFF);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(spooler::BuiltSystemFolder(), ec))
    if (e.path().extension() == ".so") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string version = ModuleVersion(f.string());
    if (!version.empty()) std::printf("  %s: %s\n", f.stem().string().c_str(), version.c_str());
  }
  return kExitOk;
}

}  // namespace host::cli
