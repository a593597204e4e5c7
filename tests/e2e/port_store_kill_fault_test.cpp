// The host killed while it adds ports or changes their addresses: a child
// process adds port after port (or moves one port from address to address)
// and is killed at a random moment, many times; afterwards every port of the
// store is there with an address it was given, whole, or not there at all,
// and nothing the child had reported done is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "tests/e2e/e2e_support.h"
#include "registry/store.h"
#include "spooler/monitor_port_admin.h"

namespace portmon::e2e {
namespace {

std::string PortName(int round, int k) { return "Q7K" + std::to_string(round) + "_" + std::to_string(k); }
std::string Address(int round, int k) { return "127.0.89." + std::to_string(100 + (round * 7 + k) % 150); }

// Adds ports one after another and reports each one added on `report`, until killed.
[[noreturn]] void AddPortsUntilKilled(int round, int report) {
  for (int k = 0; k < 10000; ++k) {
    if (!host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", host::Utf8ToUtf16(PortName(round, k)),
                                           host::Utf8ToUtf16(Address(round, k))))
      _exit(2);
    if (write(report, &k, sizeof k) != sizeof k) _exit(3);
  }
  _exit(0);
}

// Gives one port address after address and reports each, until killed.
[[noreturn]] void ConfigureUntilKilled(int report) {
  for (int k = 0; k < 10000; ++k) {
    if (!host::spooler::ConfigurePortAddress(u"Q7KMove", host::Utf8ToUtf16(Address(99, k)))) _exit(2);
    if (write(report, &k, sizeof k) != sizeof k) _exit(3);
  }
  _exit(0);
}

// Runs `work` in a child process (which reports on the pipe it is given) and
// kills it after `reports` reports and `extra` more; the reports it made.
template <typename Work>
int KillAfterReports(Work work, int reports, std::chrono::microseconds extra, bool* signalled) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(pipeFds[0]);
    work(pipeFds[1]);
  }
  close(pipeFds[1]);
  int k = -1, got = 0;
  while (got < reports && read(pipeFds[0], &k, sizeof k) == sizeof k) ++got;
  std::this_thread::sleep_for(extra);
  kill(child, SIGKILL);
  int raw = 0;
  waitpid(child, &raw, 0);
  while (read(pipeFds[0], &k, sizeof k) == sizeof k) ++got;
  close(pipeFds[0]);
  *signalled = WIFSIGNALED(raw);
  return got;
}

class KilledAddPort : public EndToEndTest {
 protected:
  // Port name to address, as `q7host ports` reads them from the store.
  std::map<std::string, std::string> StoredPorts() {
    const Outcome r = Host({"ports"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> ports;
    // Rows of PORT, MONITOR, ADDRESS (empty when there is none) and STATUS.
    std::istringstream lines(host::testing::SqueezedColumns(r.out));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Q7K", 0) != 0) continue;
      std::vector<std::string> cells;
      for (size_t at = 0, end; at <= line.size(); at = end + 2) {
        end = std::min(line.find("  ", at), line.size());
        cells.push_back(line.substr(at, end - at));
      }
      ports[cells[0]] = cells.size() == 4 ? cells[2] : "(none)";
    }
    return ports;
  }
};

TEST_F(KilledAddPort, EveryPortIsThereWithItsAddressOrNotAtAll) {
  std::mt19937 random(7041);
  std::uniform_int_distribution<int> waitFor(1, 4), extra(0, 400);
  std::map<int, int> reported;  // round: ports reported added (the one after may have been added too)
  for (int round = 0; round < 25; ++round) {
    bool signalled = false;
    // Kill it after a few ports, at a random moment inside the next one.
    reported[round] = KillAfterReports([round](int report) { AddPortsUntilKilled(round, report); }, waitFor(random),
                                       std::chrono::microseconds(extra(random)), &signalled);
    ASSERT_TRUE(signalled) << "round " << round << ": the child stopped by itself";
  }

  const auto stored = StoredPorts();
  for (const auto& [name, address] : stored) {
    const size_t cut = name.find('_');
    const int round = std::stoi(name.substr(3, cut - 3)), k = std::stoi(name.substr(cut + 1));
    EXPECT_EQ(address, Address(round, k)) << name << " is stored without its own address";
    EXPECT_LE(k, reported[round]) << name << " was never being added";
  }
  for (const auto& [round, count] : reported)
    for (int k = 0; k < count; ++k) EXPECT_TRUE(stored.count(PortName(round, k))) << PortName(round, k) << " was lost";

  // A port the kill interrupted can be added now, whole.
  for (const auto& [round, count] : reported) {
    const std::string name = PortName(round, count);
    if (stored.count(name)) continue;
    const Outcome r = Host({"add-port", name, "--address", Address(round, count)});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
}

TEST_F(KilledAddPort, AMovedPortKeepsTheOldOrTheNewAddressWhole) {
  ASSERT_EQ(Host({"add-port", "Q7KMove", "--address", "127.0.89.98"}).status, 0);
  std::mt19937 random(7043);
  std::uniform_int_distribution<int> waitFor(1, 4), extra(0, 400);
  for (int round = 0; round < 25; ++round) {
    bool signalled = false;
    const int done = KillAfterReports([](int report) { ConfigureUntilKilled(report); }, waitFor(random),
                                      std::chrono::microseconds(extra(random)), &signalled);
    ASSERT_TRUE(signalled) << "round " << round;
    // The change the child was making when it was killed, or the one before.
    const std::string address = StoredPorts()["Q7KMove"];
    EXPECT_TRUE(address == Address(99, done - 1) || address == Address(99, done))
        << "round " << round << ": address '" << address << "' after " << done << " changes";
  }
}

}  // namespace
}  // namespace portmon::e2e
