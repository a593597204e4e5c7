// The engine's device of a graphics driver: enabling and completing the
// driver's block, its surface, the document, page and band sequence, the
// escapes and the reset of a device to new settings.
#include <cstring>

#include "engine/engine_device.h"
#include "engine/graphics_engine.h"
#include "engine/surface_control.h"
#include "plat/errors.h"
#include "plat/spooler.h"

namespace host::engine {
namespace {

// The DEVMODE handed to the driver: the application's bytes, padded with
// zeros to a whole public record so that no field read lies outside them.
std::vector<BYTE> PaddedDevmode(const std::vector<BYTE>& devmode) {
  std::vector<BYTE> copy(devmode);
  // An empty DEVMODE stays empty, which EnableBlock passes on as a null pointer. One longer than
  // DEVMODEW keeps its extra bytes, since the resize applies to short ones.
  if (!copy.empty() && copy.size() < sizeof(DEVMODEW)) copy.resize(sizeof(DEVMODEW), 0);
  return copy;
}

// The DDI and the spooler structures take non-const strings, so they get a zero-terminated copy;
// empty text still yields a valid pointer to a single zero.
std::vector<WCHAR> Writable(const std::u16string& text) {
  std::vector<WCHAR> w(text.begin(), text.end());
  w.push_back(0);
  return w;
}

}  // namespace

// Touches no device object: results go through the pointers, `hdev` and `block` on success alone,
// so Reset can enable a second block beside the one in use.
bool GraphicsDevice::EnableBlock(GraphicsDriver& driver, const DeviceSetup& setup, HDEV* hdev, DHPDEV* block,
                                 GDIINFO* gdi, DEVINFO* dev) {
  auto enable = driver.Get<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  auto complete = driver.Get<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
  // DrvDisablePDEV is demanded up front because DisableBlock and Reset later call it without a
  // null test.
  if (!enable || !complete || !driver.Function(INDEX_DrvDisablePDEV)) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  HDEV handle = CreateDeviceHandle(driver.Path(), setup.printer);
  std::vector<BYTE> devmode = PaddedDevmode(setup.devmode);
  std::vector<WCHAR> port = Writable(setup.port);
  std::vector<WCHAR> name = Writable(setup.deviceName);
  HSURF patterns[HS_DDI_MAX] = {};
  *gdi = GDIINFO{};
  *dev = DEVINFO{};
  DHPDEV b = enable(devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()), port.data(),
                    HS_DDI_MAX, patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(gdi), sizeof(DEVINFO), dev,
                    handle, name.data(), setup.printer);
  if (!b) {
    // The driver's error is saved first because deleting the handle may overwrite it.
    const DWORD error = GetLastError();
    DeleteDeviceHandle(handle);
    SetLastError(error);
    return false;
  }
  // The handle is tied to its block before DrvCompletePDEV passes that handle to the driver.
  SetDeviceBlock(handle, b);
  complete(b, handle);
  *hdev = handle;
  *block = b;
  return true;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Enable(GraphicsDriver& driver, DeviceSetup setup) {
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice(driver));
  // On failure the device is destroyed with a null block and surface, so its destructor calls
  // nothing in the driver.
  if (!EnableBlock(driver, setup, &device->hdev_, &device->block_, &device->gdiInfo_, &device->devInfo_))
    return nullptr;
  device->setup_ = std::move(setup);
  return device;
}

GraphicsDevice::~GraphicsDevice() {
  // The surface goes first: DrvDisableSurface still needs the block that DisableBlock destroys.
  DisableSurface();
  DisableBlock();
}

void GraphicsDevice::DisableBlock() {
  if (!block_) return;
  // The driver runs before the handle is deleted, so the HDEV it was given still exists during its
  // cleanup. Nulling the block afterwards turns a second call into a no-op.
  driver_.Get<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(block_);
  SetDeviceBlock(hdev_, nullptr);
  DeleteDeviceHandle(hdev_);
  block_ = nullptr;
  hdev_ = nullptr;
}

bool GraphicsDevice::EnableSurface() {
  auto enable = driver_.Get<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  if (!enable) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  surface_ = enable(block_);
  return surface_ != nullptr;
}

void GraphicsDevice::DisableSurface() {
  if (!surface_) return;
  if (auto disable = driver_.Get<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(block_);
  surface_ = nullptr;
}

SURFOBJ* GraphicsDevice::SurfaceObject() const {
  return surface_ ? EngLockSurface(surface_) : nullptr;
}

// Answers false without a surface too, which sends EndPage down the DrvSendPage path.
bool GraphicsDevice::Banding() const {
  SurfaceInfo info;
  return surface_ && GetSurfaceInfo(surface_, &info) && info.banding;
}

// The surface object the driver's document calls receive. Without a surface
// the engine still names the device through a surface object of its own.
static SURFOBJ* DocumentSurface(SURFOBJ* surface, SURFOBJ* standIn, DHPDEV block, HDEV hdev) {
  if (surface) return surface;
  *standIn = SURFOBJ{};
  standIn->dhpdev = block;
  standIn->hdev = hdev;
  return standIn;
}

BOOL GraphicsDevice::StartDoc(std::u16string_view name) {
  auto start = driver_.Get<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (!start || inDocument_) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  std::vector<WCHAR> docName = Writable(std::u16string(name));
  jobId_ = setup_.jobId;
  if (setup_.spoolJobs) {
    std::vector<WCHAR> datatype = Writable(u"RAW");
    DOC_INFO_1W info{};
    info.pDocName = docName.data();
    info.pDatatype = datatype.data();
    // The job is opened before DrvStartDoc so that the driver receives the spooler's job id; 0
    // means the spooler refused.
    jobId_ = StartDocPrinterW(setup_.printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (jobId_ == 0) return FALSE;
    spoolJobOpen_ = true;
  }
  SURFOBJ standIn;
  const BOOL ok = start(DocumentSurface(SurfaceObject(), &standIn, block_, hdev_), docName.data(), jobId_);
  if (!ok) {
    // When the driver refuses, the job opened above is closed again, and inDocument_ stays false.
    if (spoolJobOpen_) EndDocPrinter(setup_.printer);
    spoolJobOpen_ = false;
    return FALSE;
  }
  inDocument_ = true;
  return TRUE;
}

BOOL GraphicsDevice::StartPage() {
  auto start = driver_.Get<PFN_DrvStartPage>(INDEX_DrvStartPage);
  if (!start || !inDocument_ || inPage_) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  page_.Clear();
  // The page counts as open whatever DrvStartPage answers.
  inPage_ = true;
  SURFOBJ standIn;
  return start(DocumentSurface(SurfaceObject(), &standIn, block_, hdev_));
}

void GraphicsDevice::Draw(std::unique_ptr<DrawingCall> call) {
  if (!inPage_ || !call) return;
  SURFOBJ* pso = SurfaceObject();
  if (pso && !Banding()) {
    // The bitmap is the whole page here, so nothing is shifted: 800 by 600 pixels give origin (0,
    // 0) and clip {0, 0, 800, 600}.
    BandTarget target{this, pso, {0, 0}, {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}};
    call->Replay(target);
    return;
  }
  page_.Add(std::move(call));
}

void GraphicsDevice::ReplayPage(SURFOBJ* pso, POINTL origin) {
  // The origin is the band's place on the page, the clip is in band coordinates. For a band of 800
  // by 200 at (0, 400) the clip is {0, 0, 800, 200}, and page row 450 lands in band row 50.
  BandTarget target{this, pso, origin, {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}};
  page_.Replay(target);
}

BOOL GraphicsDevice::EndPage() {
  if (!inPage_) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  inPage_ = false;
  lastWalk_.clear();
  lastResults_.clear();
  SURFOBJ standIn;
  SURFOBJ* pso = DocumentSurface(SurfaceObject(), &standIn, block_, hdev_);
  if (!Banding()) {
    auto send = driver_.Get<PFN_DrvSendPage>(INDEX_DrvSendPage);
    const BOOL ok = send ? send(pso) : FALSE;
    lastWalk_.push_back({0, 0});
    lastResults_.push_back(ok);
    page_.Clear();
    return ok;
  }
  auto startBanding = driver_.Get<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
  auto nextBand = driver_.Get<PFN_DrvNextBand>(INDEX_DrvNextBand);
  POINTL origin{};
  // Both banding functions must exist, or the page fails with no band drawn.
  BOOL ok = startBanding && nextBand ? startBanding(pso, &origin) : FALSE;
  lastResults_.push_back(ok);
  // The engine renders the page band after band until the driver reports
  // (-1, -1); a driver that answers FALSE ends the page there.
  for (size_t step = 0; ok && step < kMaxBandSteps; ++step) {
    if (origin.x == -1 && origin.y == -1) break;
    lastWalk_.push_back(origin);
    ReplayPage(pso, origin);
    // The driver overwrites `origin` with the next band's. Three bands thus leave three origins in
    // lastWalk_ but four results in lastResults_, the first being DrvStartBanding's.
    ok = nextBand(pso, &origin);
    lastResults_.push_back(ok);
  }
  // This is reached with ok still set only when kMaxBandSteps ran out. A driver that reports (-1,
  // -1) right after the last permitted band still succeeds.
  if (ok && !(origin.x == -1 && origin.y == -1)) {
    SetLastError(ERROR_INVALID_FUNCTION);
    ok = FALSE;
  }
  page_.Clear();
  return ok;
}

BOOL GraphicsDevice::EndDoc(FLONG flags) {
  auto end = driver_.Get<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  if (!end || !inDocument_) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  // A page the application left open is closed by the driver at its end of
  // document; the engine only forgets its drawing.
  inPage_ = false;
  page_.Clear();
  // The document is over even if the driver or the spooler fails below.
  inDocument_ = false;
  SURFOBJ standIn;
  BOOL ok = end(DocumentSurface(SurfaceObject(), &standIn, block_, hdev_), flags);
  if (spoolJobOpen_) {
    spoolJobOpen_ = false;
    // The job is closed after DrvEndDoc, so what the driver writes there still belongs to it. A
    // spooler failure overrides the driver's success.
    if (!EndDocPrinter(setup_.printer)) ok = FALSE;
  }
  return ok;
}

ULONG GraphicsDevice::Escape(ULONG escape, ULONG inputSize, const void* input, ULONG outputSize, void* output) {
  auto esc = driver_.Get<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!esc) return 0;
  SURFOBJ standIn;
  return esc(DocumentSurface(SurfaceObject(), &standIn, block_, hdev_), escape, inputSize,
             const_cast<void*>(input), outputSize, output);
}

bool GraphicsDevice::Reset(std::vector<BYTE> devmode) {
  auto reset = driver_.Get<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  if (!reset) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  // Working on a copy keeps setup_ intact if the reset fails; printer, port, names and job
  // settings carry over, only the DEVMODE changes.
  DeviceSetup next = setup_;
  next.devmode = std::move(devmode);
  HDEV hdev = nullptr;
  DHPDEV block = nullptr;
  GDIINFO gdi;
  DEVINFO dev;
  if (!EnableBlock(driver_, next, &hdev, &block, &gdi, &dev)) return false;
  // The old block closes its page and hands its counters over while its
  // surface and buffers still exist; only then does it go.
  if (!reset(block_, block)) {
    const DWORD error = GetLastError();
    // The new block is undone by hand, since the members, and so DisableBlock, still refer to the
    // old one.
    driver_.Get<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(block);
    SetDeviceBlock(hdev, nullptr);
    DeleteDeviceHandle(hdev);
    SetLastError(error);
    return false;
  }
  // Remembered now because DisableSurface clears surface_.
  const bool hadSurface = surface_ != nullptr;
  // Both calls act on the members, so they must run before the new handle and block are stored.
  // inDocument_ and spoolJobOpen_ are left alone: the document continues on the new block.
  DisableSurface();
  DisableBlock();
  hdev_ = hdev;
  block_ = block;
  gdiInfo_ = gdi;
  devInfo_ = dev;
  setup_ = std::move(next);
  inPage_ = false;
  page_.Clear();
  return hadSurface ? EnableSurface() : true;
}

}  // namespace host::engine
