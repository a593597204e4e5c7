// Processor features through the compiler's cpuid probe, which also checks
// that the operating system saves the wide registers.
#include "graphics/core/transforms/cpu_features.h"

#include <atomic>

namespace q7::transforms {
namespace {

// Off x86-64 GCC or Clang the constructor does nothing, so the defaults stand: kPlain, no GFNI.
struct Probe {
  VectorLevel level = VectorLevel::kPlain;
  bool gfni = false;
  Probe() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    // All six are needed together: with avx512f but no avx512vbmi2 the level stays kPlain.
    const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    if (wide) level = VectorLevel::kAvx512;
    gfni = wide && __builtin_cpu_supports("gfni");
#endif
  }
};

const Probe& Processor() {
  // Probed once, on the first call, even when threads race to it.
  static const Probe probe;
  return probe;
}

std::atomic<int> cap{static_cast<int>(VectorLevel::kAvx512)};

}  // namespace

VectorLevel ProcessorVectors() { return Processor().level; }

VectorLevel Vectors() {
  const int own = static_cast<int>(Processor().level);
  const int limit = cap.load(std::memory_order_relaxed);
  // The cap can lower the level but never raise it above the processor's own.
  return static_cast<VectorLevel>(own < limit ? own : limit);
}

// Goes through Vectors(), so a lowered cap turns GFNI off too.
bool HasGfni() { return Processor().gfni && Vectors() == VectorLevel::kAvx512; }

// Returns the cap it replaces, which the caller can pass back to restore it.
VectorLevel LimitVectors(VectorLevel level) {
  return static_cast<VectorLevel>(cap.exchange(static_cast<int>(level), std::memory_order_relaxed));
}

}  // namespace q7::transforms
