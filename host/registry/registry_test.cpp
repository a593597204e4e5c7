/*
 * Drives the Reg* functions against a real store in a temporary root and checks results, returned
 * sizes and error codes. Most tests create keys under HKEY_LOCAL_MACHINE through the small helpers
 * and read them back through the same API. Where data has to come from disk, a test calls
 * CloseStore, and the next call opens the file again. The last three tests leave the fixture aside
 * because they change the root or spoil the store file themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plat/errors.h"
#include "plat/registry.h"
#include "registry/store.h"
#include "registry/test_root.h"

namespace {

using host::testing::TempRoot;

// Closes a key at the end of a scope.
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};

// Overwrites key->h without closing what it held, so pass a Key that is still empty. After a
// failed call `h` is null and the Key can be used again.
LONG Create(HKEY parent, const char16_t* path, Key* key, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
  return RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key->h, disposition);
}

LONG SetDword(HKEY key, const char16_t* name, DWORD v) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

LONG SetText(HKEY key, const char16_t* name, std::u16string v) {
  // The stored size includes the terminating NUL: two characters give (2 + 1) * 2 = 6 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), DWORD((v.size() + 1) * 2));
}

// Asks for the size first and then reads into a buffer of that size. Failure and a value without
// data both give an empty vector, so a test that must tell them apart calls RegQueryValueExW
// itself.
std::vector<BYTE> Query(HKEY key, const char16_t* name, DWORD* type = nullptr) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return {};
  std::vector<BYTE> data(size);
  if (RegQueryValueExW(key, name, nullptr, type, data.data(), &size) != ERROR_SUCCESS) return {};
  return data;
}

std::u16string AsText(const std::vector<BYTE>& data) {
  std::u16string s(data.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * 2);
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

std::vector<std::u16string> SubkeyNames(HKEY key) {
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // Reset on every round, because each call replaces it with the length of the name found. 256
    // holds the longest allowed name, 255 characters, and its NUL.
    DWORD length = 256;
    // Any error ends the loop, so a failing handle looks like a key with no subkeys.
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

class RegistryTest : public ::testing::Test {
 protected:
  // Being a member, it is destroyed after the test body's locals, so every Key is closed while the
  // root still exists.
  TempRoot root_;
};

TEST_F(RegistryTest, KeysAndTypedValuesSurviveReopeningTheStore) {
  // The zeros inside the data would cut it short if it were handled as text anywhere on the way.
  const std::vector<BYTE> blob = {0, 1, 2, 0xFF, 0, 7};
  // Eight characters are written out and the literal adds one more NUL, so sizeof is 9 * 2 = 18
  // bytes, with the double NUL that ends a REG_MULTI_SZ.
  const char16_t multi[] = u"one\0two\0";
  {
    Key k;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Q7\\Ports\\P1", &k, KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(SetDword(k.h, u"Timeout", 90000), ERROR_SUCCESS);
    EXPECT_EQ(SetText(k.h, u"Address", u"192.168.0.10"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k.h, u"Blob", 0, REG_BINARY, blob.data(), DWORD(blob.size())), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k.h, u"List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
              ERROR_SUCCESS);
    // Stored as a zero-length blob. The column is NOT NULL, so binding a null here would make the
    // write fail.
    EXPECT_EQ(RegSetValueExW(k.h, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  }
  host::registry::CloseStore();  // as a new process would find it

  Key k;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Q7\\Ports\\P1", 0, KEY_READ, &k.h), ERROR_SUCCESS);
  DWORD type = 0;
  std::vector<BYTE> v = Query(k.h, u"Timeout", &type);
  ASSERT_EQ(v.size(), 4u);
  DWORD timeout;
  std::memcpy(&timeout, v.data(), 4);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(timeout, 90000u);
  EXPECT_EQ(AsText(Query(k.h, u"Address", &type)), u"192.168.0.10");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(k.h, u"Blob", &type), blob);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(k.h, u"List", &type).size(), sizeof multi);
  EXPECT_EQ(type, REG_MULTI_SZ);
  // A starting value that is not the answer, so the check below proves that the call wrote the
  // size.
  DWORD size = 99;
  EXPECT_EQ(RegQueryValueExW(k.h, u"Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
}

// Covers both halves of the rule: the folded name decides which row is meant, and the name stored
// at creation is what enumeration returns.
TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"System\\Printers\\Label Printer", &k), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(k.h, u"Private DevMode", 1), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(k.h, u"PRIVATE DEVMODE", 2), ERROR_SUCCESS);  // the same value

  Key again;
  DWORD disposition = 0;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SYSTEM\\printers\\LABEL PRINTER", &again, KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  std::vector<BYTE> v = Query(again.h, u"private devmode");
  ASSERT_EQ(v.size(), 4u);
  // The value 2 is stored with its low byte first, so byte 0 shows that the second write replaced
  // the first.
  EXPECT_EQ(v[0], 2);

  WCHAR name[64];
  DWORD length = 64;
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegEnumValueW(again.h, 0, name, &length, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"Private DevMode");
  // Finding nothing at index 1 proves that the two spellings share one row. `length` still holds
  // 15 from the call before, but the lookup fails before it is used.
  EXPECT_EQ(RegEnumValueW(again.h, 1, name, &length, nullptr, &type, nullptr, &size), LONG(ERROR_NO_MORE_ITEMS));

  Key printers;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\PRINTERS", 0, KEY_READ, &printers.h), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(printers.h), std::vector<std::u16string>{u"Label Printer"});
}

TEST_F(RegistryTest, JapaneseNamesFoldOnlyTheirLatinLetters) {
  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ユーザー定義1", &k), ERROR_SUCCESS);
  Key same, other;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\ユーザー定義1", 0, KEY_READ, &same.h), ERROR_SUCCESS);
  // This path differs only in its last digit, so a fold that lost the characters outside ASCII
  // would still be caught by the successful open above only in part; the not-found result shows
  // the names stay distinct.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\ユーザー定義2", 0, KEY_READ, &other.h),
            LONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, ValueReadsFollowThePlatformSizingRules) {
  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Sizing", &k), ERROR_SUCCESS);
  std::vector<BYTE> data(416, 0x5A);
  ASSERT_EQ(RegSetValueExW(k.h, u"Tail", 0, REG_BINARY, data.data(), 416), ERROR_SUCCESS);

  // Each row gives the size passed in and the size expected back. The stored value has 416 bytes,
  // and the call must report 416 whether or not it copied anything.
  struct Case {
    const char* what;
    bool withBuffer;
    DWORD size;
    LONG result;
    DWORD sizeAfter;
  };
  const Case cases[] = {
      {"size query without a buffer", false, 0, ERROR_SUCCESS, 416},
      {"buffer one byte short", true, 415, LONG(ERROR_MORE_DATA), 416},
      {"empty buffer", true, 0, LONG(ERROR_MORE_DATA), 416},
      {"exact buffer", true, 416, ERROR_SUCCESS, 416},
      {"larger buffer", true, 417, ERROR_SUCCESS, 416},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One byte larger than the size passed on, so that the "empty buffer" row still has a real
    // pointer. A null pointer would turn it into a size query.
    std::vector<BYTE> buffer(c.size + 1, 0);
    DWORD size = c.size;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(k.h, u"Tail", nullptr, &type, c.withBuffer ? buffer.data() : nullptr, &size), c.result);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(type, REG_BINARY);
    if (c.result == LONG(ERROR_MORE_DATA)) {
      EXPECT_EQ(buffer[0], 0) << "nothing is copied into a short buffer";
    }
  }
  // With every output pointer null the call only tells whether the value exists.
  EXPECT_EQ(RegQueryValueExW(k.h, u"Missing", nullptr, nullptr, nullptr, nullptr), LONG(ERROR_FILE_NOT_FOUND));
  // A buffer without a size gives the call no way to know how much fits, so it is refused.
  BYTE one;
  EXPECT_EQ(RegQueryValueExW(k.h, u"Tail", nullptr, nullptr, &one, nullptr), LONG(ERROR_INVALID_PARAMETER));
}

TEST_F(RegistryTest, HandlesAreCheckedForTheirRights) {
  Key setup;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Rights\\Sub", &setup), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(setup.h, u"V", 1), ERROR_SUCCESS);

  Key readOnly, enumOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Rights\\Sub", 0, KEY_READ, &readOnly.h), ERROR_SUCCESS);
  // Opened with a single right, so that each refusal below can be traced to one missing bit.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Rights", 0, KEY_ENUMERATE_SUB_KEYS, &enumOnly.h),
            ERROR_SUCCESS);
  EXPECT_EQ(SetDword(readOnly.h, u"V", 2), LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegDeleteValueW(readOnly.h, u"V"), LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Query(readOnly.h, u"V").size(), 4u);
  EXPECT_EQ(SubkeyNames(enumOnly.h), std::vector<std::u16string>{u"Sub"});
  DWORD size = 0;
  // Value V belongs to the subkey and not to this key. The answer is still ERROR_ACCESS_DENIED,
  // because rights are checked before the value is looked up.
  EXPECT_EQ(RegQueryValueExW(enumOnly.h, u"V", nullptr, nullptr, nullptr, &size), LONG(ERROR_ACCESS_DENIED));
  Key child;
  // The missing key would have to be created, and this handle lacks KEY_CREATE_SUB_KEY. `child`
  // stays empty and is used again on the next line.
  EXPECT_EQ(Create(enumOnly.h, u"New", &child), LONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Create(enumOnly.h, u"Sub", &child), ERROR_SUCCESS) << "opening an existing key needs no right to create";

  WCHAR name[8];
  DWORD length = 8;
  EXPECT_EQ(RegEnumKeyExW(readOnly.h, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            LONG(ERROR_NO_MORE_ITEMS));
}

TEST_F(RegistryTest, BadHandlesAndMissingKeysGiveTheirCodes) {
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nowhere", 0, KEY_READ, &h), LONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(h, nullptr);
  // Never handed out by the API. The handle table is searched for it, and the address itself is
  // not read.
  HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x1234));
  EXPECT_EQ(SetDword(bogus, u"x", 1), LONG(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RegCloseKey(bogus), LONG(ERROR_INVALID_HANDLE));

  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Closed", &k), ERROR_SUCCESS);
  HKEY closed = k.h;
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // The handle is closed already; leaving it in `k` would make the destructor close it a second
  // time.
  k.h = nullptr;
  // No key is opened between the close and this call, so the freed address cannot have become a
  // new handle.
  EXPECT_EQ(SetDword(closed, u"x", 1), LONG(ERROR_INVALID_HANDLE));

  // One character over the limit of 255 and, further down, exactly at it.
  std::u16string tooLong(256, u'a');
  Key longKey;
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, tooLong.c_str(), &longKey), LONG(ERROR_INVALID_PARAMETER));
  std::u16string longest(255, u'a');
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, longest.c_str(), &longKey), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingKeysLeafFirstAndStaleHandles) {
  Key port;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Mon\\Port1\\10.0.0.5", &port), ERROR_SUCCESS);
  Key mon;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Mon", 0, KEY_ALL_ACCESS, &mon.h), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(mon.h, u"Port1"), LONG(ERROR_ACCESS_DENIED)) << "a key with subkeys stays";
  EXPECT_EQ(RegDeleteKeyW(mon.h, u"Port1\\10.0.0.5"), ERROR_SUCCESS);
  // The handle is still open and valid, but its row is gone. That gives ERROR_KEY_DELETED and not
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(SetDword(port.h, u"x", 1), LONG(ERROR_KEY_DELETED));
  EXPECT_EQ(RegDeleteKeyW(mon.h, u"Port1"), ERROR_SUCCESS);
  // The second deletion fails while walking the path, before DeleteLeafKey is reached.
  EXPECT_EQ(RegDeleteKeyW(mon.h, u"Port1"), LONG(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(SubkeyNames(mon.h).empty());
  EXPECT_EQ(RegDeleteValueW(mon.h, u"none"), LONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderAndReportShortBuffers) {
  Key root;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Enum", &root), ERROR_SUCCESS);
  // Created out of order on purpose, so the expected list can come only from sorting and not from
  // the order of insertion.
  for (const char16_t* n : {u"b-port", u"A-port", u"c-port-with-a-long-name"}) {
    Key child;
    ASSERT_EQ(Create(root.h, n, &child), ERROR_SUCCESS);
  }
  EXPECT_EQ(SubkeyNames(root.h), (std::vector<std::u16string>{u"A-port", u"b-port", u"c-port-with-a-long-name"}));
  WCHAR name[7];
  DWORD length = 7;  // "b-port" plus its NUL fits exactly
  EXPECT_EQ(RegEnumKeyExW(root.h, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(length, 6u);
  // The call before set it to 6, the length without the NUL, so the full buffer size has to be
  // given again.
  length = 7;
  // The name has 23 characters and needs 24 with its NUL, against the 7 available.
  EXPECT_EQ(RegEnumKeyExW(root.h, 2, name, &length, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_MORE_DATA));
  EXPECT_EQ(RegEnumKeyExW(root.h, 3, name, &length, nullptr, nullptr, nullptr, nullptr), LONG(ERROR_NO_MORE_ITEMS));
}

TEST_F(RegistryTest, TransactionsAreAllOrNothing) {
  {
    // Declared before `k`, so it is destroyed after it: the key handle is closed first and the
    // rollback comes last.
    host::registry::Transaction change;
    ASSERT_TRUE(change.Active());
    Key k;
    // RegCreateKeyExW opens its own change, which here becomes a savepoint inside `change`. Its
    // success is undone along with the outer transaction.
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Dropped\\Deep", &k), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(k.h, u"v", 1), ERROR_SUCCESS);
    // no Commit
  }
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Dropped", 0, KEY_READ, &h), LONG(ERROR_FILE_NOT_FOUND));
  {
    host::registry::Transaction change;
    Key k;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kept", &k), ERROR_SUCCESS);
    {
      host::registry::Transaction inner;  // an inner change rolled back leaves the outer one's work
      EXPECT_EQ(SetDword(k.h, u"inner", 1), ERROR_SUCCESS);
    }
    // Written after the inner rollback, to show that the outer transaction is still open and
    // usable.
    EXPECT_EQ(SetDword(k.h, u"outer", 1), ERROR_SUCCESS);
    EXPECT_TRUE(change.Commit());
  }
  // Reopening the file makes the checks below read what was committed.
  host::registry::CloseStore();
  Key k;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kept", 0, KEY_READ, &k.h), ERROR_SUCCESS);
  EXPECT_EQ(Query(k.h, u"outer").size(), 4u);
  EXPECT_TRUE(Query(k.h, u"inner").empty());
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Threads", &k), ERROR_SUCCESS);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      Key mine;
      std::u16string path = u"SOFTWARE\\Threads\\T" + std::u16string(1, char16_t(u'0' + t));
      // A failed ASSERT returns from this lambda only. The test goes on, and the counts after the
      // join show the gap.
      ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, path.c_str(), &mine), ERROR_SUCCESS);
      for (DWORD i = 0; i < 20; ++i) {
        // The names run from "va" to "vt", 20 in all, each a single insert under the store's lock.
        std::u16string name = u"v" + std::u16string(1, char16_t(u'a' + i));
        EXPECT_EQ(SetDword(mine.h, name.c_str(), i), ERROR_SUCCESS);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(SubkeyNames(k.h).size(), 4u);
  for (const auto& n : SubkeyNames(k.h)) {
    Key child;
    ASSERT_EQ(RegOpenKeyExW(k.h, n.c_str(), 0, KEY_READ, &child.h), ERROR_SUCCESS);
    WCHAR name[8];
    DWORD length = 8;
    // Index 19 exists only if all 20 values were stored.
    EXPECT_EQ(RegEnumValueW(child.h, 19, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  }
}

TEST(RegistryStore, EachRootHasItsOwnStore) {
  TempRoot first;
  Key k;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\OnlyInFirst", &k), ERROR_SUCCESS);
  // Closed by hand while the first root is still the current one.
  RegCloseKey(k.h);
  k.h = nullptr;
  // Once the root is a different one, Open sees another store path and, with no change in
  // progress, replaces the connection by itself. The test makes no CloseStore call for that
  // reason.
  TempRoot second;
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\OnlyInFirst", 0, KEY_READ, &h), LONG(ERROR_FILE_NOT_FOUND));
}

TEST(RegistryStore, AnUnusableRootIsAnErrorNotACrash) {
  TempRoot base;
  std::string file = base.path() + "/plain-file";
  std::ofstream(file) << "x";
  // Drops any open connection, so the next call has to open a store under the new root.
  host::registry::CloseStore();
  host::SetRootDirectory(file + "/root");  // below a file: cannot be made
  Key k;
  // The store cannot make its directory, so Open fails in the first KeyExists, before any key is
  // looked up.
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X", &k), LONG(ERROR_ACCESS_DENIED));
  host::registry::Transaction change;
  // BeginChange failed, so there is nothing to roll back and the destructor leaves the store
  // alone. `change` still holds the lock, which this thread can take again in CloseStore.
  EXPECT_FALSE(change.Active());
  host::registry::CloseStore();
  // Puts the root back before `base` is destroyed.
  host::SetRootDirectory(base.path());
}

TEST(RegistryStore, AGarbageStoreFileIsReportedAsCorrupt) {
  TempRoot root;
  {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the store opens the file.
    std::ofstream(host::registry::StorePath(), std::ios::binary) << std::string(4096, 'z');
  }
  host::registry::CloseStore();
  Key k;
  // SQLite opens the file without complaint and rejects its contents at the first statement;
  // MapError turns that into this code.
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\X", &k), LONG(ERROR_REGISTRY_CORRUPT));
}

}  // namespace
