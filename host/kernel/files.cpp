// Files: CreateFileW and the calls on file handles. Share modes are kept per
// open file (device and inode) for the handles of this process, so two opens
// that the platform would refuse to let coexist are refused here as well.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <mutex>

#include "kernel/dos_devices.h"
#include "kernel/file_names.h"
#include "kernel/file_object.h"
#include "kernel/handle_table.h"
#include "kernel/text.h"
#include "plat/files.h"

namespace host {
namespace {

// Carries out opening, transfer, seeking, sizing, deletion and attribute queries on POSIX
// descriptors. CreateFileW resolves the name, opens a descriptor, records it in the share table
// and then puts a FileObject into the handle table. Calls that take a handle look that object up,
// and the shared_ptr they get keeps the descriptor open until they return, even if another thread
// closes the handle meanwhile. DeleteFileW consults the same share table before it removes a name.
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;

// The lock guards the list. A std::list is needed because each FileObject keeps an iterator to its
// own record, which must stay valid while other records come and go.
struct ShareTable {
  std::mutex lock;
  std::list<OpenFile> open;
};
// The table is never destroyed, so a FileObject released during static destruction still finds a
// live lock and list.
ShareTable& Shares() {
  static ShareTable* t = new ShareTable;
  return *t;
}

// EISDIR arises when a folder is opened for writing; it gives the same error as the explicit
// folder check in CreateFileW. ENOENT alone cannot tell a missing file from a missing folder, so
// callers that have the path use MissingError for it.
DWORD ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC: return 112;  // ERROR_DISK_FULL
    case EMFILE:
    case ENFILE: return 4;  // ERROR_TOO_MANY_OPEN_FILES
    default: return ERROR_GEN_FAILURE;
  }
}

// The test runs both ways: the new access must be allowed by the older handle's share mode, and
// the older handle's access by the new share mode. An open writer that shares everything still
// blocks a reader that offers only FILE_SHARE_READ, through the last clause.
bool Conflicts(const OpenFile& a, bool reads, bool writes, DWORD share) {
  return (reads && !(a.share & FILE_SHARE_READ)) || (writes && !(a.share & FILE_SHARE_WRITE)) ||
         (a.reads && !(share & FILE_SHARE_READ)) || (a.writes && !(share & FILE_SHARE_WRITE));
}

std::shared_ptr<FileObject> FileFor(HANDLE h) { return LookupObject<FileObject>(h, ObjectKind::File); }

// The file of a ReadFile or WriteFile call (`writing`), or nullptr with the
// last error set: a handle that is no file, an overlapped call (not offered),
// a missing buffer, or a file opened without that right.
std::shared_ptr<FileObject> FileForTransfer(HANDLE h, const void* buffer, DWORD count, LPOVERLAPPED overlapped,
                                            bool writing) {
  // LookupObject has already set ERROR_INVALID_HANDLE when this is null.
  auto f = FileFor(h);
  if (!f) return nullptr;
  // A null buffer passes when count is 0, since nothing is then copied.
  if (overlapped || (!buffer && count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!(writing ? f->writes : f->reads)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return f;
}

// Callers must have ruled out a null or empty name first. Components without a match on disk keep
// their spelling, so the result also serves for files about to be created.
std::string PathOf(LPCWSTR name) { return HostFileName(std::u16string_view(name, WideLength(name))); }

// A missing parent folder is ERROR_PATH_NOT_FOUND on the platform, a missing file ERROR_FILE_NOT_FOUND.
DWORD MissingError(const std::string& path) {
  // Without a slash, or with the only slash in front, the parent is the current folder or the
  // root, so only the file itself can be missing.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
  struct stat st {};
  return stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                               : ERROR_PATH_NOT_FOUND;
}

}  // namespace

FileObject::~FileObject() {
  if (fd >= 0) {
    ShareTable& t = Shares();
    std::lock_guard g(t.lock);
    t.open.erase(entry);
    close(fd);
  }
}

std::shared_ptr<FileObject> DeviceFileFor(HANDLE h) { return FileFor(h); }

}  // namespace host

using namespace host;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
  if (!fileName || !*fileName || creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
    SetLastError(!fileName || !*fileName ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool reads = desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
  bool writes = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  if (creationDisposition == TRUNCATE_EXISTING && !writes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // "\\.\NAME" opens the target of a DOS device name.
  std::u16string_view given(fileName, WideLength(fileName));
  bool device = given.size() > 4 && given.substr(0, 4) == u"\\\\.\\";
  std::string path;
  if (device) {
    DWORD why = 0;
    path = DeviceHostPath(given.substr(4), &why);
    if (path.empty()) {
      SetLastError(why);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    path = PathOf(fileName);
  }
  int flags = O_CLOEXEC | O_NOCTTY | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    default: break;
  }
  struct stat before {};
  bool existed = stat(path.c_str(), &before) == 0;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    int e = errno;
    SetLastError(e == ENOENT ? MissingError(path) : ErrorFromErrno(e));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  fstat(fd, &st);
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<FileObject>();
  {
    ShareTable& t = Shares();
    std::lock_guard g(t.lock);
    for (const OpenFile& o : t.open)
      if (o.dev == st.st_dev && o.ino == st.st_ino && Conflicts(o, reads, writes, shareMode)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
    file->entry = t.open.insert(t.open.end(), OpenFile{st.st_dev, st.st_ino, reads, writes, shareMode});
  }
  file->fd = fd;
  file->device = device;
  file->reads = reads;
  file->writes = writes;
  if ((creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) && existed &&
      ftruncate(fd, 0) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = InsertHandle(file, desiredAccess);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  bool reportExisting = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto f = FileForTransfer(file, buffer, bytesToRead, overlapped, false);
  if (!f) return FALSE;
  DWORD done = 0;
  // The host may return fewer bytes than asked, so reading goes on until the buffer is full or the
  // file ends. Reaching the end is success with a smaller count.
  while (done < bytesToRead) {
    ssize_t n = read(f->fd, static_cast<char*>(buffer) + done, bytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      // Bytes that arrived before the fault are still reported, and the file position has moved
      // past them.
      if (bytesRead) *bytesRead = done;
      return FALSE;
    }
    if (n == 0) break;
    done += DWORD(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto f = FileForTransfer(file, buffer, bytesToWrite, overlapped, true);
  if (!f) return FALSE;
  DWORD done = 0;
  while (done < bytesToWrite) {
    ssize_t n = write(f->fd, static_cast<const char*>(buffer) + done, bytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure, as the loop would otherwise make no progress.
    if (n <= 0) {
      SetLastError(n < 0 && errno == ENOSPC ? 112 : ERROR_WRITE_FAULT);
      if (bytesWritten) *bytesWritten = done;
      return FALSE;
    }
    done += DWORD(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto f = FileFor(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  if (moveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part the two halves form one signed 64-bit distance, the low half taken as
  // unsigned: high -1 and low 0xFFFFFFF6 give -10. Without it, distance alone is sign-extended.
  int64_t move = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance)) : distance;
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) base = lseek(f->fd, 0, SEEK_CUR);
  if (moveMethod == FILE_END) {
    struct stat st {};
    fstat(f->fd, &st);
    base = st.st_size;
  }
  // The target is computed in full before the position moves, so a rejected seek leaves it where
  // it was.
  int64_t target = base + move;
  // Without a high part the limit is 0xFFFFFFFE, because a position of 0xFFFFFFFF would look like
  // INVALID_SET_FILE_POINTER.
  if (target < 0 || (!distanceHigh && target > 0xFFFFFFFELL)) {
    SetLastError(target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(f->fd, off_t(target), SEEK_SET) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = LONG(uint64_t(target) >> 32);
  SetLastError(ERROR_SUCCESS);  // a low part of 0xFFFFFFFF is told from a failure by this
  return DWORD(uint64_t(target) & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file) {
  auto f = FileFor(file);
  if (!f) return FALSE;
  if (!f->writes) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  fsync(f->fd);
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  auto f = FileFor(file);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st {};
  fstat(f->fd, &st);
  if (fileSizeHigh) *fileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
  // A size whose low half is 0xFFFFFFFF equals INVALID_FILE_SIZE; the cleared last error marks it
  // as a real size.
  SetLastError(ERROR_SUCCESS);
  return DWORD(uint64_t(st.st_size) & 0xFFFFFFFF);
}

BOOL SetEndOfFile(HANDLE file) {
  auto f = FileFor(file);
  if (!f) return FALSE;
  struct stat st {};
  // A line or another character device has no end to move.
  if (fstat(f->fd, &st) == 0 && !S_ISREG(st.st_mode) && f->writes) return TRUE;
  off_t at = lseek(f->fd, 0, SEEK_CUR);
  if (!f->writes || ftruncate(f->fd, at) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string path = PathOf(fileName);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    SetLastError(MissingError(path));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  {
    ShareTable& t = Shares();
    std::lock_guard g(t.lock);
    // One open handle that did not grant FILE_SHARE_DELETE is enough to refuse the deletion.
    for (const OpenFile& o : t.open)
      if (o.dev == st.st_dev && o.ino == st.st_ino && !(o.share & FILE_SHARE_DELETE)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
      }
  }
  if (unlink(path.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path = PathOf(fileName);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? MissingError(path) : ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  // The read-only flag reflects the owner's write bit, not whether this process could write.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}
