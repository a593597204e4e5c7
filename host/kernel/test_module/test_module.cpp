// A small module for the loader's tests: it keeps the handle its entry point
// is given, tells the debug channel about attach and detach, and refuses to
// attach when its file name says so.
#include "plat/kernel.h"

namespace {

HMODULE g_self = nullptr;
int g_counter = 0;

bool NameContains(const WCHAR* path, const WCHAR* word) {
  for (const WCHAR* p = path; *p; ++p) {
    const WCHAR *a = p, *b = word;
    while (*a && *b && *a == *b) ++a, ++b;
    if (!*b) return true;
  }
  return false;
}

}  // namespace

Q7_EXPORT BOOL DllMain(HMODULE module, DWORD reason, LPVOID) {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  if (reason == DLL_PROCESS_ATTACH) {
    if (NameContains(path, u"REFUSE")) return FALSE;
    g_self = module;
    DisableThreadLibraryCalls(module);
    OutputDebugStringW(u"attach ");
  } else if (reason == DLL_PROCESS_DETACH) {
    OutputDebugStringW(u"detach ");
  }
  OutputDebugStringW(path);
  OutputDebugStringW(u"\n");
  return TRUE;
}

Q7_EXPORT HMODULE TestModuleSelf() { return g_self; }
Q7_EXPORT int TestModuleBump() { return ++g_counter; }

// Ordinal 7 stands for the counter; ordinal 9 names an export the module lacks.
Q7_ORDINAL_EXPORTS({7, "TestModuleBump"}, {3, "TestModuleSelf"}, {9, "TestModuleMissing"});
