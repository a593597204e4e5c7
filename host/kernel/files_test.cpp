// Files on platform paths: creation dispositions, appending to a log file that
// exists, share modes between handles, names matched without case, searches.
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "kernel/kernel_test_root.h"
#include "kernel/text.h"
#include "plat/files.h"

namespace {

using Files = KernelRoot;

// Runs each disposition once with the file absent and once with it holding "old", then checks the
// handle, the last error and what is left on disk.
TEST_F(Files, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;   // last error after the call
    // nullptr means that the file must not exist afterwards, whereas "" expects an existing file
    // of zero bytes.
    const char* content;  // what the file holds afterwards ("" when none)
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // The row before may have left f.txt behind. When the row wants no file, the folder is still
    // created, so that the expected error is ERROR_FILE_NOT_FOUND and not ERROR_PATH_NOT_FOUND.
    std::filesystem::remove(root_ + "/windows/f.txt");
    if (c.exists) WriteHostFile("windows/f.txt", "old");
    else std::filesystem::create_directories(root_ + "/windows");
    // An arbitrary value that no row expects: the ERROR_SUCCESS rows pass only if CreateFileW
    // really writes the last error.
    SetLastError(12345);
    HANDLE h = CreateFileW(u"C:\\WINDOWS\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // For CREATE_NEW on an existing file this shows that the refused open left "old" untouched.
    if (c.content) EXPECT_EQ(ReadHostFile("windows/f.txt"), c.content);
    else EXPECT_FALSE(std::filesystem::exists(root_ + "/windows/f.txt"));
  }
}

// Opens, seeks to the end, writes and closes once per piece, so the second round has to find and
// keep what the first one wrote.
TEST_F(Files, AppendsToAnExistingLogInUtf16) {
  WriteHostFile("windows/system32/TWZRN.log", "");
  for (const char16_t* piece : {u"[2024/01/02]  COM1, 5\r\n", u"0a1b\r\n"}) {
    HANDLE h = CreateFileW(u"C:\\WINDOWS\\system32\\TWZRN.log", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The open succeeded, yet the last error is not zero: OPEN_ALWAYS reports in this way that the
    // file was already there.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    DWORD size = GetFileSize(h, nullptr);
    // Seeking by 0 from the end returns the size: 0 in the first round, 46 in the second, after 23
    // units of two bytes each.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), size);
    DWORD written = 0;
    // WriteFile counts bytes, while the string length counts 16-bit units.
    DWORD bytes = DWORD(std::char_traits<char16_t>::length(piece) * 2);
    EXPECT_TRUE(WriteFile(h, piece, bytes, &written, nullptr));
    EXPECT_EQ(written, bytes);
    EXPECT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
  }
  std::string raw = ReadHostFile("windows/system32/TWZRN.log");
  // The two pieces make 46 + 12 = 58 bytes, hence 29 units. Copying with memcpy avoids reading
  // char storage through a char16_t pointer.
  std::u16string text(raw.size() / 2, u'\0');
  std::memcpy(text.data(), raw.data(), raw.size());
  EXPECT_EQ(text, u"[2024/01/02]  COM1, 5\r\n0a1b\r\n");  // little-endian units, no byte-order mark
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), '[');
  EXPECT_EQ(raw[1], '\0');
}

// Follows one file position through writes, reads and seeks; each expected number depends on the
// step before it.
TEST_F(Files, ReadWriteAndPointer) {
  // CREATE_ALWAYS makes the file but not its parent folder.
  std::filesystem::create_directories(root_ + "/c");
  HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  char buf[8] = {};
  // Eight bytes are asked for from offset 2 of a six-byte file, so four arrive and the position
  // ends at 6.
  EXPECT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buf, 4), "cdef");
  EXPECT_TRUE(ReadFile(h, buf, 8, &n, nullptr));  // at the end: TRUE with 0 bytes
  EXPECT_EQ(n, 0u);
  // One back from the end at 6 gives 5.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 5u);
  // The target would be -10, which is refused before the position moves.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  LONG high = 0;
  // Passing a high part takes the 64-bit route; the position 3 set here is where SetEndOfFile
  // cuts.
  EXPECT_EQ(SetFilePointer(h, 3, &high, FILE_BEGIN), 3u);
  EXPECT_TRUE(SetEndOfFile(h));
  // Starts at a nonzero value to prove that GetFileSize stores the high half even when it is 0.
  DWORD sizeHigh = 7;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 3u);
  EXPECT_EQ(sizeHigh, 0u);
  // The handle is still open: the writes and the cut are visible on the host without closing or
  // flushing.
  EXPECT_EQ(ReadHostFile("c/data.bin"), "abc");
  CloseHandle(h);

  HANDLE ro = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The refusal comes from the access recorded at open time, before any host write is tried.
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(ro);
  // The closed handle's number is not handed out again at once, so the lookup finds nothing
  // instead of another file.
  EXPECT_FALSE(ReadFile(ro, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Opens one file twice per row, with the first handle still open, and checks whether the second
// may join it.
TEST_F(Files, ShareModesBetweenHandles) {
  WriteHostFile("c/shared.txt", "x");
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  };
  // Access and share modes are matched in both directions. In the third row the second handle
  // wants to write while the first shares only reading; in the last row it is the second handle's
  // share mode that fails.
  const Case cases[] = {
      {GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},  // exclusive first
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ, false},  // second won't share writing
  };
  for (const Case& c : cases) {
    HANDLE a = CreateFileW(u"C:\\shared.txt", c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    HANDLE b = CreateFileW(u"C:\\shared.txt", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens);
    if (b == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    else CloseHandle(b);
    // The first handle must go before the next row, or its share record would decide that row as
    // well.
    CloseHandle(a);
  }
  HANDLE again = CreateFileW(u"C:\\shared.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);  // every earlier handle let go of its share
  // This handle shares nothing, so FILE_SHARE_DELETE is missing and the name stays until the
  // handle is closed.
  EXPECT_FALSE(DeleteFileW(u"C:\\shared.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(again);
  EXPECT_TRUE(DeleteFileW(u"C:\\shared.txt"));
  // The file is gone but its folder remains, which makes this a missing file and not a missing
  // path.
  EXPECT_FALSE(DeleteFileW(u"C:\\shared.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Covers names in another case, the two kinds of "not found", and how dot components are folded
// before a path reaches the host.
TEST_F(Files, NamesMatchWithoutCaseAndStayInsideTheRoot) {
  WriteHostFile("windows/system32/Q7MonNT.log", "log");
  HANDLE h = CreateFileW(u"c:\\windows\\SYSTEM32\\q7monnt.LOG", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[4] = {};
  DWORD n = 0;
  ReadFile(h, buf, 3, &n, nullptr);
  EXPECT_EQ(std::string(buf, n), "log");
  CloseHandle(h);
  // The exact comparison also shows that no read-only flag is set, as the owner may write the
  // file.
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\SYSTEM32\\Q7MONNT.LOG"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\system32"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"C:\\WINDOWS\\none.log"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Here the parent folder is missing too, which changes the error from the one for none.log
  // above.
  EXPECT_EQ(GetFileAttributesW(u"C:\\nofolder\\none.log"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  // ".." never climbs above the drive's root
  EXPECT_EQ(host::ToHostPath(u"C:\\WINDOWS\\..\\..\\..\\etc\\passwd"), root_ + "/c/etc/passwd");
  // "." vanishes and ".." cancels b. WINDOWS then lies below a, so it is an ordinary folder and
  // not the one kept at the root's windows.
  EXPECT_EQ(host::ToHostPath(u"C:\\a\\.\\b\\..\\WINDOWS\\x.ini"), root_ + "/c/a/WINDOWS/x.ini");
  // Once x is cancelled, WINDOWS is the first component and maps to the windows folder: the
  // mapping looks at the folded path.
  EXPECT_EQ(host::ToHostPath(u"C:\\x\\..\\WINDOWS\\win.ini"), root_ + "/windows/win.ini");
  HANDLE dir = CreateFileW(u"C:\\WINDOWS", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(dir, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Searches first for one exact name, then for patterns, over three files of which one has no
// extension and one an upper-case extension.
TEST_F(Files, FindFirstFileLooksForOneNameOrAPattern) {
  WriteHostFile("c/spool/COM1.log", "a");
  WriteHostFile("c/spool/Port_7.LOG", "bb");
  WriteHostFile("c/spool/readme", "c");
  WIN32_FIND_DATAW data{};
  HANDLE s = FindFirstFileW(u"C:\\spool\\com1.log", &data);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  // The result carries the spelling on disk, not the one searched for.
  EXPECT_EQ(std::u16string(data.cFileName), u"COM1.log");
  EXPECT_EQ(data.nFileSizeLow, 1u);
  EXPECT_FALSE(FindNextFileW(s, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  // The refused CloseHandle leaves the search in the table, which is why FindClose can still
  // succeed afterwards.
  EXPECT_FALSE(CloseHandle(s));  // a search closes with FindClose only
  EXPECT_TRUE(FindClose(s));
  EXPECT_FALSE(FindClose(s));

  struct Case {
    const char16_t* pattern;
    int matches;
  };
  const Case cases[] = {{u"C:\\spool\\*.log", 2}, {u"C:\\spool\\*", 3}, {u"C:\\spool\\*.*", 3},
                        {u"C:\\spool\\????.log", 1}, {u"C:\\spool\\x*", 0}, {u"C:\\nowhere\\*", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(host::Utf16ToUtf8(c.pattern));
    int found = 0;
    HANDLE h = FindFirstFileW(c.pattern, &data);
    if (h != INVALID_HANDLE_VALUE) {
      // FindFirstFileW has already delivered one match, so counting comes before the first
      // FindNextFileW.
      do ++found;
      while (FindNextFileW(h, &data));
      FindClose(h);
    }
    EXPECT_EQ(found, c.matches);
  }
}

}  // namespace
