// The engine's side of the graphics DDI: a loaded graphics driver and its
// function table, a device of it on one printer (the engine's PDEV), and the
// document, page and band sequence the engine drives through the driver.
//
//   auto driver = GraphicsDriver::Load(u"C:\\...\\Q7XPD12.DLL");
//   auto device = GraphicsDevice::Enable(*driver, {.printer = handle});
//   device->EnableSurface();
//   device->StartDoc(u"label");            // spool job + DrvStartDoc
//   device->StartPage();                   // DrvStartPage
//   device->Draw(SolidRect({0, 0, 100, 20}, 0));
//   device->EndPage();                     // DrvSendPage, or the bands
//   device->EndDoc();                      // DrvEndDoc + end of the spool job
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_recording.h"
#include "plat/ddi.h"

namespace host::engine {

class GraphicsDriver {
 public:
  // Loads a graphics driver by its platform path ("C:\...\Q7XPD12.DLL") and
  // asks it for its table with DrvEnableDriver(engineVersion, cj). nullptr
  // with the last error: the module's (not found), ERROR_PROC_NOT_FOUND
  // without DrvEnableDriver, or what DrvEnableDriver set when it refused.
  static std::unique_ptr<GraphicsDriver> Load(std::u16string_view platformPath,
                                              ULONG engineVersion = DDI_DRIVER_VERSION_NT4,
                                              ULONG enableDataSize = sizeof(DRVENABLEDATA));
  ~GraphicsDriver();
  GraphicsDriver(const GraphicsDriver&) = delete;
  GraphicsDriver& operator=(const GraphicsDriver&) = delete;

  // The driver's function of a DDI index, or nullptr when it offers none.
  PFN Function(ULONG index) const;
  template <class F>
  F Get(ULONG index) const {
    return reinterpret_cast<F>(Function(index));
  }
  const std::u16string& Path() const { return path_; }
  ULONG DriverVersion() const { return version_; }
  // The table as the driver handed it over (index and function, in its order).
  const std::vector<DRVFN>& Table() const { return table_; }

 private:
  GraphicsDriver() = default;
  std::u16string path_;
  HMODULE module_ = nullptr;
  ULONG version_ = 0;
  std::vector<DRVFN> table_;
  PFN byIndex_[INDEX_LAST] = {};
};

struct DeviceSetup {
  HANDLE printer = nullptr;              // the spooler's handle of the printer
  std::vector<BYTE> devmode;             // the application's DEVMODE (empty: none)
  std::u16string port;                   // logical address handed to DrvEnablePDEV
  std::u16string deviceName;             // device name handed to DrvEnablePDEV
  bool spoolJobs = true;                 // StartDoc / EndDoc open and close the spool job
  DWORD jobId = 0;                       // job id given to the driver when spoolJobs is off
};

// The band origins the driver reported for one page, in order (a whole-page
// surface reports one origin, (0, 0)).
using BandWalk = std::vector<POINTL>;

class GraphicsDevice {
 public:
  // DrvEnablePDEV and DrvCompletePDEV. nullptr with the last error the driver
  // left (or ERROR_INVALID_FUNCTION for a driver without the functions).
  static std::unique_ptr<GraphicsDevice> Enable(GraphicsDriver& driver, DeviceSetup setup);
  // Disables what is still enabled: the surface, then the device.
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // DrvEnableSurface; false with the driver's last error.
  bool EnableSurface();
  void DisableSurface();

  const GDIINFO& GdiInfo() const { return gdiInfo_; }
  const DEVINFO& DevInfo() const { return devInfo_; }
  DHPDEV Block() const { return block_; }
  HDEV Handle() const { return hdev_; }
  HSURF Surface() const { return surface_; }
  SURFOBJ* SurfaceObject() const;
  bool Banding() const;
  GraphicsDriver& Driver() const { return driver_; }

  // The document: DrvStartDoc (after opening the spool job), pages, DrvEndDoc
  // (then closing the job). Each answers what the driver answered; a spool job
  // that cannot be opened fails StartDoc before the driver is called.
  BOOL StartDoc(std::u16string_view name);
  BOOL StartPage();
  // Drawing of the open page: on a whole-page surface it is rendered at once;
  // on a banding surface it is kept and replayed for every band at EndPage.
  void Draw(std::unique_ptr<DrawingCall> call);
  BOOL EndPage();
  BOOL EndDoc(FLONG flags = 0);
  bool InDocument() const { return inDocument_; }
  bool InPage() const { return inPage_; }
  DWORD JobId() const { return jobId_; }

  ULONG Escape(ULONG escape, ULONG inputSize, const void* input, ULONG outputSize, void* output);

  // The application changed its DEVMODE: a new driver block is enabled with
  // it, DrvResetPDEV hands the old block's state over while the old surface
  // and buffers still exist, then the old block is disabled and the new one
  // gets its surface. An open page is closed by the driver and dropped here.
  // False when the new block or the reset fails (the old block stays), or
  // when the new block's surface cannot be enabled (the new block stays).
  bool Reset(std::vector<BYTE> devmode);

  // The band walk of the last page that was ended.
  const BandWalk& LastBandWalk() const { return lastWalk_; }
  // Results of the last EndPage's driver calls, for tests that check them one by one.
  const std::vector<BOOL>& LastPageResults() const { return lastResults_; }

 private:
  explicit GraphicsDevice(GraphicsDriver& driver) : driver_(driver) {}
  static bool EnableBlock(GraphicsDriver& driver, const DeviceSetup& setup, HDEV* hdev, DHPDEV* block,
                          GDIINFO* gdi, DEVINFO* dev);
  void ReplayPage(SURFOBJ* pso, POINTL origin);
  void DisableBlock();

  GraphicsDriver& driver_;
  DeviceSetup setup_;
  HDEV hdev_ = nullptr;
  DHPDEV block_ = nullptr;
  HSURF surface_ = nullptr;
  GDIINFO gdiInfo_{};
  DEVINFO devInfo_{};
  bool inDocument_ = false;
  bool inPage_ = false;
  bool spoolJobOpen_ = false;
  DWORD jobId_ = 0;
  PageRecording page_;
  BandWalk lastWalk_;
  std::vector<BOOL> lastResults_;
};

// Most bands the engine walks through for one page before it gives up on a
// driver that never reports the page complete.
inline constexpr size_t kMaxBandSteps = 4096;

}  // namespace host::engine
