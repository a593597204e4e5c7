// The image road of `q7host print`: the job's DEVMODE through the model's
// settings code, the graphics device and the page with the image on it.
#include "cli/image_printing.h"

#include "cli/image_drawing.h"
#include "cli/settings_plugin_loader.h"
#include "engine/graphics_engine.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/driver_paths.h"

namespace host::cli {
namespace {

// A printer handle, closed when the job is done.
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

bool Failed(std::string* error, std::string why) {
  *error = std::move(why);
  return false;
}

}  // namespace

bool JobDevmode(const spooler::PrinterRecord& record, const std::vector<std::string>& sets,
                std::vector<BYTE>* devmode, std::string* error) {
  auto plugin = SettingsPlugin::Load(record.model, error);
  if (!plugin) return false;
  const Q7SettingsPlugin& api = plugin->api();
  char why[512] = {};
  void* session = api.open(record.name.c_str(), why, sizeof why);
  if (!session) {
    *error = why;
    return false;
  }
  devmode->assign(api.devmodeFormSize, 0);
  const bool copied = api.devmode_form(session, devmode->data(), devmode->size()) == devmode->size();
  api.close(session);
  if (!copied) {
    *error = "cannot read the printer's DEVMODE";
    return false;
  }
  std::vector<std::string> fields, values;
  for (const std::string& s : sets) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
      *error = "--set needs FIELD=VALUE, not '" + s + "'";
      return false;
    }
    fields.push_back(s.substr(0, eq));
    values.push_back(s.substr(eq + 1));
  }
  std::vector<const char*> f, v;
  for (size_t i = 0; i < fields.size(); ++i) {
    f.push_back(fields[i].c_str());
    v.push_back(values[i].c_str());
  }
  if (!api.apply_to_devmode(devmode->data(), devmode->size(), f.data(), v.data(), f.size(), why, sizeof why)) {
    *error = why;
    return false;
  }
  return true;
}

bool PrintImage(const spooler::PrinterRecord& record, const std::string& name, ImageBits image,
                std::vector<BYTE> devmode, const std::u16string& docName, std::string* error, DWORD* endError) {
  const spooler::ModelDriver* model = spooler::FindModel(record.model);
  if (!model) return Failed(error, "printer '" + name + "' has an unknown model");
  PrinterHandle printer(record.name);
  if (!printer.get()) return Failed(error, "cannot open printer '" + name + "'");
  auto driver = engine::GraphicsDriver::Load(spooler::ModelDriverFile(model->model, model->graphicsFile));
  if (!driver) return Failed(error, "cannot load the graphics driver of printer '" + name + "'");
  engine::DeviceSetup setup;
  setup.printer = printer.get();
  setup.devmode = std::move(devmode);
  setup.port = record.port;
  setup.deviceName = record.name;
  auto device = engine::GraphicsDevice::Enable(*driver, std::move(setup));
  if (!device) return Failed(error, "the driver refused the job's settings (error " + std::to_string(GetLastError()) + ")");
  if (!device->EnableSurface()) return Failed(error, "the driver cannot make the page (error " + std::to_string(GetLastError()) + ")");

  auto drawing = DrawImage(0, 0, std::move(image));
  if (!drawing) return Failed(error, "the image cannot be drawn");
  if (!device->StartDoc(docName)) return Failed(error, "cannot start the job on printer '" + name + "'");
  const BOOL page = device->StartPage();
  if (page) device->Draw(std::move(drawing));
  const BOOL ended = page && device->EndPage();
  const BOOL done = device->EndDoc();
  if (!page || !ended || !done) {
    const DWORD code = GetLastError();
    if (endError) *endError = code ? code : ERROR_WRITE_FAULT;
    return Failed(error, "the job on printer '" + name + "' failed (error " + std::to_string(code) + ")");
  }
  return true;
}

}  // namespace host::cli
