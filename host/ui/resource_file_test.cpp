// Module files that are cut or damaged, in their ELF headers or in their
// resource table: reading their version gives an error, never a crash or a
// value from outside the file.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "plat/errors.h"
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "plat/version.h"
#include "ui/resource_test_root.h"

namespace {

// Holds an intact module file in memory. Each test damages a copy of it, writes that to the system
// directory and asks for its version size, expecting 0 and a particular last error.
class DamagedFile : public ResourceRoot {
 protected:
  void SetUp() override {
    ResourceRoot::SetUp();
    image_ = ReadFile(TestModule("Q7UIRES.so"));
    ASSERT_GT(image_.size(), sizeof(Elf64_Ehdr));
    // The table starts with its magic and layout; there is exactly one.
    const std::string head("Q7RS\x01\x00\x00\x00", 8);
    // Offsets within the table are added to this one to reach the same field in the file.
    table_ = image_.find(head);
    ASSERT_NE(table_, std::string::npos);
    // A second match would leave it open which of the two the reader uses, and the damage might
    // land in the wrong one.
    ASSERT_EQ(image_.find(head, table_ + 1), std::string::npos);
  }
  // Writes the image as DAMAGED.so and returns the size of its version resource.
  DWORD VersionSize(const std::string& image) {
    WriteSystemFile("DAMAGED.so", image);
    // The name ends in .dll although the file is DAMAGED.so, so the lookup also goes through the
    // step from a module name to its shared library.
    return GetFileVersionInfoSizeW(u"C:\\WINDOWS\\system32\\DAMAGED.dll", nullptr);
  }
  // Callers name T explicitly, because its size decides how many bytes are overwritten. memcpy
  // serves since a field may lie at an unaligned address.
  template <class T>
  static void Put(std::string& image, size_t at, T value) {
    std::memcpy(image.data() + at, &value, sizeof value);
  }
  // Reads from the intact image, not from a test's damaged copy.
  template <class T>
  T Get(size_t at) const {
    T value;
    std::memcpy(&value, image_.data() + at, sizeof value);
    return value;
  }
  // Offset in the file of the version resource, the table's first entry.
  size_t VersionData() const { return table_ + Get<DWORD>(table_ + q7res::kHeaderSize + 8); }

  std::string image_;
  size_t table_ = 0;
};

// Without this, the zeros expected below could come from a broken setup instead of the damage.
TEST_F(DamagedFile, TheIntactCopyHasItsVersion) { EXPECT_GT(VersionSize(image_), 0u); }

TEST_F(DamagedFile, CutFiles) {
  // The first three lengths are shorter than the ELF header. At exactly its size the header can be
  // read, but the section headers it points to lie beyond the end.
  for (size_t length : {size_t(0), size_t(4), sizeof(Elf64_Ehdr) - 1, sizeof(Elf64_Ehdr), size_t(200),
                        image_.size() / 2, image_.size() - 1}) {
    SCOPED_TRACE(length);
    EXPECT_EQ(VersionSize(image_.substr(0, length)), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  }
}

TEST_F(DamagedFile, DamagedElfHeaders) {
  struct Damage {
    const char* what;
    void (*apply)(std::string&);
  };
  // The offset ~0ull - 8 is so large that adding the size of the section headers would wrap round
  // to a small number; the reader compares without adding. 0xFFFF sections exceed its limit of
  // 4096, and 0xFFF0 as name table index is not below the section count.
  const Damage damages[] = {
      {"32-bit class", [](std::string& i) { i[EI_CLASS] = ELFCLASS32; }},
      {"big-endian", [](std::string& i) { i[EI_DATA] = ELFDATA2MSB; }},
      {"magic", [](std::string& i) { i[1] = 'X'; }},
      {"section headers past the end",
       [](std::string& i) { Put<Elf64_Off>(i, offsetof(Elf64_Ehdr, e_shoff), ~0ull - 8); }},
      {"no section headers", [](std::string& i) { Put<Elf64_Half>(i, offsetof(Elf64_Ehdr, e_shnum), 0); }},
      {"too many sections", [](std::string& i) { Put<Elf64_Half>(i, offsetof(Elf64_Ehdr, e_shnum), 0xFFFF); }},
      {"name table out of range", [](std::string& i) { Put<Elf64_Half>(i, offsetof(Elf64_Ehdr, e_shstrndx), 0xFFF0); }},
      {"section header size", [](std::string& i) { Put<Elf64_Half>(i, offsetof(Elf64_Ehdr, e_shentsize), 40); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // A fresh copy each time, so that one damage can't hide the effect of the next.
    std::string image = image_;
    d.apply(image);
    EXPECT_EQ(VersionSize(image), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  }
}

TEST_F(DamagedFile, DamagedSectionHeaders) {
  Elf64_Ehdr eh;
  std::memcpy(&eh, image_.data(), sizeof eh);
  // The section that holds the table, found by its file offset.
  size_t header = 0;
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    size_t at = eh.e_shoff + i * sizeof(Elf64_Shdr);
    if (Get<Elf64_Off>(at + offsetof(Elf64_Shdr, sh_offset)) == table_) header = at;
  }
  // 0 can stand for "not found" because the ELF header occupies the start of the file.
  ASSERT_NE(header, 0u);
  // `field` is an offset within the section header and `width` the number of bytes to overwrite
  // there.
  struct Damage {
    const char* what;
    size_t field;
    uint64_t value;
    size_t width;
  };
  const Damage damages[] = {
      {"section runs past the end", offsetof(Elf64_Shdr, sh_size), ~0ull / 2, 8},
      {"section starts past the end", offsetof(Elf64_Shdr, sh_offset), ~0ull - 100, 8},
      {"section holds no bytes in the file", offsetof(Elf64_Shdr, sh_type), SHT_NOBITS, 4},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string image = image_;
    // Copies the low `width` bytes of the value, which come first in memory on a little-endian
    // host; sh_type takes only 4 of the 8.
    std::memcpy(image.data() + header + d.field, &d.value, d.width);
    EXPECT_EQ(VersionSize(image), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  }
  std::string renamed = image_;
  // Name offset 0 is the empty string in an ELF name table. The file stays well formed but no
  // section has the wanted name, hence the different error.
  Put<Elf64_Word>(renamed, header + offsetof(Elf64_Shdr, sh_name), 0);
  EXPECT_EQ(VersionSize(renamed), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

TEST_F(DamagedFile, DamagedTables) {
  struct Damage {
    const char* what;
    size_t at;  // from the table's start
    DWORD value;
    DWORD error;
  };
  // The header fields lie at 0, 4, 8 and 12, and the first entry follows. With entries of 16
  // bytes, a count of 0x10000000 makes 2^32 bytes, which would wrap to 0 in 32 bits. The last case
  // writes type and id as one DWORD, the type in its low half, and leaves a valid table without a
  // version.
  const Damage damages[] = {
      {"magic", 0, 0x53523752, ERROR_BAD_FORMAT},
      {"layout", 4, 2, ERROR_BAD_FORMAT},
      {"total size past the section", 8, 0xFFFFFFF0, ERROR_BAD_FORMAT},
      {"entry count past the table", 12, 0x10000000, ERROR_BAD_FORMAT},
      {"entry offset past the table", q7res::kHeaderSize + 8, 0x7FFFFFFF, ERROR_BAD_FORMAT},
      {"entry size past the table", q7res::kHeaderSize + 12, 0x7FFFFFFF, ERROR_BAD_FORMAT},
      {"no version entry", q7res::kHeaderSize, 0x00010011, ERROR_RESOURCE_TYPE_NOT_FOUND},  // type 17, id 1
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::string image = image_;
    Put<DWORD>(image, table_ + d.at, d.value);
    EXPECT_EQ(VersionSize(image), 0u);
    EXPECT_EQ(GetLastError(), d.error);
  }
}

TEST_F(DamagedFile, VersionTreeLongerThanItsResource) {
  std::string image = image_;
  // The first WORD of the version tree is the root's own length. The table's entry still gives the
  // true size, so the table itself parses, and the error comes from comparing 0xFFF0 (65520) with
  // that size.
  Put<WORD>(image, VersionData(), 0xFFF0);
  EXPECT_EQ(VersionSize(image), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
}

}  // namespace
