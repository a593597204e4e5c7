// File mappings backed by shared memory and their views. Each view is its own
// mmap of the segment's payload, with the protection the view asked for, and
// holds the segment so the mapping outlives its handle as on the platform.
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "kernel/kernel_objects.h"
#include "kernel/text.h"

namespace host {
namespace {

// Creates or opens shared-memory segments behind mapping handles, then maps parts of them into the
// process as views. A handle carries the access it was granted, and MapViewOfFile checks each
// request against it before calling mmap. Every view is entered in one locked table under the
// address its caller received; unmapping, flushing and querying find it there. The entry shares
// ownership of the segment, so closing the handle first leaves the view usable.
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr uint64_t kMaxMapping = uint64_t(1) << 30;  // far beyond what a driver shares; refuses absurd sizes

// `mapped` and `mappedBytes` are what munmap needs; `mapped` can lie below the address handed out,
// because mmap works in whole pages.
struct View {
  void* mapped;
  size_t mappedBytes;
  size_t dataBytes;  // from the returned address to the mapping's end
  DWORD protect;
  std::shared_ptr<Segment> segment;
};

struct Views {
  std::mutex lock;
  std::map<uintptr_t, View> byAddress;  // keyed by the address handed out
};
Views& TheViews() {
  // Never destroyed, so views can still be unmapped while static destructors run.
  static Views* v = new Views;
  return *v;
}

// The view that holds `address`, or nullptr (caller holds the lock).
const std::pair<const uintptr_t, View>* ViewAt(Views& v, uintptr_t address) {
  // upper_bound finds the first view that starts after the address, so the one before it is the
  // only candidate. A view at 0x5000 with 0x1800 data bytes holds 0x67FF but not 0x6800.
  auto it = v.byAddress.upper_bound(address);
  if (it == v.byAddress.begin()) return nullptr;
  --it;
  if (address >= it->first + it->second.dataBytes) return nullptr;
  return &*it;
}

}  // namespace
}  // namespace host

using namespace host;

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    // Only mappings of the paging file are carried by this host.
    SetLastError(LookupHandle(file).object ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Only the low byte selects the protection; flags above it are dropped.
  DWORD page = protect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A high part of 1 with a low part of 0 is 4 GiB, which the limit below refuses.
  uint64_t size = (uint64_t(maximumSizeHigh) << 32) | maximumSizeLow;
  std::u16string_view n(name ? name : u"", WideLength(name));
  // Without a name there is nothing existing to open, so a size is required.
  if (size == 0 && n.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (size > kMaxMapping) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Segment::Result r;
  if (n.empty()) {
    r = Segment::Anonymous(SegmentKind::Mapping, size, page, nullptr, nullptr);
  } else {
    // Size 0 only opens an existing mapping (the platform refuses to make one of 0 bytes).
    r = Segment::Open(n, SegmentKind::Mapping, size != 0, OpensToEveryone(security), size, page, nullptr, nullptr);
    if (!r.segment && size == 0 && r.error == ERROR_FILE_NOT_FOUND) r.error = ERROR_INVALID_PARAMETER;
  }
  if (!r.segment) {
    SetLastError(r.error);
    return nullptr;
  }
  // Access follows the segment's own flags rather than `protect`, since the name may have led to a
  // segment that already existed.
  DWORD access = r.segment->flags() == PAGE_READWRITE ? FILE_MAP_ALL_ACCESS : (FILE_MAP_READ | 0x000F0000);
  HANDLE h = InsertHandle(std::make_shared<MappingObject>(r.segment), access);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Set on success too: both cases return a handle, and only the last error tells the caller
  // whether the mapping already existed.
  SetLastError(r.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL, LPCWSTR name) {
  std::u16string_view n(name ? name : u"", WideLength(name));
  if (n.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = Segment::Open(n, SegmentKind::Mapping, false, false, 0, 0, nullptr, nullptr);
  if (!r.segment) {
    SetLastError(r.error);
    return nullptr;
  }
  // Refused here rather than at the first view, so a handle with write access always stands on a
  // writable segment.
  if ((desiredAccess & FILE_MAP_WRITE) && r.segment->flags() != PAGE_READWRITE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE h = InsertHandle(std::make_shared<MappingObject>(r.segment), desiredAccess);
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytesToMap) {
  DWORD access = 0;
  auto m = LookupObject<MappingObject>(mapping, ObjectKind::Mapping, &access);
  if (!m) return nullptr;
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  bool copy = (desiredAccess & FILE_MAP_COPY) != 0;
  // Write takes precedence over copy. A copy view needs only read access, as its changes never
  // reach the segment; a request with none of the three bits is denied.
  DWORD need = write ? FILE_MAP_WRITE : (desiredAccess & (FILE_MAP_READ | FILE_MAP_COPY)) ? FILE_MAP_READ : 0;
  if (need == 0 || (access & need) != need) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
  uint64_t size = m->segment->payloadSize();
  // Testing the offset first keeps `size - offset` from wrapping below zero. An offset equal to
  // the size is refused as well.
  if (offset >= size || (bytesToMap != 0 && bytesToMap > size - offset)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  uint64_t bytes = bytesToMap ? bytesToMap : size - offset;
  uint64_t pageSize = uint64_t(sysconf(_SC_PAGESIZE));
  // mmap takes only page-aligned offsets, so the mapping starts at the page below. With 4096-byte
  // pages, offset 5000 and 100 bytes, it starts at 4096, spans 1004 bytes, and the caller gets the
  // address 904 bytes in.
  uint64_t aligned = offset / pageSize * pageSize;
  size_t mappedBytes = size_t(bytes + (offset - aligned));
  int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  // Private pages keep a copy view's writes to itself; when the write bit is set as well, the view
  // is shared. The payload offset must itself be a multiple of the page size, or mmap fails.
  void* p = mmap(nullptr, mappedBytes, prot, copy && !write ? MAP_PRIVATE : MAP_SHARED, m->segment->fd(),
                 off_t(m->segment->payloadOffset() + aligned));
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* base = static_cast<char*>(p) + (offset - aligned);
  Views& v = TheViews();
  std::lock_guard g(v.lock);
  v.byAddress[reinterpret_cast<uintptr_t>(base)] =
      View{p, mappedBytes, size_t(size - offset), write ? PAGE_READWRITE : PAGE_READONLY, m->segment};
  return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  // Declared outside the locked block so that the segment, if this was its last holder, is
  // released after the lock is.
  View view;
  {
    Views& v = TheViews();
    std::lock_guard g(v.lock);
    // Only the exact address handed out matches; one further inside the view is refused.
    auto it = v.byAddress.find(reinterpret_cast<uintptr_t>(baseAddress));
    if (it == v.byAddress.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    // The entry goes before the munmap: once unmapped, the address can be reused by another
    // thread's view, whose entry under the same key would then be the one erased.
    v.byAddress.erase(it);
  }
  munmap(view.mapped, view.mappedBytes);
  return TRUE;  // the segment goes with `view` when nothing else holds it
}

// Checks the range and writes nothing, as shared memory has no file behind it to bring up to date.
// A count of 0 skips the length check.
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytesToFlush) {
  Views& v = TheViews();
  std::lock_guard g(v.lock);
  auto address = reinterpret_cast<uintptr_t>(baseAddress);
  auto* hit = ViewAt(v, address);
  if (!hit || (bytesToFlush && bytesToFlush > hit->first + hit->second.dataBytes - address)) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  return TRUE;
}

// Knows only the views in the table; for other memory, such as heap or stack, it fails with 0.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  Views& v = TheViews();
  std::lock_guard g(v.lock);
  auto a = reinterpret_cast<uintptr_t>(address);
  auto* hit = ViewAt(v, a);
  if (!hit) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  info->BaseAddress = const_cast<void*>(address);
  info->AllocationBase = reinterpret_cast<void*>(hit->first);
  info->AllocationProtect = hit->second.protect;
  // Counted from the address asked about, not from the view's start: 0x1000 into a view with
  // 0x3000 data bytes gives 0x2000.
  info->RegionSize = hit->first + hit->second.dataBytes - a;
  info->State = MEM_COMMIT;
  info->Protect = hit->second.protect;
  info->Type = MEM_MAPPED;
  return sizeof(MEMORY_BASIC_INFORMATION);
}
