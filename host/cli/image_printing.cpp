// The image road of `q7host print`: the job's DEVMODE through the printer's
// interface driver, the graphics device and the page with the image on it.
#include "cli/image_printing.h"

#include "cli/image_drawing.h"
#include "cli/printer_settings.h"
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
  // OpenPrinterW takes a writable name, hence the string by value. PRINTER_ACCESS_USE asks for no
  // more than the right to print. A failed open leaves handle_ null, which callers must test
  // through get() and which keeps the destructor from closing anything.
  explicit PrinterHandle(std::u16string name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &handle_, &defaults)) handle_ = nullptr;
  }
  ~PrinterHandle() {
    if (handle_) ClosePrinter(handle_);
  }
  // A copy would close the same handle a second time.
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Returns false in every case, so a caller can store the reason and leave in one statement;
// `error` must not be null.
bool Failed(std::string* error, std::string why) {
  *error = std::move(why);
  return false;
}

}  // namespace

bool JobDevmode(const spooler::PrinterRecord& record, const std::vector<std::string>& sets,
                std::vector<BYTE>* devmode, std::string* error) {
  // The pairs are parsed first, so a malformed one ends the call before the plugin is loaded or
  // the printer's settings are opened.
  FieldPairs pairs;
  if (!ParseFieldPairs(sets, &pairs, error)) return false;
  auto plugin = SettingsPlugin::Load(record.model, error);
  if (!plugin) return false;
  // `settings` uses the plugin's api and is declared after it, so it is destroyed first, while the
  // plugin is still loaded. Keep that order.
  auto settings = PrinterSettings::Open(record.name, plugin->api(), false, error);
  return settings && settings->Merge(pairs, devmode, error);
}

bool PrintImage(const spooler::PrinterRecord& record, const std::string& name, ImageBits image,
                std::vector<BYTE> devmode, const std::u16string& docName, std::string* error, DWORD* endError) {
  // Everything up to StartDoc can fail without a document having been started, and those returns
  // leave *endError untouched. Locals go in reverse order: the device before the driver it was
  // enabled from, and the printer handle last.
  const spooler::ModelDriver* model = spooler::FindModel(record.model);
  if (!model) return Failed(error, "printer '" + name + "' has an unknown model");
  PrinterHandle printer(record.name);
  if (!printer.get()) return Failed(error, "cannot open printer '" + name + "'");
  auto driver = engine::GraphicsDriver::Load(spooler::ModelDriverFile(model->model, model->graphicsFile));
  if (!driver) return Failed(error, "cannot load the graphics driver of printer '" + name + "'");
  engine::DeviceSetup setup;
  setup.printer = printer.get();
  // Without changes the job carries the printer's stored DEVMODE, as CreateDC gives it.
  setup.devmode = devmode.empty() ? record.devMode : std::move(devmode);
  setup.port = record.port;
  setup.deviceName = record.name;
  auto device = engine::GraphicsDevice::Enable(*driver, std::move(setup));
  if (!device) return Failed(error, "the driver refused the job's settings (error " + std::to_string(GetLastError()) + ")");
  if (!device->EnableSurface()) return Failed(error, "the driver cannot make the page (error " + std::to_string(GetLastError()) + ")");

  // Made before StartDoc, so an image the engine cannot take does not begin a document.
  auto drawing = DrawImage(0, 0, std::move(image));
  if (!drawing) return Failed(error, "the image cannot be drawn");
  if (!device->StartDoc(docName)) return Failed(error, "cannot start the job on printer '" + name + "'");
  const BOOL page = device->StartPage();
  if (page) device->Draw(std::move(drawing));
  // EndPage is skipped when StartPage failed, but EndDoc below runs either way, so a started
  // document is ended on every path.
  const BOOL ended = page && device->EndPage();
  const BOOL done = device->EndDoc();
  if (!page || !ended || !done) {
    // Read once, before the string work below can change it. With code 0 the caller still gets
    // ERROR_WRITE_FAULT, so a nonzero *endError marks a job that failed after StartDoc, while the
    // message shows the 0.
    const DWORD code = GetLastError();
    if (endError) *endError = code ? code : ERROR_WRITE_FAULT;
    return Failed(error, "the job on printer '" + name + "' failed (error " + std::to_string(code) + ")");
  }
  return true;
}

}  // namespace host::cli
