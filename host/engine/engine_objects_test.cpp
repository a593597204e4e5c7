// Engine objects a graphics driver asks for: palettes, the printer writes
// with their script and log, and brush realisations kept with the brush.
#include <gtest/gtest.h>

#include "engine/brush_control.h"
#include "engine/palette_control.h"
#include "engine/write_control.h"
#include "plat/errors.h"

namespace {

using namespace host::engine;

TEST(EngCreatePalette, IndexedPalettesOnly) {
  ULONG mono[2] = {0x000000, 0xFFFFFF};
  // Counts are compared with this starting value, so palettes left alive by other tests do not
  // matter.
  const size_t live = LivePaletteCount();
  HPALETTE p = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(PaletteEntries(p), (std::vector<ULONG>{0, 0xFFFFFF}));
  EXPECT_EQ(LivePaletteCount(), live + 1);
  EXPECT_EQ(EngCreatePalette(PAL_RGB, 2, mono, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 257, mono, 0, 0, 0), nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 2, nullptr, 0, 0, 0), nullptr);
  // The switch applies to the whole process, so it is turned off again straight after the one call
  // that needs it.
  SetPaletteCreationFails(true);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0), nullptr);
  SetPaletteCreationFails(false);
  EXPECT_TRUE(EngDeletePalette(p));
  // A handle deleted once is unknown afterwards: deleting it again fails, and its entries read as
  // empty.
  EXPECT_FALSE(EngDeletePalette(p));
  EXPECT_TRUE(PaletteEntries(p).empty());
  EXPECT_EQ(LivePaletteCount(), live);
}

TEST(EngWritePrinter, ScriptedOutcomesAndTheLog) {
  WriteRecorder recorder;
  HANDLE printer = reinterpret_cast<HANDLE>(0x99);
  BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Each scripted outcome is used up by one call, in order. The fifth call finds the script empty
  // and writes everything.
  ScriptWrites({{WriteOutcome::Short, 4}, {WriteOutcome::Zero, 0}, {WriteOutcome::Overreport, 5},
                {WriteOutcome::Fail, 0}});
  struct Expected {
    BOOL result;
    DWORD reported;
    size_t taken;
  } expected[] = {{TRUE, 4, 4}, {TRUE, 0, 0}, {TRUE, 15, 10}, {FALSE, 0, 0}, {TRUE, 10, 10}};
  // Reported and taken differ on purpose: the overreporting call takes all 10 bytes but claims 10
  // + 5 = 15. Starting written at 12345 shows that it is set on every path, failure included.
  for (const auto& e : expected) {
    DWORD written = 12345;
    SetLastError(0);
    EXPECT_EQ(EngWritePrinter(printer, data, 10, &written), e.result);
    EXPECT_EQ(written, e.reported);
    if (!e.result) {
      EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    }
  }
  const auto log = WriteLog();
  ASSERT_EQ(log.size(), 5u);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].printer, printer);
    EXPECT_EQ(log[i].requested, 10u);
    EXPECT_EQ(log[i].taken.size(), expected[i].taken);
  }
  // The bytes taken add up to 4 + 0 + 10 + 0 + 10.
  EXPECT_EQ(WrittenBytes().size(), 24u);

  // Counting starts at this call, not at the beginning of the log: the next write succeeds, and
  // the second and later ones fail.
  FailWritesFrom(2);
  DWORD w;
  EXPECT_TRUE(EngWritePrinter(printer, data, 1, &w));
  EXPECT_FALSE(EngWritePrinter(printer, data, 1, &w));
  EXPECT_FALSE(EngWritePrinter(printer, data, 1, &w));
  ClearWriteLog();
  EXPECT_TRUE(WriteLog().empty());
}

TEST(EngWritePrinter, WithoutCaptureTheBytesNeedAJob) {
  // Capture is off and no job was started on this handle, so the write fails with zero bytes
  // reported. The attempt is still logged, with nothing taken.
  WriteRecorder recorder(false);
  BYTE data[4] = {};
  DWORD written = 7;
  EXPECT_FALSE(EngWritePrinter(reinterpret_cast<HANDLE>(0x77), data, 4, &written));
  EXPECT_EQ(written, 0u);
  ASSERT_EQ(WriteLog().size(), 1u);
  EXPECT_TRUE(WriteLog()[0].taken.empty());
}

// A stand-in driver realisation: the grey of the request's low byte.
BOOL Realize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  // A zero hatch stands for a driver that declines, which gives the tests a refusal without a
  // second function.
  if (iHatch == 0) return FALSE;
  auto* p = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(ULONG)));
  if (!p) return FALSE;
  *p = iHatch & 0xFF;
  return TRUE;
}

// Counts how often the driver is asked, which tells a kept realisation from one made again.
int g_realizations = 0;
BOOL CountingRealize(BRUSHOBJ* pbo, SURFOBJ* t, SURFOBJ* p, SURFOBJ* m, XLATEOBJ* x, ULONG h) {
  ++g_realizations;
  return Realize(pbo, t, p, m, x, h);
}

// The inner block ends the brushes' lives before the live count is checked, since a realisation is
// freed with its brush and not by the test.
TEST(BrushObjects, RealisationIsAskedOnceAndFreedWithTheBrush) {
  const size_t live = LiveRealizationCount();
  {
    EngineBrush brush(0xFFFFFFFF, RB_DITHERCOLOR | 0x42, nullptr, CountingRealize);
    g_realizations = 0;
    auto* r = static_cast<ULONG*>(BRUSHOBJ_pvGetRbrush(brush.Object()));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, 0x42u);
    // The same pointer comes back while the counter stays at 1, so callers may hold it as long as
    // the brush lives.
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.Object()), r);
    EXPECT_EQ(g_realizations, 1);
    EXPECT_EQ(LiveRealizationCount(), live + 1);

    // Zero makes the callback refuse. Two requests raise the counter only from 1 to 2, so the
    // refusal is remembered as well.
    EngineBrush refused(0xFFFFFFFF, 0, nullptr, CountingRealize);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(refused.Object()), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(refused.Object()), nullptr);
    EXPECT_EQ(g_realizations, 2) << "a refusal is not asked again";
  }
  EXPECT_EQ(LiveRealizationCount(), live);
  // A BRUSHOBJ that no EngineBrush made has nowhere to keep a realisation, so both calls answer
  // null, as does a null brush.
  BRUSHOBJ stranger{};
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&stranger, 8), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&stranger), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(nullptr), nullptr);
}

}  // namespace
