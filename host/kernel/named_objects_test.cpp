// Named events and file mappings as other processes see them, the platform's
// answer to a second create of a name, and the name encoding's isolation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <thread>

#include "kernel/clock_control.h"
#include "kernel/kernel_test_root.h"
#include "kernel/second_process.h"
#include "plat/kernel.h"

namespace {

using NamedObjects = KernelRoot;

// Checks that named events and mappings are shared between handles, processes and name prefixes,
// and kept apart between roots. Most tests create an object here, let a helper process act on the
// same name, and judge by its exit code and by the state seen through the local handle. The last
// error right after a create matters even on success: ERROR_SUCCESS means a new object,
// ERROR_ALREADY_EXISTS an existing one. Objects live only as long as some handle is open, so the
// order of closes is part of several tests.
TEST_F(NamedObjects, EventSetByAnotherProcess) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"Q7_JOBEVENT_5");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(RunInSecondProcess({"set-event", "Q7_JOBEVENT_5"}), 0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  CloseHandle(e);
}

TEST_F(NamedObjects, AnotherProcessIsWokenByOurSet) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, u"wake");
  std::thread setter([e] {
    // The delay gives the helper time to start and block, so that the set normally has to wake a
    // waiter. If the helper is late, the event simply stays signalled until its wait.
    Sleep(150);
    SetEvent(e);
  });
  EXPECT_EQ(RunInSecondProcess({"wait-event", "wake", "20000"}), 0);
  setter.join();
  EXPECT_EQ(RunInSecondProcess({"wait-event", "wake", "10"}), 2);  // the auto-reset signal was used
  CloseHandle(e);
}

TEST_F(NamedObjects, WaitOnSeveralSeesAnotherProcess) {
  HANDLE local = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE named = CreateEventW(nullptr, FALSE, FALSE, u"remote");
  // The local event is never set and comes first, so index 1 shows that the wake came from the
  // other process.
  HANDLE both[] = {local, named};
  std::thread other([] { RunInSecondProcess({"set-event", "remote"}); });
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20000), WAIT_OBJECT_0 + 1);
  other.join();
  CloseHandle(local);
  CloseHandle(named);
}

TEST_F(NamedObjects, MappingSharedBothWays) {
  HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 136, u"Q7PORT_MAP");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A length of 0 maps everything from the offset to the end, here all 136 bytes.
  auto* view = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 136; ++i) EXPECT_EQ(view[i], 0) << i;  // a new mapping is zero-filled
  EXPECT_EQ(RunInSecondProcess({"write-map", "Q7PORT_MAP", "status 68"}), 0);
  EXPECT_EQ(std::string(view, 9), "status 68");
  std::memcpy(view, "from here", 9);
  EXPECT_TRUE(FlushViewOfFile(view, 68));
  EXPECT_EQ(RunInSecondProcess({"read-map", "Q7PORT_MAP", "from here"}), 0);
  MEMORY_BASIC_INFORMATION info{};
  EXPECT_EQ(VirtualQuery(view + 8, &info, sizeof info), sizeof info);
  // The size runs from the queried address to the end of the view, 136 - 8 = 128, without rounding
  // to pages; the allocation base is still the start of the view.
  EXPECT_EQ(info.RegionSize, 128u);
  EXPECT_EQ(info.AllocationBase, view);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The address is no longer a view after the first unmap, so the second call must fail.
  EXPECT_FALSE(UnmapViewOfFile(view));
  CloseHandle(m);
}

TEST_F(NamedObjects, SecondCreateReturnsTheExistingObject) {
  HANDLE first = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 136, u"map");
  auto* a = static_cast<char*>(MapViewOfFile(first, FILE_MAP_WRITE, 0, 0, 0));
  // Written before the second create, so reading it back through the other view proves shared
  // memory and no fresh zero fill.
  a[0] = 'x';
  // Asks for 4096 bytes, but the object keeps the 136 of its first creator; the query below
  // confirms it.
  HANDLE second = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"map");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  auto* b = static_cast<char*>(MapViewOfFile(second, FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(b[0], 'x');
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(b, &info, sizeof info);
  EXPECT_EQ(info.RegionSize, 136u);  // the existing size holds

  EXPECT_EQ(RunInSecondProcess({"create-event", "evt"}), 0);  // gone with that process
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"evt");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The helper exits with 0 when its create made a new event and with 3 when the name was already
  // there, as it is now.
  EXPECT_EQ(RunInSecondProcess({"create-event", "evt"}), 3);
  // Asks for an auto-reset event that starts signalled. Were these flags honoured, the wait below
  // would succeed at once.
  HANDLE e2 = CreateEventW(nullptr, FALSE, TRUE, u"evt");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(e2, 0), WAIT_TIMEOUT);  // the first creator's flags hold
  for (HANDLE h : {e, e2, first, second}) CloseHandle(h);
  UnmapViewOfFile(a);
  UnmapViewOfFile(b);
}

TEST_F(NamedObjects, OneNamespaceForAllKinds) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"shared name");
  SetLastError(0);
  // A name taken by an event cannot be reused for a mutex or a mapping; the create fails with an
  // invalid handle error and does not make a second object.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"shared name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, u"shared name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"shared name"), nullptr);
  CloseHandle(e);
}

TEST_F(NamedObjects, OpenOfAnAbsentNameAndLastCloseRemovesIt) {
  SetLastError(0);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"none"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"none"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"short-lived");
  HANDLE opened = OpenEventW(SYNCHRONIZE, FALSE, u"short-lived");
  ASSERT_NE(opened, nullptr);
  CloseHandle(e);
  // Exit code 0 means the name was found and 1 that it was not. Closing the creator's handle does
  // not remove the object while the opened one remains.
  EXPECT_EQ(RunInSecondProcess({"open-any", "short-lived"}), 0);  // one handle still open
  CloseHandle(opened);
  EXPECT_EQ(RunInSecondProcess({"open-any", "short-lived"}), 1);
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"short-lived"), nullptr);
}

TEST_F(NamedObjects, NamesAreCaseSensitiveAndAnyCharactersAreSafe) {
  const std::u16string names[] = {
      u"port", u"PORT", u"..\\..\\etc\\passwd", u"/dev/shm/x", u"a/b", u"Q7 PORT:1_MUTEX", u"名前_MAP",
      std::u16string(200, u'x') + u"_MUTEX", std::u16string(512, u'z'),
  };
  std::vector<HANDLE> handles;
  // All handles stay open until the end, so two names that encoded alike would show up as
  // ERROR_ALREADY_EXISTS.
  for (const auto& n : names) {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, n.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // each name is its own object
    handles.push_back(h);
  }
  for (const auto& n : names) {
    std::string shm = host::SharedObjectName(n);
    // The search starts at 1 to skip the leading slash; any further slash would turn the name into
    // a path. Even the name of 512 characters has to encode to fewer than 64.
    EXPECT_EQ(shm.find('/', 1), std::string::npos);
    EXPECT_LT(shm.size(), 64u);
  }
  // 512 characters is the longest name accepted, as the list above shows; one more is refused.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, std::u16string(513, u'z').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  for (HANDLE h : handles) CloseHandle(h);
}

TEST_F(NamedObjects, GlobalAndLocalPrefixesReachTheSameObject) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"viewer");
  HANDLE g = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\viewer");
  HANDLE l = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Local\\viewer");
  ASSERT_NE(g, nullptr);
  ASSERT_NE(l, nullptr);
  SetEvent(g);
  // The event is set through one prefix and waited on through the other, so the prefixes must lead
  // to one object and not merely open without error.
  EXPECT_EQ(WaitForSingleObject(l, 0), WAIT_OBJECT_0);
  for (HANDLE h : {e, g, l}) CloseHandle(h);
}

TEST_F(NamedObjects, TwoRootsNeverMeet) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"same");
  std::string other = root_ + "/other";
  // The root changes while the first event is still open, so ERROR_SUCCESS below means that a live
  // object of the same name is not visible from another root.
  host::SetRootDirectory(other);
  HANDLE e2 = CreateEventW(nullptr, TRUE, FALSE, u"same");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  host::RemoveAllSharedObjects();
  CloseHandle(e2);
  host::SetRootDirectory(root_);
  CloseHandle(e);
}

TEST_F(NamedObjects, OpenedHandlesHaveOnlyTheRightsAskedFor) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, u"rights");
  HANDLE waitOnly = OpenEventW(SYNCHRONIZE, FALSE, u"rights");
  SetLastError(0);
  // SYNCHRONIZE allows waiting only, while EVENT_MODIFY_STATE allows setting only. Each handle is
  // tried both ways, and the final wait sees the set made through the other one.
  EXPECT_FALSE(SetEvent(waitOnly));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE modifyOnly = OpenEventW(EVENT_MODIFY_STATE, FALSE, u"rights");
  EXPECT_TRUE(SetEvent(modifyOnly));
  EXPECT_EQ(WaitForSingleObject(modifyOnly, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WaitForSingleObject(waitOnly, 0), WAIT_OBJECT_0);

  HANDLE ro = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 64, u"ro-map");
  ASSERT_NE(ro, nullptr);
  // The protection given at creation caps every view, even for the creator's own handle.
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, u"ro-map"), nullptr);
  HANDLE reader = OpenFileMappingW(FILE_MAP_READ, FALSE, u"ro-map");
  void* view = MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(view, nullptr);
  UnmapViewOfFile(view);
  for (HANDLE h : {e, waitOnly, modifyOnly, ro, reader}) CloseHandle(h);
}

TEST_F(NamedObjects, DescriptorWithNullDaclOpensToEveryUser) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  // A DACL that is present but null grants access to everyone; the second mutex has no descriptor
  // and gets the owner-only default.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE));
  SECURITY_ATTRIBUTES open{sizeof(SECURITY_ATTRIBUTES), &sd, TRUE};
  HANDLE everyone = CreateMutexW(&open, FALSE, u"everyone");
  HANDLE own = CreateMutexW(nullptr, FALSE, u"own");
  auto mode = [](const char16_t* name) {
    // Zeroed first, so a failed stat reads as mode 0 and fails both expectations.
    struct stat st {};
    stat(("/dev/shm" + host::SharedObjectName(name)).c_str(), &st);
    return st.st_mode & 0777;
  };
  // All bits must arrive: a process umask of 022 left in effect would give 0644.
  EXPECT_EQ(mode(u"everyone"), 0666u);
  EXPECT_EQ(mode(u"own"), 0600u);
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  CloseHandle(everyone);
  CloseHandle(own);
}

TEST_F(NamedObjects, MappingArgumentsAreChecked) {
  struct Case {
    const char* what;
    DWORD protect;
    DWORD size;
    const char16_t* name;
    DWORD error;
  };
  // With no file behind the mapping there is nothing to take a size from, so 0 is an error unless
  // the name already exists.
  const Case cases[] = {
      {"size 0 unnamed", PAGE_READWRITE, 0, nullptr, ERROR_INVALID_PARAMETER},
      {"size 0 of an absent name", PAGE_READWRITE, 0, u"absent", ERROR_INVALID_PARAMETER},
      {"execute protection", 0x40, 64, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, c.protect, 0, c.size, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  // Offset 100 in a mapping of 100 bytes leaves nothing to map, and a length of 101 runs one byte
  // past the end.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 100, 0), nullptr);  // offset at the end
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 101), nullptr);
  // Offset 10 is accepted without any alignment, so tail[0] and whole[10] are the same byte.
  auto* tail = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 10, 0));
  auto* whole = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  tail[0] = 'q';
  EXPECT_EQ(whole[10], 'q');
  CloseHandle(m);
  EXPECT_EQ(whole[10], 'q');  // views outlive the handle
  UnmapViewOfFile(tail);
  UnmapViewOfFile(whole);
}

}  // namespace
