// The port lock: jobs take a port in the order they came to it, a ticket left
// by a process that died does not hold the port, and other ports are free.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/errors.h"
#include "registry/test_root.h"
#include "spooler/port_lock.h"

namespace {

namespace fs = std::filesystem;
using host::spooler::PortLock;
using host::spooler::PortLockDirectory;

size_t Tickets(const std::u16string& port) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(PortLockDirectory(port), ec)) n += e.path().filename() != "guard";
  return n;
}

bool WaitForTickets(const std::u16string& port, size_t count) {
  for (int i = 0; i < 500 && Tickets(port) < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return Tickets(port) >= count;
}

class PortLockTest : public ::testing::Test {
 protected:
  host::testing::TempRoot root_;
};

TEST_F(PortLockTest, JobsTakeThePortInTheOrderTheyCame) {
  const std::u16string port = u"Q7Lock";
  DWORD error = 0;
  auto first = PortLock::Take(port, 1, &error);
  ASSERT_TRUE(first) << error;
  std::mutex lock;
  std::vector<int> order;
  std::vector<std::thread> waiting;
  for (int job = 2; job <= 5; ++job) {
    waiting.emplace_back([&, job] {
      DWORD e = 0;
      auto held = PortLock::Take(port, DWORD(job), &e);
      ASSERT_TRUE(held) << e;
      {
        std::lock_guard guard(lock);
        order.push_back(job);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // Each job arrives after the one before has drawn its turn.
    ASSERT_TRUE(WaitForTickets(port, size_t(job)));
  }
  // Another port is not held up by this one.
  EXPECT_TRUE(PortLock::Take(u"Q7Other", 9, &error));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(order.empty()) << "nobody takes a held port";
  first.reset();
  for (auto& t : waiting) t.join();
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(Tickets(port), 0u) << "every job let go of its ticket";
}

TEST_F(PortLockTest, ATicketNobodyHoldsIsStaleAndRemoved) {
  const std::u16string port = u"Q7Stale";
  fs::create_directories(PortLockDirectory(port));
  // What a killed process leaves: its ticket file, with no lock on it.
  const std::string stale = PortLockDirectory(port) + "/00000000000000000001";
  std::ofstream(stale) << "4000000 7\n";
  DWORD error = 0;
  auto held = PortLock::Take(port, 8, &error);
  ASSERT_TRUE(held) << error;
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
