// What the AVX-512 kernels are compiled for, in one place: the features the
// processor must have for Vectors() to report VectorLevel::kAvx512 (GFNI for
// the quarter turns' bit-matrix multiplies among them). Only for the files of
// the avx512/ folders, which include <immintrin.h> themselves.
#pragma once

#define Q7_AVX512_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,lzcnt,popcnt,gfni")))
