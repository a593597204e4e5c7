// q7host settings NAME [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]:
// shows a printer's settings by field name, changes fields through the
// model's own settings-block functions (its settings plugin) and stores the
// result as the printer's DEVMODE and "Private DevMode". Any bad input
// changes nothing in the store.
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/whole_file.h"
#include "cli/settings_plugin_loader.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "registry/store.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// A plugin session, closed at the end of the command.
class Session {
 public:
  Session(const Q7SettingsPlugin& api, void* session) : api_(api), session_(session) {}
  ~Session() {
    if (session_) api_.close(session_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  void* get() const { return session_; }

 private:
  const Q7SettingsPlugin& api_;
  void* session_;
};

void Show(const Q7SettingsPlugin& api, void* session, const std::string& name, const std::string& model) {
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
    api.get(session, info.name, value, sizeof value, label, sizeof label);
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
  auto plugin = SettingsPlugin::Load(record->model, &error);
  if (!plugin) return Fail(error);
  const Q7SettingsPlugin& api = plugin->api();

  char why[512] = {};
  Session session(api, api.open(record->name.c_str(), why, sizeof why));
  if (!session.get()) return Fail("printer '" + name + "': " + why);

  std::vector<std::string> sets = a.GetAll("set");
  for (const std::string& s : sets) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return Fail("--set needs FIELD=VALUE, not '" + s + "'");
    if (!api.set(session.get(), s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), why, sizeof why))
      return Fail(why);
  }

  if (!sets.empty() && !api.store(session.get(), why, sizeof why)) return Fail("printer '" + name + "': " + why);
  if (const std::string* file = a.Get("dump")) {
    std::vector<unsigned char> form(api.devmodeFormSize);
    if (api.devmode_form(session.get(), form.data(), form.size()) != form.size() || !WriteFileWhole(*file, form, &error))
      return Fail(error.empty() ? "cannot read the DEVMODE form" : error);
  }
  if (const std::string* file = a.Get("dump-tail")) {
    std::vector<unsigned char> tail(api.tailSize);
    if (api.tail(session.get(), tail.data(), tail.size()) != tail.size() || !WriteFileWhole(*file, tail, &error))
      return Fail(error.empty() ? "cannot read the settings tail" : error);
  }
  if (!change.Commit()) return Fail(StoreError(0));

  Show(api, session.get(), name, Utf16ToUtf8(record->model));
  if (!sets.empty()) std::printf("stored %zu change(s)\n", sets.size());
  return kExitOk;
}

Registrar g_settings({"settings", "settings NAME [--set FIELD=VALUE]... [--dump FILE] [--dump-tail FILE]",
                      "show and change a printer's settings", Settings});

}  // namespace
}  // namespace host::cli
