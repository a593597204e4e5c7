// The driver's front door: the engine version and DRVENABLEDATA checks, the
// 28-function table, and every entry point's refusal of a block that is not
// a live device block.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using gfxtest::TestBlock;

// Checks the table hand-over first, then the guard on device blocks. The guard test is driven by
// two tables: one wraps entry points as callables that report whether a block was refused, the
// other lists ways to spoil a good block. Their cross product, plus a NULL block per entry point,
// runs in a single loop. The thread's last error is shared by all the calls, so it is cleared
// before a call whose error code is checked.
constexpr ULONG ERROR_BAD_DRIVER_LEVEL = 119;

TEST(DrvEnableDriver, EngineVersionAndTableSize) {
  // The cases sit on both sides of each limit: 0x1FFFF fails where 0x20000 passes, and one byte
  // less than the structure fails where eight bytes more pass.
  struct Case {
    ULONG version, size;
    bool accepted;
  } cases[] = {
      {0x1FFFF, sizeof(DRVENABLEDATA), false}, {0x20000, sizeof(DRVENABLEDATA), true},
      {0x30100, sizeof(DRVENABLEDATA), true},  {0x20000, 11, false},
      {0x20000, sizeof(DRVENABLEDATA) - 1, false}, {0x20000, sizeof(DRVENABLEDATA) + 8, true},
  };
  for (const auto& c : cases) {
    DRVENABLEDATA data{};
    SetLastError(0);
    EXPECT_EQ(DrvEnableDriver(c.version, c.size, &data), c.accepted ? TRUE : FALSE)
        << std::hex << c.version << " / " << std::dec << c.size;
    if (c.accepted) {
      // The driver reports its own version, not the engine's: the 0x30100 case gets 0x20000 back
      // as well.
      EXPECT_EQ(data.iDriverVersion, 0x20000u);
      EXPECT_EQ(data.c, 28u);
      EXPECT_EQ(data.pdrvfn, s_DrvFnTable);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_BAD_DRIVER_LEVEL);
      // A refusal returns before the first write, so the zeroed structure keeps its null table
      // pointer.
      EXPECT_EQ(data.pdrvfn, nullptr);
    }
  }
  SetLastError(0);
  // Version and size are checked before the pointer, so both must be good here to reach error 87
  // instead of 119.
  EXPECT_FALSE(DrvEnableDriver(0x20000, sizeof(DRVENABLEDATA), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(DrvEnableDriver, TableListsEachFunctionOnceInItsOrder) {
  // The expected function indices by table position: entry 1, for example, must be index 7,
  // DrvResetPDEV. Reordering the driver's table means changing this list too.
  const ULONG order[] = {0, 7, 1, 2, 3, 4, 18, 20, 19, 13, 23, 37, 12, 17, 15, 16, 31, 14, 35, 33, 32, 34, 57, 58,
                         26, 27, 28, 24};
  static_assert(std::size(order) == kDrvFnCount);
  std::set<PFN> functions;
  for (ULONG i = 0; i < kDrvFnCount; ++i) {
    EXPECT_EQ(s_DrvFnTable[i].iFunc, order[i]) << "entry " << i;
    EXPECT_NE(s_DrvFnTable[i].pfn, nullptr);
    functions.insert(s_DrvFnTable[i].pfn);
  }
  // The set drops duplicates, so a function entered twice would leave fewer than 28 members.
  EXPECT_EQ(functions.size(), kDrvFnCount);
  EXPECT_EQ(s_DrvFnTable[0].pfn, reinterpret_cast<PFN>(DrvEnablePDEV));
  EXPECT_EQ(s_DrvFnTable[27].pfn, reinterpret_cast<PFN>(DrvEscape));
}

// One entry point called with a block, and whether it refused it.
struct EntryPoint {
  const char* name;
  // True when the call gave its failure answer. Calls that return nothing answer true, which
  // leaves the last error as their only evidence.
  std::function<bool(GraphicsPdev*)> refuses;
};

const EntryPoint kEntryPoints[] = {
    {"DrvEnableSurface", [](GraphicsPdev* b) { return !DrvEnableSurface(reinterpret_cast<DHPDEV>(b)); }},
    {"DrvDisableSurface", [](GraphicsPdev* b) {
       DrvDisableSurface(reinterpret_cast<DHPDEV>(b));
       return true;  // nothing to answer: the error code tells
     }},
    {"DrvResetPDEV old", [](GraphicsPdev* b) {
       // The other argument is a good block, so a refusal can only come from the one under test.
       TestBlock good;
       return !DrvResetPDEV(reinterpret_cast<DHPDEV>(b), reinterpret_cast<DHPDEV>(good.get()));
     }},
    {"DrvResetPDEV new", [](GraphicsPdev* b) {
       TestBlock good;
       return !DrvResetPDEV(reinterpret_cast<DHPDEV>(good.get()), reinterpret_cast<DHPDEV>(b));
     }},
    {"DrvStartDoc", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       return !DrvStartDoc(&s, nullptr, 1);
     }},
    {"DrvStartPage", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       return !DrvStartPage(&s);
     }},
    {"DrvSendPage", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       return !DrvSendPage(&s);
     }},
    {"DrvEndDoc", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       return !DrvEndDoc(&s, 0);
     }},
    {"DrvStartBanding", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       POINTL p;
       return !DrvStartBanding(&s, &p);
     }},
    {"DrvNextBand", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       POINTL p;
       return !DrvNextBand(&s, &p);
     }},
    {"DrvEscape", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       // Asking whether the query escape itself is supported yields 1 for a live block, so a 0
       // here can only come from the block check.
       USHORT q = QUERYESCSUPPORT;
       return DrvEscape(&s, QUERYESCSUPPORT, 2, &q, 0, nullptr) == 0;
     }},
    {"DrvRealizeBrush", [](GraphicsPdev* b) {
       SURFOBJ s{};
       s.dhpdev = reinterpret_cast<DHPDEV>(b);
       BRUSHOBJ brush{};
       return !DrvRealizeBrush(&brush, &s, nullptr, nullptr, nullptr, RB_DITHERCOLOR);
     }},
    {"DrvDitherColor", [](GraphicsPdev* b) {
       ULONG out[16];
       return DrvDitherColor(reinterpret_cast<DHPDEV>(b), 0, 0, out) == DCR_SOLID;
     }},
    {"DrvQueryFont", [](GraphicsPdev* b) {
       return DrvQueryFont(reinterpret_cast<DHPDEV>(b), 0, 0, nullptr) == nullptr;
     }},
    {"DrvQueryFontTree", [](GraphicsPdev* b) {
       return DrvQueryFontTree(reinterpret_cast<DHPDEV>(b), 0, 0, 0, nullptr) == nullptr;
     }},
    {"DrvQueryFontData", [](GraphicsPdev* b) {
       return DrvQueryFontData(reinterpret_cast<DHPDEV>(b), nullptr, 0, 0, nullptr, nullptr, 0) == FD_ERROR;
     }},
    {"DrvCompletePDEV", [](GraphicsPdev* b) {
       DrvCompletePDEV(reinterpret_cast<DHPDEV>(b), reinterpret_cast<HDEV>(0x77));
       // 0x77 is just a marker that is compared, not used as a handle. Finding it in the block
       // would mean the call wrote to a block it should have refused; a NULL block has no field to
       // look at.
       return !b || b->PrivateDevice.EngineDevice != reinterpret_cast<HDEV>(0x77);
     }},
    {"DrvDisablePDEV", [](GraphicsPdev* b) {
       DrvDisablePDEV(reinterpret_cast<DHPDEV>(b));
       return true;  // a refused block is left alone (the test still owns it)
     }},
};

struct Damage {
  const char* name;
  std::function<void(GraphicsPdev*)> apply;
};

// Each entry spoils one field and leaves the rest good, so a check that is dropped from the block
// test shows up under its own name.
const Damage kDamage[] = {
    {"head signature", [](GraphicsPdev* b) { b->Signature = 0x8941; }},
    {"tail signature", [](GraphicsPdev* b) { b->TailSignature = 0; }},
    {"size", [](GraphicsPdev* b) { b->Size = sizeof(GraphicsPdev) - 4; }},
};

TEST(DeviceBlockCheck, EveryEntryPointRefusesABadBlockWithError87) {
  for (const auto& entry : kEntryPoints) {
    SetLastError(0);
    EXPECT_TRUE(entry.refuses(nullptr)) << entry.name << " with NULL";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << entry.name << " with NULL";
    for (const auto& damage : kDamage) {
      // A fresh block for each pairing keeps earlier damage from causing the refusal.
      TestBlock block;
      damage.apply(block.get());
      // Without this reset, the 87 left by the previous call would satisfy the check below.
      SetLastError(0);
      EXPECT_TRUE(entry.refuses(block.get())) << entry.name << ", bad " << damage.name;
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << entry.name << ", bad " << damage.name;
    }
  }
}

// The glyph mode is a constant that reads neither argument, so NULL for both is valid and the
// function has no place in the refusal table.
TEST(DeviceBlockCheck, GlyphModeNeedsNoBlock) { EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), FO_GLYPHBITS); }

}  // namespace
