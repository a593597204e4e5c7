// FindFirstFileW / FindNextFileW / FindClose: the folder is read once at the
// first call and the matches are handed out in order. Wildcards '*' and '?'
// match without case; "*.*" also matches names without a dot, as on the platform.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "kernel/file_names.h"
#include "kernel/handle_table.h"
#include "kernel/text.h"
#include "plat/files.h"

namespace host {
namespace {

// Takes a snapshot of a folder's matching entries and hands them out one at a time. FindFirstFileW
// splits the pattern, filters the entries through Match, fills a record for each and stores them
// in this object behind a search handle. FindNextFileW advances next through the stored records
// without touching the disk, so later changes in the folder do not show. FindClose removes the
// handle, and the records go with the last reference.
struct SearchObject : KernelObject {
  SearchObject() : KernelObject(ObjectKind::Search) {}
  std::vector<WIN32_FIND_DATAW> found;
  size_t next = 0;
};

char16_t Fold(char16_t c) {
  std::u16string one(1, c);
  return ToUpperAscii(one)[0];
}

// Walks both strings once and, on a mismatch, returns to the latest '*' to let it take one more
// character. With "*.log" against "a.b.log" the star grows until it covers "a.b", and the rest
// then matches.
bool Glob(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // Only the latest star has to be retried, since an earlier one could gain nothing that this
      // one cannot absorb.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Pattern left over here, other than stars, means that the name was too short.
  return p == pattern.size();
}

// A trailing ".*" also matches a name that has no extension at all.
bool Match(std::u16string_view pattern, std::u16string_view name) {
  if (Glob(pattern, name)) return true;
  // The size check keeps the subtraction from wrapping. For "*.*" and "readme" the pattern shrinks
  // to "*", which matches.
  bool dotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*";
  return dotStar && name.find(u'.') == std::u16string_view::npos && Glob(pattern.substr(0, pattern.size() - 2), name);
}

// FILETIME counts 100 ns steps from 1601, and the added seconds span 1601 to 1970. One second and
// 500 ns after 1970 becomes 11644473601 * 10000000 + 5.
void FileTimeOf(const timespec& ts, FILETIME* ft) {
  uint64_t t = (uint64_t(ts.tv_sec) + 11644473600ull) * 10'000'000ull + uint64_t(ts.tv_nsec) / 100;
  ft->dwLowDateTime = DWORD(t);
  ft->dwHighDateTime = DWORD(t >> 32);
}

}  // namespace
}  // namespace host

using namespace host;

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(!data ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string_view full(pattern, WideLength(pattern));
  // Only the part after the last separator is used as a pattern: "C:\spool\*.log" splits into the
  // folder "C:\spool" and "*.log".
  size_t cut = full.find_last_of(u"\\/");
  std::u16string_view namePattern = cut == std::u16string_view::npos ? full : full.substr(cut + 1);
  std::string dir;
  if (cut == std::u16string_view::npos)
    dir = ".";
  else if (cut == 0)
    dir = "/";
  else
    dir = HostFileName(full.substr(0, cut));

  auto search = std::make_shared<SearchObject>();
  DIR* d = opendir(dir.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  while (dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    std::u16string name = Utf8ToUtf16(e->d_name);
    // A name of MAX_PATH units or more would leave no room for the terminator in cFileName; the
    // zeroed record below supplies that terminator.
    if (name.size() >= MAX_PATH || !Match(namePattern, name)) continue;
    struct stat st {};
    // An entry that vanished since it was read, or a link without a target, is passed over and
    // does not end the search.
    if (stat((dir + "/" + e->d_name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAW f{};
    f.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) f.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    FileTimeOf(st.st_ctim, &f.ftCreationTime);
    FileTimeOf(st.st_atim, &f.ftLastAccessTime);
    FileTimeOf(st.st_mtim, &f.ftLastWriteTime);
    f.nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    f.nFileSizeLow = DWORD(uint64_t(st.st_size));
    std::memcpy(f.cFileName, name.data(), name.size() * sizeof(char16_t));
    search->found.push_back(f);
  }
  closedir(d);
  // The folder exists but holds no match, hence a different error from the failed opendir above.
  if (search->found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->found[0];
  // Record 0 has just been handed out, so FindNextFileW continues with record 1.
  search->next = 1;
  HANDLE h = InsertHandle(search, 0);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
  auto s = LookupObject<SearchObject>(search, ObjectKind::Search);
  if (!s) return FALSE;
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // next stays at the end, so further calls keep failing in the same way and leave data unchanged.
  if (s->next >= s->found.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = s->found[s->next++];
  return TRUE;
}

BOOL FindClose(HANDLE search) {
  // The lookup comes first because it sets the last error for a bad handle, which RemoveHandle
  // does not.
  if (!LookupObject<SearchObject>(search, ObjectKind::Search)) return FALSE;
  RemoveHandle(search, [](ObjectKind k) { return k == ObjectKind::Search; });
  return TRUE;
}
