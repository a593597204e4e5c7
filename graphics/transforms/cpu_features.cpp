// Processor features through the compiler's cpuid probe, which also checks
// that the operating system saves the wide registers.
#include "graphics/transforms/cpu_features.h"

#include <atomic>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace q7::transforms {
namespace {

#if defined(__x86_64__)
// Not every compiler's probe knows LZCNT by name: extended leaf 1, ECX bit 5.
bool HasLzcnt() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 5)) != 0;
}
#endif

struct Probe {
  VectorLevel level = VectorLevel::kPlain;
  bool gfni = false;
  Probe() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && HasLzcnt();
    if (wide) level = VectorLevel::kAvx512;
    gfni = wide && __builtin_cpu_supports("gfni");
#endif
  }
};

const Probe& Processor() {
  static const Probe probe;
  return probe;
}

std::atomic<int> cap{static_cast<int>(VectorLevel::kAvx512)};

}  // namespace

VectorLevel ProcessorVectors() { return Processor().level; }

VectorLevel Vectors() {
  const int own = static_cast<int>(Processor().level);
  const int limit = cap.load(std::memory_order_relaxed);
  return static_cast<VectorLevel>(own < limit ? own : limit);
}

bool HasGfni() { return Processor().gfni && Vectors() == VectorLevel::kAvx512; }

VectorLevel LimitVectors(VectorLevel level) {
  return static_cast<VectorLevel>(cap.exchange(static_cast<int>(level), std::memory_order_relaxed));
}

}  // namespace q7::transforms
