// Segments of kernel objects in POSIX shared memory. Every open, create and
// last close of a named segment runs under a lock file of the root's
// namespace (flock, released by the system if a process dies), so no process
// sees a half-made object and none unlinks an object another is opening.
// Each segment counts its users per process; users of dead processes are
// dropped at the next open or close, and an object left with no live user is
// stale and made anew, as the platform frees an object with its last handle.
#include "kernel/shared_segment.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel/paths.h"
#include "kernel/sync_state.h"

namespace host {

namespace {

constexpr uint32_t kMagic = 0x4F37514B;  // "KQ7O"
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 4096;
constexpr int kSlots = 64;

uint64_t Fnv1a(const void* data, size_t n, uint64_t basis) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = basis;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string Hex(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
  return s;
}

std::string RootPrefix() {
  std::string root = RootDirectory();
  return "q7-" + Hex(Mix(Fnv1a(root.data(), root.size(), 0xCBF29CE484222325ull))) + "-";
}

std::u16string_view StripNamespace(std::u16string_view name) {
  for (std::u16string_view prefix : {std::u16string_view(u"Global\\"), std::u16string_view(u"Local\\")})
    if (name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
  return name;
}

bool ProcessAlive(int32_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// The process's view of the namespace: the lock file per root and the live segments.
struct Registry {
  std::mutex lock;  // taken before the lock file: flock does not exclude threads of one process
  std::map<std::string, int> lockFiles;
  std::map<std::string, std::weak_ptr<Segment>> segments;
};
Registry& TheRegistry() {
  static Registry* r = new Registry;
  return *r;
}

class NamespaceLock {
 public:
  explicit NamespaceLock(const std::string& prefix) {
    Registry& r = TheRegistry();
    auto it = r.lockFiles.find(prefix);
    if (it == r.lockFiles.end()) {
      std::string name = "/" + prefix + "lock";
      int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0644);
      if (fd < 0) fd = shm_open(name.c_str(), O_RDONLY, 0);
      it = r.lockFiles.emplace(prefix, fd).first;
    }
    fd_ = it->second;
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~NamespaceLock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

struct Segment::Header {
  uint32_t magic;
  uint32_t version;
  uint32_t kind;
  uint32_t flags;
  uint64_t payloadSize;
  uint32_t nameLength;
  uint32_t reserved;
  char16_t name[kMaxObjectName];
  struct Slot {
    int32_t pid;
    int32_t count;
  } slots[kSlots];
  alignas(64) unsigned char state[1024];

  // Drops users of processes that ended; the number of users left.
  int32_t LiveUsers() {
    int32_t total = 0;
    for (Slot& s : slots) {
      if (s.count > 0 && s.pid != getpid() && !ProcessAlive(s.pid)) s = Slot{0, 0};
      if (s.count > 0) total += s.count;
    }
    return total;
  }
  bool AddUser() {
    int32_t me = getpid();
    Slot* free = nullptr;
    for (Slot& s : slots) {
      if (s.pid == me && s.count > 0) return ++s.count, true;
      if (s.count <= 0 && !free) free = &s;
    }
    if (!free) return false;
    *free = Slot{me, 1};
    return true;
  }
  void RemoveUser() {
    for (Slot& s : slots)
      if (s.pid == getpid() && s.count > 0) {
        if (--s.count == 0) s.pid = 0;
        return;
      }
  }
};
static_assert(sizeof(Segment::Header) <= kHeaderBytes, "the header fits the segment's first page");
static_assert(sizeof(EventState) <= 1024 && sizeof(MutexState) <= 1024);

std::string SharedObjectName(std::u16string_view objectName) {
  std::u16string_view n = StripNamespace(objectName);
  size_t bytes = n.size() * sizeof(char16_t);
  uint64_t a = Mix(Fnv1a(n.data(), bytes, 0xCBF29CE484222325ull));
  uint64_t b = Mix(Fnv1a(n.data(), bytes, 0x84222325CBF29CE4ull) ^ bytes);
  return "/" + RootPrefix() + Hex(a) + Hex(b);
}

SegmentKind Segment::kind() const { return SegmentKind(header_->kind); }
void* Segment::state() const { return header_->state; }
uint64_t Segment::payloadSize() const { return header_->payloadSize; }
uint32_t Segment::flags() const { return header_->flags; }
uint64_t Segment::payloadOffset() const { return kHeaderBytes; }

namespace {

uint64_t SegmentBytes(uint64_t payload) {
  uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
  return kHeaderBytes + (payload + page - 1) / page * page;
}

}  // namespace

Segment::Result Segment::Open(std::u16string_view rawName, SegmentKind kind, bool create, bool everyone,
                              uint64_t payload, uint32_t flags, InitFn init, const void* context) {
  std::u16string_view name = StripNamespace(rawName);
  if (name.size() > kMaxObjectName) return {nullptr, false, ERROR_FILENAME_EXCED_RANGE};
  std::string shmName = SharedObjectName(rawName);
  Registry& reg = TheRegistry();
  std::shared_ptr<Segment> known;  // released after the lock: it may be the last user
  std::lock_guard g(reg.lock);

  auto hit = reg.segments.find(shmName);
  if (hit != reg.segments.end()) {
    if ((known = hit->second.lock())) {
      if (known->kind() != kind) return {nullptr, true, ERROR_INVALID_HANDLE};
      return {known, true, ERROR_SUCCESS};
    }
  }

  NamespaceLock nsLock(RootPrefix());
  // Made only once the segment is usable: a half-made one must not run the
  // destructor's last-close path under the locks held here.
  auto adopt = [&](Header* h, int fd) {
    std::shared_ptr<Segment> seg(new Segment);
    seg->header_ = h;
    seg->fd_ = fd;
    seg->shmName_ = shmName;
    reg.segments[shmName] = seg;
    return seg;
  };

  int fd = shm_open(shmName.c_str(), O_RDWR, 0);
  if (fd < 0 && errno == EACCES) return {nullptr, false, ERROR_ACCESS_DENIED};
  if (fd >= 0) {
    struct stat st {};
    void* p = MAP_FAILED;
    if (fstat(fd, &st) == 0 && uint64_t(st.st_size) >= kHeaderBytes)
      p = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    auto* h = p == MAP_FAILED ? nullptr : static_cast<Header*>(p);
    bool live = h && h->magic == kMagic && h->version == kVersion && h->LiveUsers() > 0;
    if (!live) {
      // Left behind by a process that died (or never finished making it): the object is gone.
      if (h) munmap(h, kHeaderBytes);
      close(fd);
      shm_unlink(shmName.c_str());
      fd = -1;
    } else {
      bool same = h->nameLength == name.size() && std::memcmp(h->name, name.data(), name.size() * 2) == 0;
      if (!same || SegmentKind(h->kind) != kind || !h->AddUser()) {
        munmap(h, kHeaderBytes);
        close(fd);
        return {nullptr, true, same ? ERROR_INVALID_HANDLE : ERROR_INVALID_NAME};
      }
      return {adopt(h, fd), true, ERROR_SUCCESS};
    }
  }

  if (!create) return {nullptr, false, ERROR_FILE_NOT_FOUND};
  mode_t mode = everyone ? 0666 : 0600;
  fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0) return {nullptr, false, errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY};
  fchmod(fd, mode);  // the umask must not narrow what the creator asked for
  void* p = MAP_FAILED;
  if (ftruncate(fd, off_t(SegmentBytes(payload))) == 0)
    p = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    shm_unlink(shmName.c_str());
    return {nullptr, false, ERROR_NOT_ENOUGH_MEMORY};
  }
  auto* h = static_cast<Header*>(p);
  h->version = kVersion;
  h->kind = uint32_t(kind);
  h->flags = flags;
  h->payloadSize = payload;
  h->nameLength = uint32_t(name.size());
  std::memcpy(h->name, name.data(), name.size() * 2);
  h->AddUser();
  if (init) init(h->state, context);
  __atomic_store_n(&h->magic, kMagic, __ATOMIC_RELEASE);
  return {adopt(h, fd), false, ERROR_SUCCESS};
}

Segment::Result Segment::Anonymous(SegmentKind kind, uint64_t payload, uint32_t flags, InitFn init,
                                   const void* context) {
  int fd = memfd_create("q7-object", MFD_CLOEXEC);
  if (fd < 0) return {nullptr, false, ERROR_NOT_ENOUGH_MEMORY};
  void* p = MAP_FAILED;
  if (ftruncate(fd, off_t(SegmentBytes(payload))) == 0)
    p = mmap(nullptr, kHeaderBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return {nullptr, false, ERROR_NOT_ENOUGH_MEMORY};
  }
  std::shared_ptr<Segment> seg(new Segment);
  auto* h = static_cast<Header*>(p);
  h->magic = kMagic;
  h->version = kVersion;
  h->kind = uint32_t(kind);
  h->flags = flags;
  h->payloadSize = payload;
  if (init) init(h->state, context);
  seg->header_ = h;
  seg->fd_ = fd;
  return {seg, false, ERROR_SUCCESS};
}

Segment::~Segment() {
  // A mutex still owned by a thread of this process stays mapped: the thread's
  // robust-lock list points into it, and its end must still mark the mutex abandoned.
  bool keepMapped = false;
  if (header_ && kind() == SegmentKind::Mutex) {
    auto* m = static_cast<MutexState*>(state());
    keepMapped = m->ownerToken.load() != 0 && m->ownerPid.load() == getpid();
  }
  if (named() && header_) {
    Registry& reg = TheRegistry();
    std::lock_guard g(reg.lock);
    auto it = reg.segments.find(shmName_);
    if (it != reg.segments.end() && it->second.expired()) reg.segments.erase(it);
    NamespaceLock nsLock(RootPrefix());
    header_->RemoveUser();
    if (header_->LiveUsers() == 0) shm_unlink(shmName_.c_str());
  } else if (header_ && !keepMapped) {
    if (kind() == SegmentKind::Event) DestroyEvent(static_cast<EventState*>(state()));
    if (kind() == SegmentKind::Mutex) DestroyMutex(static_cast<MutexState*>(state()));
  }
  if (header_ && !keepMapped) munmap(header_, kHeaderBytes);
  if (fd_ >= 0) close(fd_);
}

void RemoveAllSharedObjects() {
  std::string prefix = RootPrefix();
  Registry& reg = TheRegistry();
  std::lock_guard g(reg.lock);
  NamespaceLock nsLock(prefix);
  if (DIR* d = opendir("/dev/shm")) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.compare(0, prefix.size(), prefix) == 0 && n != prefix + "lock") shm_unlink(("/" + n).c_str());
    }
    closedir(d);
  }
}

}  // namespace host
