// A device of this build's model: what it reports to the engine (GDIINFO,
// DEVINFO, palette) in both orientations, the surface it creates, the
// settings it starts from, and enable failures that leave nothing behind.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_device.h"
#include "engine/palette_control.h"
#include "engine/pool_control.h"
#include "engine/surface_control.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using host::engine::GraphicsDevice;
using host::engine::GraphicsDriver;

// The default label (1120 x 800 in 0.1 mm) at this model's resolution.
const LONG kDpi = g_ModelProfile.ResolutionHorz;
// An inch is 254 tenths of a millimetre, so size times dpi over 254 gives dots, with integer
// division dropping the fraction. At 203 dpi, for example, 1120 gives 227360 / 254 = 895 dots and
// 800 gives 639.
const LONG kWidthDots = 1120 * kDpi / 254;
const LONG kLengthDots = 800 * kDpi / 254;

// Fixture for the tests that need one loaded driver and one installed printer. Enable goes through
// the engine's own path, and the device it returns frees its block when it is destroyed, so a test
// controls the lifetime by scope or reset().
class Device : public gfxtest::LoadedDriverTest<> {
 protected:
  std::unique_ptr<GraphicsDevice> Enable(std::vector<BYTE> devmode = {}) {
    return GraphicsDevice::Enable(*driver_, printer_.DirectSetup(std::move(devmode)));
  }
  // Starts from the driver's own DEVMODE and turns it to landscape. The orientation is held twice,
  // in the private part and in the public dmOrientation, and both are set so that the record does
  // not contradict itself.
  std::vector<BYTE> Landscape(LONG rotate = 0) {
    return gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [rotate](SelfDMode& m) {
      m.PrivDModeArea.Orientation = 2;
      m.CmnDModeArea.dmOrientation = 2;
      m.PrivDModeArea.LandscapeRotate = rotate;
    });
  }
};

TEST_F(Device, DriverTableThroughTheEngine) {
  EXPECT_EQ(driver_->DriverVersion(), 0x20000u);
  // The index list below also has 28 entries. With the size fixed here, an added or dropped entry
  // point fails the test even if the listed ones are all present.
  ASSERT_EQ(driver_->Table().size(), 28u);
  for (ULONG index : {0u, 1u, 2u, 3u, 4u, 7u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 23u, 24u, 26u, 27u, 28u,
                      31u, 32u, 33u, 34u, 35u, 37u, 57u, 58u})
    EXPECT_NE(driver_->Function(index), nullptr) << index;
  EXPECT_EQ(driver_->Function(INDEX_DrvDisableDriver), nullptr) << "the driver has no disable function";
}

TEST_F(Device, AnOlderEngineOrAShortTableRecordIsRefused) {
  // Each case breaks one condition just past its limit: a version one below 0x20000, or a record
  // one byte too short. The last check in the test loads with exactly 0x20000 and the full size,
  // which shows that the limits themselves are accepted.
  struct Case {
    ULONG version, size;
  } refused[] = {{0x1FFFF, sizeof(DRVENABLEDATA)}, {0x20000, 11}, {0x20000, sizeof(DRVENABLEDATA) - 1}};
  for (const auto& c : refused) {
    // Cleared in each round so that 119 must come from this load and not from the case before it.
    SetLastError(0);
    EXPECT_EQ(GraphicsDriver::Load(printer_.DriverPath(), c.version, c.size), nullptr);
    EXPECT_EQ(GetLastError(), 119u);
  }
  EXPECT_NE(GraphicsDriver::Load(printer_.DriverPath(), 0x20000, sizeof(DRVENABLEDATA)), nullptr);
}

// Landscape swaps the dot and millimetre extents and nothing else: the dpi is the same on both
// axes, so the fields after the physical size are expected alike in both cases. 1120 and 800
// tenths of a millimetre are the 112 and 80 mm reported.
TEST_F(Device, GdiInfoInBothOrientations) {
  struct Case {
    const char* name;
    std::vector<BYTE> devmode;
    LONG horzRes, vertRes, horzMm, vertMm;
  } cases[] = {{"portrait", {}, kWidthDots, kLengthDots, 112, 80},
               {"landscape", Landscape(), kLengthDots, kWidthDots, 80, 112}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = Enable(c.devmode);
    ASSERT_NE(device, nullptr);
    const GDIINFO& gi = device->GdiInfo();
    EXPECT_EQ(gi.ulVersion, 0x400u);
    EXPECT_EQ(gi.ulTechnology, DT_RASPRINTER);
    EXPECT_EQ(gi.ulHorzSize, ULONG(c.horzMm));
    EXPECT_EQ(gi.ulVertSize, ULONG(c.vertMm));
    EXPECT_EQ(gi.ulHorzRes, ULONG(c.horzRes));
    EXPECT_EQ(gi.ulVertRes, ULONG(c.vertRes));
    EXPECT_EQ(gi.szlPhysSize.cx, c.horzRes);
    EXPECT_EQ(gi.szlPhysSize.cy, c.vertRes);
    EXPECT_EQ(gi.ptlPhysOffset.x, 0);
    EXPECT_EQ(gi.ptlPhysOffset.y, 0);
    EXPECT_EQ(gi.cBitsPixel, 1u);
    EXPECT_EQ(gi.cPlanes, 1u);
    // Matches the two-entry palette CfgCreatePalette builds when the pixel format is not the 8-bit
    // one; that one would get 256 greys.
    EXPECT_EQ(gi.ulNumColors, 2u);
    EXPECT_EQ(gi.ulNumPalReg, 2u);
    EXPECT_EQ(gi.ulLogPixelsX, ULONG(kDpi));
    EXPECT_EQ(gi.ulLogPixelsY, ULONG(kDpi));
    EXPECT_EQ(gi.ulAspectX, ULONG(kDpi));
    EXPECT_EQ(gi.ulAspectY, ULONG(kDpi));
    EXPECT_EQ(gi.ulAspectXY, ULONG(g_ModelProfile.ResolutionHV));
    EXPECT_EQ(gi.xStyleStep, 1);
    EXPECT_EQ(gi.yStyleStep, 1);
    // Integer division again: 203 dpi, for example, gives 4.
    EXPECT_EQ(gi.denStyleStep, kDpi / 50);
    // SetPrivateDevice takes the built-in halftone description when the model layer names no image
    // dither, so the engine has to see that same colour information.
    EXPECT_EQ(std::memcmp(&gi.ciDevice, &s_DefaultDevHTInfo.ColorInfo, sizeof gi.ciDevice), 0);
    EXPECT_EQ(gi.ulDevicePelsDPI, 0u);
    EXPECT_EQ(gi.ulPrimaryOrder, PRIMARY_ORDER_ABC);
    EXPECT_EQ(gi.ulHTPatternSize, HT_PATSIZE_8x8_M);
    EXPECT_EQ(gi.ulHTOutputFormat, HT_FORMAT_1BPP);
    EXPECT_EQ(gi.flHTFlags, HT_FLAG_HAS_BLACK_DYE);
    // The OR of unsigned fields is zero only when each of them is zero, so one check covers all
    // five.
    EXPECT_EQ(gi.flRaster | gi.flTextCaps | gi.ulDACRed | gi.ulVRefresh | gi.ulBltAlignment, 0u);
  }
}

TEST_F(Device, DevInfoAndPalette) {
  auto device = Enable();
  ASSERT_NE(device, nullptr);
  const DEVINFO& di = device->DevInfo();
  EXPECT_EQ(di.flGraphicsCaps, 0x00A0053Du);
  EXPECT_EQ(di.cFonts, 0u);
  EXPECT_EQ(di.iDitherFormat, BMF_1BPP);
  EXPECT_EQ(di.cxDither, 16);
  EXPECT_EQ(di.cyDither, 16);
  // Ten points in dots, rounded up by adding 71 before dividing by 72: at 203 dpi, (2030 + 71) /
  // 72 = 29, where plain division gives 28. The minus sign makes lfHeight a character height
  // instead of a cell height.
  const LONG height = -((kDpi * 10 + 71) / 72);
  const struct {
    const LOGFONTW& font;
    BYTE charSet, pitch;
    std::u16string face;
  } fonts[] = {{di.lfDefaultFont, SHIFTJIS_CHARSET, 0x11, u"\uFF2D\uFF33 \u660E\u671D"},
               {di.lfAnsiVarFont, ANSI_CHARSET, 0x22, u"Helvetica"},
               {di.lfAnsiFixFont, ANSI_CHARSET, 0x31, u"Courier"}};
  for (const auto& f : fonts) {
    EXPECT_EQ(f.font.lfHeight, height);
    EXPECT_EQ(f.font.lfWeight, FW_NORMAL);
    EXPECT_EQ(f.font.lfCharSet, f.charSet);
    EXPECT_EQ(f.font.lfPitchAndFamily, f.pitch);
    EXPECT_EQ(f.font.lfOutPrecision, OUT_CHARACTER_PRECIS);
    EXPECT_EQ(f.font.lfClipPrecision, CLIP_CHARACTER_PRECIS);
    EXPECT_EQ(std::u16string(f.font.lfFaceName), f.face);
  }
  ASSERT_NE(di.hpalDefault, nullptr);
  // Entry 0 is black and entry 1 white, the order CfgCreatePalette writes; swapping them would
  // invert what a set bit means on the 1 bpp surface.
  EXPECT_EQ(host::engine::PaletteEntries(di.hpalDefault), (std::vector<ULONG>{0x000000, 0xFFFFFF}));
}

// The caller's size rules the copy. A short record gets a truncated copy, a long one is zeroed
// from the end of the data to the caller's size, and nothing is written past that size. For 400
// bytes, 0 to 263 are data, 264 to 399 are zero and 400 to 511 keep the 0xEE fill.
TEST_F(Device, ShortAndLongCallerRecordsGetOnlyWhatTheRecordHolds) {
  const std::vector<BYTE> devmode;
  for (ULONG gdiSize : {100u, 264u, 400u}) {
    std::vector<BYTE> gdi(512, 0xEE), dev(512, 0xEE);
    // Paired so that the 100-byte round is short for both records and the other two rounds give a
    // DEVINFO size 50 bytes too long. Both sizes must stay within the 512-byte buffers, or the
    // checks past the record have nothing to look at.
    const ULONG devSize = gdiSize == 100 ? 200 : ULONG(sizeof(DEVINFO)) + 50;
    HDEV hdev = host::engine::CreateDeviceHandle(printer_.DriverPath(), printer_.handle());
    // Called directly because the test needs its own buffers and sizes. The null DEVMODE selects
    // the printer's settings, and the null pattern array skips MakeSurfPat. With no GraphicsDevice
    // to own them, the block and the handle are released by hand at the end of the round.
    DHPDEV block = DrvEnablePDEV(nullptr, nullptr, 0, nullptr, gdiSize, reinterpret_cast<ULONG*>(gdi.data()), devSize,
                                 reinterpret_cast<DEVINFO*>(dev.data()), hdev, nullptr, printer_.handle());
    ASSERT_NE(block, nullptr);
    const size_t gdiCopied = std::min<size_t>(gdiSize, 264);
    EXPECT_EQ(reinterpret_cast<const GDIINFO*>(gdi.data())->ulVersion, 0x400u);
    for (size_t i = gdiCopied; i < gdiSize; ++i) ASSERT_EQ(gdi[i], 0) << "GDIINFO byte " << i;
    for (size_t i = gdiSize; i < gdi.size(); ++i) ASSERT_EQ(gdi[i], 0xEE) << "past the caller's GDIINFO";
    const size_t devCopied = std::min<size_t>(devSize, sizeof(DEVINFO));
    EXPECT_EQ(reinterpret_cast<const DEVINFO*>(dev.data())->flGraphicsCaps, 0x00A0053Du);
    for (size_t i = devCopied; i < devSize; ++i) ASSERT_EQ(dev[i], 0) << "DEVINFO byte " << i;
    for (size_t i = devSize; i < dev.size(); ++i) ASSERT_EQ(dev[i], 0xEE) << "past the caller's DEVINFO";
    DrvDisablePDEV(block);
    host::engine::DeleteDeviceHandle(hdev);
  }
}

// The page is padded to whole units, and the padded sides differ by orientation. With 895 x 639
// dots, portrait gives 895 x 640 and a stride of 112 bytes; landscape gives 640 x 896 and a stride
// of 80. The width is rounded up to 32 dots only in landscape, while the stride is a multiple of 4
// bytes in both.
TEST_F(Device, TheSurfaceOfTheDefaultLabel) {
  struct Case {
    const char* name;
    std::vector<BYTE> devmode;
    LONG cx, cy, stride;
  } cases[] = {
      {"portrait", {}, kWidthDots, (kLengthDots + 7) / 8 * 8, (kWidthDots + 31) / 32 * 4},
      {"landscape", Landscape(), (kLengthDots + 31) / 32 * 32, (kWidthDots + 7) / 8 * 8, (kLengthDots + 31) / 32 * 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto device = Enable(c.devmode);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->EnableSurface());
    EXPECT_FALSE(device->Banding());
    const SURFOBJ* pso = device->SurfaceObject();
    ASSERT_NE(pso, nullptr);
    EXPECT_EQ(pso->sizlBitmap.cx, c.cx);
    EXPECT_EQ(pso->sizlBitmap.cy, c.cy);
    EXPECT_EQ(pso->lDelta, c.stride);
    EXPECT_EQ(pso->iBitmapFormat, BMF_1BPP);
    EXPECT_EQ(pso->dhpdev, device->Block());
    const GraphicsPdev* block = gfxtest::BlockOf(*device);
    EXPECT_EQ(block->PrivateDevice.BandCount, 1);
    const HSURF first = device->Surface();
    // A second enable without a disable keeps the surface.
    EXPECT_EQ(driver_->Get<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(device->Block()), first);
    // The work buffers of the model layer and the core exist with their tags.
    EXPECT_EQ(block->PrivateDevice.UserBufferSizes[0], 0x30000u);
    EXPECT_EQ(block->PrivateDevice.UserBufferSizes[1], 0x10000u);
    EXPECT_EQ(block->PrivateDevice.SpoolCapacity, 1024u);
    // One block per tag after two enable calls shows that the second call did not allocate another
    // set. The counts also rely on the device of the previous round being destroyed at the end of
    // the loop body.
    EXPECT_EQ(host::pool::Usage(kTagUserBufferBase).blocks, 1u);
    EXPECT_EQ(host::pool::Usage(kTagUserBufferBase + 1).blocks, 1u);
    EXPECT_EQ(host::pool::Usage(kTagSystemBuffers).blocks, 1u);
    EXPECT_EQ(host::pool::Usage(kTagDrawArea).bytes, 128u * sizeof(RECTL));
  }
}

// The three pass-through fields start non-zero, so only the clearing in DrvEnablePDEV can make
// them zero. The copy count of 2 is the control: it proves that the record was accepted and not
// replaced by defaults, which would also give zeros.
TEST_F(Device, ANewDeviceStartsWithEmptyPassThroughState) {
  auto device = Enable(gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [](SelfDMode& m) {
    m.PrivDModeArea.OneShotCut = 1;
    m.PrivDModeArea.PassThroughPending = 1;
    m.PrivDModeArea.PassThroughCount = 500;
    m.PrivDModeArea.Copies = 2;
    m.CmnDModeArea.dmCopies = 2;
  }));
  ASSERT_NE(device, nullptr);
  const GraphicsPdev* block = gfxtest::BlockOf(*device);
  EXPECT_EQ(block->SelfDMode.PrivDModeArea.OneShotCut, 0);
  EXPECT_EQ(block->SelfDMode.PrivDModeArea.PassThroughPending, 0);
  EXPECT_EQ(block->SelfDMode.PrivDModeArea.PassThroughCount, 0);
  EXPECT_EQ(block->PublicDevice.Copies, 2) << "the caller's own settings were taken";
  // The pointer must refer to the block's own settings, since DrvDisablePDEV hands it to the model
  // layer's last stage.
  EXPECT_EQ(block->SelfDModePtr, &block->SelfDMode);
  EXPECT_EQ(std::u16string(block->PrivateDevice.PrinterName), printer_.name());
  EXPECT_EQ(std::u16string(block->PrivateDevice.PortName), printer_.port());
}

TEST_F(Device, ADevmodeOfAnotherDriverGivesOnlyItsPublicFields) {
  // This driver's own record in every byte but the device name, with a
  // private part that asks for banding: under another name it is another
  // driver's, and only its public fields count.
  auto foreign = gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [](SelfDMode& m) {
    m.PrivDModeArea.SurfaceToPrint = 1;
    DEVMODEW& dm = m.CmnDModeArea;
    // The whole name is zeroed first, because the copy below writes no NUL and would otherwise
    // leave the tail of a longer name behind.
    std::fill(std::begin(dm.dmDeviceName), std::end(dm.dmDeviceName), 0);
    const std::u16string other = u"Other Printer";
    std::copy(other.begin(), other.end(), dm.dmDeviceName);
    dm.dmFields = DM_ORIENTATION | DM_COPIES;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmCopies = 3;
  });
  // Enable takes the vector by value, so this call gets a copy and foreign can be changed and used
  // again below.
  auto device = Enable(foreign);
  ASSERT_NE(device, nullptr);
  const GraphicsPdev* block = gfxtest::BlockOf(*device);
  EXPECT_EQ(block->SelfDMode.PrivDModeArea.SurfaceToPrint, 0) << "the private part is not taken";
  EXPECT_EQ(block->PrivateDevice.BandingFormat.MaxBands, 1);
  EXPECT_EQ(block->PublicDevice.Orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(block->PublicDevice.Copies, 3);
  EXPECT_EQ(block->PrivateDevice.BandingFormat.RotateCode, kRotateLandscape90);
  EXPECT_EQ(device->GdiInfo().ulHorzRes, ULONG(kLengthDots));
  EXPECT_EQ(device->GdiInfo().ulVertRes, ULONG(kWidthDots));

  // The same record under this printer's name is the driver's own.
  std::copy(printer_.name().begin(), printer_.name().end(), reinterpret_cast<DEVMODEW*>(foreign.data())->dmDeviceName);
  auto own = Enable(foreign);
  ASSERT_NE(own, nullptr);
  // Only the name differs between the two runs, so this value shows that the name decided whether
  // the private part was taken.
  EXPECT_EQ(gfxtest::BlockOf(*own)->SelfDMode.PrivDModeArea.SurfaceToPrint, 1);
}

// The kept part is "Label Printer In The Back Room " with its trailing space: 31 characters, the
// 32nd place in DrvEnablePDEV's name buffer being the NUL. A plain TEST is used because the
// printer needs a name of its own.
TEST(DeviceName, OfALongPrinterNameOnlyWhatADevmodeNameHoldsIsUsed) {
  // 40 characters: a DEVMODE device name holds 31 and its NUL.
  const std::u16string name = u"Label Printer In The Back Room Number 42";
  ASSERT_EQ(name.size(), 40u);
  gfxtest::InstalledPrinter printer(name);
  auto driver = GraphicsDriver::Load(printer.DriverPath());
  ASSERT_NE(driver, nullptr) << GetLastError();
  auto device = GraphicsDevice::Enable(*driver, printer.DirectSetup());
  ASSERT_NE(device, nullptr) << "a long name is cut, not refused";
  EXPECT_EQ(std::u16string(gfxtest::BlockOf(*device)->PrivateDevice.PrinterName), name.substr(0, 31));
}

// Each way an enable can fail, and what it must leave: nothing.
struct Failure {
  const char* name;
  // Arms the failure and does not undo it; the test body lifts every kind of failure after the
  // attempt, so a new kind needs its reset added there.
  std::function<void()> inject;
  bool atSurface;  // the device enables, its surface does not
};

class EnableFailure : public Device, public ::testing::WithParamInterface<Failure> {};

TEST_P(EnableFailure, LeavesNoAllocationBehind) {
  const Failure& f = GetParam();
  // Surfaces and palettes are counted apart from pool blocks, so the leak scope alone does not
  // cover them. Both are compared with their values at the start.
  const size_t surfaces = host::engine::LiveSurfaceCount();
  const size_t palettes = host::engine::LivePaletteCount();
  {
    host::pool::Scope scope;
    // A device failure is armed before Enable, a surface failure only after it, so that the device
    // step finishes and the surface step is the one that fails.
    if (!f.atSurface) f.inject();
    SetLastError(0);
    auto device = Enable();
    if (!f.atSurface) {
      EXPECT_EQ(device, nullptr);
    } else {
      ASSERT_NE(device, nullptr);
      f.inject();
      EXPECT_FALSE(device->EnableSurface());
      EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
      const GraphicsPdev* block = gfxtest::BlockOf(*device);
      // The device outlives its failed surface, and DrvDisablePDEV later runs FreeDeviceMemory on
      // the same block. The pointers must be null by now, or that call would meet memory already
      // released.
      EXPECT_EQ(block->PrivateDevice.Surface, nullptr);
      EXPECT_EQ(block->PrivateDevice.SystemBlock, nullptr);
      for (PBYTE b : block->PrivateDevice.UserBuffers) EXPECT_EQ(b, nullptr);
    }
    host::pool::ClearFailures();
    host::engine::SetPaletteCreationFails(false);
    host::engine::SetBitmapByteBudget(0);
    // Destroyed inside the scope and after the failures are lifted: a live block would count as
    // leaked, and the teardown should run under normal conditions.
    device.reset();
    EXPECT_EQ(scope.LeakedBlocks(), 0);
  }
  EXPECT_EQ(host::engine::LiveSurfaceCount(), surfaces);
  EXPECT_EQ(host::engine::LivePaletteCount(), palettes);
}

// The first four cases fail the device, the other five its surface, as the last field says. A
// one-byte bitmap budget leaves no room for any page. Names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, EnableFailure,
    ::testing::Values(
        Failure{"DeviceBlock", [] { host::pool::FailTag(kTagDeviceBlock); }, false},
        Failure{"SettingsWorkArea", [] { host::pool::FailTag(PoolTag("Dad0")); }, false},
        Failure{"PrinterInformation", [] { host::pool::FailTag(PoolTag("Dal0")); }, false},
        Failure{"Palette", [] { host::engine::SetPaletteCreationFails(true); }, false},
        Failure{"SystemBuffers", [] { host::pool::FailTag(kTagSystemBuffers); }, true},
        Failure{"RasterBuffer", [] { host::pool::FailTag(kTagUserBufferBase); }, true},
        Failure{"PassThroughBuffer", [] { host::pool::FailTag(kTagUserBufferBase + 1); }, true},
        Failure{"DrawAreaList", [] { host::pool::FailTag(kTagDrawArea); }, true},
        Failure{"PageBitmap", [] { host::engine::SetBitmapByteBudget(1); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Device, EveryFailedAllocationOfAnEnableLeavesNothing) {
  // Count the allocations of a whole enable, then fail each one in turn.
  uint64_t total;
  {
    const uint64_t before = host::pool::AllocationCount();
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->EnableSurface());
    total = host::pool::AllocationCount() - before;
  }
  // Guards the loop below: with a count near zero it would pass while testing next to nothing.
  ASSERT_GT(total, 5u);
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    host::pool::Scope scope;
    // Counted from 1, so the loop runs up to and including total. The scope opens first, so that
    // everything this round allocates is measured.
    host::pool::FailNth(n);
    auto device = Enable();
    // Some failures are absorbed (the stored settings fall back to the
    // defaults); a failed enable must come from an injected one.
    const bool enabled = device && device->EnableSurface();
    if (!enabled) {
      EXPECT_GT(host::pool::InjectedFailures(), 0u);
    }
    host::pool::ClearFailures();
    // The pointer may be null here if the enable itself failed, and reset() then does nothing. The
    // leak check holds for absorbed failures as well as for refused ones.
    device.reset();
    EXPECT_EQ(scope.LeakedBlocks(), 0);
  }
  EXPECT_EQ(host::engine::LiveSurfaceCount(), 0u);
}

TEST_F(Device, DisableSurfaceThenDeviceFreesEverything) {
  host::pool::Scope scope;
  {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->EnableSurface());
    device->DisableSurface();
    // Checked while the device is still alive, so the surface must have been released by
    // DisableSurface itself and not by the fallback in DrvDisablePDEV.
    EXPECT_EQ(host::engine::LiveSurfaceCount(), 0u);
  }
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

}  // namespace
