// File version information: the monitors' version resources read back from
// their files the way the printer interface driver reads them, the queries
// into a copy, buffer sizing, and files without (usable) version resources.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "plat/version.h"
#include "ui/resource_test_root.h"

namespace {

// Joins with a backslash and keeps the name as given, so the tests ask by platform name and leave
// finding the host file to the calls under test.
std::u16string SystemPath(std::u16string_view file) {
  WCHAR dir[MAX_PATH] = {};
  GetSystemDirectoryW(dir, MAX_PATH);
  return std::u16string(dir) + u"\\" + std::u16string(file);
}

// Size, zero-filled buffer, copy: as a caller of the platform does.
std::vector<BYTE> ReadVersionInfo(const std::u16string& path) {
  // Starts nonzero so that the check below proves the size call clears it, also when it finds no
  // version.
  DWORD handle = 0xFFFF;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  // An empty vector stands for "no version information"; callers check for it, and the copy is not
  // attempted.
  if (!size) return {};
  std::vector<BYTE> block(size);
  EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  return block;
}

// Gives nullopt when the query fails, which differs from a value that is there but empty: that one
// has length 1, its terminator alone, and comes back as an empty string.
std::optional<std::u16string> QueryText(const std::vector<BYTE>& block, const std::u16string& path) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (block.empty() || !VerQueryValueW(block.data(), path.c_str(), &value, &length)) return std::nullopt;
  auto* text = static_cast<const WCHAR*>(value);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(text[length - 1], 0) << "the length counts the terminator";
  return std::u16string(text, length - 1);
}

// The structure is copied out of the block, so the result stays valid after the block is gone.
std::optional<VS_FIXEDFILEINFO> QueryFixed(const std::vector<BYTE>& block, const WCHAR* path = u"\\") {
  LPVOID value = nullptr;
  UINT length = 0;
  if (block.empty() || !VerQueryValueW(block.data(), path, &value, &length)) return std::nullopt;
  EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO f;
  std::memcpy(&f, value, sizeof f);
  return f;
}

// The value is binary, so its length is in bytes: 8 bytes make two pairs.
std::vector<DWORD> QueryTranslations(const std::vector<BYTE>& block) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length)) return {};
  std::vector<DWORD> pairs(length / 4);
  std::memcpy(pairs.data(), value, pairs.size() * 4);
  return pairs;
}

// ---------------------------------------------------------------------------
// The two monitors, as the Information page reads them.
// ---------------------------------------------------------------------------
struct MonitorCase {
  const char* file;            // built file
  const char16_t* name;        // platform name in the system directory
  const char16_t* block;       // the string block that is there
  const char16_t* otherBlock;  // a block that is not
  const char16_t* productVersion;
  const char16_t* originalFilename;
  DWORD versionMS, versionLS;
  DWORD translation;  // language | code page << 16
};
const MonitorCase kMonitors[] = {
    {"q7monnt.so", u"Q7monnt.dll", u"040904B0", u"041104B0", u"1.1.0.3", u"q7monnt.dll", 0x00010001, 0x00000003,
     0x04B00409},
    {"TWZRN.so", u"TWZRN.dll", u"041104B0", u"040904B0", u"1.02", u"TWZRN.dll", 0x00010002, 0x00000000, 0x04B00411},
};

class MonitorVersion : public ResourceRoot, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(MonitorVersion, ProductVersionFromItsBlockWithoutLoadingTheModule) {
  const MonitorCase& c = GetParam();
  // The file is installed under its built name, ending in .so, and asked for below by its .dll
  // name, so the test also covers the mapping from one to the other.
  InstallSystemFile(Monitor(c.file), c.file);
  std::vector<BYTE> block = ReadVersionInfo(SystemPath(c.name));
  ASSERT_FALSE(block.empty()) << GetLastError();
  std::u16string block_path = u"\\StringFileInfo\\" + std::u16string(c.block) + u"\\";
  EXPECT_EQ(QueryText(block, block_path + u"ProductVersion"), c.productVersion);
  EXPECT_EQ(QueryText(block, block_path + u"FileVersion"), c.productVersion);
  EXPECT_EQ(QueryText(block, block_path + u"OriginalFilename"), c.originalFilename);
  // A block that is not there must give nothing, rather than the string from the block in the
  // other language.
  EXPECT_EQ(QueryText(block, u"\\StringFileInfo\\" + std::u16string(c.otherBlock) + u"\\ProductVersion"), std::nullopt);
  // The whole list is compared, so a second translation would fail here too.
  EXPECT_EQ(QueryTranslations(block), std::vector<DWORD>{c.translation});

  std::optional<VS_FIXEDFILEINFO> fixed = QueryFixed(block);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, c.versionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, c.versionLS);
  EXPECT_EQ(fixed->dwProductVersionMS, c.versionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, c.versionLS);
  EXPECT_EQ(fixed->dwFileOS, VOS_NT_WINDOWS32);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);
  // Reading the version ran none of the module: it is not loaded.
  EXPECT_EQ(GetModuleHandleW(c.name), nullptr);
}

// Test names may hold only letters, digits and underscores, so the name is cut before the dot:
// q7monnt.so gives q7mon and TWZRN.so gives TWZRN. A further monitor needs a first five characters
// of its own, as names must not repeat.
INSTANTIATE_TEST_SUITE_P(Monitors, MonitorVersion, ::testing::ValuesIn(kMonitors),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 5); });

TEST_F(ResourceRoot, PortMonitorDescribesItselfInUsEnglishThroughAnInstalledLink) {
  // Installing a printer links the built monitors into the system directory.
  std::filesystem::create_directories(host::SystemDirectory());
  // The file is reached through a link whose name differs in case from the one asked for, so both
  // the link and the case have to be resolved.
  std::filesystem::create_symlink(Monitor("q7monnt.so"), host::SystemDirectory() + "/q7monnt.so");
  std::vector<BYTE> block = ReadVersionInfo(SystemPath(u"Q7MONNT.DLL"));
  EXPECT_EQ(QueryText(block, u"\\StringFileInfo\\040904B0\\FileDescription"), u"Spooler Sub System DLL");
  EXPECT_EQ(QueryText(block, u"\\StringFileInfo\\040904B0\\InternalName"), u"q7monnt.dll");
}

// A monitor with a similar name is installed, so an answer for TWZRNW2.dll could only come from
// taking the wrong file. The handle is still cleared on failure, while the buffer given to the
// copy call keeps its first byte.
TEST_F(ResourceRoot, MissingFileHasNoVersion) {
  InstallSystemFile(Monitor("TWZRN.so"), "TWZRN.so");
  DWORD handle = 5;
  EXPECT_EQ(GetFileVersionInfoSizeW(SystemPath(u"TWZRNW2.dll").c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(handle, 0u);
  BYTE buffer[16] = {1};
  EXPECT_FALSE(GetFileVersionInfoW(SystemPath(u"TWZRNW2.dll").c_str(), 0, sizeof buffer, buffer));
  EXPECT_EQ(buffer[0], 1);
}

// ---------------------------------------------------------------------------
// Queries, on the test module's two blocks.
// ---------------------------------------------------------------------------
class ModuleVersion : public ResourceRoot {
 protected:
  // Each test gets a fresh root and its own copy of the version block. A failed assertion here
  // keeps the test body from running, so the tests can use block_ without checking it for being
  // empty.
  void SetUp() override {
    ResourceRoot::SetUp();
    InstallSystemFile(TestModule("Q7UIRES.so"), "Q7UIRES.so");
    block_ = ReadVersionInfo(SystemPath(u"Q7UIRES.DLL"));
    ASSERT_FALSE(block_.empty());
  }
  std::vector<BYTE> block_;
};

// A null value means the query must fail, while an empty string means it must succeed with an
// empty text, as for Comments.
struct TextQuery {
  const char16_t* path;
  const char16_t* value;  // nullptr: not found
};
// Keys match without regard to case but only as a whole, so ProductVersio finds nothing. The path
// is split at backslashes and empty parts are dropped, which makes the leading, doubled and
// trailing ones harmless. A path that goes on below a string, or stops at a node that carries no
// value, fails.
const TextQuery kTextQueries[] = {
    {u"\\StringFileInfo\\040904B0\\ProductVersion", u"2.5.1.7"},
    {u"\\StringFileInfo\\041104B0\\ProductVersion", u"2.50"},  // declared as "041104b0"
    {u"\\stringfileinfo\\040904b0\\productversion", u"2.5.1.7"},
    {u"StringFileInfo\\040904B0\\FileDescription", u"Resource test module"},
    {u"\\StringFileInfo\\\\040904B0\\ProductVersion\\", u"2.5.1.7"},
    {u"\\StringFileInfo\\040904B0\\Comments", u""},
    {u"\\StringFileInfo\\041104B0\\FileDescription", nullptr},
    {u"\\StringFileInfo\\040904E4\\ProductVersion", nullptr},
    {u"\\StringFileInfo\\040904B0\\ProductVersio", nullptr},
    {u"\\StringFileInfo\\040904B0\\ProductVersion\\More", nullptr},
    {u"\\StringFileInfo\\040904B0", nullptr},  // a node without a value
    {u"\\StringFileInfo", nullptr},
    {u"\\VarFileInfo", nullptr},
};

TEST_F(ModuleVersion, TextQueries) {
  for (const TextQuery& q : kTextQueries) {
    // Narrows the path one unit at a time, which keeps it readable because these paths are plain
    // ASCII.
    SCOPED_TRACE(std::string(q.path, q.path + std::char_traits<char16_t>::length(q.path)));
    std::optional<std::u16string> value = QueryText(block_, q.path);
    // The null case is split off first, because comparing a string with a null character pointer
    // is undefined.
    if (q.value)
      EXPECT_EQ(value, q.value);
    else
      EXPECT_EQ(value, std::nullopt);
  }
}

TEST_F(ModuleVersion, FixedInformationAtTheRoot) {
  // Both paths split into no parts, so the walk stays at the root, the one place where the fixed
  // information is checked and handed out.
  for (const WCHAR* root : {u"\\", u""}) {
    std::optional<VS_FIXEDFILEINFO> f = QueryFixed(block_, root);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->dwStrucVersion, VS_FFI_STRUCVERSION);
    EXPECT_EQ(f->dwFileVersionMS, 0x00020005u);
    EXPECT_EQ(f->dwFileVersionLS, 0x00010007u);
    EXPECT_EQ(f->dwProductVersionMS, 0x00020032u);
    EXPECT_EQ(f->dwProductVersionLS, 0u);
    EXPECT_EQ(f->dwFileFlagsMask, VS_FFI_FILEFLAGSMASK);
    EXPECT_EQ(f->dwFileFlags, VS_FF_PRERELEASE);
    EXPECT_EQ(f->dwFileType, VFT_DRV);
    EXPECT_EQ(f->dwFileSubtype, VFT2_DRV_PRINTER);
  }
}

TEST_F(ModuleVersion, TranslationsFollowTheBlocks) {
  // The order counts: the English block is declared first and the Japanese one second, each with
  // code page 0x04B0 in the high word.
  EXPECT_EQ(QueryTranslations(block_), (std::vector<DWORD>{0x04B00409, 0x04B00411}));
}

// The query hands out a pointer into the block instead of a copy, so a value lives only as long as
// the block does. The length is doubled in the bound because it counts two-byte characters.
TEST_F(ModuleVersion, ValuesPointIntoTheCallersCopy) {
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), u"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
  EXPECT_GE(static_cast<BYTE*>(value), block_.data());
  EXPECT_LE(static_cast<BYTE*>(value) + length * 2, block_.data() + block_.size());
  EXPECT_EQ(length, 8u);  // "2.5.1.7" and its terminator
}

TEST_F(ModuleVersion, BufferSizing) {
  const std::u16string path = SystemPath(u"Q7UIRES.DLL");
  // The handle is optional, so null is passed for it here.
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_EQ(size, block_.size());
  // Too small: nothing is written, since a cut copy would carry lengths beyond its end.
  std::vector<BYTE> small(size - 1, 0xAB);
  // One byte short is already refused; the fill of 0xAB shows that not even a part was copied.
  EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small, std::vector<BYTE>(size - 1, 0xAB));
  // Larger: the resource, and the rest of the buffer as it was.
  std::vector<BYTE> large(size + 8, 0xCD);
  EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size + 8, large.data()));
  EXPECT_TRUE(std::equal(block_.begin(), block_.end(), large.begin()));
  EXPECT_EQ(std::vector<BYTE>(large.begin() + size, large.end()), std::vector<BYTE>(8, 0xCD));
  // The size is right here, so the null buffer alone causes the error.
  EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// In a zeroed block the root has length 0, less than its own 6-byte header, so no node is read.
// The length keeps its 77, which shows that a failed query leaves the caller's outputs alone.
TEST_F(ModuleVersion, ZeroFilledBufferHoldsNothing) {
  std::vector<BYTE> zeros(block_.size());
  LPVOID value = reinterpret_cast<LPVOID>(0x1);
  UINT length = 77;
  EXPECT_FALSE(VerQueryValueW(zeros.data(), u"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(zeros.data(), u"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));
  EXPECT_EQ(length, 77u);
  // Block, path and value pointer are each required. The last error is checked after the final
  // call only.
  EXPECT_FALSE(VerQueryValueW(nullptr, u"\\", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block_.data(), nullptr, &value, &length));
  EXPECT_FALSE(VerQueryValueW(block_.data(), u"\\", nullptr, &length));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A name without a directory is found in the system directory, whatever its case and with or
// without its extension.
TEST_F(ResourceRoot, BareNameIsLookedUpInTheSystemDirectory) {
  InstallSystemFile(TestModule("Q7UIRES.so"), "Q7UIRES.so");
  EXPECT_GT(GetFileVersionInfoSizeW(u"q7uires.dll", nullptr), 0u);
  EXPECT_GT(GetFileVersionInfoSizeW(u"Q7UIRES", nullptr), 0u);
}

TEST_F(ResourceRoot, FileOnDiskUnderItsOwnNameIsReadAsNamed) {
  // Installed under a name that does not end in .so, so it can only be found by its own name, here
  // asked for in other case.
  InstallSystemFile(TestModule("Q7UIRES.so"), "resources.dat");
  EXPECT_GT(GetFileVersionInfoSizeW(SystemPath(u"RESOURCES.DAT").c_str(), nullptr), 0u);
}

TEST_F(ResourceRoot, FilesWithoutVersionResource) {
  InstallSystemFile(TestModule("Q7UIPLAIN.so"), "Q7UIPLAIN.so");
  WriteSystemFile("TEXT.so", "not a module at all, but long enough to hold an ELF header...........");
  // A folder carrying a module's file name must count as no file at all.
  std::filesystem::create_directories(host::SystemDirectory() + "/FOLDER.so");
  const struct {
    const char16_t* file;
    DWORD error;
  } cases[] = {
      {u"Q7UIPLAIN.dll", ERROR_RESOURCE_DATA_NOT_FOUND},
      {u"TEXT.dll", ERROR_BAD_FORMAT},
      {u"FOLDER.dll", ERROR_FILE_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file, c.file + std::char_traits<char16_t>::length(c.file)));
    // The empty name is passed on as it is; joined to the system directory it would name the
    // directory and test something else.
    std::u16string path = *c.file ? SystemPath(c.file) : u"";
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Only the result is checked for a null path, not the error.
  EXPECT_EQ(GetFileVersionInfoSizeW(nullptr, nullptr), 0u);
}

// ---------------------------------------------------------------------------
// The tree's layout, checked by a reader of its own: each node at a multiple
// of 4 inside its parent, its length reaching exactly to the end of its last
// child, zero padding, text lengths in characters with the terminator.
// ---------------------------------------------------------------------------
struct LayoutReader {
  // Held by reference, so the block must outlive the reader.
  const std::vector<BYTE>& b;
  int nodes = 0;
  // Puts the word together from single bytes, low byte first, without using the code under test.
  // The caller must keep at + 1 inside the block.
  WORD Word(size_t at) const { return WORD(b[at] | b[at + 1] << 8); }
  // Checks the node at [at, at + length) and returns its key.
  std::u16string Node(size_t at, size_t end) {
    // Counted on entry and through the recursion, so after a call on the root this is the size of
    // the whole tree.
    ++nodes;
    EXPECT_EQ(at % 4, 0u);
    size_t length = Word(at), valueLength = Word(at + 2), type = Word(at + 4);
    EXPECT_LE(at + length, end);
    EXPECT_TRUE(type == 0 || type == 1);
    std::u16string key;
    // The key starts after three words: length, value length and type.
    size_t p = at + 6;
    while (Word(p)) key += char16_t(Word(p)), p += 2;
    p += 2;
    for (; p % 4; ++p) EXPECT_EQ(b[p], 0) << "padding after the key";
    // A text value counts characters of two bytes each, any other value counts bytes.
    size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
    if (type == 1 && valueLength) {
      EXPECT_EQ(Word(p + valueBytes - 2), 0) << "text ends with its terminator";
    }
    p += valueBytes;
    // A node without children ends with its value, so the end is taken from there first and moved
    // on by each child.
    size_t last = p;
    while (p < at + length) {
      for (; p % 4; ++p) EXPECT_EQ(b[p], 0) << "padding before a child";
      size_t childLength = Word(p);
      // A child this short cannot hold its header, and one of length 0 would never move p forward,
      // so the walk stops instead of looping for ever.
      if (childLength < 6) {
        ADD_FAILURE() << "child of length " << childLength;
        return key;
      }
      // The child is checked against its parent's end, not the block's. Its key is not needed
      // here.
      Node(p, at + length);
      p += childLength;
      last = p;
    }
    EXPECT_EQ(last, at + length) << "the length ends at the last child (node " << nodes << ")";
    return key;
  }
};

TEST_F(ModuleVersion, LayoutOfTheTree) {
  LayoutReader r{block_};
  EXPECT_EQ(r.Word(0), block_.size()) << "the resource is exactly its root node";
  // The fixed information is 13 values of 4 bytes.
  EXPECT_EQ(r.Word(2), 52);
  EXPECT_EQ(r.Node(0, block_.size()), u"VS_VERSION_INFO");
  // Root, StringFileInfo, two tables with 3 + 1 strings, VarFileInfo, Translation.
  EXPECT_EQ(r.nodes, 1 + 1 + 2 + 4 + 1 + 1);
  DWORD signature;
  std::memcpy(&signature, block_.data() + 40, 4);  // 6 + 32 bytes of key, padded to 40
  EXPECT_EQ(signature, VS_FFI_SIGNATURE);
}

// ---------------------------------------------------------------------------
// Damaged trees: built here node by node from the format.
// ---------------------------------------------------------------------------
struct TreeBuilder {
  // Nodes are written in order into one buffer: Begin a node, write its value or its children,
  // then End it, the inner nodes before the outer ones.
  std::vector<BYTE> b;
  void Word(WORD w) {
    b.push_back(BYTE(w));
    b.push_back(BYTE(w >> 8));
  }
  void Pad() {
    while (b.size() % 4) b.push_back(0);
  }
  // The padding comes before the start is noted, so the gap after an earlier sibling counts for
  // the parent and not for that sibling. The length stays 0 until End fills it in. The start is
  // returned as an offset, since a pointer would not survive the buffer growing.
  size_t Begin(std::u16string_view key, WORD valueLength, WORD type, bool terminate = true) {
    Pad();
    size_t at = b.size();
    Word(0), Word(valueLength), Word(type);
    for (char16_t c : key) Word(c);
    if (terminate) Word(0);
    // Nodes start at multiples of 4 in the buffer, so padding to the buffer's 4 also aligns the
    // value within its node.
    Pad();
    return at;
  }
  // Counts everything written since Begin, so it must run before the next sibling is begun.
  void End(size_t at) { SetLength(at, WORD(b.size() - at)); }
  // Kept apart from End so that tests can overwrite a finished node with a false length.
  void SetLength(size_t at, WORD length) {
    b[at] = BYTE(length);
    b[at + 1] = BYTE(length >> 8);
  }
  void Text(std::u16string_view text, bool terminate = true) {
    for (char16_t c : text) Word(c);
    if (terminate) Word(0);
  }
};

// A root with fixed information, one block "040904B0" and a string Name = Value.
struct SmallTree {
  TreeBuilder t;
  // Offsets of the nodes in the buffer, kept so that a test can damage one of them after the tree
  // is built.
  size_t root, info, table, string;
  explicit SmallTree(DWORD signature = VS_FFI_SIGNATURE, bool terminateValue = true) {
    root = t.Begin(u"VS_VERSION_INFO", 52, 0);
    for (int i = 0; i < 13; ++i) {
      // After the signature each value is its own index, so a field read back tells its position:
      // dwFileVersionMS is the third field and reads 2.
      DWORD d = i == 0 ? signature : DWORD(i);
      t.Word(WORD(d)), t.Word(WORD(d >> 16));
    }
    info = t.Begin(u"StringFileInfo", 0, 1);
    table = t.Begin(u"040904B0", 0, 1);
    // The value length of 6 is the five characters of Value and the terminator.
    string = t.Begin(u"Name", 6, 1);
    t.Text(u"Value", terminateValue);
    // An exclamation mark takes the terminator's place, so every length stays right and the
    // missing zero is the only thing wrong.
    if (!terminateValue) t.Word(u'!');
    // The string is the last thing in the tree, so all four nodes end at the same byte.
    t.End(string), t.End(table), t.End(info), t.End(root);
  }
};

// Shows that the undamaged tree reads well, so a failure in the tests below comes from the damage
// and not from the builder.
TEST(VersionTree, HandBuiltTreeIsRead) {
  SmallTree s;
  EXPECT_EQ(QueryText(s.t.b, u"\\StringFileInfo\\040904B0\\Name"), u"Value");
  std::optional<VS_FIXEDFILEINFO> f = QueryFixed(s.t.b);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->dwFileVersionMS, 2u);
}

TEST(VersionTree, DamagedTreesGiveNothing) {
  const WCHAR* kName = u"\\StringFileInfo\\040904B0\\Name";
  struct Damage {
    const char* what;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*apply)(SmallTree&);
  };
  // Each entry breaks one thing and leaves the rest intact. The string node is 28 bytes long: 6 of
  // header, 10 of key and 12 of value. Adding 4 to its length takes it past its table, and a value
  // length of 40 characters asks for 80 bytes that the node does not have.
  const Damage damages[] = {
      {"string runs past its table", [](SmallTree& s) { s.t.SetLength(s.string, WORD(s.t.b.size() - s.string + 4)); }},
      {"table runs past the root", [](SmallTree& s) { s.t.SetLength(s.table, WORD(s.t.b.size() - s.table + 8)); }},
      {"string of length 0", [](SmallTree& s) { s.t.SetLength(s.string, 0); }},
      {"table shorter than its header", [](SmallTree& s) { s.t.SetLength(s.table, 4); }},
      {"value runs past its node", [](SmallTree& s) { s.t.b[s.string + 2] = 40; }},
      {"root named otherwise", [](SmallTree& s) { s.t.b[6] = 'W'; }},
      {"root of length 0", [](SmallTree& s) { s.t.SetLength(0, 0); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Built anew for each case, so one damage does not carry over into the next.
    SmallTree s;
    d.apply(s);
    EXPECT_EQ(QueryText(s.t.b, kName), std::nullopt);
  }
}

TEST(VersionTree, KeyWithoutTerminatorIsNotMatched) {
  TreeBuilder t;
  size_t root = t.Begin(u"VS_VERSION_INFO", 0, 0);
  size_t info = t.Begin(u"StringFileInfo", 0, 1);
  size_t table = t.Begin(u"040904B0", 0, 1);
  size_t string = t.Begin(u"Name", 0, 1, /*terminate=*/false);
  t.End(string), t.End(table), t.End(info), t.End(root);
  // End counted 16 bytes: 6 of header, 8 of key and 2 of padding, whose zeros would pass for the
  // key's terminator. A length of 14 shuts them out.
  t.SetLength(string, 14);  // the key fills its node, the padding after it left outside
  EXPECT_EQ(QueryText(t.b, u"\\StringFileInfo\\040904B0\\Name"), std::nullopt);
}

// The value fills its six characters without a zero among them, so the search for a terminator
// inside the value fails and the text is withheld.
TEST(VersionTree, TextWithoutTerminatorIsNotHandedOut) {
  SmallTree s(VS_FFI_SIGNATURE, /*terminateValue=*/false);
  EXPECT_EQ(QueryText(s.t.b, u"\\StringFileInfo\\040904B0\\Name"), std::nullopt);
}

// The signature is looked at only when the root itself is queried, so a wrong one withholds the
// fixed information while the strings below can still be read.
TEST(VersionTree, FixedInformationNeedsItsSignature) {
  SmallTree s(0x12345678);
  EXPECT_EQ(QueryFixed(s.t.b), std::nullopt);
  EXPECT_EQ(QueryText(s.t.b, u"\\StringFileInfo\\040904B0\\Name"), u"Value");
}

}  // namespace
