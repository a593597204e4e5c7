// q7host settings NAME [FIELD...] [--get FIELD]... [--list FIELD] [--set FIELD=VALUE]...
// [--dump FILE] [--dump-tail FILE]: shows a printer's settings by field name
// (all of them, or those named), the choices of one field, as an application
// reads them (DocumentPropertiesW, and the printer data "Private DevMode" for
// the tail); changes fields through the model's field codec and the driver's
// merge, and stores the result as the printer's document defaults and its
// tail. Any bad input changes nothing in the store.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/printer_settings.h"
#include "cli/terminal_text.h"
#include "cli/whole_file.h"
#include "cli/settings_plugin_loader.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "registry/store.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// The paper each per-paper record belongs to: record k is row k of the
// paper list, the list dmPaperSize takes its values from.
void ShowRecordKey(const Q7SettingsPlugin& api) {
  std::printf("  # PrinterSet[k] holds the settings of paper k of the paper list:\n");
  long value = 0;
  char label[256] = {};
  for (int k = 0; api.choice("dmPaperSize", k, &value, label, sizeof label); ++k)
    std::printf("  #   PrinterSet[%d]: paper %ld, %s\n", k, value, TerminalText(label).c_str());
  std::printf("  # CommonPrinterSet holds the settings used by every paper whose record has UseCommon = 1.\n");
}

using SettingsBytes = std::vector<BYTE>;

void ShowField(const Q7SettingsPlugin& api, const SettingsBytes& settings, const char* name) {
  char value[512] = {}, label[256] = {};
  api.get(settings.data(), settings.size(), name, value, sizeof value, label, sizeof label);
  const std::string shown = TerminalText(value);
  if (label[0]) {
    std::printf("  %s = %s (%s)\n", name, shown.c_str(), TerminalText(label).c_str());
  } else {
    std::printf("  %s = %s\n", name, shown.c_str());
  }
}

// Every field under the heading of its area, or only `only` (in the order given).
void Show(const Q7SettingsPlugin& api, const SettingsBytes& settings, const std::string& name, const std::string& model,
          const std::vector<std::string>& only) {
  std::printf("printer '%s' (%s)\n", TerminalText(name).c_str(), model.c_str());
  if (!only.empty()) {
    for (const std::string& field : only) ShowField(api, settings, field.c_str());
    return;
  }
  static const char* kHeadings[] = {"public DEVMODE", "private part", "tail (\"Private DevMode\")"};
  int area = -1;
  for (int i = 0, n = api.field_count(); i < n; ++i) {
    Q7SettingsFieldInfo info{};
    if (!api.field_info(i, &info)) continue;
    if (info.area != area) {
      area = info.area;
      std::printf("%s:\n", kHeadings[area >= 0 && area <= 2 ? area : 0]);
      if (area == Q7SettingsPrivate) ShowRecordKey(api);
    }
    ShowField(api, settings, info.name);
  }
}

// The field's name as the table spells it, and whether it can be set; false for no such field.
bool FindField(const Q7SettingsPlugin& api, const std::string& field, std::string* name, bool* settable) {
  for (int i = 0, n = api.field_count(); i < n; ++i) {
    Q7SettingsFieldInfo info{};
    if (!api.field_info(i, &info) || field.size() != std::strlen(info.name) ||
        !std::equal(field.begin(), field.end(), info.name,
                    [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
      continue;
    *name = info.name;
    *settable = info.settable != 0;
    return true;
  }
  return false;
}

// `settings NAME --list FIELD`: the values the field takes, a list field's with their labels.
int ListChoices(const Q7SettingsPlugin& api, const SettingsBytes& settings, const std::string& field) {
  std::string name;
  bool settable = false;
  if (!FindField(api, field, &name, &settable)) return Fail("unknown settings field '" + field + "'");
  char value[512] = {}, label[256] = {};
  api.get(settings.data(), settings.size(), name.c_str(), value, sizeof value, label, sizeof label);
  if (!settable) {
    std::printf("%s cannot be set (it follows other settings); now %s\n", name.c_str(), TerminalText(value).c_str());
    return kExitOk;
  }
  long choice = 0;
  char allowed[512] = {};
  if (!api.choice(name.c_str(), 0, &choice, label, sizeof label)) {
    api.allowed(name.c_str(), allowed, sizeof allowed);
    std::printf("%s takes %s; now %s\n", name.c_str(), allowed, TerminalText(value).c_str());
    return kExitOk;
  }
  std::printf("%s takes one of (now %s):\n", name.c_str(), TerminalText(value).c_str());
  for (int k = 0; api.choice(name.c_str(), k, &choice, label, sizeof label); ++k)
    std::printf("  %6ld  %s\n", choice, TerminalText(label).c_str());
  return kExitOk;
}

constexpr const char* kUsage =
    "settings NAME [FIELD...] [--get FIELD]... [--list FIELD] [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]";

int Settings(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"set...", "get...", "list", "dump", "dump-tail"}, {}, &a, &error)) return Fail(error);
  if (a.positional.empty()) return Fail(std::string("usage: ") + kUsage);
  const std::string& name = a.positional[0];
  std::vector<std::string> only(a.positional.begin() + 1, a.positional.end());
  for (const std::string& g : a.GetAll("get")) only.push_back(g);
  const std::string* list = a.Get("list");
  if (list && (a.options.size() > 1 || !only.empty()))
    return Fail("--list shows one field's choices and goes with no other field or option");

  // Reading the printer's settings, changing them and storing them (with the
  // dump files) are one change of the store: a change another process makes
  // meanwhile waits for it rather than being overwritten, and a failure
  // anywhere rolls the store back.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("unknown printer '" + name + "'");
  auto plugin = SettingsPlugin::Load(record->model, &error);
  if (!plugin) return Fail(error);
  const Q7SettingsPlugin& api = plugin->api();

  FieldPairs sets;
  if (!ParseFieldPairs(a.GetAll("set"), &sets, &error)) return Fail(error);
  auto settings = PrinterSettings::Open(record->name, api, !sets.empty(), &error);
  if (!settings) return Fail("printer '" + name + "': " + error);
  if (list) return ListChoices(api, settings->Whole(), *list);
  for (std::string& field : only) {
    bool settable = false;
    if (!FindField(api, field, &field, &settable)) return Fail("unknown settings field '" + field + "'");
  }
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

  Show(api, settings->Whole(), name, Utf16ToUtf8(record->model), only);
  if (!sets.empty()) std::printf("stored %zu change(s)\n", sets.size());
  return kExitOk;
}

Registrar g_settings({"settings", kUsage,
                      "show a printer's settings (all, or the fields named), a field's choices, and change them",
                      Settings});

}  // namespace
}  // namespace host::cli
