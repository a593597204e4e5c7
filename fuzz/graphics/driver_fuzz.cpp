// Escapes and text from applications on a live device of every model: the
// graphics driver loaded through the host engine, a document with pages, and
// DrvEscape (QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH, GETTECHNOLOGY and any
// other code, buffers of any size), DrvTextOut with any UTF-16 text (bar-code
// mode, position commands, plain text) and the bitmap transfers that follow
// such text, in every output mode and surface setting.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/image_drawing.h"
#include "cli/printer_settings.h"
#include "cli/settings_plugin_loader.h"
#include "engine/graphics_engine.h"
#include "engine/write_control.h"
#include "fuzz/graphics/text_drawing.h"
#include "fuzz/support/byte_reader.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/held_driver.h"
#include "fuzz/support/leak_check.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace {

using host::engine::DeviceSetup;
using host::engine::GraphicsDevice;
using host::engine::GraphicsDriver;

struct Model {
  std::u16string name;     // "Q-7700-12ZK"
  std::u16string printer;  // the installed printer
  HANDLE handle = nullptr;
  std::unique_ptr<GraphicsDriver> driver;
  std::unique_ptr<host::cli::SettingsPlugin> settings;
  std::vector<BYTE> defaults;  // the model's DEVMODE form
};

struct Bench {
  host::engine::WriteRecorder recorder{true};
  std::vector<Model> models;

  Bench() {
    const std::string root = q7fuzz::FuzzRoot();
    for (const auto& m : host::spooler::InstallableModels()) {
      Model model;
      model.name = std::u16string(m.model);
      model.printer = u"Fuzz " + model.name;
      host::spooler::PrinterSetup setup;
      setup.name = model.printer;
      setup.model = model.name;
      setup.port = host::Utf8ToUtf16(root + "/port.prn");
      q7fuzz::HoldInterfaceDriver(m);
      if (host::spooler::InstallPrinter(setup) != ERROR_SUCCESS) std::abort();
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
      if (!OpenPrinterW(model.printer.data(), &model.handle, &defaults)) std::abort();
      model.driver = GraphicsDriver::Load(host::spooler::ModelDriverFile(model.name, m.graphicsFile));
      std::string error;
      model.settings = host::cli::SettingsPlugin::Load(model.name, &error);
      if (!model.driver || !model.settings) {
        fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
      }
      auto stored = host::cli::PrinterSettings::Open(model.printer, model.settings->api(), false, &error);
      if (!stored) {
        fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
      }
      model.defaults = stored->Form();
      models.push_back(std::move(model));
    }
  }
};

Bench& TheBench() {
  static Bench* bench = new Bench;
  return *bench;
}

// The application's DEVMODE: the model's form with the settings the input picks.
std::vector<BYTE> JobDevmode(const Model& model, q7fuzz::ByteReader& in) {
  std::vector<BYTE> form = model.defaults;
  const std::string sendForm = std::to_string(in.Byte() % 4);
  const std::string surface = std::to_string(in.Byte() % 2);  // mono or grey pages
  const std::string orientation = std::to_string(1 + in.Byte() % 2);
  const std::string copies = std::to_string(1 + in.Byte() % 3);
  const bool small = in.Flag();
  std::vector<const char*> fields = {"SendForm", "SurfaceToPrint", "Orientation", "Copies"};
  std::vector<const char*> values = {sendForm.c_str(), surface.c_str(), orientation.c_str(), copies.c_str()};
  const std::string width = std::to_string(40 + in.Byte()), length = std::to_string(40 + in.Byte());
  if (small) {
    // A custom label of a few millimetres keeps each page quick.
    fields.insert(fields.end(), {"PaperSize", "CustomWidth", "CustomLength"});
    values.insert(values.end(), {"256", width.c_str(), length.c_str()});
  }
  char why[256];
  if (!model.settings->api().apply_to_devmode(form.data(), form.size(), fields.data(), values.data(), fields.size(),
                                              why, sizeof why)) {
    fprintf(stderr, "fuzz: settings refused: %s\n", why);
    std::abort();
  }
  return form;
}

void Escape(GraphicsDevice& device, q7fuzz::ByteReader& in) {
  static constexpr ULONG kCodes[] = {QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH, GETTECHNOLOGY};
  const uint8_t pick = in.Byte();
  const ULONG code = pick < 200 ? kCodes[pick % 4] : in.Dword();
  const bool noInput = in.Byte() == 0xFF;
  const size_t inSize = in.Word() % 600;
  const bool noOutput = in.Byte() == 0xFF;
  const size_t outSize = in.Byte() % 64;
  // Exactly as large as the application says, so a read or write past them is caught.
  std::vector<BYTE> input = in.Bytes(inSize);
  auto inBuffer = std::make_unique<BYTE[]>(inSize ? inSize : 1);
  if (inSize) std::memcpy(inBuffer.get(), input.data(), inSize);
  auto outBuffer = std::make_unique<BYTE[]>(outSize ? outSize : 1);
  const ULONG r = device.Escape(code, ULONG(inSize), noInput ? nullptr : inBuffer.get(), ULONG(outSize),
                                noOutput ? nullptr : outBuffer.get());
  if (code == QUERYESCSUPPORT && r > 1) std::abort();
}

std::unique_ptr<host::engine::DrawingCall> Text(q7fuzz::ByteReader& in) {
  q7fuzz::TextOnPage t;
  static constexpr char16_t kLeads[] = {0x1B, 0x02, 0x03, u'A'};
  const uint8_t lead = in.Byte();
  if (lead < 128) t.text += kLeads[lead % 4];
  const size_t units = in.Byte() % 80;
  for (size_t i = 0; i < units; ++i) t.text += char16_t(in.Word());
  const size_t glyphs = std::min<size_t>(t.text.size(), 6);
  LONG x = LONG(int16_t(in.Word())) % 400, y = LONG(int16_t(in.Word())) % 400;
  for (size_t i = 0; i < glyphs; ++i) {
    host::engine::PlacedGlyph g;
    g.position = POINTL{x, y};
    const LONG cx = 1 + in.Byte() % 12, cy = 1 + in.Byte() % 12;
    g.image.id = HGLYPH(t.text[i]);
    g.image.size = SIZEL{cx, cy};
    g.image.origin = POINTL{0, -cy};
    g.image.rows = host::engine::GlyphRows(in.Bytes(size_t((cx + 7) / 8 * cy)));
    t.glyphs.push_back(std::move(g));
    x += cx + 1;
  }
  t.opaque = in.Flag();
  if (t.opaque) {
    t.opaqueRect = RECTL{LONG(in.Byte()), LONG(in.Byte()), LONG(in.Byte()) + 1, LONG(in.Byte()) + 1};
    t.opaqueRect.right += t.opaqueRect.left;
    t.opaqueRect.bottom += t.opaqueRect.top;
  }
  t.fore = in.Flag() ? 0 : (in.Dword() & 0xFFFFFF);
  // Mostly as the engine hands text over; sometimes only by enumeration.
  const uint8_t handOver = in.Byte();
  t.positions = handOver < 192;
  t.batch = handOver % 4;
  return q7fuzz::DrawText(std::move(t));
}

std::unique_ptr<host::engine::DrawingCall> Picture(q7fuzz::ByteReader& in) {
  host::cli::ImageBits image;
  image.width = 1 + in.Byte() % 40;
  image.height = 1 + in.Byte() % 40;
  image.grey = in.Flag();
  image.stride = ((image.grey ? image.width : (image.width + 7) / 8) + 3) / 4 * 4;
  image.bits = in.Bytes(size_t(image.stride) * image.height);
  const LONG x = LONG(int16_t(in.Word())) % 300, y = LONG(int16_t(in.Word())) % 300;
  return host::cli::DrawImage(x, y, std::move(image));
}

}  // namespace

// The drivers are loaded before the first input, so that their code is
// counted from the start.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  q7fuzz::CheckLeaksAtExitOnly(argc, argv);
  TheBench();
  return 0;
}

// Layout: model (0..4), whether a DEVMODE goes with the job and its settings,
// then up to 16 operations, each a kind byte (escape, text, image, page
// break) and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bench& bench = TheBench();
  q7fuzz::ByteReader in(data, size);
  Model& model = bench.models[in.Byte() % bench.models.size()];
  DeviceSetup setup;
  setup.printer = model.handle;
  setup.port = u"FILE:";
  setup.spoolJobs = false;
  setup.jobId = 7;
  if (in.Flag()) setup.devmode = JobDevmode(model, in);
  host::engine::ClearWriteLog();

  auto device = GraphicsDevice::Enable(*model.driver, setup);
  if (!device) return 0;
  if (!device->EnableSurface()) return 0;
  // Escapes come before the document too.
  const size_t early = in.Byte() % 3;
  for (size_t i = 0; i < early; ++i) Escape(*device, in);
  if (!device->StartDoc(u"fuzz")) return 0;
  device->StartPage();
  const size_t operations = in.Byte() % 17;
  for (size_t i = 0; i < operations && in.left() > 0; ++i) {
    switch (in.Byte() % 4) {
      case 0:
        Escape(*device, in);
        break;
      case 1:
        device->Draw(Text(in));
        break;
      case 2:
        if (auto picture = Picture(in)) device->Draw(std::move(picture));
        break;
      case 3:
        device->EndPage();
        device->StartPage();
        break;
    }
  }
  device->EndPage();
  device->EndDoc();
  return 0;
}
