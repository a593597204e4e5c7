// The monitors' product versions for the Information page, read from the
// version resources of their files in the system directory.
#include <memory>
#include <new>

#include "plat/kernel.h"
#include "plat/version.h"
#include "ui/information_page.h"

BOOL GetPortVersion(LPCWSTR fileName, LPWSTR out, DWORD outSize, LPCWSTR valuePath, LPCWSTR format) {
  if (!out || outSize == 0) return FALSE;
  out[0] = 0;
  WCHAR path[MAX_PATH] = {};
  const UINT dir = GetSystemDirectoryW(path, MAX_PATH);
  if (!fileName || dir == 0 || dir + 1 + UINT(lstrlenW(fileName)) >= MAX_PATH) return FALSE;
  path[dir] = u'\\';
  lstrcpynW(path + dir + 1, fileName, INT(MAX_PATH - dir - 1));
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return FALSE;
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size]());
  LPVOID value = nullptr;
  UINT length = 0;
  if (!data || !GetFileVersionInfoW(path, 0, size, data.get()) ||
      !VerQueryValueW(data.get(), valuePath, &value, &length) || length == 0)
    return FALSE;
  WCHAR text[1024];  // what wsprintfW writes at the most
  wsprintfW(text, format, static_cast<LPCWSTR>(value));
  lstrcpynW(out, text, INT(outSize));
  return TRUE;
}
