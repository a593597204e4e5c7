// q7host print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]:
// prints an image on a printer the way an application does: the model's
// graphics driver is loaded by the engine with the job's DEVMODE (the
// printer's settings with the --set fields merged by its interface driver,
// as an application passes its own; else the printer's stored DEVMODE), the image is drawn 1:1 at the top-left of the printable area, and
// the job goes through the spooler to the printer's port. A drawing script
// is printed through a device context of the application side instead.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/drawing_script.h"
#include "cli/image_drawing.h"
#include "cli/image_reader.h"
#include "cli/job_watch.h"
#include "cli/kept_job_message.h"
#include "cli/printer_settings.h"
#include "cli/settings_plugin_loader.h"
#include "engine/graphics_engine.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// A printer handle, closed at the end of the command.
class PrinterHandle {
 public:
  explicit PrinterHandle(std::u16string name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &handle_, &defaults)) handle_ = nullptr;
  }
  ~PrinterHandle() {
    if (handle_) ClosePrinter(handle_);
  }
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The job's DEVMODE as an application makes it: the printer's settings
// through DocumentPropertiesW, the FIELD=VALUE pairs applied by the model's
// field codec and merged by the driver (all or nothing).
bool JobDevmode(const spooler::PrinterRecord& record, const std::vector<std::string>& sets,
                std::vector<BYTE>* devmode, std::string* error) {
  FieldPairs pairs;
  if (!ParseFieldPairs(sets, &pairs, error)) return false;
  auto plugin = SettingsPlugin::Load(record.model, error);
  if (!plugin) return false;
  auto settings = PrinterSettings::Open(record.name, plugin->api(), false, error);
  return settings && settings->Merge(pairs, devmode, error);
}

int Print(const std::vector<std::string>& args) {
  JobWatch watch;
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"image", "script", "set", "doc"}, {}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]");
  const std::string& name = a.positional[0];
  const std::string* file = a.Get("image");
  const std::string* script = a.Get("script");
  if (!file == !script) return Fail("print needs --image FILE (a PNG, PBM or PGM file) or --script FILE");
  auto record = spooler::FindPrinter(Utf8ToUtf16(name));
  if (!record) return Fail("unknown printer '" + name + "'");
  const spooler::ModelDriver* model = spooler::FindModel(record->model);
  if (!model) return Fail("printer '" + name + "' has an unknown model");

  ImageBits image;
  if (file && !ReadImage(*file, &image, &error)) return Fail(error);
  DrawingScript drawingScript;
  if (script && !DrawingScript::Load(*script, &drawingScript, &error)) return Fail(error);
  const std::vector<std::string> sets = a.GetAll("set");
  std::vector<BYTE> devmode;
  if (!sets.empty() && !JobDevmode(*record, sets, &devmode, &error)) return Fail("printer '" + name + "': " + error);
  const std::string* doc = a.Get("doc");
  const std::u16string docName =
      Utf8ToUtf16(doc ? *doc : std::filesystem::path(file ? *file : *script).filename().string());
  if (script) {
    if (!PrintScript(record->name, drawingScript, devmode, docName, &error))
      return Fail("printer '" + name + "': " + error + KeptJobMessage());
    std::printf("printed %s on '%s' (%s); the job went to port %s\n", script->c_str(), name.c_str(),
                Utf16ToUtf8(record->model).c_str(), Utf16ToUtf8(record->port).c_str());
    return kExitOk;
  }

  PrinterHandle printer(record->name);
  if (!printer.get()) return Fail("cannot open printer '" + name + "'");
  auto driver = engine::GraphicsDriver::Load(spooler::ModelDriverFile(model->model, model->graphicsFile));
  if (!driver) return Fail("cannot load the graphics driver of printer '" + name + "'");
  engine::DeviceSetup setup;
  setup.printer = printer.get();
  // Without changes the job carries the printer's stored DEVMODE, as CreateDC gives it.
  setup.devmode = devmode.empty() ? record->devMode : std::move(devmode);
  setup.port = record->port;
  setup.deviceName = record->name;
  auto device = engine::GraphicsDevice::Enable(*driver, std::move(setup));
  if (!device) return Fail("the driver refused the job's settings (error " + std::to_string(GetLastError()) + ")");
  if (!device->EnableSurface()) return Fail("the driver cannot make the page (error " + std::to_string(GetLastError()) + ")");

  auto drawing = DrawImage(0, 0, std::move(image));
  if (!drawing) return Fail("the image cannot be drawn");
  if (!device->StartDoc(docName)) return Fail("cannot start the job on printer '" + name + "'");
  const BOOL page = device->StartPage();
  if (page) device->Draw(std::move(drawing));
  const BOOL ended = page && device->EndPage();
  const BOOL done = device->EndDoc();
  if (!page || !ended || !done) return Fail("the job on printer '" + name + "' failed" + KeptJobMessage());
  std::printf("printed %s on '%s' (%s); the job went to port %s\n", file->c_str(), name.c_str(),
              Utf16ToUtf8(record->model).c_str(), Utf16ToUtf8(record->port).c_str());
  return kExitOk;
}

Registrar g_print({"print", "print NAME (--image FILE | --script FILE) [--set FIELD=VALUE]... [--doc DOCNAME]",
                   "print an image (PNG, PBM or PGM) or a drawing script on a printer", Print});

}  // namespace
}  // namespace host::cli
