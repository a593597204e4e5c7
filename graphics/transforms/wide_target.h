// What the AVX-512 kernels are compiled for, in one place: the features
// Vectors() checks before any of them runs. Only for x86-64 files, which
// include <immintrin.h> themselves.
#pragma once

#if defined(__x86_64__)

#define Q7_WIDE_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,lzcnt,popcnt")))
// The quarter turns also multiply bit matrices (HasGfni()).
#define Q7_WIDE_GFNI_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,lzcnt,popcnt,gfni")))

#endif
