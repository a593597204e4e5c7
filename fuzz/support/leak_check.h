// For fuzz targets whose every run grows caches of the host (fonts, handle
// tables, thread records): the fuzzer's leak check after each such run costs
// more than the run. With this the check runs once, when the process ends,
// where every allocation still unreachable is reported all the same.
#pragma once

namespace q7fuzz {

// Call from LLVMFuzzerInitialize: adds the fuzzer's own flag to the command line.
inline void CheckLeaksAtExitOnly(int* argc, char*** argv) {
  static char flag[] = "-detect_leaks=0";
  static char* args[256];
  int n = 0;
  for (; n < *argc && n < 254; ++n) args[n] = (*argv)[n];
  args[n++] = flag;
  args[n] = nullptr;
  *argc = n;
  *argv = args;
}

}  // namespace q7fuzz
