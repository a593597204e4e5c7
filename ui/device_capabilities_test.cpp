// The capability table of this build's model: every code, the count of a
// query without output against the call that fills, and the filled lists
// read back as the platform lays them out.
#include <cstring>
#include <string>
#include <vector>

#include "engine/pool_control.h"
#include "model/model_tables.h"
#include "model/self_dmode.h"
#include "plat/interface_driver.h"
#include "ui/ui_test_fixture.h"

namespace {

// Calls DrvDeviceCapabilities through a printer fixture and checks the returned values first, then
// the bytes written to the output. Ask() returns the answer, while Fill() returns the buffer,
// which At() and Slot() read back as numbers and names. Tests that need changed settings take a
// default DEVMODE from Form(), alter it and pass it along. The last test makes the allocation
// fail.
constexpr DWORD kNone = DWORD(-1);

class Capabilities : public ui_test::PrinterFixture {
 protected:
  // The answer for `code`; with an output buffer when `output` is given.
  DWORD Ask(WORD code, void* output = nullptr, DEVMODEW* devmode = nullptr) {
    // The export takes a writable string, so each call gets its own copy of the name.
    std::u16string name = kName;
    return DrvDeviceCapabilities(Open(0), name.data(), code, output, devmode);
  }
  // The filled output of `code`, as bytes.
  std::vector<BYTE> Fill(WORD code, DEVMODEW* devmode = nullptr) {
    // The 0xEE fill marks bytes that were never written, and the list test relies on it to find
    // the end of the output. The size is ample for the lists checked here, as the export is not
    // told how large the buffer is.
    std::vector<BYTE> out(64 * 1024, 0xEE);
    Ask(code, out.data(), devmode);
    return out;
  }
  // The printer's settings as a DEVMODE form, for callers that change a field.
  std::vector<BYTE> Form() {
    std::vector<BYTE> form(kDevModeFormSize);
    // The size goes in by pointer as the capacity of the form, so it must be set before the call.
    LONG size = LONG(form.size());
    std::u16string name = kName;
    EXPECT_TRUE(DrvConvertDevMode(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(form.data()), &size,
                                  CDM_DRIVER_DEFAULT));
    return form;
  }
};

template <typename T>
T At(const std::vector<BYTE>& bytes, size_t i) {
  T v;
  // Copying avoids reading a T through a byte pointer.
  std::memcpy(&v, bytes.data() + i * sizeof(T), sizeof(T));
  return v;
}

std::u16string Slot(const std::vector<BYTE>& bytes, size_t i, size_t chars) {
  // The index counts whole slots of `chars` characters, not bytes. The name must end with a zero,
  // because the length is found by searching for one.
  const auto* p = reinterpret_cast<const char16_t*>(bytes.data()) + i * chars;
  return std::u16string(p, std::char_traits<char16_t>::length(p));
}

TEST_F(Capabilities, EveryCodeAnswersAsTheTableSays) {
  // The private part of the DEVMODE is 48 bytes larger when the ZK option is built in.
  const DWORD extra = kZkOption ? 2700 : 2652;
  // Width in the low word, length in the high word; the length comes from the model profile, so
  // the row holds for each model.
  const DWORD maxExtent = DWORD(1120) | DWORD(g_ModelProfile.MaxPaperLength) << 16;
  // Extents and counts share one column, since both come back as the return value. The last three
  // rows are codes that the switch does not list.
  const struct {
    WORD code;
    DWORD answer;
  } table[] = {
      {DC_FIELDS, 0x0200270F}, {DC_PAPERS, 11}, {DC_PAPERSIZE, 11}, {DC_MINEXTENT, 40 | 40 << 16},
      {DC_MAXEXTENT, maxExtent}, {DC_BINS, 1}, {DC_DUPLEX, 0}, {DC_SIZE, 220}, {DC_EXTRA, extra},
      {DC_VERSION, 0x0401}, {DC_DRIVER, 0x0328}, {DC_BINNAMES, 1}, {DC_ENUMRESOLUTIONS, 1},
      {DC_FILEDEPENDENCIES, kNone}, {DC_TRUETYPE, 1}, {DC_PAPERNAMES, 11}, {DC_ORIENTATION, 90},
      {DC_COPIES, 9999}, {DC_BINADJUST, kNone}, {DC_EMF_COMPLIANT, 1}, {DC_DATATYPE_PRODUCED, kNone},
      {DC_COLLATE, 0}, {DC_MANUFACTURER, kNone}, {DC_MODEL, kNone}, {DC_PERSONALITY, kNone},
      {DC_PRINTRATE, kNone}, {DC_PRINTRATEUNIT, kNone}, {DC_PRINTERMEM, kNone}, {DC_MEDIAREADY, 11},
      {DC_STAPLE, 0}, {DC_PRINTRATEPPM, kNone}, {DC_COLORDEVICE, 0}, {DC_NUP, kNone},
      {DC_MEDIATYPENAMES, 3}, {DC_MEDIATYPES, 3}, {0, kNone}, {36, kNone}, {0xFFFF, kNone},
  };
  for (const auto& row : table) {
    std::vector<BYTE> out(64 * 1024);
    // The count of a sizing query and of the call that fills are the same.
    EXPECT_EQ(Ask(row.code), row.answer) << "code " << row.code;
    EXPECT_EQ(Ask(row.code, out.data()), row.answer) << "code " << row.code << " with an output";
  }
}

TEST_F(Capabilities, ExtentsArePackedAndWrittenAsTwoValues) {
  std::vector<BYTE> min = Fill(DC_MINEXTENT), max = Fill(DC_MAXEXTENT);
  EXPECT_EQ(At<LONG>(min, 0), 40);
  EXPECT_EQ(At<LONG>(min, 1), 40);
  EXPECT_EQ(At<LONG>(max, 0), 1120);
  EXPECT_EQ(At<LONG>(max, 1), g_ModelProfile.MaxPaperLength);
}

TEST_F(Capabilities, ListsInTableOrder) {
  std::vector<BYTE> papers = Fill(DC_PAPERS);
  // The ten user papers, 257 to 266, come first, and the custom paper 256 is last although its
  // number is the lowest.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(At<WORD>(papers, i), 257 + i);
  EXPECT_EQ(At<WORD>(papers, 10), 256);
  // Element 11 is the first past the list and must still hold the fill pattern.
  EXPECT_EQ(At<WORD>(papers, 11), 0xEEEE) << "nothing written past the list";

  std::vector<BYTE> types = Fill(DC_MEDIATYPES);
  EXPECT_EQ(At<DWORD>(types, 0), 1u);
  EXPECT_EQ(At<DWORD>(types, 1), 2u);
  EXPECT_EQ(At<DWORD>(types, 2), 3u);
  std::vector<BYTE> typeNames = Fill(DC_MEDIATYPENAMES);
  EXPECT_EQ(Slot(typeNames, 0, 64), u"Plain paper");
  EXPECT_EQ(Slot(typeNames, 1, 64), u"Transparency");
  EXPECT_EQ(Slot(typeNames, 2, 64), u"Glossy paper");

  std::vector<BYTE> bins = Fill(DC_BINS), binNames = Fill(DC_BINNAMES);
  EXPECT_EQ(At<WORD>(bins, 0), 14);
  // Bin names use slots of 24 characters, where paper and media type names use 64.
  EXPECT_EQ(Slot(binNames, 0, 24), u"標準");

  // Both codes must give the same names, with the custom paper in slot 10 to match its place in
  // the list of ids.
  for (WORD code : {DC_PAPERNAMES, DC_MEDIAREADY}) {
    std::vector<BYTE> names = Fill(code);
    EXPECT_EQ(Slot(names, 0, 64), u"ユーザー定義1") << code;
    EXPECT_EQ(Slot(names, 9, 64), u"ユーザー定義10") << code;
    EXPECT_EQ(Slot(names, 10, 64), u"User Define") << code;
  }

  std::vector<BYTE> dpi = Fill(DC_ENUMRESOLUTIONS);
  EXPECT_EQ(At<LONG>(dpi, 0), g_ModelProfile.ResolutionHorz);
  EXPECT_EQ(At<LONG>(dpi, 1), g_ModelProfile.ResolutionVert);
}

TEST_F(Capabilities, PaperSizesFollowTheCallersSettings) {
  std::vector<BYTE> form = Form();
  auto* dm = reinterpret_cast<DEVMODEW*>(form.data());
  // The flags tell the merge which public fields to take from the caller; the three values set
  // below are the ones named here.
  dm->dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm->dmPaperSize = 256;
  dm->dmPaperWidth = 500;
  dm->dmPaperLength = 700;
  std::vector<BYTE> sizes = Fill(DC_PAPERSIZE, dm);
  EXPECT_EQ(At<LONG>(sizes, 0), 1120);  // user paper 1 as the table has it
  EXPECT_EQ(At<LONG>(sizes, 1), 800);
  // The custom paper is entry 10, so its width and length are elements 20 and 21. Entry 0 keeps
  // its size from the table, which shows that the caller's values change only the paper they
  // belong to.
  EXPECT_EQ(At<LONG>(sizes, 20), 500);  // the custom paper: the caller's size
  EXPECT_EQ(At<LONG>(sizes, 21), 700);
}

TEST_F(Capabilities, OrientationFollowsTheLandscapeTurn) {
  std::vector<BYTE> form = Form();
  LONG turn = 1;
  // The turn is a private field, so its place is the offset of the private area plus the offset
  // inside it. It is copied in as bytes, and a value of 1 must turn the answer from 90 to 270.
  std::memcpy(form.data() + offsetof(SelfDMode, PrivDModeArea) + offsetof(PrivDModeArea, LandscapeRotate), &turn,
              sizeof turn);
  EXPECT_EQ(Ask(DC_ORIENTATION, nullptr, reinterpret_cast<DEVMODEW*>(form.data())), 270u);
  turn = 0;
  std::memcpy(form.data() + offsetof(SelfDMode, PrivDModeArea) + offsetof(PrivDModeArea, LandscapeRotate), &turn,
              sizeof turn);
  EXPECT_EQ(Ask(DC_ORIENTATION, nullptr, reinterpret_cast<DEVMODEW*>(form.data())), 90u);
}

TEST_F(Capabilities, NoAnswerWithoutAWorkBlock) {
  host::pool::Scope memory;
  // Makes the export's GlobalAlloc fail, so a code that normally answers 11 must give no answer.
  host::pool::FailTag(host::pool::kUserGlobalTag);
  EXPECT_EQ(Ask(DC_PAPERS), kNone);
  // The failure is lifted before the leak count is read, so it does not reach the rest of the test
  // or its clean-up.
  host::pool::ClearFailures();
  EXPECT_EQ(memory.LeakedBlocks(), 0);
}

}  // namespace
