// q7host settings NAME [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]:
// shows a printer's settings by field name as an application reads them
// (DocumentPropertiesW, and the printer data "Private DevMode" for the tail),
// changes fields through the model's field codec and the driver's merge, and
// stores the result as the printer's document defaults and its tail. Any bad
// input changes nothing in the store.
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/printer_settings.h"
#include "cli/whole_file.h"
#include "cli/settings_plugin_loader.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "registry/store.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

void Show(const Q7SettingsPlugin& api, const std::vector<BYTE>& settings, const std::string& name,
          const std::string& model) {
  std::printf("printer '%s' (%s)\n", name.c_str(), model.c_str());
  static const char* kHeadings[] = {"public DEVMODE", "private part", "tail (\"Private DevMode\")"};
  int area = -1;
  for (int i = 0, n = api.field_count(); i < n; ++i) {
    Q7SettingsFieldInfo info{};
    if (!api.field_info(i, &info)) continue;
    if (info.area != area) {
      area = info.area;
      std::printf("%s:\n", kHeadings[area >= 0 && area <= 2 ? area : 0]);
    }
    char value[512] = {}, label[256] = {};
    api.get(settings.data(), settings.size(), info.name, value, sizeof value, label, sizeof label);
    if (label[0]) {
      std::printf("  %s = %s (%s)\n", info.name, value, label);
    } else {
      std::printf("  %s = %s\n", info.name, value);
    }
  }
}

int Settings(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"set", "dump", "dump-tail"}, {}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: settings NAME [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]");
  const std::string& name = a.positional[0];
  // Reading the printer's settings, changing them and storing them (with the
  // dump files) are one change of the store: a change another process makes
  // meanwhile waits for it rather than being overwritten, and a failure
  // anywhere rolls the store back.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("unknown printer '" + name + "'");
  FieldPairs sets;
  if (!ParseFieldPairs(a.GetAll("set"), &sets, &error)) return Fail(error);
  auto plugin = SettingsPlugin::Load(record->model, &error);
  if (!plugin) return Fail(error);
  const Q7SettingsPlugin& codec = plugin->api();

  auto settings = PrinterSettings::Open(record->name, codec, !sets.empty(), &error);
  if (!settings) return Fail("printer '" + name + "': " + error);
  if (!sets.empty()) {
    if (!settings->Change(sets, &error)) return Fail(error);
    if (!settings->Store(&error)) return Fail("printer '" + name + "': " + error);
  }
  if (const std::string* file = a.Get("dump")) {
    if (!WriteFileWhole(*file, settings->Form(), &error)) return Fail(error);
  }
  if (const std::string* file = a.Get("dump-tail")) {
    if (!WriteFileWhole(*file, settings->Tail(), &error)) return Fail(error);
  }
  if (!change.Commit()) return Fail(StoreError(0));

  Show(codec, settings->Whole(), name, Utf16ToUtf8(record->model));
  if (!sets.empty()) std::printf("stored %zu change(s)\n", sets.size());
  return kExitOk;
}

Registrar g_settings({"settings", "settings NAME [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]",
                      "show and change a printer's settings", Settings});

}  // namespace
}  // namespace host::cli
