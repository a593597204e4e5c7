// Rows of up to a few blocks whose packed size is either side of one 64-byte
// register, for the tests of the packers that build such a row in one
// register: a run before a literal of k bytes, and runs of 2 to 4 bytes
// throughout (every kept byte a packet start).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace q7::testing {

// Calls check(row, what) for each such row of 1 to `longest` bytes.
template <class Check>
void ForRowsAroundOneRegister(size_t longest, Check&& check) {
  for (size_t run = 0; run <= 70; run += 5) {
    for (size_t k = 40; k <= 70; ++k) {
      const size_t n = run + k;
      if (n == 0 || n > 128 || n > longest) continue;
      std::vector<uint8_t> row(n, 0x33);
      for (size_t i = run; i < n; ++i) row[i] = static_cast<uint8_t>(i + 1);
      check(row, "run " + std::to_string(run) + " literal " + std::to_string(k));
    }
  }
  for (size_t step = 2; step <= 4; ++step) {
    for (size_t n = 56; n <= longest; ++n) {
      std::vector<uint8_t> row(n);
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(i / step);
      check(row, "runs of " + std::to_string(step) + " in " + std::to_string(n));
    }
  }
}

}  // namespace q7::testing
