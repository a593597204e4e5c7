/*
 * Checks that a last-error code set in one thread neither reaches nor disturbs that of another.
 */
#include <gtest/gtest.h>

#include <thread>

#include "plat/errors.h"

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_INVALID_PARAMETER);
  DWORD other = 0;
  std::thread t([&] {
    other = GetLastError();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  });
  t.join();
  EXPECT_EQ(other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
