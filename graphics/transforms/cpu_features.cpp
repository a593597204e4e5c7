// Processor features through the compiler's cpuid probe, which also checks
// that the operating system saves the wide registers.
#include "graphics/transforms/cpu_features.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if Q7_AVX512
#include <cpuid.h>
#endif

namespace q7::transforms {
namespace {

#if Q7_AVX512
// Not every compiler's probe knows LZCNT by name: extended leaf 1, ECX bit 5.
bool HasLzcnt() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 5)) != 0;
}
#endif

VectorLevel Probe() {
#if Q7_AVX512
  __builtin_cpu_init();
  const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                    __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("gfni") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("popcnt") && HasLzcnt();
  if (wide) return VectorLevel::kAvx512;
#endif
  return VectorLevel::kPlain;
}

// Q7_VECTORS=plain runs a whole process (a test binary, a benchmark, a job)
// as on a processor without the wide paths.
VectorLevel Processor() {
  static const VectorLevel level = [] {
    const char* asked = std::getenv("Q7_VECTORS");
    if (asked != nullptr && std::strcmp(asked, "plain") == 0) return VectorLevel::kPlain;
    return Probe();
  }();
  return level;
}

std::atomic<int> cap{static_cast<int>(VectorLevel::kAvx512)};

}  // namespace

VectorLevel ProcessorVectors() { return Processor(); }

VectorLevel Vectors() {
  const int own = static_cast<int>(Processor());
  const int limit = cap.load(std::memory_order_relaxed);
  return static_cast<VectorLevel>(own < limit ? own : limit);
}

VectorLevel LimitVectors(VectorLevel level) {
  return static_cast<VectorLevel>(cap.exchange(static_cast<int>(level), std::memory_order_relaxed));
}

}  // namespace q7::transforms
